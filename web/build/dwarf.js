// Reads the debugging information of objects and modules as llvm-dwarfdump
// prints it (--debug-info), for the build's scripts that take the
// programs' types and functions from it (chain-layouts.js, frame-table.js).

// The debugging entries of dwarfdump's text, one file (object or module) at
// a time: each entry { tag, attributes, children, parent, depth }, and each
// file's entries by offset. An attribute's value is its text between the
// parentheses; one printed over several lines (a list of address ranges)
// is taken whole, its lines joined by a new line.
export function readEntries(text) {
  const objects = [];
  let byOffset = null;
  let stack = [];
  let entry = null;
  let open = null;  // [entry, name]: the attribute a line may go on with
  for (const line of text.split('\n')) {
    if (/^\S.*:\s+file format /.test(line)) {
      byOffset = new Map();
      objects.push(byOffset);
      stack = [];
      entry = null;
      open = null;
      continue;
    }
    const head = /^0x([0-9a-f]+):(\s+)(DW_TAG_\w+|NULL)/.exec(line);
    if (head && byOffset) {
      open = null;
      const depth = head[2].length;
      while (stack.length > 0 && stack.at(-1).depth >= depth) stack.pop();
      if (head[3] === 'NULL') {
        entry = null;
        continue;
      }
      const parent = stack.at(-1) ?? null;
      entry = { tag: head[3], attributes: new Map(), children: [], parent, depth };
      byOffset.set(parseInt(head[1], 16), entry);
      if (parent) parent.children.push(entry);
      stack.push(entry);
      continue;
    }
    const attribute = /^\s+(DW_AT_\w+)\s+\((.*)\)$/.exec(line);
    if (attribute && entry) {
      entry.attributes.set(attribute[1], attribute[2]);
      open = null;
      continue;
    }
    const begun = /^\s+(DW_AT_\w+)\s+\((.*)$/.exec(line);
    if (begun && entry) {
      entry.attributes.set(begun[1], begun[2]);
      open = [entry, begun[1]];
      continue;
    }
    if (open && /^\s+\S/.test(line)) {
      const [owner, name] = open;
      let more = line.trim();
      if (more.endsWith('))')) {
        more = more.slice(0, -1);
        open = null;
      }
      owner.attributes.set(name, `${owner.attributes.get(name)}\n${more}`);
    } else {
      open = null;
    }
  }
  return objects;
}

// An attribute's value as a string ("name" in ("name")), a number (a
// constant, an address or an offset), or the offset of the entry it refers to.
export const text = (value) => /^"(.*)"$/.exec(value ?? '')?.[1];
export const number = (value) => (value === undefined ? undefined : Number(/^(0x[0-9a-f]+|\d+)/.exec(value)?.[1]));
export const reference = (value) => number(value);

// The entry a type attribute names, through typedefs and qualifiers.
export function resolve(byOffset, value) {
  let entry = byOffset.get(reference(value));
  while (entry && ['DW_TAG_typedef', 'DW_TAG_const_type', 'DW_TAG_volatile_type'].includes(entry.tag)) {
    entry = byOffset.get(reference(entry.attributes.get('DW_AT_type')));
  }
  return entry;
}
