// The value of one variable, read from the program's memory as its type in
// the program's table of frames (steps/NAME.frames.json) says, as plain
// data for the page (web/shared/protocol.js gives its forms): a number or a
// character as text, a char array or a string as text, an array as its
// cells (a long one without its middle), a struct by field, and a pointer
// as what it points at: a variable of a frame or an element of it, a node
// of the chain, a freed node, a block of the heap, a freed block, the
// program's constant text, the C library's own (a FILE), or null. Only memory is
// read: nothing here calls into the program.

const decoder = new TextDecoder('gbk');

// The cells of an array shown: all of a short one, the first and the last
// of a long one.
export const cellsShown = 20;
const deepest = 3;       // structs and arrays within each other, at most
const longestText = 400;  // bytes of a string shown

// Whether A and B, plain data (numbers, text, arrays and objects of them),
// are the same.
export function same(a, b) {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  for (const key of keys) if (!same(a[key], b[key])) return false;
  return true;
}

// A frame's variables VARS ({ name, type, value } each), as the objects of
// BEFORE (its variables at the step before) where they did not change: the
// whole list where none changed, and each variable that did not, so that a
// run's many steps share them.
export function keptSame(vars, before) {
  if (same(vars, before)) return before;
  const old = new Map((before ?? []).map((each) => [each.name, each]));
  return vars.map((each) => {
    const was = old.get(each.name);
    return was && same(was, each) ? was : each;
  });
}

// The text of BYTES (GBK, or as TEXT decodes), up to the first NUL.
function textOf(bytes, text = decoder) {
  const end = bytes.indexOf(0);
  return text.decode(end < 0 ? bytes : bytes.subarray(0, end));
}

const fits = (view, address, size) => address >= 0 && size >= 0 && address + size <= view.byteLength;

// A char as the program's source would write it.
export function charText(code) {
  const escapes = { 0: '\\0', 9: '\\t', 10: '\\n', 13: '\\r', 39: "\\'", 92: '\\\\' };
  if (escapes[code] !== undefined) return `'${escapes[code]}'`;
  if (code >= 0x20 && code < 0x7f) return `'${String.fromCharCode(code)}'`;
  return `'\\x${code.toString(16).padStart(2, '0')}'`;
}

// A floating-point number as %g prints it.
export function gText(value) {
  if (Number.isNaN(value)) return 'nan';
  if (!Number.isFinite(value)) return value < 0 ? '-inf' : 'inf';
  if (value === 0) return Object.is(value, -0) ? '-0' : '0';
  const exponent = Number(value.toExponential(5).split('e')[1]);
  if (exponent < -4 || exponent >= 6) {
    const [digits, power] = value.toExponential(5).split('e');
    const trimmed = digits.includes('.') ? digits.replace(/\.?0+$/, '') : digits;
    const sign = power.startsWith('-') ? '-' : '+';
    return `${trimmed}e${sign}${power.replace(/^[-+]/, '').padStart(2, '0')}`;
  }
  const fixed = value.toFixed(Math.max(0, 5 - exponent));
  return fixed.includes('.') ? fixed.replace(/\.?0+$/, '') : fixed;
}

function integer(view, address, size, signed) {
  if (size === 1) return String(signed ? view.getInt8(address) : view.getUint8(address));
  if (size === 2) return String(signed ? view.getInt16(address, true) : view.getUint16(address, true));
  if (size === 8) return String(signed ? view.getBigInt64(address, true) : view.getBigUint64(address, true));
  return String(signed ? view.getInt32(address, true) : view.getUint32(address, true));
}

// The bytes of the table's type INDEX in TYPES.
export const sizeOf = (types, index) => {
  const type = types[index];
  if (!type) return 0;
  if (type.kind === 'pointer') return 4;
  if (type.kind === 'array') return type.count * sizeOf(types, type.of);
  return type.size ?? 0;
};

// The indexes of an array of COUNT cells that are shown.
export function shownCells(count) {
  if (count <= 2 * cellsShown) return Array.from({ length: count }, (_, k) => k);
  return [...Array.from({ length: cellsShown }, (_, k) => k),
    ...Array.from({ length: cellsShown }, (_, k) => count - cellsShown + k)];
}

function cells(view, address, of, count, targets, depth) {
  const size = sizeOf(targets.types, of);
  const from = shownCells(count);
  return { cells: from.map((k) => readValue(view, address + k * size, of, targets, depth + 1)), count, from };
}

// libc++'s std::string as this runtime builds it (its second ABI, the
// alternate layout), 12 bytes: a short string holds its bytes from 0 and
// its length in byte 11; a long one, the top bit of byte 11 set, holds its
// bytes' address at 0 and its length at 4.
function stringValue(view, address, text = decoder) {
  const last = view.getUint8(address + 11);
  let length;
  let data;
  if ((last & 0x80) === 0) {
    length = last;
    data = address;
  } else {
    data = view.getUint32(address, true);
    length = view.getUint32(address + 4, true);
  }
  const shown = Math.min(length, longestText);
  if (length > 0x7fffffff || !fits(view, data, shown)) return { other: 'std::string' };
  return { chars: text.decode(new Uint8Array(view.buffer, data, shown)), length, size: length };
}

// Which variable of which frame holds ADDRESS: { depth, name, index? }, or
// null.
function variableAt(view, address, targets) {
  const { frames, types } = targets;
  for (let depth = frames.length - 1; depth >= 0; --depth) {
    const frame = frames[depth];
    if (!frame.fn) continue;
    for (const variable of frame.fn.vars) {
      const start = frame.base + variable.at;
      const size = sizeOf(types, variable.type);
      if (address < start || address >= start + Math.max(size, 1)) continue;
      const type = types[variable.type];
      const found = { depth, name: variable.name };
      if (type?.kind === 'array') {
        const each = sizeOf(types, type.of);
        if (each > 0) found.index = Math.floor((address - start) / each);
      }
      return found;
    }
  }
  return null;
}

// What a pointer to ADDRESS, of element type TO, points at. A pointer to a
// type the table does not describe (TO null: the C library's FILE, say)
// points at the library's own ('library').
function pointerValue(view, address, to, targets) {
  if (address === 0) return { pointer: 'null' };
  if (to === null || to === undefined) return { pointer: 'library', address };
  const node = targets.heap.nodeAt(address);
  if (node) return { pointer: node.freed ? 'freed' : 'node', address, node: node.id };
  const variable = variableAt(view, address, targets);
  if (variable) return { pointer: 'var', address, ...variable };
  const block = targets.heap.blockAt(address);
  if (block) {
    const each = Math.max(sizeOf(targets.types, to), 1);
    const index = Math.floor((address - block.address) / each);
    // The block's cells by the pointer's type, const or not (the pointers
    // into one block may differ in that alone).
    if (!targets.blocks.has(block.id) && to !== null && targets.types[to]) {
      const count = Math.floor(block.size / each);
      targets.blocks.set(block.id, {
        id: block.id, address: block.address, type: targets.types[to].name.replace(/^const /, ''), count,
        ...cells(view, block.address, to, count, targets, 1),
      });
    }
    return { pointer: 'heap', address, block: block.id, index };
  }
  const gone = targets.heap.freedAt(address);
  if (gone) return { pointer: 'freed', address, block: gone.id };
  return { pointer: 'other', address };
}

// The value at ADDRESS of the table's type TYPE. TARGETS: { types, frames
// (the run's frames, outermost first, each { fn, base }), heap ({ nodeAt,
// blockAt }), blocks (the heap's blocks pointed at so far, by id, filled
// here), decoder (a TextDecoder for the program's text; none: GBK, as the
// suite's programs write it) }.
export function readValue(view, address, type, targets, depth = 0) {
  const described = targets.types[type];
  if (!described) return { other: '?' };
  const size = sizeOf(targets.types, type);
  if (!fits(view, address, size)) return { other: described.name };
  switch (described.kind) {
    case 'int':
      return { text: integer(view, address, described.size, described.signed) };
    case 'char':
      return { text: charText(view.getUint8(address)) };
    case 'bool':
      return { text: view.getUint8(address) ? 'true' : 'false' };
    case 'float':
      return { text: gText(described.size === 4 ? view.getFloat32(address, true) : view.getFloat64(address, true)) };
    case 'enum': {
      const number = Number(integer(view, address, described.size, described.signed));
      const named = described.values.find(([value]) => value === number);
      return { text: named ? named[1] : String(number) };
    }
    case 'string':
      return stringValue(view, address, targets.decoder);
    case 'array': {
      const element = targets.types[described.of];
      if (element?.kind === 'char') {
        const bytes = new Uint8Array(view.buffer, address, described.count);
        const end = bytes.indexOf(0);
        return { chars: textOf(bytes, targets.decoder), length: end < 0 ? described.count : end, size: described.count };
      }
      if (depth >= deepest) return { other: described.name };
      return cells(view, address, described.of, described.count, targets, depth);
    }
    case 'struct':
      if (depth >= deepest) return { other: described.name };
      return { fields: described.fields.map((field) => ({
        name: field.name, value: readValue(view, address + field.at, field.type, targets, depth + 1),
      })) };
    case 'pointer': {
      const target = view.getUint32(address, true);
      const value = pointerValue(view, target, described.to, targets);
      const pointee = targets.types[described.to];
      if (described.ref) {
        value.ref = true;
        if (pointee && depth < deepest) value.deref = readValue(view, target, described.to, targets, depth + 1);
      } else if (pointee?.kind === 'char' && target !== 0 && fits(view, target, 1)) {
        // A char pointer's text; one into none of the program's variables
        // or blocks points at its constant text (a string literal).
        const bytes = new Uint8Array(view.buffer, target, Math.min(longestText, view.byteLength - target));
        value.chars = textOf(bytes, targets.decoder);
        if (value.pointer === 'other') value.pointer = 'text';
      }
      return value;
    }
    default:
      return { other: described.name };
  }
}
