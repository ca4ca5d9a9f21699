// A step at every statement of a WebAssembly module: its code given calls
// to a hook imported from JavaScript, at each function's entry (after its
// prologue) and before each instruction at which a step is wanted (the
// `is_stmt` rows of its DWARF line table, say). No dependency; runs in
// node, in a page and in a worker.
//
//   const made = instrument(bytes, statements, { locals });
//   const frames = frameKeeper(made.functions);
//   const steps = { at(id, sp) { frames.step(made.hooks[id], sp); ... }, local(index, value) {...} };
//   WebAssembly.instantiate(made.bytes, { ...imports, steps });
//
// STATEMENTS are offsets of the original module's code, as DWARF gives
// addresses for WebAssembly: offsets within the body of its code section.
// The code is rewritten instruction by instruction and nothing else of it
// moves in meaning: each hook's ID maps back to an original offset
// (made.hooks[id]), so that the module's DWARF, kept byte for byte with
// every other section but the few an import changes, still describes it.
//
// The hook, steps.at(i32 id, i32 sp), is given the value of the stack
// pointer's global (__stack_pointer, found by its export or its name) as
// it is at that moment (read in the module, which costs less than
// JavaScript's reading of an exported global); a call costs a `i32.const;
// global.get; call`. It is
// a function import placed after the module's own, so every function index
// from there on moves up (by one, two with steps.local): calls, ref.func,
// the element segments, the exports, the start function and the name
// section are rewritten to match. There is no sound way around it: a
// module reaches JavaScript only through an import, and imports come first
// in the index space. The indices in made.hooks and made.functions are the
// original module's, as its name section and DWARF know them.
//
// LOCALS ([{ fn, local }], optional; or OFFSET, the function's
// DW_AT_low_pc, in place of FN): wasm locals (i32) that a function's
// DWARF names as a variable's place (DW_OP_WASM_location 0x0 L: the address
// of a struct passed by value, of a VLA), which JavaScript cannot read:
// before each of that function's hooks, steps.local(i32 index, i32 value)
// is called with each of them (INDEX the one of made.locals).
//
// What it gives: { bytes (a Uint8Array, the new module), hooks: [{ id,
// offset, kind ('entry', 'statement' or 'return'), fn }], functions: [{
// fn, offset (where its body begins: DW_AT_low_pc), entry (the offset its
// entry hook stands before), frameSize, writesBack, frameLocal }], locals:
// [{ index, fn, local }], skipped: [{ offset, reason }] }. A function gets an entry
// hook when a statement is wanted in it, and a return hook before each of
// its returns (a `return`, a tail call, the body's last `end`), so that the
// frames are known exactly (frameKeeper, below). A statement at a `loop`
// has its hook just inside it, where each turn of the loop begins, and a
// loop with no statement inside gets one there (its offset the loop's, in
// the row before it: a loop written on one line has an `is_stmt` row at
// its first turn only). At -O0 clang's prologue is
// `global.get SP; i32.const N; i32.sub; local.set L` with `local.get L;
// global.set SP` after it, except in a function that calls nothing (one
// with a VLA copies L to a frame pointer's local F first: `local.get L;
// local.set F`, F the frame's base, L the moving stack pointer): the
// entry hook stands after it, FRAMESIZE is N (null: no prologue),
// WRITESBACK whether it sets the stack pointer (when not, its frame base is
// the stack pointer less N), FRAMELOCAL L or F (the DWARF's frame base).
// The entry hook runs before the prologue stores the parameters into the
// frame: their values there are read from the first statement on.
//
// Refused (an InstrumentError): a module that is not one, or holds code
// this decoder does not know (SIMD, GC), or a relocatable object, or one
// with no __stack_pointer (exported or named); a wanted
// offset that falls inside a function's code but not at an instruction's
// start. Skipped, said in SKIPPED: an offset outside every function (code
// the link left out), and one at a function's start or inside its
// prologue, which its entry hook stands for.

import { leb as uleb } from './leb128.js';

export class InstrumentError extends Error {}

const refuse = (message) => {
  throw new InstrumentError(message);
};

const utf8 = new TextDecoder();
const utf8Encode = new TextEncoder();

function sleb(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && (byte & 0x40))) {
      out.push(byte);
      return out;
    }
    out.push(byte | 0x80);
  }
}

// An unsigned LEB of VALUE in WIDTH bytes at least (wasm-ld pads the
// indices it relocates to five), so that a call keeps its length.
function paddedUleb(value, width) {
  const plain = uleb(value);
  if (plain.length >= width) return plain;
  const out = [];
  for (let i = 0; i < width; i++) {
    const byte = value % 128;
    value = Math.floor(value / 128);
    out.push(i < width - 1 ? byte | 0x80 : byte);
  }
  return out;
}

class Reader {
  constructor(bytes, at = 0) {
    this.bytes = bytes;
    this.at = at;
  }
  u8() {
    if (this.at >= this.bytes.length) refuse('the module ends inside a section');
    return this.bytes[this.at++];
  }
  uleb() {
    let value = 0;
    let scale = 1;
    let byte;
    do {
      byte = this.u8();
      value += (byte & 0x7f) * scale;
      scale *= 128;
    } while (byte & 0x80);
    return value;
  }
  sleb() {
    let value = 0;
    let shift = 0;
    let byte;
    do {
      byte = this.u8();
      if (shift < 28) value |= (byte & 0x7f) << shift;
      else value += (byte & 0x7f) * 2 ** shift;
      shift += 7;
    } while (byte & 0x80);
    if (shift < 32 && (byte & 0x40)) value |= -1 << shift;
    return value;
  }
  skipLeb() {
    while (this.u8() & 0x80);
  }
  name() {
    const length = this.uleb();
    const text = utf8.decode(this.bytes.subarray(this.at, this.at + length));
    this.at += length;
    return text;
  }
}

// Pieces of bytes joined into one Uint8Array.
function join(pieces) {
  let length = 0;
  for (const piece of pieces) length += piece.length;
  const out = new Uint8Array(length);
  let at = 0;
  for (const piece of pieces) {
    out.set(piece, at);
    at += piece.length;
  }
  return out;
}

const section = (id, payload) => join([[id], uleb(payload.length), payload]);

const valueTypes = new Set([0x7f, 0x7e, 0x7d, 0x7c, 0x7b, 0x70, 0x6f, 0x69]);

// A block's type (or a heap type) at R.
function skipBlockType(r) {
  const byte = r.bytes[r.at];
  if (byte === 0x40 || valueTypes.has(byte)) r.at++;
  else if (byte === 0x63 || byte === 0x64) {
    r.at++;
    r.sleb();
  } else r.sleb();
}

function skipValueType(r) {
  const byte = r.u8();
  if (byte === 0x63 || byte === 0x64) r.sleb();
}

function skipMemarg(r) {
  const align = r.uleb();
  if (align & 0x40) r.uleb();
  r.uleb();
}

// The instruction at R (its opcode read into OP): its immediates skipped.
// Gives the place of a function index it holds ([start, end)), or null.
function skipImmediates(r, op) {
  if (op >= 0x45 && op <= 0xc4) return null;
  if (op >= 0x28 && op <= 0x3e) {
    skipMemarg(r);
    return null;
  }
  switch (op) {
    case 0x00: case 0x01: case 0x05: case 0x0b: case 0x0f: case 0x19: case 0x1a: case 0x1b: case 0x0a:
    case 0xd1: case 0xd3: case 0xd4:
      return null;
    case 0x02: case 0x03: case 0x04: case 0x06:
      skipBlockType(r);
      return null;
    case 0x07: case 0x08: case 0x09: case 0x18: case 0x0c: case 0x0d: case 0x20: case 0x21: case 0x22:
    case 0x23: case 0x24: case 0x25: case 0x26: case 0x3f: case 0x40: case 0x14: case 0x15: case 0xd5: case 0xd6:
      r.uleb();
      return null;
    case 0x0e: {
      for (let count = r.uleb(); count > 0; count--) r.uleb();
      r.uleb();
      return null;
    }
    case 0x10: case 0x12: case 0xd2: {
      const start = r.at;
      r.skipLeb();
      return [start, r.at];
    }
    case 0x11: case 0x13:
      r.uleb();
      r.uleb();
      return null;
    case 0x1c:
      for (let count = r.uleb(); count > 0; count--) skipValueType(r);
      return null;
    case 0x1f: {
      skipBlockType(r);
      for (let count = r.uleb(); count > 0; count--) {
        const kind = r.u8();
        if (kind < 2) r.uleb();
        r.uleb();
      }
      return null;
    }
    case 0x41: r.sleb(); return null;
    case 0x42: r.skipLeb(); return null;
    case 0x43: r.at += 4; return null;
    case 0x44: r.at += 8; return null;
    case 0xd0: skipBlockType(r); return null;
    case 0xfc: {
      const sub = r.uleb();
      if (sub <= 7) return null;
      if (sub === 8 || sub === 10 || sub === 12 || sub === 14) {
        r.uleb();
        r.uleb();
        return null;
      }
      if (sub <= 17) {
        r.uleb();
        return null;
      }
      return refuse(`an instruction this does not know: 0xfc ${sub}`);
    }
    case 0xfe: {
      const sub = r.uleb();
      if (sub === 0x03) r.u8();
      else skipMemarg(r);
      return null;
    }
    default:
      return refuse(`an instruction this does not know: 0x${op.toString(16)}${op === 0xfd ? ' (SIMD)' : ''}`);
  }
}

// The code of the function body at R up to END: its instructions' starts,
// each with its opcode and any function index, and where its code begins.
function decodeBody(r, end) {
  for (let groups = r.uleb(); groups > 0; groups--) {
    r.uleb();
    skipValueType(r);
  }
  const code = r.at;
  const instructions = [];
  while (r.at < end) {
    const at = r.at;
    const op = r.u8();
    const index = skipImmediates(r, op);
    instructions.push({ at, op, index, end: r.at });
  }
  if (r.at !== end) refuse('a function body ends inside an instruction');
  return { code, instructions };
}

// The prologue clang -O0 writes at the start of INSTRUCTIONS (of BYTES), with
// the stack pointer's global SP: { end (the instruction after it), frameSize,
// writesBack, frameLocal }, or null.
function prologueOf(bytes, instructions, sp) {
  const imm = (ins, signed) => {
    const r = new Reader(bytes, ins.at + 1);
    return signed ? r.sleb() : r.uleb();
  };
  const [get, size, sub, set] = instructions;
  if (!get || get.op !== 0x23 || imm(get) !== sp) return null;
  if (!size || size.op !== 0x41 || !sub || sub.op !== 0x6b || !set || (set.op !== 0x21 && set.op !== 0x22)) return null;
  const frameSize = imm(size, true);
  const stackLocal = imm(set);
  let frameLocal = stackLocal;
  let writesBack = false;
  let end = 4;
  if (set.op === 0x22) {
    // local.tee: the value is still on the stack for a global.set
    if (instructions[4]?.op !== 0x24 || imm(instructions[4]) !== sp) return { end: 4, frameSize, writesBack, frameLocal };
    return { end: 5, frameSize, writesBack: true, frameLocal };
  }
  // A frame pointer's copy (a function with a VLA: the stack pointer's
  // local moves with it), and the stack pointer written back, in either
  // order.
  for (let turn = 0; turn < 2; turn++) {
    const [from, to] = [instructions[end], instructions[end + 1]];
    if (from?.op !== 0x20 || (imm(from) !== stackLocal && imm(from) !== frameLocal)) break;
    if (to?.op === 0x21 && frameLocal === stackLocal && imm(to) !== stackLocal) frameLocal = imm(to);
    else if (to?.op === 0x24 && imm(to) === sp && !writesBack) writesBack = true;
    else break;
    end += 2;
  }
  return { end, frameSize, writesBack, frameLocal };
}

// The instructions of a constant expression at R (a global's initial
// value, an element): up to its `end`, each function index in it.
function decodeConstant(r) {
  const indices = [];
  for (;;) {
    const op = r.u8();
    const index = skipImmediates(r, op);
    if (index) indices.push(index);
    if (op === 0x0b) return indices;
  }
}

// BYTES from START to END with each function index at PLACES ([start,
// end) in BYTES) moved by MOVE (a function of the old index).
function moved(bytes, start, end, places, move) {
  const pieces = [];
  let at = start;
  for (const [from, to] of places) {
    pieces.push(bytes.subarray(at, from));
    pieces.push(paddedUleb(move(new Reader(bytes, from).uleb()), to - from));
    at = to;
  }
  pieces.push(bytes.subarray(at, end));
  return join(pieces);
}

// The sections of BYTES: [{ id, start (of the payload), end, name }].
function sectionsOf(bytes) {
  if (bytes.length < 8 || bytes[0] !== 0 || bytes[1] !== 0x61 || bytes[2] !== 0x73 || bytes[3] !== 0x6d) {
    refuse('not a WebAssembly module');
  }
  if (bytes[4] !== 1 || bytes[5] !== 0 || bytes[6] !== 0 || bytes[7] !== 0) refuse('not a WebAssembly module of version 1');
  const sections = [];
  const r = new Reader(bytes, 8);
  while (r.at < bytes.length) {
    const from = r.at;
    const id = r.u8();
    const size = r.uleb();
    const start = r.at;
    const end = start + size;
    if (end > bytes.length) refuse('a section runs past the module\'s end');
    let name = null;
    if (id === 0) name = new Reader(bytes, start).name();
    sections.push({ id, from, start, end, name });
    r.at = end;
  }
  return sections;
}

// The module BYTES with hooks at STATEMENTS (see above).
export function instrument(input, statements, { locals: wantedLocals = [] } = {}) {
  const bytes = input instanceof Uint8Array ? input : ArrayBuffer.isView(input)
    ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength) : new Uint8Array(input);
  const sections = sectionsOf(bytes);
  const find = (id) => sections.find((s) => s.id === id);
  if (sections.some((s) => s.id === 0 && (s.name === 'linking' || s.name.startsWith('reloc.')))) {
    refuse('a relocatable object, not a linked module');
  }
  const code = find(10);
  if (!code || !find(1)) refuse('the module has no code');

  // Types: the hooks' (i32, i32) -> (), found or added.
  const typeSection = find(1);
  const types = [];
  if (typeSection) {
    const r = new Reader(bytes, typeSection.start);
    for (let count = r.uleb(); count > 0; count--) {
      const start = r.at;
      if (r.u8() !== 0x60) refuse('a type this does not know (not a function\'s)');
      const listed = () => {
        const from = r.at;
        for (let n = r.uleb(); n > 0; n--) skipValueType(r);
        return bytes.subarray(from, r.at).join(',');
      };
      const params = listed();
      types.push({ start, end: r.at, key: `${params}:${listed()}` });
    }
  }
  let hookType = types.findIndex((type) => type.key === '2,127,127:0');
  const addType = hookType < 0;
  if (addType) hookType = types.length;

  // Imports: the functions' count, and where the hooks go.
  const importSection = find(2);
  let importedFunctions = 0;
  let importCount = 0;
  if (importSection) {
    const r = new Reader(bytes, importSection.start);
    importCount = r.uleb();
    for (let n = 0; n < importCount; n++) {
      r.name();
      r.name();
      const kind = r.u8();
      if (kind === 0) {
        r.uleb();
        ++importedFunctions;
      } else if (kind === 1) {
        skipValueType(r);
        const flags = r.u8();
        r.uleb();
        if (flags & 1) r.uleb();
      } else if (kind === 2) {
        const flags = r.u8();
        r.uleb();
        if (flags & 1) r.uleb();
      } else if (kind === 3) {
        skipValueType(r);
        r.u8();
      } else if (kind === 4) {
        r.u8();
        r.uleb();
      } else refuse(`an import of a kind this does not know (${kind})`);
    }
  }
  const added = wantedLocals.length > 0 ? ['at', 'local'] : ['at'];
  const atIndex = importedFunctions;
  const localIndex = importedFunctions + 1;
  const move = (index) => (index >= importedFunctions ? index + added.length : index);

  // The stack pointer's global: by its export, or by its name.
  let sp = null;
  const exportSection = find(7);
  const exports = [];
  if (exportSection) {
    const r = new Reader(bytes, exportSection.start);
    for (let count = r.uleb(); count > 0; count--) {
      const name = r.name();
      const kind = r.u8();
      const start = r.at;
      const index = r.uleb();
      exports.push({ name, kind, start, end: r.at, index });
      if (kind === 3 && name === '__stack_pointer') sp = index;
    }
  }
  const nameSection = sections.find((s) => s.id === 0 && s.name === 'name');
  if (sp === null && nameSection) {
    const r = new Reader(bytes, nameSection.start);
    r.name();
    while (r.at < nameSection.end && sp === null) {
      const id = r.u8();
      const end = r.uleb() + r.at;
      if (id === 7) {
        for (let count = r.uleb(); count > 0; count--) {
          const index = r.uleb();
          if (r.name() === '__stack_pointer') sp = index;
        }
      }
      r.at = end;
    }
  }
  if (sp === null) refuse('no __stack_pointer global (link with -Wl,--export=__stack_pointer)');

  // The bodies, decoded.
  const codeReader = new Reader(bytes, code.start);
  const bodies = [];
  for (let count = codeReader.uleb(), n = 0; n < count; n++) {
    const size = codeReader.uleb();
    const start = codeReader.at;
    const end = start + size;
    const { code: first, instructions } = decodeBody(codeReader, end);
    bodies.push({ fn: importedFunctions + n, start, first, end, instructions, hooks: new Map() });
    codeReader.at = end;
  }
  const base = code.start;  // DWARF's offsets are from here

  // Each offset wanted, placed in its body.
  const skipped = [];
  const wanted = [...new Set(statements)].sort((a, b) => a - b);
  let bodyAt = 0;
  for (const offset of wanted) {
    const at = offset + base;
    while (bodyAt < bodies.length && bodies[bodyAt].end <= at) ++bodyAt;
    const body = bodies[bodyAt];
    if (!body || at < body.start) {
      skipped.push({ offset, reason: 'outside every function' });
      continue;
    }
    body.wanted ??= [];
    body.wanted.push(at);
  }

  const hooks = [];
  const functions = [];
  const localsMade = [];
  const newHook = (kind, body, at) => {
    const hook = { id: hooks.length, offset: at - base, kind, fn: body.fn };
    hooks.push(hook);
    return hook;
  };
  for (const body of bodies) {
    if (!body.wanted) continue;
    const prologue = prologueOf(bytes, body.instructions, sp);
    const entryIndex = prologue ? prologue.end : 0;
    const entryAt = body.instructions[entryIndex]?.at ?? body.end;
    const starts = new Map(body.instructions.map((ins, index) => [ins.at, index]));
    const at = (index) => {
      if (!body.hooks.has(index)) body.hooks.set(index, []);
      return body.hooks.get(index);
    };
    at(entryIndex).push(newHook('entry', body, entryAt));
    for (const place of body.wanted) {
      if (place < entryAt) {
        skipped.push({ offset: place - base, reason: place < body.first ? 'a function\'s start' : 'inside a prologue' });
        continue;
      }
      if (!starts.has(place) && place !== body.end) {
        refuse(`offset 0x${(place - base).toString(16)} is not at an instruction's start`);
      }
      // At a loop, inside it: each turn branches back there.
      const index = starts.get(place) ?? body.instructions.length;
      at(body.instructions[index]?.op === 0x03 ? index + 1 : index).push(newHook('statement', body, place));
    }
    // Each loop's turn: a loop written on one line has one `is_stmt` row,
    // at its first turn, and the others are steps too.
    const stated = (index) => (body.hooks.get(index) ?? []).some((hook) => hook.kind === 'statement');
    body.instructions.forEach((ins, index) => {
      if (ins.op !== 0x03 || index < entryIndex) return;
      let inside = index + 1;
      for (let depth = 1; inside < body.instructions.length; inside++) {
        if (stated(inside)) return;
        const op = body.instructions[inside].op;
        if (op === 0x02 || op === 0x03 || op === 0x04 || op === 0x06 || op === 0x1f) ++depth;
        else if (op === 0x0b && --depth === 0) break;
      }
      at(index + 1).push(newHook('statement', body, ins.at));
    });
    // Each way out: a return (or a tail call), and the body's last end.
    const last = body.instructions.length - 1;
    body.instructions.forEach((ins, index) => {
      if (index >= entryIndex && (ins.op === 0x0f || ins.op === 0x12 || ins.op === 0x13 || index === last)) {
        at(index).push(newHook('return', body, ins.at));
      }
    });
    functions.push({
      fn: body.fn, offset: body.start - base, entry: entryAt - base, frameSize: prologue?.frameSize ?? null,
      writesBack: prologue?.writesBack ?? false, frameLocal: prologue?.frameLocal ?? null,
    });
    body.locals = [];
    for (const { fn, offset, local } of wantedLocals) {
      if (fn !== body.fn && offset !== body.start - base) continue;
      const made = { index: localsMade.length, fn: body.fn, local };
      localsMade.push(made);
      body.locals.push(made);
    }
  }

  // The code section again: each body with its calls moved and its hooks.
  const spGet = [0x23, ...uleb(sp)];
  const callAt = [0x10, ...uleb(atIndex)];
  const callLocal = [0x10, ...uleb(localIndex)];
  const bodyPieces = [uleb(bodies.length)];
  for (const body of bodies) {
    const pieces = [bytes.subarray(body.start, body.first)];
    let from = body.first;
    const emitHooks = (index) => {
      for (const hook of body.hooks.get(index) ?? []) {
        for (const { index: slot, local } of body.locals) {
          pieces.push([0x41, ...sleb(slot), 0x20, ...uleb(local), ...callLocal]);
        }
        pieces.push([0x41, ...sleb(hook.id), ...spGet, ...callAt]);
      }
    };
    body.instructions.forEach((ins, index) => {
      if (body.hooks.has(index) || ins.index) pieces.push(bytes.subarray(from, ins.at));
      if (body.hooks.has(index)) emitHooks(index);
      if (ins.index) {
        pieces.push(moved(bytes, ins.at, ins.end, [ins.index], move));
        from = ins.end;
      } else if (body.hooks.has(index)) from = ins.at;
    });
    pieces.push(bytes.subarray(from, body.end));
    const joined = join(pieces);
    bodyPieces.push(uleb(joined.length), joined);
  }
  const newCode = join(bodyPieces);

  // The other sections that hold function indices, rewritten; the rest
  // kept byte for byte.
  const replaced = new Map();
  if (addType) {
    const payload = join([uleb(types.length + 1),
                          bytes.subarray(types[0]?.start ?? typeSection.end, typeSection.end),
                          [0x60, 2, 0x7f, 0x7f, 0]]);
    replaced.set(typeSection, section(1, payload));
  }
  {
    const r = new Reader(bytes, importSection?.start ?? 0);
    if (importSection) r.uleb();
    const rest = importSection ? bytes.subarray(r.at, importSection.end) : [];
    const hookImports = added.map((name) => join([uleb(5), utf8Encode.encode('steps'), uleb(name.length),
                                                  utf8Encode.encode(name), [0], uleb(hookType)]));
    replaced.set(importSection ?? 'import', section(2, join([uleb(importCount + added.length), rest, ...hookImports])));
  }
  if (exportSection) {
    const places = exports.filter((e) => e.kind === 0).map((e) => [e.start, e.end]);
    replaced.set(exportSection, section(7, moved(bytes, exportSection.start, exportSection.end, places, move)));
  }
  const start = find(8);
  if (start) replaced.set(start, section(8, uleb(move(new Reader(bytes, start.start).uleb()))));
  const globals = find(6);
  if (globals) {
    const r = new Reader(bytes, globals.start);
    const places = [];
    for (let count = r.uleb(); count > 0; count--) {
      skipValueType(r);
      r.u8();
      places.push(...decodeConstant(r));
    }
    if (places.length) replaced.set(globals, section(6, moved(bytes, globals.start, globals.end, places, move)));
  }
  const elements = find(9);
  if (elements) {
    const r = new Reader(bytes, elements.start);
    const places = [];
    for (let count = r.uleb(); count > 0; count--) {
      const flags = r.uleb();
      const active = !(flags & 1);
      if (active && flags & 2) r.uleb();  // a table's index
      if (active) decodeConstant(r);  // its offset
      if (flags & 3) skipValueType(r);  // an element kind or type
      const expressions = flags & 4;
      for (let n = r.uleb(); n > 0; n--) {
        if (expressions) places.push(...decodeConstant(r));
        else {
          const from = r.at;
          r.uleb();
          places.push([from, r.at]);
        }
      }
    }
    replaced.set(elements, section(9, moved(bytes, elements.start, elements.end, places, move)));
  }
  if (nameSection) replaced.set(nameSection, renamed(bytes, nameSection, move, importedFunctions, added));
  replaced.set(code, section(10, newCode));

  const out = [bytes.subarray(0, 8)];
  for (const s of sections) {
    if (!importSection && s.id > 2 && replaced.has('import')) {
      out.push(replaced.get('import'));
      replaced.delete('import');
    }
    out.push(replaced.get(s) ?? bytes.subarray(s.from, s.end));
  }
  skipped.sort((a, b) => a.offset - b.offset);
  return { bytes: join(out), hooks, functions, locals: localsMade, skipped };
}

// The name section with its function indices moved, and the hooks named.
function renamed(bytes, nameSection, move, importedFunctions, added) {
  const r = new Reader(bytes, nameSection.start);
  r.name();
  const pieces = [bytes.subarray(nameSection.start, r.at)];
  while (r.at < nameSection.end) {
    const from = r.at;
    const id = r.u8();
    const size = r.uleb();
    const end = r.at + size;
    if (id === 1 || id === 2 || id === 3) {
      const entries = [];
      for (let count = r.uleb(); count > 0; count--) {
        const index = r.uleb();
        const start = r.at;
        if (id === 1) r.name();
        else {
          for (let n = r.uleb(); n > 0; n--) {
            r.uleb();
            r.name();
          }
        }
        entries.push([move(index), bytes.subarray(start, r.at)]);
      }
      if (id === 1) {
        added.forEach((name, n) => {
          const text = utf8Encode.encode(`steps.${name}`);
          entries.push([importedFunctions + n, join([uleb(text.length), text])]);
        });
        entries.sort((a, b) => a[0] - b[0]);
      }
      const payload = join([uleb(entries.length), ...entries.flatMap(([index, rest]) => [uleb(index), rest])]);
      pieces.push(join([[id], uleb(payload.length), payload]));
    } else pieces.push(bytes.subarray(from, end));
    r.at = end;
  }
  return section(0, join(pieces));
}

// The frames of a run, kept from its steps: step(hook, sp) gives the
// stack of frames once HOOK (one of instrument()'s) ran with the stack
// pointer SP, innermost last, each { fn, base } (BASE the frame's, as
// DW_AT_frame_base gives it: the stack pointer after the prologue, which a
// function that calls nothing never writes back, so that its base is the
// stack pointer less its frame's size; null for a function with no
// frame). FUNCTIONS is instrument()'s. An entry pushes a frame and a
// return pops it; a step finds its frame on top.
export function frameKeeper(functions) {
  const byFn = new Map(functions.map((fn) => [fn.fn, fn]));
  const stack = [];
  return {
    stack,
    step(hook, sp) {
      if (hook.kind === 'entry') {
        const fn = byFn.get(hook.fn);
        const base = fn?.frameSize == null ? null : fn.writesBack ? sp : sp - fn.frameSize;
        stack.push({ fn: hook.fn, base });
      } else if (hook.kind === 'return' && stack.length && stack[stack.length - 1].fn === hook.fn) {
        stack.pop();
      }
      return stack;
    },
  };
}
