// Finds the node types of a program in the debugging information of its
// objects, for the page to draw its chains from the program's memory.
//
//   node chain-layouts.js OUT DIR OBJECT...
//
// A node type is a struct declared in one of the program's own files (in
// DIR) with a member that points to its own type: the link. Its layout, the
// struct's size, the link's offset and every other member (a member struct's
// members taken in, "data.name"), each with its offset, size and kind, is
// written to OUT as a script that gives it to the program's module
// (Module.chainLayout); a program with no such type gets an empty script.
// The objects (and archives of them) are read with web/shared/dwarf.js,
// as they are, unrelocated (a layout needs none of the addresses the link
// moves): they are compiled with -g for this, and linked without it, so
// that the program ships none of it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodings, readDwarf, resolveType as resolve } from '../shared/dwarf.js';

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
// entries by offset, as readDwarf gives them), those of DIR's files.
export function layouts(objects, dir) {
  const types = new Map();
  for (const entries of objects) {
    for (const entry of entries.values()) {
      if (entry.tag !== 'DW_TAG_structure_type') continue;
      const name = text(entry.attributes.get('DW_AT_name'));
      const file = text(entry.attributes.get('DW_AT_decl_file'));
      const size = number(entry.attributes.get('DW_AT_byte_size'));
      if (!name || !file || !size || types.has(name)) continue;
      if (path.dirname(path.resolve(file)) !== dir) continue;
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

// The members of archive BYTES (ar's format, GNU's names), in order, its
// index and its table of long names left out; or BYTES itself, an object.
export function members(bytes) {
  const magic = '!<arch>\n';
  if (Buffer.from(bytes.subarray(0, 8)).toString('latin1') !== magic) return [bytes];
  const found = [];
  for (let at = 8; at + 60 <= bytes.length;) {
    const header = Buffer.from(bytes.subarray(at, at + 60)).toString('latin1');
    const name = header.slice(0, 16).trim();
    const size = Number(header.slice(48, 58).trim());
    const body = bytes.subarray(at + 60, at + 60 + size);
    if (name !== '/' && name !== '//' && name !== '/SYM64/' && !name.startsWith('__.SYMDEF')) found.push(body);
    at += 60 + size + (size % 2);
  }
  return found;
}

function main() {
  const [out, dir, ...objects] = process.argv.slice(2);
  const read = objects.flatMap((file) => members(fs.readFileSync(file)))
    .filter((bytes) => bytes[0] === 0 && bytes[1] === 0x61)  // WebAssembly's, with their DWARF
    .map((bytes) => readDwarf(bytes).entries);
  const found = layouts(read, path.resolve(dir));
  const script = found.length === 0
    ? '// This program has no node type to draw.\n'
    : `Module['chainLayout'] = ${JSON.stringify({ types: found })};\n`;
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, script);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
