// Finds the node types of a program in the debugging information of its
// objects, for the page to draw its chains from the program's memory.
//
//   node chain-layouts.js OUT DIR DWARFDUMP OBJECT...
//
// A node type is a struct declared in one of the program's own files (in
// DIR) with a member that points to its own type: the link. Its layout, the
// struct's size, the link's offset and every other member (a member struct's
// members taken in, "data.name"), each with its offset, size and kind, is
// written to OUT as a script that gives it to the program's module
// (Module.chainLayout); a program with no such type gets an empty script.
// The objects (and archives of them) are read with llvm-dwarfdump: they are
// compiled with -g for this, and linked without it, so that the program
// ships none of it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { number, readEntries, resolve, text } from './dwarf.js';

const pointerSize = 4;  // wasm32

// The members of struct ENTRY as fields at OFFSET, nested structs taken in;
// null when a member is of a kind not drawn.
function fields(byOffset, entry, offset, prefix, self) {
  const found = [];
  for (const member of entry.children) {
    if (member.tag !== 'DW_TAG_member') continue;
    const name = prefix + (text(member.attributes.get('DW_AT_name')) ?? '?');
    const at = offset + (number(member.attributes.get('DW_AT_data_member_location')) ?? 0);
    const type = resolve(byOffset, member.attributes.get('DW_AT_type'));
    if (!type) return null;
    if (type.tag === 'DW_TAG_pointer_type') {
      const target = resolve(byOffset, type.attributes.get('DW_AT_type'));
      const link = target && text(target.attributes.get('DW_AT_name')) === self;
      found.push({ name, offset: at, size: pointerSize, kind: link ? 'link' : 'pointer' });
    } else if (type.tag === 'DW_TAG_base_type') {
      const size = number(type.attributes.get('DW_AT_byte_size'));
      const encoding = type.attributes.get('DW_AT_encoding') ?? '';
      const signed = /signed(_char)?$/.test(encoding) && !/unsigned/.test(encoding);
      const character = /char/.test(encoding);
      if (![1, 2, 4].includes(size)) return null;
      found.push({ name, offset: at, size, kind: character ? 'char' : signed ? 'int' : 'uint' });
    } else if (type.tag === 'DW_TAG_array_type') {
      const element = resolve(byOffset, type.attributes.get('DW_AT_type'));
      const range = type.children.find((child) => child.tag === 'DW_TAG_subrange_type');
      const count = number(range?.attributes.get('DW_AT_count'));
      if (!element || !count || !/char/.test(element.attributes.get('DW_AT_encoding') ?? '')) return null;
      found.push({ name, offset: at, size: count, kind: 'text' });
    } else if (type.tag === 'DW_TAG_structure_type') {
      const inner = fields(byOffset, type, at, `${name}.`, self);
      if (!inner) return null;
      found.push(...inner);
    } else {
      return null;
    }
  }
  return found;
}

export function layouts(objects, dir) {
  const types = new Map();
  for (const byOffset of objects) {
    for (const entry of byOffset.values()) {
      if (entry.tag !== 'DW_TAG_structure_type') continue;
      const name = text(entry.attributes.get('DW_AT_name'));
      const file = text(entry.attributes.get('DW_AT_decl_file'));
      const size = number(entry.attributes.get('DW_AT_byte_size'));
      if (!name || !file || !size || types.has(name)) continue;
      if (path.dirname(path.resolve(file)) !== dir) continue;
      const found = fields(byOffset, entry, 0, '', name);
      const links = found?.filter((field) => field.kind === 'link') ?? [];
      if (links.length !== 1) continue;
      types.set(name, {
        name, size, link: links[0].offset, fields: found.filter((field) => field.kind !== 'link'),
      });
    }
  }
  return [...types.values()];
}

function main() {
  const [out, dir, dwarfdump, ...objects] = process.argv.slice(2);
  const dump = execFileSync(dwarfdump, ['--debug-info', ...objects], {
    encoding: 'utf8', maxBuffer: 256 * 1024 * 1024,
  });
  const found = layouts(readEntries(dump), path.resolve(dir));
  const script = found.length === 0
    ? '// This program has no node type to draw.\n'
    : `Module['chainLayout'] = ${JSON.stringify({ types: found })};\n`;
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, script);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
