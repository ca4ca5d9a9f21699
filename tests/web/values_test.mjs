// A variable's value as the step view's worker reads it from a program's
// memory (web/worker/values.js): laid out here byte by byte as the
// step-giving build lays it out, and read by the types of a program's table
// of frames.
//
//   node values_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = path.resolve(process.argv[2]);
const { gText, readValue } = await import(pathToFileURL(path.join(web, 'worker', 'values.js')).href);

// The types of a table, as web/build/frames-json.js writes them.
const types = [
  { kind: 'int', name: 'int', size: 4, signed: true },                   // 0
  { kind: 'char', name: 'char', size: 1, signed: true },                 // 1
  { kind: 'array', name: 'char[8]', of: 1, count: 8, size: 8 },          // 2
  { kind: 'string', name: 'std::string', size: 12 },                     // 3
  { kind: 'array', name: 'int[100]', of: 0, count: 100, size: 400 },     // 4
  { kind: 'pointer', name: 'int *', to: 0 },                             // 5
  { kind: 'pointer', name: 'FILE *', to: null },                         // 6
  { kind: 'pointer', name: 'const char *', to: 1 },                      // 7
  { kind: 'pointer', name: 'int &', to: 0, ref: true },                  // 8
  { kind: 'enum', name: 'colour', size: 4, signed: true, values: [[0, 'red'], [1, 'green']] },  // 9
  { kind: 'float', name: 'double', size: 8 },                            // 10
  { kind: 'struct', name: 'hero', size: 12, fields: [{ name: 'name', at: 0, type: 2 }, { name: 'skill', at: 8, type: 0 }] },  // 11
];

// A memory of 64 KiB, a frame at 0x8000 whose function has VARS, and the
// heap's blocks and nodes given.
function world(vars, { blocks = [], nodes = new Map(), freed = new Map() } = {}) {
  const memory = new ArrayBuffer(65536);
  const view = new DataView(memory);
  const frames = [{ base: 0x8000, fn: { vars } }];
  const heap = {
    nodeAt: (address) => nodes.get(address) ?? null,
    blockAt: (address) => blocks.find((b) => address >= b.address && address < b.address + b.size) ?? null,
    freedAt: (address) => freed.get(address) ?? null,
  };
  const targets = () => ({ frames, types, heap, blocks: new Map() });
  return { view, bytes: new Uint8Array(memory), targets };
}

test('scalars, characters and text read as the program would print them', () => {
  const { view, bytes, targets } = world([]);
  view.setInt32(0x100, -7, true);
  bytes.set([0xd6, 0xd0, 0xce, 0xc4, 0, 0x41, 0x42, 0x43], 0x200);  // "中文" in GBK, then bytes after the NUL
  view.setInt32(0x300, 1, true);
  view.setFloat64(0x308, 2.5, true);
  const read = (address, type) => readValue(view, address, type, targets());
  assert.deepEqual(read(0x100, 0), { text: '-7' });
  assert.deepEqual(read(0x200, 1), { text: "'\\xd6'" });
  assert.deepEqual(read(0x205, 1), { text: "'A'" });
  assert.deepEqual(read(0x200, 2), { chars: '中文', length: 4, size: 8 });
  assert.deepEqual(read(0x300, 9), { text: 'green' });
  assert.deepEqual(read(0x308, 10), { text: '2.5' });
  // A char array with no NUL is all its bytes.
  bytes.set([0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68], 0x400);
  assert.deepEqual(read(0x400, 2), { chars: 'abcdefgh', length: 8, size: 8 });
  // A struct by field.
  view.setInt32(0x208, 90, true);
  assert.deepEqual(read(0x200, 11), { fields: [{ name: 'name', value: { chars: '中文', length: 4, size: 8 } },
                                               { name: 'skill', value: { text: '90' } }] });
});

test('floating point as %g prints it', () => {
  const cases = [[2.5, '2.5'], [0.1, '0.1'], [100000, '100000'], [1e6, '1e+06'], [123456789, '1.23457e+08'],
                 [0.0001, '0.0001'], [0.00001234, '1.234e-05'], [-3.75, '-3.75'], [1 / 3, '0.333333'],
                 [0, '0'], [Infinity, 'inf'], [NaN, 'nan']];
  for (const [value, text] of cases) assert.equal(gText(value), text, String(value));
});

test('std::string, short and long, as this runtime lays it out', () => {
  const { view, bytes, targets } = world([]);
  bytes.set(new TextEncoder().encode('90'), 0x100);
  bytes[0x10b] = 2;  // short: its length in its last byte
  const long = new TextEncoder().encode('a string too long to be short');
  bytes.set(long, 0x1000);
  view.setUint32(0x200, 0x1000, true);
  view.setUint32(0x204, long.length, true);
  view.setUint32(0x208, 0x80000000 | 48, true);  // long: the top bit of its last byte
  assert.deepEqual(readValue(view, 0x100, 3, targets()), { chars: '90', length: 2, size: 2 });
  assert.deepEqual(readValue(view, 0x200, 3, targets()), { chars: 'a string too long to be short', length: 29, size: 29 });
});

test('a long array is shown without its middle, with each cell\'s index', () => {
  const { view, targets } = world([]);
  for (let k = 0; k < 100; ++k) view.setInt32(0x1000 + 4 * k, k * k, true);
  const value = readValue(view, 0x1000, 4, targets());
  assert.equal(value.count, 100);
  assert.equal(value.cells.length, 40);
  assert.deepEqual(value.from.slice(18, 22), [18, 19, 80, 81]);
  assert.deepEqual(value.cells[21], { text: String(81 * 81) });
});

test('each pointer says what it points at', () => {
  // The frame holds an int[100] at +16 and a pointer at +4.
  const vars = [{ name: 'numbers', type: 4, at: 16, param: false, line: 3 }];
  const blocks = [{ id: 3, address: 0x4000, size: 12 }];
  const nodes = new Map([[0x5000, { id: 1, freed: false }], [0x5010, { id: 2, freed: true }]]);
  const freed = new Map([[0x6000, { id: 4, address: 0x6000, size: 8 }]]);
  const { view, bytes, targets } = world(vars, { blocks, nodes, freed });
  [7, 8, 9].forEach((n, k) => view.setInt32(0x4000 + 4 * k, n, true));
  bytes.set(new TextEncoder().encode('hello\0'), 0x7000);
  const pointer = (to, type = 5) => {
    view.setUint32(0x9000, to, true);
    const all = targets();
    return { value: readValue(view, 0x9000, type, all), blocks: [...all.blocks.values()] };
  };
  assert.deepEqual(pointer(0).value, { pointer: 'null' });
  assert.deepEqual(pointer(0x8000 + 16 + 4 * 5).value, { pointer: 'var', address: 0x8024, depth: 0, name: 'numbers', index: 5 });
  assert.deepEqual(pointer(0x5000).value, { pointer: 'node', address: 0x5000, node: 1 });
  assert.deepEqual(pointer(0x5010).value, { pointer: 'freed', address: 0x5010, node: 2 });
  assert.deepEqual(pointer(0x6000).value, { pointer: 'freed', address: 0x6000, block: 4 });
  const heap = pointer(0x4004);
  assert.deepEqual(heap.value, { pointer: 'heap', address: 0x4004, block: 3, index: 1 });
  assert.deepEqual(heap.blocks, [{ id: 3, address: 0x4000, type: 'int', count: 3, from: [0, 1, 2],
                                   cells: [{ text: '7' }, { text: '8' }, { text: '9' }] }]);
  assert.deepEqual(pointer(0x7000, 7).value, { pointer: 'text', address: 0x7000, chars: 'hello' });
  assert.deepEqual(pointer(0x7000, 6).value, { pointer: 'library', address: 0x7000 });
  // A reference is the value it refers to, and where.
  view.setInt32(0x4008, 42, true);
  assert.deepEqual(pointer(0x4008, 8).value, { pointer: 'heap', address: 0x4008, block: 3, index: 2, ref: true, deref: { text: '42' } });
  // A pointer past the memory reads as nothing, not as garbage.
  assert.deepEqual(readValue(view, 65534, 0, targets()), { other: 'int' });
});
