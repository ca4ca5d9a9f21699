// The frames of a person's own program at each of its steps (worker/
// own-steps.js), and the values of their variables, as the pictures of the
// suite's step-giving build give them (worker/chain-pictures.js, with
// worker/step-frames.js' frames): the module's debugging information gives
// the table of its frames (shared/frame-table.js: each function's code
// range, its parameters and locals with their types and places in the
// frame) and its line table each hook's line; the hooks give each frame's
// base. Only memory is read: nothing here calls into the program.

import { decodeExpression, lineRows, readDwarf, resolveType } from '../shared/dwarf.js';
import { codeOffset, frameTable } from '../shared/frame-table.js';
import { nodeTypes } from '../shared/node-types.js';
import { keptSame, readValue, sizeOf } from './values.js';

// The most frames a picture shows, innermost first (as step-frames.js').
export const mostFrames = 64;

// Whether a function declared in FILE (a path) is the person's: not the
// page's own files (own/*) nor the compiler's headers.
const ownFile = (file) => !/(^|\/)own\//.test(file ?? '') &&
  !/^\/usr\/|\/(sysroot|include\/c\+\+|wasi-sysroot|lib\/clang)\//.test(file ?? '');

// A variable whose place is a wasm local (DW_OP_WASM_location 0x0 L: a
// struct passed by value, whose address the local holds) is given to the
// table as at MARKED - L, and read where the local its hooks tell points.
const marked = -(2 ** 30);
function sleb(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    const done = (value === 0 && (byte & 0x40) === 0) || (value === -1 && (byte & 0x40) !== 0);
    out.push(done ? byte : byte | 0x80);
    if (done) return out;
  }
}

// Each such variable of DWARF so marked. A variable-length array's place
// is such a local, named by a location
// list (from where the array is made): its count is in the compiler's own
// variable that its type's range names. It is given back as VLAS, by
// `LOW:NAME:LINE` (its function's DW_AT_low_pc, its name and line): { at
// (the count's place in the frame), size (the count's bytes) }.
function markLocals(dwarf) {
  const vlas = new Map();
  for (const entry of dwarf.entries.values()) {
    if (entry.tag !== 'DW_TAG_variable' && entry.tag !== 'DW_TAG_formal_parameter') continue;
    const location = entry.attributes.get('DW_AT_location');
    const expressions = location instanceof Uint8Array ? [location]
      : Array.isArray(location) ? location.map((each) => each.expression) : [];
    const locals = new Set(expressions.map((expression) => {
      const [first] = decodeExpression(expression, entry.unit);
      return first?.op === 'DW_OP_WASM_location' && first.args[0] === 0 ? first.args[1] : null;
    }));
    if (locals.size !== 1 || locals.has(null)) continue;
    const [local] = locals;
    entry.attributes.set('DW_AT_location', new Uint8Array([0x91, ...sleb(marked - local)]));
    if (location instanceof Uint8Array) continue;
    const type = resolveType(entry.attributes.get('DW_AT_type'));
    const range = type?.tag === 'DW_TAG_array_type' ? type.children.find((child) => child.tag === 'DW_TAG_subrange_type') : null;
    const count = range?.attributes.get('DW_AT_count');
    const countAt = count?.attributes?.get('DW_AT_location');
    if (!(countAt instanceof Uint8Array)) continue;
    const [place] = decodeExpression(countAt, count.unit);
    let fn = entry.parent;
    while (fn && fn.tag !== 'DW_TAG_subprogram') fn = fn.parent;
    if (place?.op !== 'DW_OP_fbreg' || typeof fn?.attributes.get('DW_AT_low_pc') !== 'number') continue;
    vlas.set(`${fn.attributes.get('DW_AT_low_pc')}:${entry.attributes.get('DW_AT_name')}:${entry.attributes.get('DW_AT_decl_line')}`, {
      at: place.args[0], size: resolveType(count.attributes.get('DW_AT_type'))?.attributes.get('DW_AT_byte_size') ?? 4,
    });
  }
  return vlas;
}

// The frames of the program of module BYTES (its original, with its DWARF)
// as MADE (stepModule's) tells its steps, its text in CHARSET ('gbk' or
// 'utf8'), its memory's buffer MEMORY(), HEAP the blocks of its heap and
// its chain's nodes ({ nodeAt, blockAt, freedAt }, as step-frames.js'
// makeFrames takes them): step(id, sp) follows hook ID and gives the
// moment it is ('call', 'branch', 'return'), local(index, value) as the
// hooks' import tells a wasm local before it; popped() after a return's
// picture; now() the frames, for ChainPictures; layout the program's node
// types (shared/node-types.js), as ChainPictures and the page's chain view
// take them.
export function ownFrames(bytes, made, charset, memory, heap) {
  const input = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes.buffer ?? bytes, bytes.byteOffset ?? 0);
  const dwarf = readDwarf(input);
  const vlas = markLocals(dwarf);
  const code = codeOffset(input);
  const table = frameTable(dwarf.entries, ownFile, code);
  const { functions, types } = table;

  // A variable-length array's type at a step: its element type's array of
  // the count its frame holds (each count's type made once); null when the
  // count is past what memory could hold.
  const vlaOf = new Map();
  for (const fn of functions) {
    for (const variable of fn.vars) {
      const vla = vlas.get(`${fn.low - code}:${variable.name}:${variable.line}`);
      if (vla && types[variable.type]?.kind === 'array') vlaOf.set(variable, vla);
    }
  }
  const sized = new Map();
  const vlaType = (view, frame, variable) => {
    const vla = vlaOf.get(variable);
    const at = frame.base + vla.at;
    if (at < 0 || at + vla.size > view.byteLength) return null;
    const count = view.getUint32(at, true);
    if (vla.size === 8 && view.getUint32(at + 4, true) !== 0) return null;
    const of = types[variable.type].of;
    const each = sizeOf(types, of);
    if (count * each > view.byteLength) return null;
    const key = `${of}:${count}`;
    if (!sized.has(key)) {
      const name = `${types[variable.type].name.replace(/\[[^\]]*\]$/, '')}[${count}]`;
      types.push({ kind: 'array', name, of, count, size: count * each });
      sized.set(key, types.length - 1);
    }
    return sized.get(key);
  };

  // Each hook's line: the line table's row at or before its offset, of the
  // program's own file.
  const rows = dwarf.units.filter((unit) => unit.line && ownFile(unit.name))
    .flatMap((unit) => lineRows(dwarf, unit).filter((row) => !row.endSequence &&
      (row.file === unit.name || row.file?.endsWith(`/${unit.name.replace(/^\/+/, '')}`))))
    .sort((a, b) => a.address - b.address);
  const lineAt = (offset) => {
    let low = 0;
    let high = rows.length - 1;
    let found = null;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (rows[middle].address <= offset) {
        found = rows[middle];
        low = middle + 1;
      } else high = middle - 1;
    }
    return found ? found.line : 0;
  };
  const functionAt = (at) => functions.find((fn) => at >= fn.low && at < fn.high) ?? null;
  const hooks = made.hooks.map((hook) => ({ ...hook, line: lineAt(hook.offset), at: code + hook.offset }));
  const byFn = new Map(made.functions.map((fn) => [fn.fn, fn]));
  const tableOf = new Map();
  const unitName = (dwarf.units.find((unit) => unit.line && ownFile(unit.name))?.name ?? '?').replace(/^.*\//, '');

  const decoder = charset === 'utf8' ? new TextDecoder('utf-8') : undefined;
  const frames = [];  // outermost first: { fn (the table's, or null), code, name, file, base, line, at, furthest, entering }

  // Where the code of a block's local's declaration begins: the first
  // statement of its line within its block.
  const declared = new Map();
  for (const fn of functions) {
    for (const variable of fn.vars) {
      if (!variable.scopes) continue;
      const starts = rows.filter((row) => row.isStmt && row.line === variable.line)
        .map((row) => code + row.address)
        .filter((at) => variable.scopes.some(([low, high]) => at >= low && at < high));
      if (starts.length > 0) declared.set(variable, Math.min(...starts));
    }
  }

  // Whether VARIABLE of FRAME holds its value: a parameter from its
  // function's first statement on; a local once the frame has run a
  // statement past its declaration's line, and not where the block it is
  // declared in begins again (a loop's next turn) before its declaration
  // runs.
  const isSet = (frame, variable) => {
    if (variable.param) return !frame.entering;
    if (variable.scopes && variable.scopes.some(([low, high]) => frame.at >= low && frame.at < high)) {
      const start = declared.get(variable);
      if (start !== undefined ? frame.at <= start : frame.line < variable.line) return false;
    }
    return frame.furthest > variable.line;
  };

  const told = new Map();  // the wasm locals told for the next hook
  const placeOf = (frame, variable) => {
    if (variable.at > marked) return frame.base + variable.at;
    return frame.locals?.get(marked - variable.at) ?? null;
  };

  return {
    functions,
    types,
    // (A person's chain has no head node of the suite's kind.)
    layout: { types: nodeTypes([dwarf.entries], ownFile), charset, headNode: false },
    local(index, value) {
      told.set(made.locals[index].local, value >>> 0);
    },
    step(id, sp) {
      const locals = told.size ? new Map(told) : null;
      told.clear();
      const hook = hooks[id];
      if (hook.kind === 'entry') {
        const fn = byFn.get(hook.fn);
        const base = fn?.frameSize == null ? null : fn.writesBack ? sp : sp - fn.frameSize;
        if (!tableOf.has(hook.fn)) tableOf.set(hook.fn, functionAt(hook.at));
        const described = tableOf.get(hook.fn);
        frames.push({
          fn: described, code: hook.fn, name: described?.name ?? '?', file: described?.file ?? unitName, base,
          line: hook.line, at: hook.at, furthest: 0, entering: true, locals,
        });
        return 'call';
      }
      const frame = frames[frames.length - 1];
      if (!frame || frame.code !== hook.fn) return null;
      if (locals) frame.locals = locals;
      frame.line = hook.line;
      frame.at = hook.at;
      if (hook.kind === 'return') {
        frame.entering = false;
        return 'return';
      }
      frame.entering = false;
      if (hook.line > frame.furthest) frame.furthest = hook.line;
      return 'branch';
    },
    // The return pictured: its frame goes.
    popped() {
      frames.pop();
    },
    // The frames now, innermost first, each { fn, file, line, depth, vars }.
    now() {
      const buffer = memory();
      const view = buffer ? new DataView(buffer) : null;
      const targets = { frames, functions, types, heap, blocks: new Map(), decoder };
      const where = frames.slice(-mostFrames).reverse().map((frame, k) => {
        const out = { fn: frame.name, file: frame.file, line: frame.line, depth: frames.length - 1 - k };
        if (frame.fn && view && frame.base !== null) {
          const vars = [];
          for (const variable of frame.fn.vars) {
            if (variable.scopes && !variable.scopes.some(([low, high]) => frame.at >= low && frame.at < high)) continue;
            const place = placeOf(frame, variable);
            const set = isSet(frame, variable);
            // (A variable-length array as long as its count says, once it is made.)
            const type = vlaOf.has(variable) && set ? vlaType(view, frame, variable) : variable.type;
            vars.push({
              name: variable.name,
              type: types[type ?? variable.type]?.name ?? '?',
              value: place === null || type === null ? { other: types[variable.type]?.name ?? '?' }
                : set ? readValue(view, place, type, targets) : { unset: true },
              ...(variable.param ? { param: true } : {}),
            });
          }
          // The values as at the step before are the same objects.
          frame.vars = keptSame(vars, frame.vars);
          out.vars = frame.vars;
        }
        if (frame.shown && frame.shown.line === out.line && frame.shown.file === out.file &&
            frame.shown.vars === out.vars && frame.shown.depth === out.depth) return frame.shown;
        frame.shown = out;
        return out;
      });
      return { where, heap: [...targets.blocks.values()] };
    },
  };
}
