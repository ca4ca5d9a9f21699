// The step view's variables: each step's frames with their parameters and
// locals, read by the worker of the step-giving build from the program's
// memory through the program's table of frames (steps/NAME.frames.json).
// The steps are taken as the worker sends them to the page, and held to
// what the program's sources say (the names of its variables are found in
// them) and to what the run printed.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { gbkEncode } from '../../web/shared/gbk.js';
import { gbk, newPage, pageErrors, run, siteDir, webDir } from './harness.mjs';
import { runSteps, sessionLink } from './step-runs.mjs';

const top = path.resolve(webDir, '..');
const examples = JSON.parse(fs.readFileSync(path.join(siteDir, 'examples.json'), 'utf8'));
const programDirs = new Map(fs.readFileSync(path.join(top, 'programs'), 'utf8').split('\n')
  .filter((line) => /^[a-z]/.test(line)).map((line) => line.split(/ +/).slice(0, 2)));

// ---------------------------------------------------------------------------
// The program's sources.

// The text of program NAME's FILE, as the repository holds it.
const source = (name, file) => fs.readFileSync(path.join(top, programDirs.get(name), file), 'utf8');

// The first match of PATTERN (a regular expression with groups) in program
// NAME's FILE: its groups.
function find(name, file, pattern) {
  const found = pattern.exec(source(name, file));
  assert.ok(found, `${pattern} in ${name}'s ${file}`);
  return found.slice(1);
}

// The parameters of function FN as its definition in program NAME's FILE
// writes them: each { type, name } ("int arr[]" is { type: 'int []', name:
// 'arr' }).
function parameters(name, file, fn) {
  const [list] = find(name, file, new RegExp(`^[\\w:<>*& ]*\\b${fn}\\(([^)]*)\\)\\s*\\{`, 'm'));
  return list.split(',').map((each) => {
    const [, type, named, brackets] = /^\s*(.*?)\s*\b(\w+)\s*(\[\])?\s*$/.exec(each);
    return { type: brackets ? `${type} []` : type, name: named };
  });
}

// The functions defined in program NAME's FILE, each { fn, body }: BODY the
// lines after its head, to its closing brace at the start of a line.
function definitions(name, file) {
  return [...source(name, file).matchAll(/^[\w:<>*& ]*\b(\w+)\([^)]*\)\s*\{\n((?:(?!\}).*\n)*)\}/gm)]
    .map(([, fn, body]) => ({ fn, body }));
}

// The fields of struct NAMED in program NAME's FILE, in order.
function fieldsOf(name, file, named) {
  const [body] = find(name, file, new RegExp(`^struct ${named} \\{([^}]*)\\}`, 'm'));
  return body.split('\n').map((line) => line.replace(/\/\/.*$/, ''))
    .map((line) => /(\w+)(\[\d+\])?;\s*$/.exec(line)?.[1]).filter(Boolean);
}

// ---------------------------------------------------------------------------
// The runs.

// Runs LINK to its end with its steps, and gives the steps of the run and
// what it printed (OUTPUT, as bytes: a step's `output` counts them). The
// page is closed.
async function runStepsOf(link) {
  const { page, moments } = await runSteps(link);
  const output = Buffer.from(await page.evaluate(async () =>
    [...new Uint8Array(await (await fetch(document.getElementById('transcript').href)).arrayBuffer())]));
  assert.deepEqual(pageErrors.get(page), [], `errors in the page while ${link} ran`);
  await page.close();
  assert.ok(moments.length > 0, `${link}: steps`);
  return { moments, output };
}

const stepsLink = (name, lines) => `${name}?steps&in=${encodeURIComponent(lines.join('\n'))}`;

// ---------------------------------------------------------------------------
// The steps.

// Variable NAMED of FRAME: its value (undefined where the frame has none).
const valueOf = (frame, named) => frame?.vars?.find((v) => v.name === named)?.value;

// The frame of function FN nearest the top of MOMENT's stack.
const frameOf = (moment, fn) => moment.where.find((frame) => frame.fn === fn);

// The output printed by MOMENT, as text.
const printed = (output, moment) => gbk.decode(output.subarray(0, moment.output));

// The index in OUTPUT (bytes) of the end of the first line that holds TEXT.
function lineEnd(output, text) {
  const at = output.indexOf(Buffer.from(gbkEncode(text)));
  assert.ok(at >= 0, `"${text}" in the output:\n${gbk.decode(output)}`);
  const end = output.indexOf(0x0a, at);
  return end < 0 ? output.length : end + 1;
}

// The first 'line' step after which the output holds TEXT to the end of its
// line.
function stepPrinting(moments, output, text) {
  const end = lineEnd(output, text);
  const found = moments.find((m) => m.moment === 'line' && m.output >= end);
  assert.ok(found, `a step printing "${text}"`);
  return found;
}

// Every value within VALUE (cells, fields, what a reference refers to),
// each with the path to it from NAMED.
function* within(value, named) {
  yield [named, value];
  for (const [k, cell] of (value.cells ?? []).entries()) yield* within(cell, `${named}[${value.from[k]}]`);
  for (const field of value.fields ?? []) yield* within(field.value, `${named}.${field.name}`);
  if (value.deref) yield* within(value.deref, `*${named}`);
}

// ---------------------------------------------------------------------------

test('binform 6: the recursive function\'s three frames hold its int parameter as 6, 3 and 1, passed at the call', async () => {
  // The function of main.cpp that calls itself, and its int parameter.
  const recursive = definitions('binform', 'main.cpp').find(({ fn, body }) => body.includes(`${fn}(`))?.fn;
  assert.ok(recursive, 'a recursive function in binform');
  const params = parameters('binform', 'main.cpp', recursive);
  const param = params.find((p) => p.type === 'int');
  const array = params.find((p) => p.type === 'int []');
  // main's array, as main hands it to the function.
  const [mains] = find('binform', 'main.cpp', new RegExp(`= ${recursive}\\((\\w+), `));
  const { moments } = await runStepsOf(stepsLink('binform', ['6']));
  const depth = (m) => m.where.filter((frame) => frame.fn === recursive).length;
  const deepest = moments.filter((m) => depth(m) === 3);
  assert.ok(deepest.length > 1, `steps with three frames of ${recursive}`);
  for (const m of deepest) {
    const values = m.where.filter((frame) => frame.fn === recursive).map((frame) => valueOf(frame, param.name));
    // The innermost frame's parameter shows the value passed, at its call
    // too.
    assert.deepEqual(values, [{ text: '1' }, { text: '3' }, { text: '6' }], `${param.name} at a ${m.moment} step`);
    assert.deepEqual(m.where.map((frame) => frame.depth), [3, 2, 1, 0]);
    assert.equal(m.where.find((frame) => frame.fn === recursive).vars.find((v) => v.name === param.name).type, 'int');
    // Each frame's array points at main's, from its first element.
    for (const frame of m.where.slice(0, -1)) {
      const { pointer, depth: at, name, index } = valueOf(frame, array.name);
      assert.deepEqual({ pointer, at, name, index }, { pointer: 'var', at: 0, name: mains, index: 0 }, `${array.name} at a ${m.moment} step`);
    }
  }
});

test('binform -7: main\'s number and the recursive function\'s parameter hold -7, a negative int shown as such', async () => {
  const recursive = definitions('binform', 'main.cpp').find(({ fn, body }) => body.includes(`${fn}(`))?.fn;
  const param = parameters('binform', 'main.cpp', recursive).find((p) => p.type === 'int');
  const [number] = find('binform', 'main.cpp', new RegExp(`= ${recursive}\\(\\w+, (\\w+)\\)`));
  const { moments } = await runStepsOf(stepsLink('binform', ['-7']));
  const inside = moments.find((m) => m.where[0]?.fn === recursive && m.moment !== 'call');
  assert.ok(inside, `a step inside ${recursive}`);
  assert.deepEqual(valueOf(inside.where[0], param.name), { text: '-7' });
  assert.deepEqual(valueOf(inside.where.at(-1), number), { text: '-7' });
});

test('divscan 12 18: the candidate loop\'s counter rises by one at each turn; the step printing the result holds 36 and 6', async () => {
  // The loop that tries every candidate: "for (i = 1;; ++i)", to its
  // closing brace.
  const lines = source('divscan', 'main.cpp').split('\n');
  const from = lines.findIndex((line) => /^\s*for \((\w+) = 1;;/.test(line));
  assert.ok(from >= 0, 'divscan\'s candidate loop');
  const counter = /for \((\w+) =/.exec(lines[from])[1];
  const to = from + lines.slice(from).findIndex((line) => /^\s*\}/.test(line));
  const { moments, output } = await runStepsOf(stepsLink('divscan', ['12 18']));
  const inLoop = moments.filter((m) => m.moment === 'branch' && m.where[0]?.fn === 'main' &&
    m.where[0].line >= from + 1 && m.where[0].line <= to + 1);
  assert.ok(inLoop.length >= 12, `branch steps in lines ${from + 1}-${to + 1}`);
  const counts = inLoop.map((m) => valueOf(m.where[0], counter)?.text)
    .filter((value, k, all) => k === 0 || value !== all[k - 1]);
  assert.deepEqual(counts, Array.from({ length: 12 }, (_, k) => String(k + 1)), `${counter} at the loop's branch steps`);

  const result = stepPrinting(moments, output, '最小公倍数为');
  assert.match(printed(output, result), /最小公倍数为36\n/);
  const main = result.where.at(-1);
  assert.equal(main.fn, 'main');
  // The values the printf prints, by the names its arguments give.
  const call = lines.slice(result.where[0].line - 1).join('\n');
  const args = /printf\(".*?",\s*([^;]*)\);/s.exec(call)[1].split(',').map((arg) => /(\w+)\)*\s*$/.exec(arg)[1]);
  assert.deepEqual(args.map((named) => valueOf(main, named)), [{ text: '36' }, { text: '6' }], `main's ${args.join(', ')}`);
});

test('randsort 5: when the sorted line is printed, the array\'s pointer points into a heap block holding the printed numbers in order', async () => {
  const [pointer] = find('randsort', 'main.cpp', /^\s*int\* (\w+) = nullptr;/m);
  const param = parameters('randsort', 'numbers.cpp', 'print_numbers')[0].name;
  const { moments, output } = await runStepsOf(stepsLink('randsort', ['5']));
  const text = gbk.decode(output);
  const sortedLine = text.split('\n').at(text.split('\n').findIndex((line) => /sorted/.test(line)) + 1);
  const sorted = sortedLine.trim().split(/\s+/);
  assert.equal(sorted.length, 5, `five numbers printed sorted: "${sortedLine}"`);
  assert.deepEqual([...sorted].sort((a, b) => b - a), sorted, 'printed largest first');
  const step = stepPrinting(moments, output, sortedLine);
  const main = step.where.at(-1);
  const held = valueOf(main, pointer);
  assert.equal(held?.pointer, 'heap', `main's ${pointer}: ${JSON.stringify(held)}`);
  assert.equal(held.index, 0);
  const block = step.heap?.find((b) => b.id === held.block);
  assert.ok(block, `block ${held.block} in the step's heap: ${JSON.stringify(step.heap)}`);
  // (The block is of the type of the first pointer into it that the step
  // reads: print_numbers's const int.)
  assert.match(block.type, /^(const )?int$/);
  assert.equal(block.count, 5);
  assert.deepEqual(block.cells.map((cell) => cell.text), sorted);
  // print_numbers, printing it, points at the same block.
  const printing = frameOf(step, 'print_numbers');
  assert.ok(printing, `print_numbers prints the line: ${step.where.map((f) => f.fn)}`);
  assert.deepEqual(valueOf(printing, param), held);
  // Once it is freed, main's pointer is to that block, freed.
  const after = moments.filter((m) => m.where?.length === 1 && m.where[0].fn === 'main').at(-1);
  assert.deepEqual(valueOf(after.where[0], pointer), { pointer: 'freed', address: held.address, block: held.block },
                   `main's ${pointer} at its last step`);
});

test('strcut ab中文cd, 3, 2: the word, k and n as typed, the Chinese shown as Chinese, and the word after the cut', async () => {
  const [word, length] = find('strcut', 'main.cpp', /read_word\((\w+), (\w+)\)/);
  const typed = [...source('strcut', 'main.cpp').matchAll(/get_int\((\w+), "/g)].map((m) => m[1]);
  const params = parameters('strcut', 'delete.cpp', 'delete_chars').map((p) => p.name);
  const { moments, output } = await runStepsOf(stepsLink('strcut', ['ab中文cd', '3', '2']));
  // In delete_chars, once its parameters are stored.
  const cutting = moments.find((m) => m.where[0]?.fn === 'delete_chars' && m.moment !== 'call');
  assert.ok(cutting, 'a step in delete_chars');
  const [str, k, n] = params.map((named) => valueOf(cutting.where[0], named));
  assert.deepEqual({ ...str, address: 0 }, { pointer: 'var', address: 0, depth: 0, name: word, index: 0, chars: 'ab中文cd' });
  assert.deepEqual([k, n], [{ text: '3' }, { text: '2' }]);
  const main = cutting.where.at(-1);
  assert.deepEqual(valueOf(main, word), { chars: 'ab中文cd', length: 8, size: 1001 });
  assert.deepEqual([length, ...typed].map((named) => valueOf(main, named)), [{ text: '8' }, { text: '3' }, { text: '2' }]);

  assert.match(gbk.decode(output), /The new string is:\nab文cd\n/);
  const after = stepPrinting(moments, output, 'ab文cd');
  assert.deepEqual(valueOf(after.where.at(-1), word), { chars: 'ab文cd', length: 6, size: 1001 });
});

test('nodechain\'s README session: main\'s head points at the first node; the pointer that freed a node then shows it freed', async () => {
  const example = examples.find((e) => e.program === 'nodechain');
  const [head] = find('nodechain', 'main.cpp', /score_node\* (\w+) = create_chain\(\)/);
  const [deleted] = find('nodechain', 'chain.cpp', /^\s*delete (\w+);/m);
  const score = example.input.split('\n')[1];
  const { moments } = await runStepsOf(sessionLink(example));

  // Once create_chain has returned, main's head is the head node, until the
  // chain is freed at the end (while free_chain runs, it still holds the
  // head node's address: freed).
  const mains = moments.map((m) => m.where.at(-1)).filter((frame) => frame?.fn === 'main');
  const heads = mains.map((frame) => JSON.stringify(valueOf(frame, head), ['pointer', 'node', 'unset']))
    .filter((value, k, all) => k === 0 || value !== all[k - 1]);
  assert.deepEqual(heads, ['{"unset":true}', '{"pointer":"node","node":1}', '{"pointer":"freed","node":1}', '{"pointer":"null"}'],
                   `main's ${head} as the run goes`);
  const first = moments.find((m) => valueOf(m.where.at(-1), head)?.pointer === 'node');
  assert.equal(first.nodes[0].id, 1, 'node 1 is the first node made');

  // The node of the score deleted is freed by `delete q`: at the step of
  // its freeing q points at it, at the next step q points at a freed node.
  const freeing = moments.findIndex((m) => m.moment === 'freed' &&
    String(m.nodes.find((node) => node.id === m.node)?.values?.[0]) === score);
  assert.ok(freeing >= 0, `a step freeing ${score}'s node`);
  const id = moments[freeing].node;
  const at = (k) => JSON.stringify(valueOf(moments[k].where[0], deleted), ['pointer', 'node']);
  assert.equal(moments[freeing].where[0].fn, 'delete_score');
  assert.equal(at(freeing), JSON.stringify({ pointer: 'node', node: id }));
  assert.equal(moments[freeing + 1].where[0].fn, 'delete_score');
  assert.equal(at(freeing + 1), JSON.stringify({ pointer: 'freed', node: id }), `${deleted} once its node is freed`);
});

test('herobook\'s README session: main\'s hero of the smallest sum, by field, with its Chinese name and its skills', async () => {
  const example = examples.find((e) => e.program === 'herobook');
  const [named] = find('herobook', 'main.cpp', /const hero (\w+) = find_min_sum\(/);
  const fields = fieldsOf('herobook', 'roster.hpp', 'hero');
  const { moments, output } = await runStepsOf(sessionLink(example));
  const text = gbk.decode(output).split('\n');
  const heading = text.findIndex((line) => line.startsWith('轻功和武功和最小的为'));
  const [name, sex, qinggong, wugong] = text[heading + 1].trim().split(/\s+/);
  assert.equal(name, '陈小刀');
  const step = stepPrinting(moments, output, text[heading]);
  assert.equal(step.where[0].fn, 'main');
  const value = valueOf(step.where[0], named);
  assert.deepEqual(value?.fields?.map((field) => field.name), fields, `main's ${named}: ${JSON.stringify(value)}`);
  const byField = Object.fromEntries(value.fields.map((field) => [field.name, field.value]));
  assert.equal(byField[fields[0]].chars, name);
  assert.deepEqual([fields[2], fields[3]].map((field) => byField[field].text), [qinggong, wugong]);
  // Sex 0 is shown as 男.
  assert.equal(byField[fields[1]].text === '0', sex === '男', `${fields[1]} ${byField[fields[1]].text}, shown as ${sex}`);
});

test('herobook with a name that fills its 20 bytes: main\'s hero shows the whole name, no byte short', async () => {
  const [named] = find('herobook', 'main.cpp', /const hero (\w+) = find_min_sum\(/);
  const fields = fieldsOf('herobook', 'roster.hpp', 'hero');
  // One record: ten Chinese characters (20 GBK bytes, no NUL), sex 0,
  // skills 10 and 20, as text the link's file field carries.
  const full = '一二三四五六七八九十';
  const record = `${full}\0\0\0\0\n\0\0\0\x14\0\0\0`;
  const link = `herobook?steps&file.input.dat=${encodeURIComponent(record)}`;
  const { moments, output } = await runStepsOf(link);
  const text = gbk.decode(output).split('\n');
  const heading = text.findIndex((line) => line.startsWith('轻功和武功和最小的为'));
  const step = stepPrinting(moments, output, text[heading]);
  const byField = Object.fromEntries(valueOf(step.where[0], named).fields.map((field) => [field.name, field.value]));
  assert.deepEqual(byField[fields[0]], { chars: full, length: 20, size: 20 });
});

// Locals set on a line that runs with no step of the program's after it: a
// loop's counter declared in a one-line for, a local set by the call on its
// line and one set just before the function returns. Each case: the
// program's input, its file and function, the pattern that finds the
// local's name in the file, the steps looked at and the values the local
// holds at them (the same value at steps one after the other counted once;
// undefined where it is not set, or out of its scope: randsort's counter
// after its loop, whose last test, of 5, is in code that gives no step of
// its own).
const setOnTheirLine = [
  { name: 'randsort', lines: ['5'], file: 'numbers.cpp', fn: 'fill_random', local: /for \(int (\w+) = 0; \w+ < n; \+\+\w+\) numbers/,
    at: 'branch', values: ['0', '1', '2', '3', '4', undefined] },
  { name: 'binform', lines: ['6'], file: 'main.cpp', fn: 'to_binary', local: /const int (\w+) = to_binary\(/,
    at: 'return', values: [undefined, '1', '2'] },
  { name: 'strcut', lines: ['abcdefgh', '3', '2'], file: 'delete.cpp', fn: 'delete_chars', local: /const auto (\w+) = static_cast<std::size_t>\(n\);/,
    at: 'return', values: ['2'] },
];

test('distinct: a local of a loop\'s block is not set where the block begins, before its declaration runs again, though an earlier turn set it', async () => {
  const text = source('distinct', 'main.cpp');
  const [, local] = /const int (\w+) = x\[j\];/.exec(text);
  const line = text.slice(0, text.indexOf(`const int ${local} =`)).split('\n').length;
  const { moments } = await runStepsOf(stepsLink('distinct', []));
  const inMain = moments.filter((m) => m.where?.length === 1 && m.where[0].fn === 'main');
  const atStart = inMain.filter((m) => m.where[0].line === line);
  assert.ok(atStart.length > 3, `steps at line ${line}: ${atStart.length}`);
  assert.deepEqual([...new Set(atStart.map((m) => JSON.stringify(valueOf(m.where[0], local))))], ['{"unset":true}']);
});

test('locals set on a line that runs with no step after it are shown set once it has run', async () => {
  const problems = [];
  for (const { name, lines, file, fn, local, at, values } of setOnTheirLine) {
    const [named] = find(name, file, local);
    const { moments } = await runStepsOf(stepsLink(name, lines));
    const seen = moments.filter((m) => m.moment === at && m.where[0]?.fn === fn)
      .map((m) => valueOf(m.where[0], named)).map((value) => value?.text ?? (value?.unset ? undefined : JSON.stringify(value)))
      .filter((value, k, all) => k === 0 || value !== all[k - 1]);
    if (JSON.stringify(seen) !== JSON.stringify(values)) {
      problems.push(`${name} ${lines.join(' / ')}: ${fn}'s ${named} at its ${at} steps: ${JSON.stringify(seen)}, not ${JSON.stringify(values)}`);
    }
  }
  assert.deepEqual(problems, []);
});

test('every README session: each frame is of a function the table knows and has its variables; every value is read and every pointer has a target', async () => {
  const problems = [];
  const others = new Map();  // 'program: variable (type) → pointer' to the count of steps
  const byName = new Map();  // the same, of values shown by their type's name only
  const count = (map, key) => map.set(key, (map.get(key) ?? 0) + 1);
  for (const example of examples) {
    const name = example.program;
    const table = JSON.parse(fs.readFileSync(path.join(siteDir, 'steps', `${name}.frames.json`), 'utf8'));
    const known = new Set(table.functions.map((fn) => `${fn.name} ${fn.file}`));
    const { moments } = await runStepsOf(sessionLink(example));
    let values = 0;
    for (const [k, m] of moments.entries()) {
      const say = (what) => problems.push(`${name}, step ${k + 1} (${m.moment}): ${what}`);
      // Every value within TOP (named NAMED, of type TYPE) is read, and each
      // pointer has a target.
      const look = (top, named, type) => {
        for (const [at, value] of within(top, named)) {
          ++values;
          if (value.other === '?') say(`${at} (${type}) is not read`);
          if (value.other !== undefined) count(byName, `${name}: ${at} (${type}) shown as ${value.other}`);
          const { pointer } = value;
          if (pointer === undefined || pointer === 'null' || pointer === 'freed') continue;
          if (pointer === 'var') {
            const target = m.where.find((f) => f.depth === value.depth);
            if (!target?.vars?.some((v) => v.name === value.name)) say(`${at} points at ${value.name} of frame ${value.depth}, not there`);
          } else if (pointer === 'heap') {
            if (!m.heap?.some((block) => block.id === value.block)) say(`${at} points into heap block ${value.block}, not in the step's heap`);
          } else if (pointer === 'node') {
            if (!m.nodes.some((node) => node.id === value.node) && m.more === 0) say(`${at} points at node ${value.node}, not in the step's chain`);
          } else if (['text', 'library', 'other'].includes(pointer)) {
            count(others, `${name}: ${at} (${type}) → ${pointer}`);
            if (pointer === 'text' && typeof value.chars !== 'string') say(`${at} points at text it does not show`);
          } else {
            say(`${at}: a pointer to "${pointer}"`);
          }
        }
      };
      for (const frame of m.where ?? []) {
        // Every frame is of a function of the program's own files, which
        // the table lists.
        if (!known.has(`${frame.fn} ${frame.file}`)) {
          say(`${frame.fn} (${frame.file}) is not in the table`);
          continue;
        }
        if (!Array.isArray(frame.vars)) {
          say(`${frame.fn} has no variables`);
          continue;
        }
        for (const { name: named, type, value } of frame.vars) {
          if (type === 'std::string' && value.chars === undefined && !value.unset) {
            say(`${frame.fn}: ${named} (std::string) is not shown as its text: ${JSON.stringify(value)}`);
          }
          look(value, `${frame.fn}: ${named}`, type);
        }
      }
      // The blocks of the heap it shows, cell by cell.
      for (const block of m.heap ?? []) look(block, `heap block ${block.id}`, `${block.type}[${block.count}]`);
    }
    if (values === 0) problems.push(`${name}: no values in any step`);
  }
  console.log(`# values shown by their type's name only:\n${[...byName].map(([k, n]) => `#   ${k}: ${n} steps`).join('\n')}`);
  console.log(`# pointers to memory of no variable, node or heap block:\n${[...others].map(([k, n]) => `#   ${k}: ${n} steps`).join('\n')}`);
  const kinds = {};
  for (const problem of problems) {
    const kind = problem.replace(/, step \d+ \(\w+\)/, '');
    kinds[kind] = (kinds[kind] ?? 0) + 1;
  }
  assert.deepEqual(Object.entries(kinds).slice(0, 30), [], `${problems.length} problems`);
  // Those are the C library's streams (FILE *) and the program's constant
  // text (a char pointer to a string literal: a name or a message); a
  // pointer to memory not known at all is none of these.
  const unexpected = [...others.keys()].filter((key) =>
    !/\(FILE \*(\[\d+\])?\) → library$/.test(key) && !/\(const char \*[^()]*\) → text$/.test(key));
  assert.deepEqual(unexpected, [], 'pointers to memory not known, of other types');
});

// Keeps, in the page, what each worker is told to load: window.loads, each
// { name, steps }. Run before the page's scripts.
function keepLoads() {
  window.loads = [];
  const post = window.Worker.prototype.postMessage;
  window.Worker.prototype.postMessage = function postMessage(message, ...rest) {
    if (message?.type === 'load') window.loads.push({ name: message.name, steps: message.steps });
    return post.call(this, message, ...rest);
  };
}

test('an ordinary visit fetches nothing of the step-giving build: a run to its end, Run again, and another program', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(keepLoads);
  const asked = [];
  page.on('request', (request) => asked.push(new URL(request.url()).pathname));
  // Each waits for a line: while it does, a spare worker is made for its
  // next run.
  await run(page, 'binform', { lines: ['6'] });
  await run(page, 'binform', { lines: ['5'], again: true });
  await run(page, 'gcdpair', { lines: ['12 18'] });
  // What the spare worker made at the last prompt loads.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const loads = await page.evaluate(() => window.loads);
  assert.deepEqual(loads.filter((load) => load.steps), [], 'no worker loads the step-giving build');
  assert.ok(loads.length >= 5, `the three runs' workers and their spares: ${JSON.stringify(loads)}`);
  assert.ok(asked.includes('/programs/binform.wasm') && asked.includes('/programs/gcdpair.wasm'),
            `the workers' requests are seen: ${asked.filter((file) => file.startsWith('/programs/'))}`);
  assert.deepEqual(asked.filter((file) => file.startsWith('/steps/')), []);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});
