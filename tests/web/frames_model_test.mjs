// The step view's frames read (web/page/views/frames-model.js): values in
// words and the marks of what changed since the step before; and where Step
// over, Step out and the hiding of a function's inside take the view
// (step-moves.js); on
// steps made by hand in the form the worker sends them.
//
//   node frames_model_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = path.resolve(process.argv[2]);
const load = (file) => import(pathToFileURL(path.join(web, file)).href);
const { changedVars, valueText, cellsOf } = await load('page/views/frames-model.js');
const { isHidden, nextShown, sliderStep, stepOut, stepOver } = await load('page/views/step-moves.js');
const { makeWords } = await load('page/views/words.js');

// The page's words, in a page of nothing but them.
Object.assign(globalThis, {
  localStorage: { getItem: () => null, setItem() {} },
  navigator: { languages: ['en'] },
  document: { documentElement: {}, querySelectorAll: () => [] },
});
const words = makeWords();
const t = words.t;

// A step: its moment and its frames, innermost first, each [fn, vars] or
// a function's name alone; VARS { name: VALUE }.
function step(moment, ...frames) {
  const where = frames.map((frame, k) => {
    const [fn, vars] = Array.isArray(frame) ? frame : [frame, undefined];
    return {
      fn, file: 'main.cpp', line: 10 + k, depth: frames.length - 1 - k,
      ...(vars && { vars: Object.entries(vars).map(([name, value]) => ({ name, type: 'int', value })) }),
    };
  });
  return { moment, where, nodes: [] };
}

// A run of binform-like recursion under main, with a helper read_int that
// calls its own helper: the steps, and each one's depth.
const run = [
  step('call', 'main'),                                  // 0  depth 1
  step('call', 'read_int', 'main'),                      // 1  2
  step('call', 'skip', 'read_int', 'main'),              // 2  3
  step('return', 'skip', 'read_int', 'main'),            // 3  3
  step('waits', 'read_int', 'main'),                     // 4  2
  step('branch', 'read_int', 'main'),                    // 5  2
  step('return', 'read_int', 'main'),                    // 6  2
  step('branch', 'main'),                                // 7  1
  step('call', 'to_binary', 'main'),                     // 8  2
  step('call', 'to_binary', 'to_binary', 'main'),        // 9  3
  step('line', 'to_binary', 'to_binary', 'main'),        // 10 3
  step('return', 'to_binary', 'to_binary', 'main'),      // 11 3
  step('return', 'to_binary', 'main'),                   // 12 2
  step('line', 'main'),                                  // 13 1
  step('end'),                                           // 14 0
];

test('step over goes to the next step no deeper, step out to the next one less deep; none where the run has none yet', () => {
  const cases = [
    // from, over, out
    [1, 7, 7],    // read_int's call: over it (its return too) to main's next step
    [2, 4, 4],    // skip's call: on to read_int's next step
    [4, 5, 7],    // inside read_int: its next step; out to main
    [7, 13, 14],  // main: over both calls of to_binary; out to the end
    [9, 12, 12],  // the inner call of to_binary: back in the outer one
    [10, 11, 12],
    [13, 14, 14],
    [14, -1, -1], // the end: nothing after it
  ];
  for (const [from, over, out] of cases) {
    assert.deepEqual([stepOver(run, from), stepOut(run, from)], [over, out], `from step ${from}`);
  }
  // A run still going: step out of to_binary's deepest step has no target
  // until the steps come.
  assert.equal(stepOut(run.slice(0, 11), 10), -1);
  assert.equal(stepOver(run.slice(0, 11), 10), -1);
  assert.equal(stepOver(run.slice(0, 12), 10), 11);
  // A step whose frames the browser does not tell: neither.
  const unknown = [{ moment: 'line', where: null }, ...run];
  assert.deepEqual([stepOver(unknown, 0), stepOut(unknown, 0)], [-1, -1]);
});

test('a hidden function\'s inside is passed over, its call and return and the waits for input kept', () => {
  const hidden = new Set(['read_int']);
  assert.deepEqual(run.map((each, k) => k).filter((k) => isHidden(run[k], hidden)), [2, 3, 5]);
  // Next and Previous over them.
  assert.equal(nextShown(run, 1, 1, hidden), 4);
  assert.equal(nextShown(run, 4, 1, hidden), 6);
  assert.equal(nextShown(run, 6, -1, hidden), 4);
  assert.equal(nextShown(run, 4, -1, hidden), 1);
  assert.equal(nextShown(run, 14, 1, hidden), -1);
  // Hiding the recursive function hides its inner calls too, all but the
  // outermost call's own call and return.
  const recursive = new Set(['to_binary']);
  assert.deepEqual(run.map((each, k) => k).filter((k) => isHidden(run[k], recursive)), [9, 10, 11]);
  // Step over passes hidden steps too.
  assert.equal(stepOver(run, 4, new Set(['read_int'])), 6);
  // The slider: a hidden step gives way to the next shown in the way it
  // moved, or the one before where none is after.
  assert.equal(sliderStep(run, 0, 2, hidden), 4);
  assert.equal(sliderStep(run, 6, 5, hidden), 4);
  assert.equal(sliderStep(run, 0, 9, recursive), 12);
  assert.equal(sliderStep(run, 0, 7, hidden), 7);
  const allHidden = [step('line', 'f', 'main'), step('line', 'f', 'main')];
  assert.equal(sliderStep(allHidden, 0, 1, new Set(['f'])), 0);
});

test('a value changed since the step before is marked only in the same function\'s frame of the same depth', () => {
  const one = { text: '1' };
  const two = { text: '2' };
  const before = step('branch', ['to_binary', { m: { text: '3' }, s: { chars: 'a', length: 1, size: 4 } }], ['main', { n: { text: '6' }, i: { unset: true } }]);
  const after = step('branch', ['to_binary', { m: { text: '3' }, s: { chars: 'ab', length: 2, size: 4 } }], ['main', { n: { text: '6' }, i: { text: '0' } }]);
  assert.deepEqual([...changedVars(after, before)].sort(), ['0 i', '1 s']);
  // A new frame at the same depth, of another function: nothing marked.
  const other = step('call', ['show', { m: { text: '9' } }], ['main', { n: { text: '6' }, i: { text: '0' } }]);
  assert.deepEqual([...changedVars(other, after)], []);
  // A variable that comes into scope is not "changed"; an array's cell is.
  const a = step('line', ['main', { a: { cells: [one, one], count: 2, from: [0, 1] } }]);
  const b = step('line', ['main', { a: { cells: [one, two], count: 2, from: [0, 1] }, k: one }]);
  assert.deepEqual([...changedVars(b, a)], ['0 a']);
  assert.deepEqual([...changedVars(a, null)], []);
  assert.deepEqual([...changedVars(step('end'), a)], []);
});

test('values in words, in both languages', () => {
  const at = step('line', ['fill', { p: { pointer: 'var', depth: 0, name: 'a', index: 3 } }], ['main', {}]);
  const cases = [
    [{ text: '6' }, '6', '6'],
    [{ unset: true }, 'not set', '尚未赋值'],
    [{ chars: 'hello', length: 5, size: 16 }, '"hello" (5 of 16 characters)', '"hello" (5 个字符，共 16 个)'],
    [{ chars: '张三', length: 2 }, '"张三" (2 characters)', '"张三" (2 个字符)'],
    [{ pointer: 'null' }, 'null', 'null'],
    [{ pointer: 'var', depth: 0, name: 'a', index: 3 }, '→ a[3] in main', '→ main 中的 a[3]'],
    [{ pointer: 'var', depth: 1, name: 'total' }, '→ total', '→ total'],
    [{ pointer: 'node', node: 2 }, '→ node 2', '→ 结点 2'],
    [{ pointer: 'freed', node: 3 }, '→ freed node 3', '→ 已释放的结点 3'],
    [{ pointer: 'freed', address: 64, block: 4 }, '→ freed block 4', '→ 已释放的堆块 4'],
    [{ pointer: 'heap', block: 1, index: 0 }, '→ block 1[0]', '→ 堆块 1[0]'],
    [{ pointer: 'other', address: 4096 }, '→ 0x00001000', '→ 0x00001000'],
    [{ pointer: 'other', address: 4096, chars: 'Enter' }, '→ "Enter"', '→ "Enter"'],
    [{ pointer: 'var', depth: 1, name: 'line', chars: 'ab' }, '→ line "ab"', '→ line "ab"'],
    [{ pointer: 'var', depth: 0, name: 'n', ref: true, deref: { text: '6' } }, '6 (→ n in main)', '6 (→ main 中的 n)'],
    [{ fields: [{ name: 'value', value: { text: '3' } }, { name: 'ok', value: { text: 'true' } }] }, '{ value: 3, ok: true }', '{ value: 3, ok: true }'],
    [{ other: 'std::vector<int>' }, 'std::vector<int>', 'std::vector<int>'],
  ];
  for (const [lang, column] of [['en', 1], ['zh', 2]]) {
    words.choose(lang);
    for (const row of cases) assert.equal(valueText(t, row[0], at, 1), row[column], JSON.stringify(row[0]));
  }
  words.choose('en');
});

test('a long array elided in its middle says how many cells are left out, and reads without them', () => {
  const from = [...Array(20).keys(), ...Array.from({ length: 20 }, (each, k) => 980 + k)];
  const long = { cells: from.map((index) => ({ text: String(index * 2) })), count: 1000, from };
  const cells = cellsOf(long);
  assert.equal(cells.length, 41);
  assert.deepEqual(cells[20], { gap: 960 });
  assert.deepEqual(cells[21], { index: 980, value: { text: '1960' } });
  const text = valueText(t, long);
  assert.match(text, /^1000 elements: \[0\] 0, \[1\] 2, .*\[19\] 38, … 960 more …, \[980\] 1960, .*\[999\] 1998$/);
  // An array cut at its end, and one whole.
  assert.deepEqual(cellsOf({ cells: [{ text: '1' }], count: 3, from: [0] }), [{ index: 0, value: { text: '1' } }, { gap: 2 }]);
  assert.equal(valueText(t, { cells: [{ text: '1' }, { unset: true }], count: 2, from: [0, 1] }), '2 elements: [0] 1, [1] not set');
});
