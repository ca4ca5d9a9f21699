// The node types of a program, found in its debugging information, for the
// page to draw its chains from the program's memory: by the build for the
// suite's programs (build/chain-layouts.js) and by a person's own program's
// worker (worker/own-program-worker.js), the same way.
//
// A node type is a struct declared in one of the program's own files with
// one member that points to its own type: the link. Its layout is the
// struct's size, the link's offset and every other member (a member
// struct's members taken in, "data.name"), each with its offset, size and
// kind ('int', 'uint', 'char', 'float' (of 4 or 8 bytes), 'text' for a
// char array, 'pointer'). A struct with a member of another kind (an array
// of numbers, a long long) is not drawn as a node.
import { encodings, resolveType as resolve } from './dwarf.js';

const text = (value) => (typeof value === 'string' ? value : undefined);
const number = (value) => (typeof value === 'number' ? value : undefined);
const characters = [encodings.signed_char, encodings.unsigned_char];

const pointerSize = 4;  // wasm32

// The members of struct ENTRY as fields at OFFSET, nested structs taken in;
// null when a member is of a kind not drawn.
function fields(entry, offset, prefix, self) {
  const found = [];
  for (const member of entry.children) {
    if (member.tag !== 'DW_TAG_member') continue;
    const name = prefix + (text(member.attributes.get('DW_AT_name')) ?? '?');
    const at = offset + (number(member.attributes.get('DW_AT_data_member_location')) ?? 0);
    const type = resolve(member.attributes.get('DW_AT_type'));
    if (!type) return null;
    if (type.tag === 'DW_TAG_pointer_type') {
      const target = resolve(type.attributes.get('DW_AT_type'));
      const link = target && text(target.attributes.get('DW_AT_name')) === self;
      found.push({ name, offset: at, size: pointerSize, kind: link ? 'link' : 'pointer' });
    } else if (type.tag === 'DW_TAG_base_type') {
      const size = number(type.attributes.get('DW_AT_byte_size'));
      const encoding = type.attributes.get('DW_AT_encoding');
      const signed = encoding === encodings.signed || encoding === encodings.signed_char;
      const character = characters.includes(encoding);
      if (encoding === encodings.float) {
        if (size !== 4 && size !== 8) return null;
        found.push({ name, offset: at, size, kind: 'float' });
        continue;
      }
      if (![1, 2, 4].includes(size)) return null;
      found.push({ name, offset: at, size, kind: character ? 'char' : signed ? 'int' : 'uint' });
    } else if (type.tag === 'DW_TAG_array_type') {
      const element = resolve(type.attributes.get('DW_AT_type'));
      const range = type.children.find((child) => child.tag === 'DW_TAG_subrange_type');
      const count = number(range?.attributes.get('DW_AT_count'));
      if (!element || !count || !characters.includes(element.attributes.get('DW_AT_encoding'))) return null;
      found.push({ name, offset: at, size: count, kind: 'text' });
    } else if (type.tag === 'DW_TAG_structure_type') {
      const inner = fields(type, at, `${name}.`, self);
      if (!inner) return null;
      found.push(...inner);
    } else {
      return null;
    }
  }
  return found;
}

// The node types among the debugging entries of OBJECTS (each a Map of
// entries by offset, as readDwarf gives them), those declared in a file
// (DW_AT_decl_file's name) for which OWN(file) is true.
export function nodeTypes(objects, own) {
  const types = new Map();
  for (const entries of objects) {
    for (const entry of entries.values()) {
      if (entry.tag !== 'DW_TAG_structure_type') continue;
      const name = text(entry.attributes.get('DW_AT_name'));
      const file = text(entry.attributes.get('DW_AT_decl_file'));
      const size = number(entry.attributes.get('DW_AT_byte_size'));
      if (!name || !file || !size || types.has(name)) continue;
      if (!own(file)) continue;
      const found = fields(entry, 0, '', name);
      const links = found?.filter((field) => field.kind === 'link') ?? [];
      if (links.length !== 1) continue;
      types.set(name, {
        name, size, link: links[0].offset, fields: found.filter((field) => field.kind !== 'link'),
      });
    }
  }
  return [...types.values()];
}
