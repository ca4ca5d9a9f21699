// The reader of DWARF (web/shared/dwarf.js) and the table of frames built
// from its entries (web/shared/frame-table.js): a small C program of our
// own compiled by the page's compiler (@yowasp/clang, wasm32-wasip1, -O0)
// with DWARF 4 and with DWARF 5, its functions, variables and lines held to
// its source; and, where llvm-dwarfdump is installed, the reader held to
// what dwarfdump says of the objects of a step-giving build.
//
//   node dwarf_test.mjs WEB_DIR [DWARFDUMP [OBJECT...]]

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = path.resolve(process.argv[2]);
const dwarfdump = process.argv[3] || 'llvm-dwarfdump';
const objects = process.argv.slice(4);
const load = (file) => import(pathToFileURL(path.join(web, file)).href);
const { codeRanges, decodeExpression, lineRows, readDwarf, typeName } = await load('shared/dwarf.js');
const { codeOffset, frameTable } = await load('shared/frame-table.js');
const { runClang } = await load('node_modules/@yowasp/clang/gen/bundle.js');

const source = `#include <stdio.h>
#include <string.h>

enum colour { red, green = 5, blue };

struct hero {
    char name[20];
    int wins;
    struct hero *next;
};

static int total;

int wins_of(struct hero h) {
    return h.wins;
}

int depth(int n) {
    if (n == 0) return 0;
    return 1 + depth(n - 1);
}

int counter(void) {
    static int calls = 0;
    return ++calls;
}

int main(void) {
    struct hero first;
    enum colour shade = green;
    int count = 3;
    strcpy(first.name, "Ada");
    first.wins = 2;
    first.next = &first;
    {
        int cells[count];
        cells[0] = depth(count);
        total = cells[0] + wins_of(first) + counter() + shade;
    }
    printf("%d\\n", total);
    return 0;
}
`;
const lines = source.split('\n');
// The line (from 1) where TEXT is first written, and its column (from 1).
const lineOf = (text) => lines.findIndex((line) => line.includes(text)) + 1;
const columnOf = (text) => lines[lineOf(text) - 1].indexOf(text) + 1;

// The program compiled with each version of DWARF, once for every test.
const compiled = {};
await runClang(null, {}, { fetchProgress: () => {} });  // the compiler's files, fetched without a word
for (const version of [4, 5]) {
  const out = await runClang(['clang', '--target=wasm32-wasip1', '-O0', `-gdwarf-${version}`, 'prog.c', '-o', 'prog.wasm'],
    { 'prog.c': source }, { fetchProgress: () => {} });
  const bytes = out['prog.wasm'];
  const dwarf = readDwarf(bytes);
  const entries = [...dwarf.entries.values()];
  compiled[version] = {
    bytes, dwarf, entries,
    table: frameTable(dwarf.entries, (file) => file === '/prog.c', codeOffset(bytes)),
    named: (tag, name) => entries.find((entry) => entry.tag === tag && entry.attributes.get('DW_AT_name') === name),
  };
}

// A type of TABLE with those it names by index named by their names.
function shown(table, index) {
  const type = { ...table.types[index] };
  for (const key of ['to', 'of']) if (typeof type[key] === 'number') type[key] = table.types[type[key]].name;
  if (type.fields) type.fields = type.fields.map((field) => ({ ...field, type: table.types[field.type].name }));
  return type;
}

for (const version of [4, 5]) {
  test(`DWARF ${version}: the functions, by their lines and their code, each frame's base in a local or the stack pointer`, () => {
    const { bytes, dwarf, table, named } = compiled[version];
    assert.deepEqual(dwarf.units.map((unit) => [unit.version, unit.name, unit.compDir]), [[version, 'prog.c', '/']]);
    assert.deepEqual(table.functions.map((fn) => [fn.name, fn.file, fn.line]), [
      ['wins_of', 'prog.c', lineOf('int wins_of(')], ['depth', 'prog.c', lineOf('int depth(')],
      ['counter', 'prog.c', lineOf('int counter(')], ['main', 'prog.c', lineOf('int main(')]]);
    // Their code inside the code section, one after the other; the unit's ranges hold them all.
    const code = codeOffset(bytes);
    let last = code;
    for (const fn of table.functions) {
      assert.ok(last <= fn.low && fn.low < fn.high && fn.high <= bytes.length, `${fn.name}: ${fn.low}..${fn.high}`);
      last = fn.high;
    }
    const unitRanges = codeRanges(dwarf.units[0].entry);
    for (const fn of table.functions) {
      assert.ok(unitRanges.some(([low, high]) => low + code <= fn.low && fn.high <= high + code), fn.name);
    }
    // main keeps its frame's base in a local; counter, with no frame of its own, has the stack pointer's global.
    const base = (name) => decodeExpression(named('DW_TAG_subprogram', name).attributes.get('DW_AT_frame_base'));
    assert.deepEqual(base('main').map((op) => op.op), ['DW_OP_WASM_location', 'DW_OP_stack_value']);
    assert.equal(base('main')[0].args[0], 0);
    assert.deepEqual(base('counter')[0], { op: 'DW_OP_WASM_location', args: [3, 0] });
  });

  test(`DWARF ${version}: the parameters and locals in the frame with their types, the rest where the compiler put them`, () => {
    const { table, named, entries } = compiled[version];
    const vars = (name) => table.functions.find((fn) => fn.name === name).vars
      .map((each) => [each.name, each.param, each.line, shown(table, each.type)]);
    const int = { kind: 'int', name: 'int', size: 4, signed: true };
    assert.deepEqual(vars('depth'), [['n', true, lineOf('int depth('), int]]);
    assert.deepEqual(vars('main'), [
      ['first', false, lineOf('struct hero first;'), {
        kind: 'struct', name: 'hero', size: 28,
        fields: [{ name: 'name', at: 0, type: 'char[20]' }, { name: 'wins', at: 20, type: 'int' }, { name: 'next', at: 24, type: 'hero *' }],
      }],
      ['shade', false, lineOf('enum colour shade'), { kind: 'enum', name: 'colour', size: 4, signed: false, values: [[0, 'red'], [5, 'green'], [6, 'blue']] }],
      ['count', false, lineOf('int count = 3'), int]]);
    // The struct's link points to the struct itself; the array's element is a char.
    const hero = table.types.findIndex((type) => type.name === 'hero');
    const next = table.types[table.types[hero].fields[2].type];
    assert.deepEqual([next.kind, next.to], ['pointer', hero]);
    assert.deepEqual(shown(table, table.types[table.types[hero].fields[0].type].of), { kind: 'char', name: 'char', size: 1, signed: true });
    // Each in a place of its own in main's frame, each as DW_OP_fbreg says.
    const main = table.functions.find((fn) => fn.name === 'main');
    assert.equal(new Set(main.vars.map((each) => each.at)).size, main.vars.length);
    for (const each of main.vars) {
      assert.deepEqual(decodeExpression(named('DW_TAG_variable', each.name).attributes.get('DW_AT_location')),
                       [{ op: 'DW_OP_fbreg', args: [each.at] }]);
    }
    // The struct passed by value: a pointer to the caller's copy, in the function's first local.
    const h = named('DW_TAG_formal_parameter', 'h');
    assert.deepEqual(decodeExpression(h.attributes.get('DW_AT_location')), [{ op: 'DW_OP_WASM_location', args: [0, 0] }]);
    assert.equal(typeName(h.attributes.get('DW_AT_type')), 'hero');
    // The variable-length array: in a local for the range of its block, its count in
    // the compiler's own variable (left out of the table), its type an int[].
    const cells = named('DW_TAG_variable', 'cells');
    assert.equal(cells.parent.tag, 'DW_TAG_lexical_block');
    const [place] = cells.attributes.get('DW_AT_location');
    assert.equal(decodeExpression(place.expression)[0].op, 'DW_OP_WASM_location');
    const [code] = codeRanges(named('DW_TAG_subprogram', 'main'));
    assert.ok(code[0] < place.low && place.high <= code[1]);
    assert.equal(typeName(cells.attributes.get('DW_AT_type')), 'int[]');
    const count = cells.attributes.get('DW_AT_type').children[0].attributes.get('DW_AT_count');
    assert.deepEqual([count.tag, count.attributes.get('DW_AT_artificial')], ['DW_TAG_variable', true]);
    // The static local inside its function, the global at the unit's top, at
    // their addresses in memory (DW_OP_addr, or DW_OP_addrx and .debug_addr).
    const address = (entry) => {
      const [op] = decodeExpression(entry.attributes.get('DW_AT_location'), entry.unit);
      return op.op === 'DW_OP_addr' ? op.args[0] : op.args[1];
    };
    const calls = named('DW_TAG_variable', 'calls');
    const total = named('DW_TAG_variable', 'total');
    assert.equal(calls.parent, named('DW_TAG_subprogram', 'counter'));
    assert.equal(total.parent.tag, 'DW_TAG_compile_unit');
    assert.ok(address(calls) >= 1024 && address(total) >= 1024 && address(calls) !== address(total));
    assert.deepEqual([address(calls), address(total)], [address(compiled[4].named('DW_TAG_variable', 'calls')),
      address(compiled[4].named('DW_TAG_variable', 'total'))]);
    assert.ok(entries.some((entry) => entry.tag === 'DW_TAG_enumeration_type' && typeName(entry) === 'colour'));
  });

  test(`DWARF ${version}: the line table gives each statement's line and column, in its function's code`, () => {
    const { dwarf, table } = compiled[version];
    const rows = lineRows(dwarf, dwarf.units[0]);
    assert.ok(rows.every((row) => row.file === '/prog.c'));
    const code = codeOffset(compiled[version].bytes);
    // A statement's first row at its line, where clang puts it: at the value it computes first.
    const at = (line, column) => rows.filter((row) => row.line === lineOf(line) && row.column === columnOf(column) && row.isStmt);
    for (const [line, column, fn] of [['if (n == 0)', 'n == 0', 'depth'], ['depth(n - 1)', 'n - 1', 'depth'],
      ['++calls', '++calls', 'counter'], ['first.wins = 2', '= 2;', 'main'], ['cells[0] = depth', 'count);', 'main'],
      ['printf(', 'total);', 'main']]) {
      const found = at(line, column);
      const { low, high } = table.functions.find((each) => each.name === fn);
      assert.ok(found.length > 0 && found.every((row) => low <= row.address + code && row.address + code < high), line);
    }
    // Each sequence in the order of its addresses, ended once.
    let start = 0;
    rows.forEach((row, k) => {
      if (k > start) assert.ok(rows[k - 1].address <= row.address);
      if (row.endSequence) start = k + 1;
    });
    assert.equal(rows.at(-1).endSequence, true);
    assert.ok(rows.some((row) => !row.isStmt));
  });
}

test('DWARF 4 and 5 describe the same frames', () => {
  assert.deepEqual(compiled[5].table, compiled[4].table);
});

const hasDwarfdump = (() => {
  try {
    execFileSync(dwarfdump, ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();
const skipDump = !hasDwarfdump ? `${dwarfdump} was not found` : objects.length === 0 ? 'no objects of a step-giving build were named' : false;

test('the reader agrees with llvm-dwarfdump on the objects of a step-giving build', { skip: skipDump }, () => {
  for (const object of objects) {
    const dwarf = readDwarf(fs.readFileSync(object));
    const info = execFileSync(dwarfdump, ['--debug-info', object], { encoding: 'utf8', maxBuffer: 1024 * 1024 * 1024 });
    // Each variable in a frame: its name, its place and its type's name, in order.
    const dumped = [...info.matchAll(/DW_AT_location\t\(DW_OP_fbreg ([+-]\d+)\)\n\s+DW_AT_name\t\("([^"]*)"\)(?:\n\s+DW_AT_decl_\w+\t\([^\n]*\))*\n\s+DW_AT_type\t\(0x[0-9a-f]+ "([^"]*)"\)/g)]
      .map(([, at, name, type]) => [name, Number(at), type]);
    const read = [...dwarf.entries.values()].flatMap((entry) => {
      const location = entry.attributes.get('DW_AT_location');
      if (!(location instanceof Uint8Array) || !entry.attributes.has('DW_AT_name')) return [];
      const ops = decodeExpression(location, entry.unit);
      if (ops.length !== 1 || ops[0].op !== 'DW_OP_fbreg') return [];
      return [[entry.attributes.get('DW_AT_name'), ops[0].args[0], typeName(entry.attributes.get('DW_AT_type'))]];
    });
    assert.ok(dumped.length > 0, object);
    assert.deepEqual(read.filter(([name]) => dumped.some((each) => each[0] === name)), dumped, object);
    // The functions with code: their names, low_pc and files.
    const functions = [...info.matchAll(/DW_TAG_subprogram\n\s+DW_AT_low_pc\t\((0x[0-9a-f]+)\)(?:\n\s+DW_AT_\w+\t\([^\n]*\))*?\n\s+DW_AT_name\t\("([^"]*)"\)\n\s+DW_AT_decl_file\t\("([^"]*)"\)/g)]
      .map(([, low, name, file]) => [name, Number(low), file]);
    const own = [...dwarf.entries.values()].filter((entry) => entry.tag === 'DW_TAG_subprogram' &&
      entry.attributes.has('DW_AT_low_pc') && typeof entry.attributes.get('DW_AT_name') === 'string' &&
      entry.attributes.has('DW_AT_decl_file'))
      .map((entry) => [entry.attributes.get('DW_AT_name'), entry.attributes.get('DW_AT_low_pc'), entry.attributes.get('DW_AT_decl_file')]);
    assert.ok(functions.length > 0, object);
    assert.deepEqual(own.filter(([name, low]) => functions.some((each) => each[0] === name && each[1] === low)), functions, object);
    // The line table's rows: address, line, column and is_stmt, in order.
    const lineDump = execFileSync(dwarfdump, ['--debug-line', object], { encoding: 'utf8', maxBuffer: 1024 * 1024 * 1024 });
    const dumpedRows = [...lineDump.matchAll(/^0x([0-9a-f]{16}) +(\d+) +(\d+) +\d+ +\d+ +\d+ *(.*)$/gm)]
      .map(([, address, line, column, flags]) => [parseInt(address, 16), Number(line), Number(column), /\bis_stmt\b/.test(flags)]);
    const rows = dwarf.units.flatMap((unit) => lineRows(dwarf, unit))
      .map((row) => [row.address, row.line, row.column, row.isStmt]);
    assert.ok(rows.length > 100, object);
    assert.deepEqual(rows, dumpedRows, object);
  }
});
