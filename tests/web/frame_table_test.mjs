// The table of a step-giving build's frames (web/build/frames-json.js): a
// small program of our own (frame_table_fixture/) built as the step-giving
// builds are, at -O0 with its debugging information, its table written,
// and the table held to what llvm-dwarfdump says of the module (where it
// is installed) and to the stacks V8 gives as the module runs. Skipped
// (exit status 77) without em++.
//
//   node frame_table_test.mjs WEB_DIR [EMXX [DWARFDUMP]]

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const web = path.resolve(process.argv[2]);
const emxx = process.argv[3] || 'em++';
const dwarfdump = process.argv[4] || 'llvm-dwarfdump';
const fixture = path.join(path.dirname(fileURLToPath(import.meta.url)), 'frame_table_fixture');

const found = (program) => {
  try {
    execFileSync(program, ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
};
if (!found(emxx)) {
  console.log(`skipped: ${emxx} was not found`);
  process.exit(77);
}
const hasDwarfdump = found(dwarfdump);

// The fixture built and its table written, once for every test.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'frame-table-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const wasm = path.join(work, 'fixture.wasm');
const run = (program, args) => execFileSync(program, args, { cwd: work, encoding: 'utf8', maxBuffer: 1024 * 1024 * 1024 });
run(emxx, ['-std=c++20', '-O0', '-g', '-c', path.join(fixture, 'main.cpp'), '-o', 'main.o']);
run(emxx, ['-g', 'main.o', '-o', 'fixture.js', '-sENVIRONMENT=node', '-sWASM_ASYNC_COMPILATION=0',
           '--js-library', path.join(fixture, 'take_stack.js')]);
const tableFile = path.join(work, 'fixture.frames.json');
run(process.execPath, [path.join(web, 'build/frames-json.js'), tableFile, wasm, fixture]);
const written = fs.readFileSync(tableFile, 'utf8');
const table = JSON.parse(written);
const fn = (name) => table.functions.find((each) => each.name === name);

// The module offsets [start, end) of the body of each function of module
// BYTES (after its size).
function functionBodies(bytes) {
  let at = 8;
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return value;
    }
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const end = leb() + at;
    if (id === 10) {
      const bodies = [];
      for (let count = leb(); count > 0; count--) {
        const size = leb();
        bodies.push([at, at + size]);
        at += size;
      }
      return bodies;
    }
    at = end;
  }
  return [];
}

// A type with the types it names by index named by their names instead.
function shown(index) {
  const type = { ...table.types[index] };
  for (const key of ['to', 'of']) if (typeof type[key] === 'number') type[key] = table.types[type[key]].name;
  if (type.fields) type.fields = type.fields.map((field) => ({ ...field, type: table.types[field.type].name }));
  return type;
}

// A failure planted on asking (SUITE_PLANTED_FAILURE), before the test that
// runs the fixture, so that the test named for it can hold that a failing
// subtest fails the whole test, whatever the ones after it run.
if (process.env.SUITE_PLANTED_FAILURE) test('a failure planted on asking', () => assert.fail('planted'));

test('the table is one line of JSON with the program\'s own functions only, named as the source names them', () => {
  assert.equal(written.trimEnd().includes('\n'), false);
  assert.deepEqual(table.functions.map(({ name, file, line }) => [name, file, line]),
                   [['depth', 'main.cpp', 17], ['main', 'main.cpp', 25], ['main (lambda)', 'main.cpp', 38]]);
  // Each one's code, as module offsets: the body of one of the module's functions.
  const bodies = functionBodies(fs.readFileSync(wasm)).map((body) => body.join());
  for (const each of table.functions) assert.ok(bodies.includes([each.low, each.high].join()), each.name);
});

test('each variable with its type, its line and whether it is a parameter, in the order of the source', () => {
  const int = { kind: 'int', name: 'int', size: 4, signed: true };
  const hero = {
    kind: 'struct', name: 'hero', size: 28,
    fields: [{ name: 'name', at: 0, type: 'char[20]' }, { name: 'wins', at: 20, type: 'int' }, { name: 'next', at: 24, type: 'hero *' }],
  };
  const expected = {
    depth: [['n', true, 17, int]],
    main: [
      ['ratio', false, 26, { kind: 'float', name: 'double', size: 8 }],
      ['ok', false, 27, { kind: 'bool', name: 'bool', size: 1 }],
      ['word', false, 28, { kind: 'array', name: 'char[16]', of: 'char', count: 16, size: 16 }],
      ['cells', false, 29, { kind: 'array', name: 'int[32]', of: 'int', count: 32, size: 128 }],
      ['colour', false, 30, { kind: 'enum', name: 'shade', size: 4, signed: true, values: [[0, 'red'], [5, 'green'], [6, 'blue']] }],
      ['first', false, 31, hero],
      ['head', false, 32, { kind: 'pointer', name: 'hero *', to: 'hero', ref: false }],
      ['text', false, 33, { kind: 'string', name: 'std::string', size: 12 }],
      ['inner', false, 35, int],
      ['twice', false, 38, { kind: 'other', name: '(lambda)', size: 4 }],
    ],
    'main (lambda)': [['x', true, 38, int]],
  };
  for (const [name, vars] of Object.entries(expected)) {
    assert.deepEqual(fn(name).vars.map((each) => [each.name, each.param, each.line, shown(each.type)]), vars, name);
  }
  // The char arrays' element, and a type described once however often it is named.
  assert.deepEqual(shown(table.types.findIndex((type) => type.name === 'char')), { kind: 'char', name: 'char', size: 1, signed: true });
  const names = table.types.map((type) => JSON.stringify(type));
  assert.equal(new Set(names).size, names.length);
});

test('each variable is where llvm-dwarfdump places it in its frame', { skip: !hasDwarfdump && `${dwarfdump} was not found` }, () => {
  const dump = run(dwarfdump, ['--debug-info', wasm]);
  const places = new Map();
  const own = /DW_AT_location\s+\(DW_OP_fbreg \+?(-?\d+)\)\s+DW_AT_name\s+\("(\w+)"\)\s+DW_AT_decl_file\s+\("([^"]*)"\)/g;
  for (const [, at, name, file] of dump.matchAll(own)) {
    if (path.dirname(file) === fixture) places.set(name, Number(at));
  }
  const vars = table.functions.flatMap((each) => each.vars);
  assert.equal(places.size, vars.length);
  for (const each of vars) assert.equal(each.at, places.get(each.name), each.name);
});

test('the code of each function, and a block\'s variable\'s scope, where V8\'s stacks place the code that runs', () => {
  // The fixture runs in a process of its own, whose end (the program's
  // exit sets its exit code) cannot touch this test's status; it leaves
  // the stacks it took in a file.
  const stacksFile = path.join(work, 'stacks.json');
  execFileSync(process.execPath, ['-e', [
    'globalThis.takenStacks = [];',
    `process.on('exit', () => require('fs').writeFileSync(${JSON.stringify(stacksFile)}, JSON.stringify(globalThis.takenStacks)));`,
    `require(${JSON.stringify(path.join(work, 'fixture.js'))});`,
  ].join('\n')], { cwd: work, stdio: ['ignore', 'ignore', 'inherit'] });
  const takenStacks = JSON.parse(fs.readFileSync(stacksFile, 'utf8'));
  // Each stack's frames in the module: [function, offset], innermost first.
  const frames = takenStacks.map((stack) => [...stack.matchAll(/at (.*) \(.*wasm-function\[\d+\]:0x([0-9a-f]+)\)/g)]
    .map(([, name, at]) => [name, parseInt(at, 16)]));
  assert.equal(frames.length, 2, takenStacks.join('\n'));
  const inside = (at, [low, high]) => low <= at && at < high;
  const range = (name) => [fn(name).low, fn(name).high];
  // In depth(0), called from depth(1), ..., from main, in the block of inner.
  const [calls, lambda] = frames;
  assert.deepEqual(calls.slice(0, 5).map(([name]) => name),
                   ['depth(int)', 'depth(int)', 'depth(int)', 'depth(int)', '__original_main']);
  for (const [, at] of calls.slice(0, 4)) assert.ok(inside(at, range('depth')), `0x${at.toString(16)} in depth`);
  const fromMain = calls[4][1];
  assert.ok(inside(fromMain, range('main')));
  const inner = fn('main').vars.find((each) => each.name === 'inner');
  assert.equal(inner.scopes.length, 1);
  assert.ok(inside(fromMain, inner.scopes[0]), `0x${fromMain.toString(16)} in ${JSON.stringify(inner.scopes)}`);
  assert.ok(inner.scopes.every(([low, high]) => fn('main').low <= low && low < high && high <= fn('main').high));
  for (const each of table.functions.flatMap((f) => f.vars)) {
    if (each.name !== 'inner') assert.equal(each.scopes, undefined, each.name);
  }
  // The lambda, called from main outside the block.
  assert.ok(inside(lambda[0][1], range('main (lambda)')));
  assert.ok(inside(lambda[1][1], range('main')) && !inside(lambda[1][1], inner.scopes[0]));
});

test('a block of code in several ranges gives its variables those ranges as their scope', async () => {
  const { frameTable } = await import(pathToFileURL(path.join(web, 'shared/frame-table.js')).href);
  const file = path.join(fixture, 'main.cpp');
  // Entries as web/shared/dwarf.js gives them.
  const entry = (tag, attributes, children = []) => {
    const made = { tag, attributes: new Map(Object.entries(attributes)), children, parent: null };
    for (const child of children) child.parent = made;
    return made;
  };
  const int = entry('DW_TAG_base_type', { DW_AT_name: 'int', DW_AT_encoding: 0x05, DW_AT_byte_size: 4 });
  const k = entry('DW_TAG_variable', {
    DW_AT_location: Uint8Array.of(0x91, 0x7c), DW_AT_name: 'k', DW_AT_decl_line: 5, DW_AT_type: int,
  });
  const block = entry('DW_TAG_lexical_block', { DW_AT_ranges: [[0x20, 0x30], [0x40, 0x50]] }, [k]);
  const loop = entry('DW_TAG_subprogram', {
    DW_AT_low_pc: 0x10, DW_AT_high_pc: 0x100, DW_AT_name: 'loop', DW_AT_decl_file: file, DW_AT_decl_line: 4,
  }, [block]);
  const unit = entry('DW_TAG_compile_unit', {}, [int, loop]);
  const entries = [unit, int, loop, block, k];
  assert.deepEqual(frameTable(entries, (each) => path.dirname(each) === fixture, 1000), {
    types: [{ kind: 'int', name: 'int', size: 4, signed: true }],
    functions: [{
      name: 'loop', file: 'main.cpp', line: 4, low: 1016, high: 1256,
      vars: [{ name: 'k', type: 0, at: -4, param: false, line: 5, scopes: [[1032, 1048], [1064, 1080]] }],
    }],
  });
});
