// The frames of a run of the step-giving build, and the values of their
// variables, at each moment. The build tells every call and return of the
// program's functions with the frame's base (Module.onCall) and every basic
// block of their code (Module.onBranch); the program's table of frames
// (steps/NAME.frames.json, written by web/build/frames-json.js from its
// debugging information) gives each function's code range and each of its
// variables' place in the frame and type.
//
// The frames are kept here as a stack of their own, pushed at each call and
// popped at each return, so that a moment needs no reading of the browser's
// call stack, which is slow: the call stack is read only the first time a
// basic block runs (to learn its line), the first time a call or a return is
// made from a given point (the call's line), and at the moments that come
// from outside the program's code (a line printed, a wait for input, a node
// made or freed).

import { calledFromOwn, framesOf, mostFrames, placeOfHook } from './source-lines.js';
import { keptSame, readValue } from './values.js';

// TABLE (parsed, or null where the build has none), PLACE (source-lines.js'
// linesOf), STACK() the browser's call stack as text, HEAP the blocks of the
// heap and the chain's nodes (for pointers' targets), MEMORY() the program's
// memory's buffer.
export function makeFrames(table, place, stack, heap, memory) {
  const functions = table?.functions ?? [];
  const types = table?.types ?? [];
  const frames = [];          // the program's own frames, outermost first
  const own = new Map();      // a function's address to whether it is the program's
  const blocks = new Map();   // a basic block's number to { skip } or { file, line, at }
  const sites = new Map();    // a call's or a return's point to { file, line, at }
  const entries = new Map();  // a function's address to its first line: { file, line, at }

  // The table's function whose code holds module offset AT, or null.
  function functionAt(at) {
    let low = 0;
    let high = functions.length - 1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      const fn = functions[middle];
      if (at < fn.low) high = middle - 1;
      else if (at >= fn.high) low = middle + 1;
      else return fn;
    }
    return null;
  }

  // The lines of the program's frames in the browser's stack now, innermost
  // first ([] where the browser gives no offsets).
  function stackFrames() {
    const text = stack();
    return text.includes('wasm-function[') ? framesOf(text, place) : null;
  }

  function isOwn(code) {
    let found = own.get(code);
    if (found === undefined) {
      const text = stack();
      found = text.includes('wasm-function[') && calledFromOwn(text, place);
      own.set(code, found);
    }
    return found;
  }

  // The point a frame's next call or return is made from: its function, the
  // basic block it is in and the calls made since that block began.
  const pointOf = (frame, what) => `${frame.code}/${frame.block}/${frame.calls}/${what}`;

  // A frame at WHERE. Which of its locals hold a value is told by the lines
  // and the code it has run. A local whose declaration's line the frame has
  // gone past (a return's line, its closing brace or a return statement,
  // does not count) is set. So is one whose declaration's code ends in code
  // the frame has run: the table gives the offsets of its function's basic
  // blocks that call the coverage hook (blocks the instrumentation leaves
  // out for being always run with another are not among them) and, for each
  // local, where its declaration's line's code ends; a block the frame has
  // left ran from its start to the next block's, the block it is in from
  // its start to where the frame is now. So a loop's counter declared on
  // its line, and a local set by a call's result just before a return, are
  // set from the step after; a local whose declaration an early return
  // passes by is not.
  const placeFrame = (frame, where, returning = false) => {
    if (!where) return;
    frame.file = where.file;
    frame.line = where.line;
    frame.at = where.at;
    if (!returning && where.line > frame.furthest) frame.furthest = where.line;
  };

  // The start of FN's block whose call of the coverage hook is at HOOK, and
  // the end of the block of FN that starts at START.
  const blockStart = (fn, hook) => fn.blocks?.find((block) => block[1] === hook)?.[0] ?? hook;
  const blockEnd = (fn, start) => fn.blocks.find((block) => block[0] > start)?.[0] ?? fn.high;

  // FRAME leaves its block: the locals it set are set.
  const leaveBlock = (frame) => {
    if (!frame.fn?.blocks) return;
    const end = blockEnd(frame.fn, frame.start);
    for (const variable of frame.fn.vars) {
      if (variable.set !== undefined && variable.set > frame.start && variable.set <= end) frame.done.add(variable);
    }
  };

  const isSet = (frame, variable) => {
    if (variable.param) return !frame.entering;
    // A local of a block that the frame is in before the store of its
    // value: a loop's next turn, whose local holds the turn before's value
    // until its declaration runs again.
    if (variable.scopes && variable.set !== undefined && frame.at < variable.set &&
        variable.scopes.some(([low, high]) => frame.at >= low && frame.at < high)) return false;
    if (frame.furthest > variable.line) return true;
    if (variable.set === undefined || !frame.fn.blocks) return false;
    if (frame.done.has(variable)) return true;
    return variable.set > frame.start && variable.set <= Math.min(frame.at, blockEnd(frame.fn, frame.start));
  };

  return {
    get depth() {
      return frames.length;
    },

    // A call of function CODE (ENTERING) or a return from it, with its
    // frame's base BASE: whether it is a step of the program's.
    call(entering, code, base) {
      if (!isOwn(code)) return false;
      if (entering) {
        const caller = frames.at(-1);
        let site = null;
        if (caller) {
          // Its parameters were stored once its call was told.
          caller.entering = false;
          const key = pointOf(caller, 'call');
          ++caller.calls;
          site = sites.get(key);
          if (site === undefined || !entries.has(code)) {
            const found = stackFrames() ?? [];
            site = found[1] ?? null;
            sites.set(key, site);
            if (!entries.has(code)) entries.set(code, found[0] ?? null);
          }
          placeFrame(caller, site);
        } else if (!entries.has(code)) {
          entries.set(code, (stackFrames() ?? [])[0] ?? null);
        }
        const entry = entries.get(code);
        const fn = entry ? functionAt(entry.at) : null;
        const frame = {
          code, base, block: 0, calls: 0, entering: true, furthest: 0, fn, name: entry?.fn ?? '?',
          file: '?', line: 0, at: 0, start: fn?.blocks?.[0]?.[0] ?? 0, done: new Set(),
        };
        placeFrame(frame, entry);
        frames.push(frame);
        return true;
      }
      const frame = frames.at(-1);
      if (!frame) return true;
      const key = pointOf(frame, 'return');
      let site = sites.get(key);
      if (site === undefined) {
        site = (stackFrames() ?? [])[0] ?? null;
        sites.set(key, site);
      }
      placeFrame(frame, site, true);
      frame.entering = false;
      leaveBlock(frame);
      return true;
    },

    // The return told by call() has been pictured: its frame goes.
    popped() {
      frames.pop();
    },

    // Basic block NUMBER begins: whether it is a step of the program's (not
    // the first block of a function, which its call's step stands for, nor
    // a block of a function not the program's).
    branch(number) {
      let block = blocks.get(number);
      if (block === undefined) {
        const text = stack();
        const at = text.includes('wasm-function[') ? placeOfHook(text, place) : null;
        if (at === null) {
          block = { skip: true };
        } else {
          // The first block of a function runs before its call is told:
          // its frame is not here yet.
          const found = framesOf(text, place);
          block = found.length > frames.length && found.length < mostFrames ? { skip: true } : at;
        }
        blocks.set(number, block);
      }
      if (block.skip) return false;
      const frame = frames.at(-1);
      if (!frame) return false;
      leaveBlock(frame);
      frame.block = number;
      frame.start = frame.fn ? blockStart(frame.fn, block.at) : block.at;
      frame.calls = 0;
      frame.entering = false;
      placeFrame(frame, block);
      return true;
    },

    // A moment from outside the program's code: the frames' lines read from
    // the browser's stack.
    fromStack() {
      const found = stackFrames();
      if (!found) return;
      for (let k = 0; k < found.length && k < frames.length; ++k) {
        const frame = frames[frames.length - 1 - k];
        placeFrame(frame, found[k]);
        frame.entering = false;
      }
    },

    // The frames now, innermost first, each { fn, file, line, depth, vars }
    // (vars where the table knows the function), and the blocks of the heap
    // that their pointers point into.
    now() {
      const buffer = memory();
      const view = buffer ? new DataView(buffer) : null;
      const shown = frames.slice(-mostFrames).reverse();
      const targets = { frames, functions, types, heap, blocks: new Map() };
      const where = shown.map((frame, k) => {
        const out = {
          fn: frame.name, file: frame.file, line: frame.line, depth: frames.length - 1 - k,
        };
        if (frame.fn && view) {
          const vars = [];
          for (const variable of frame.fn.vars) {
            if (variable.scopes && !variable.scopes.some(([low, high]) => frame.at >= low && frame.at < high)) continue;
            const unset = !isSet(frame, variable);
            vars.push({
              name: variable.name,
              type: types[variable.type]?.name ?? '?',
              value: unset ? { unset: true } : readValue(view, frame.base + variable.at, variable.type, targets),
              ...(variable.param ? { param: true } : {}),
            });
          }
          // The values as at the step before are the same objects.
          frame.vars = keptSame(vars, frame.vars);
          out.vars = frame.vars;
        }
        if (frame.shown && frame.shown.line === out.line && frame.shown.file === out.file &&
            frame.shown.vars === out.vars && frame.shown.depth === out.depth) {
          return frame.shown;
        }
        frame.shown = out;
        return out;
      });
      return { where, heap: [...targets.blocks.values()] };
    },
  };
}

// The blocks of the heap (malloc's, and so new's), as the build tells them
// (Module.onHeap): each { id, address, size }, counted from 1 in the order
// they were made; blockAt(address) the live block that holds ADDRESS,
// freedAt(address) the freed block that began there, until its memory is
// given out again.
export function makeHeapBlocks() {
  const live = new Map();   // address to block
  const freed = new Map();  // address to the block freed there
  let sorted = null;        // the live blocks by address, made again after a change
  let made = 0;
  return {
    allocated(address, size) {
      live.set(address, { id: ++made, address, size });
      freed.delete(address);
      sorted = null;
    },
    released(address) {
      const block = live.get(address);
      if (!block) return;
      live.delete(address);
      freed.set(address, block);
      if (freed.size > 10000) freed.delete(freed.keys().next().value);
      sorted = null;
    },
    freedAt(address) {
      return freed.get(address) ?? null;
    },
    blockAt(address) {
      const exact = live.get(address);
      if (exact) return exact;
      sorted ??= [...live.values()].sort((a, b) => a.address - b.address);
      let low = 0;
      let high = sorted.length - 1;
      while (low <= high) {
        const middle = (low + high) >> 1;
        const block = sorted[middle];
        if (address < block.address) high = middle - 1;
        else if (address >= block.address + Math.max(block.size, 1)) low = middle + 1;
        else return block;
      }
      return null;
    },
  };
}
