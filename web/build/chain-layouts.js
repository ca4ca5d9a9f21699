// Finds the node types of a program in the debugging information of its
// objects, for the page to draw its chains from the program's memory.
//
//   node chain-layouts.js OUT DIR OBJECT...
//
// The node types (shared/node-types.js) of the program's own files (in
// DIR) are written to OUT as a script that gives them to the program's
// module (Module.chainLayout); a program with no such type gets an empty
// script.
// The objects (and archives of them) are read with web/shared/dwarf.js,
// as they are, unrelocated (a layout needs none of the addresses the link
// moves): they are compiled with -g for this, and linked without it, so
// that the program ships none of it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readDwarf } from '../shared/dwarf.js';
import { nodeTypes } from '../shared/node-types.js';

// The node types among the debugging entries of OBJECTS (each a Map of
// entries by offset, as readDwarf gives them), those of DIR's files.
export const layouts = (objects, dir) => nodeTypes(objects, (file) => path.dirname(path.resolve(file)) === dir);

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
