// Writes the table of a step-giving build's frames: each function of the
// program's own files with the module's offsets of its code, and its
// parameters and locals with their types and their places in the frame,
// for the worker to read each frame's variables from the program's memory.
//
//   node frames-json.js OUT WASM PROGRAM_DIR [OBJDUMP MAP]
//
// WASM is the linked module, its debugging information still in it, read
// by web/shared/dwarf.js; the table is web/shared/frame-table.js's (its
// form is described there), of the functions declared in PROGRAM_DIR's
// files. OUT (NAME.frames.json) is one line of JSON:
//   { types: [TYPE, ...], functions: [{ name, file, line, low, high, blocks?,
//     vars: [{ name, type, at, param, line, scopes?, set? }] }] }
// With OBJDUMP (llvm-objdump) and MAP (the build's source map, kept to the
// program's files), blocks are the basic blocks that call the coverage
// hook, each [start, hook] (the offsets of its first instruction and of
// that call, where the worker is told it), and a local's set is the offset
// just past the store of its first value: once the frame's code has run
// past it, the local holds a value.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readDwarf } from '../shared/dwarf.js';
import { codeOffset, frameTable } from '../shared/frame-table.js';
import { readLeb, sections } from './strip-debug.js';
import { segmentsOf } from '../shared/source-map.js';

export { codeOffset, frameTable, sourceName } from '../shared/frame-table.js';

// The number of functions module BYTES imports: the index of its first
// function of its own.
export function importedFunctions(bytes) {
  const section = sections(bytes).find((each) => each.id === 2);
  if (!section) return 0;
  let at = section.body;
  const leb = () => {
    let value;
    [value, at] = readLeb(bytes, at);
    return value;
  };
  let functions = 0;
  for (let count = leb(); count > 0; --count) {
    for (let name = 0; name < 2; ++name) {  // the module's name, and the field's
      const length = leb();
      at += length;
    }
    const kind = bytes[at++];
    if (kind === 0) {
      ++functions;
      leb();
    } else if (kind === 1 || kind === 2) {
      if (kind === 1) ++at;  // the table's element type
      const flags = bytes[at++];
      leb();
      if (flags & 1) leb();
    } else {
      at += 2;  // a global's type and mutability
    }
  }
  return functions;
}

// The instructions of llvm-objdump's disassembly TEXT of a module whose
// code's body starts at CODE: [offset, mnemonic, operand] each, in order,
// with null where a function begins, and the functions in order, by name.
export function instructionsOf(text, code) {
  const instructions = [];
  const functions = [];
  for (const line of text.split('\n')) {
    const head = /^[0-9a-f]+ <(.*)>:$/.exec(line);
    if (head) {
      if (head[1] !== 'CODE') functions.push(head[1]);
      instructions.push(null);
      continue;
    }
    const found = /^\s*([0-9a-f]+):(?: [0-9a-f]{2})+\s+(\S+)\s*(\S*)/.exec(line);
    if (found) instructions.push([code + parseInt(found[1], 16), found[2], found[3]]);
  }
  return { instructions, functions };
}

// The basic blocks that call the coverage hook, among INSTRUCTIONS of a
// module that imports IMPORTED functions before FUNCTIONS (instructionsOf):
// each [start, hook], the module offsets of the block's first instruction
// and of its call of the hook, in order. The call comes after a few
// instructions that ready its argument; the block begins after the control
// instruction before them.
export function hookCalls({ instructions, functions }, imported) {
  const hook = functions.indexOf('__sanitizer_cov_trace_pc_guard');
  if (hook < 0) return [];
  const control = new Set(['end', 'br', 'br_if', 'br_table', 'if', 'else', 'loop', 'return', 'unreachable']);
  const blocks = [];
  instructions.forEach((instruction, k) => {
    if (!instruction || instruction[1] !== 'call' || Number(instruction[2]) !== imported + hook) return;
    let first = k;
    while (first > 0 && instructions[first - 1] && !control.has(instructions[first - 1][1])) --first;
    blocks.push([instructions[first][0], instruction[0]]);
  });
  return blocks.sort((a, b) => a[0] - b[0]);
}

// TABLE with each function's blocks (BLOCKS, those of hookCalls in its
// code) and each local's set: just past the first store into the local's
// place in the frame (at -O0, a store at the frame's base plus its place)
// made by code of its declaration's line, among INSTRUCTIONS
// (instructionsOf), as the source map's SEGMENTS ([offset, file, line]
// each, in order; FILES the map's file names) place them.
export function withBlocks(table, blocks, instructions, segments, files) {
  const stores = instructions.filter((each) => each && /^[if](32|64)\.store/.test(each[1]));
  for (const fn of table.functions) {
    fn.blocks = blocks.filter(([start]) => start >= fn.low && start < fn.high);
    const own = segments.filter(([at]) => at >= fn.low && at < fn.high);
    const lineAt = (at) => {
      let found = null;
      for (const [offset, file, line] of own) {
        if (offset > at) break;
        found = files[file] === fn.file ? line + 1 : null;
      }
      return found;
    };
    const mine = stores.filter(([at]) => at >= fn.low && at < fn.high);
    for (const variable of fn.vars) {
      if (variable.param) continue;
      const store = mine.find(([at, , place]) => Number(place) === variable.at && lineAt(at) === variable.line);
      if (store) variable.set = store[0] + 1;
    }
  }
  return table;
}

function main() {
  const [out, wasm, dir, objdump, mapFile] = process.argv.slice(2);
  if (!out || !wasm || !dir || (objdump && !mapFile)) {
    process.stderr.write('usage: node frame-table.js OUT WASM PROGRAM_DIR [OBJDUMP MAP]\n');
    process.exit(2);
  }
  const bytes = fs.readFileSync(wasm);
  const code = codeOffset(bytes);
  const own = path.resolve(dir);
  let table = frameTable(readDwarf(bytes).entries, (file) => path.dirname(path.resolve(file)) === own, code);
  if (objdump) {
    const text = execFileSync(objdump, ['-d', wasm], { encoding: 'utf8', maxBuffer: 1024 * 1024 * 1024 });
    const map = JSON.parse(fs.readFileSync(mapFile, 'utf8'));
    const segments = segmentsOf(map.mappings).filter((segment) => segment.length >= 3);
    const disassembly = instructionsOf(text, code);
    table = withBlocks(table, hookCalls(disassembly, importedFunctions(bytes)), disassembly.instructions, segments, map.sources);
  }
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, `${JSON.stringify(table)}\n`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
