// A step at every statement of a person's own program: programs of our own
// compiled as the page compiles them for steps (@yowasp/clang, wasm32-wasip1,
// -O0 -g, the stack pointer exported), given hooks by shared/wasm-steps.js
// at the statements that worker/own-steps.js finds in their line tables,
// and run under node's WASI: their output unchanged, their steps in the
// order their lines run, their frames' bases those the code keeps.
//
//   node --test wasm_steps_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { WASI } from 'node:wasi';

const web = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, '../../web'));
const load = (file) => import(pathToFileURL(path.join(web, file)).href);
const { InstrumentError, frameKeeper, instrument } = await load('shared/wasm-steps.js');
const { stepModule, stepPlan, stepRecorder } = await load('worker/own-steps.js');
const { lineRows, readDwarf } = await load('shared/dwarf.js');
const { runClang } = await load('node_modules/@yowasp/clang/gen/bundle.js');

const cSource = `#include <stdio.h>
#include <stdlib.h>

struct pt { int x, y; };

int fact(int n) {
    if (n <= 1) return 1;
    return n * fact(n - 1);
}

int sum(struct pt p) {
    return p.x + p.y;
}

int cmp(const void *a, const void *b) {
    return *(const int *)a - *(const int *)b;
}

int total_of(const int *cells, int n) {
    int t = 0;
    for (int i = 0; i < n; i++) t += cells[i];
    return t;
}

int squares(int n) {
    int cells[n];
    for (int i = 0; i < n; i++) cells[i] = i * i;
    return cells[n - 1];
}

int counted(int n) {
    int cells[n];
    for (int i = 0; i < n; i++) cells[i] = i;
    return total_of(cells, n);
}

int digits(int n) {
    int count = 0;
    do {
        count++;
        n /= 10;
    } while (n > 0);
    return count;
}

int main(void) {
    int a[4] = {3, 1, 4, 2};
    int total = 0;
    for (int i = 0; i < 4; i++) {
        total += a[i];
    }
    qsort(a, 4, sizeof a[0], cmp);
    struct pt p = {2, 3};
    int f = fact(5);
    int v = squares(4) + counted(4);
    printf("%d %d %d %d %d %d %d\\n", f, total, sum(p), a[0], a[3], v, digits(f));
    return 0;
}
`;

const cppSource = `#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main() {
    std::vector<std::string> words = {"pear", "fig", "apple"};
    std::sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
    for (const auto &word : words) std::cout << word << ' ';
    std::cout << words.size() << std::endl;
    return 0;
}
`;

const countSource = `int main(void) {
    volatile int total = 0;
    for (int i = 0; i < 2000000; i++) {
        total += i & 7;
    }
    return total == 7000000 ? 0 : 1;
}
`;

// SOURCE compiled as FILE as the page compiles it (glue/own/compile-source.js,
// the page's own files linked in), with STEPS as a compile with steps is.
const { compilerArgs, fileTree, outputName } = await load('worker/glue/own/compile-source.js');
const glueFile = (name) => fs.readFileSync(path.join(web, 'worker/glue/own', name), 'utf8');
const glue = {
  start: glueFile('start.c'), textbook: glueFile('textbook.c'), heap: glueFile('heap.c'), conio: glueFile('include/conio.h'),
};
async function compile(file, source, { steps = true } = {}) {
  const args = compilerArgs(file, steps);
  let log = '';
  try {
    const out = await runClang(args, fileTree(file, source, glue), {
      fetchProgress: () => {}, stderr: (bytes) => { if (bytes) log += new TextDecoder().decode(bytes); },
    });
    return out[outputName];
  } catch (error) {
    throw new Error(`${file} did not compile: ${log || error}`);
  }
}

const compiled = {
  c: await compile('prog.c', cSource),
  cpp: await compile('prog.cpp', cppSource),
  plain: await compile('prog.c', cSource, { steps: false }),
};

// Runs module BYTES under WASI with STEPS the hooks' imports (and
// MEMORY(memory) handed the instance's memory first): { status, output }.
// (The heap's blocks, told by a module compiled with steps, are not heard.)
async function run(bytes, steps = null, memory = null) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wasm-steps-'));
  const outPath = path.join(dir, 'out');
  const fd = fs.openSync(outPath, 'w');
  try {
    const wasi = new WASI({ version: 'preview1', args: ['prog'], stdout: fd, stderr: fd, returnOnExit: true });
    const { instance } = await WebAssembly.instantiate(bytes, {
      wasi_snapshot_preview1: wasi.wasiImport, steps: { heap: () => {}, ...steps },
    });
    memory?.(instance.exports.memory);
    const status = wasi.start(instance);
    fs.closeSync(fd);
    return { status, output: fs.readFileSync(outPath, 'utf8') };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const sourceLines = cSource.split('\n');
const lineOf = (text) => {
  const at = sourceLines.findIndex((line) => line.includes(text));
  assert.ok(at >= 0, text);
  return at + 1;
};

// The C program instrumented, run with the recorder of the page's worker,
// each frame's own local (its DWARF's frame base) told as well.
const dwarf = readDwarf(compiled.c);
const statementLines = new Map(dwarf.units.flatMap((unit) => lineRows(dwarf, unit))
  .filter((row) => row.isStmt && !row.endSequence).map((row) => [row.address, row.line]));
const lowPc = (name) => [...dwarf.entries.values()]
  .find((entry) => entry.tag === 'DW_TAG_subprogram' && entry.attributes.get('DW_AT_name') === name)
  .attributes.get('DW_AT_low_pc');
const plan = stepPlan(compiled.c);
const first = instrument(compiled.c, plan.statements);
const frameLocals = first.functions.filter((fn) => fn.frameLocal !== null).map((fn) => ({ fn: fn.fn, local: fn.frameLocal }));
const made = instrument(compiled.c, plan.statements, { locals: [...plan.locals, ...frameLocals] });
const fnOf = (name) => made.functions.find((fn) => fn.offset === lowPc(name));
let memory;
// The wasm local that the DWARF names as the place of a variable of NAME.
const placeIn = (name) => plan.locals.find((each) => each.offset === lowPc(name)).local;
const recorder = stepRecorder(made, Infinity, (step) => {
  // A struct passed by value, a VLA: read from where their locals point, while they run.
  const at = (local) => step.locals.find(([each]) => each === local)[1];
  if (step.fn === fnOf('sum').fn && step.kind === 'statement') {
    step.read = [...new Int32Array(memory.buffer, at(placeIn('sum')), 2)];
  }
  if ((step.fn === fnOf('squares').fn || step.fn === fnOf('counted').fn) && step.kind === 'return') {
    step.read = [...new Int32Array(memory.buffer, at(placeIn(step.fn === fnOf('squares').fn ? 'squares' : 'counted')), 4)];
  }
});
const steps = recorder.list;
const instrumentedRun = await run(made.bytes, recorder.imports, (got) => {
  memory = got;
});

test('a program gives the same output and status with its hooks as without', async () => {
  const expected = '120 10 5 1 4 15 3\n';
  assert.deepEqual(await run(compiled.plain), { status: 0, output: expected });
  assert.deepEqual(instrumentedRun, { status: 0, output: expected });
  // C++ with its library (the decoder reads every function, libc++'s too), its hooks doing nothing.
  const plainCpp = await run(compiled.cpp);
  assert.equal(plainCpp.output, 'fig pear apple 3\n');
  const cpp = stepModule(compiled.cpp);
  assert.ok(!(cpp instanceof Error), String(cpp.message));
  const cppDwarf = readDwarf(compiled.cpp);
  const rows = cppDwarf.units.flatMap((unit) => lineRows(cppDwarf, unit)).filter((row) => !row.endSequence)
    .sort((a, b) => a.address - b.address);
  const rowOf = (offset) => rows.findLast((row) => row.address <= offset);
  const lines = [];
  const hooks = {
    at: (id) => cpp.hooks[id].kind === 'statement' && lines.push(rowOf(cpp.hooks[id].offset)),
    local: () => {},
  };
  assert.deepEqual(await run(cpp.bytes, hooks), plainCpp);
  // Only the program's own lines step, not the library's templates compiled with it: the lambda
  // for each comparison, the loop written on one line at each turn (and its end).
  assert.deepEqual(new Set(lines.map((row) => row.file)), new Set(['/prog.cpp']));
  const count = (text) => {
    const line = cppSource.split('\n').findIndex((each) => each.includes(text)) + 1;
    return lines.filter((row) => row.line === line).length;
  };
  assert.ok(count('std::sort') >= 3, `${count('std::sort')}`);
  assert.equal(count('for (const auto'), 1 + 3 + 1);
});

test('the steps follow the lines as they run: the loop\'s body four times, then the callback, the recursion', () => {
  const main = fnOf('main').fn;
  const mainLines = steps.filter((step) => step.fn === main && step.kind === 'statement')
    .map((step) => statementLines.get(step.offset))
    .filter((line, index, all) => index === 0 || all[index - 1] !== line);
  const loop = lineOf('for (int i = 0; i < 4');
  const body = lineOf('total += a[i]');
  assert.deepEqual(mainLines, [lineOf('int a[4]'), lineOf('int total = 0'), loop, body, loop, body, loop, body,
                               loop, body, loop, lineOf('qsort('), lineOf('struct pt p ='), lineOf('int f = fact'),
                               lineOf('int v = squares'), lineOf('printf('), lineOf('return 0')]);
  // A do-while's body, each turn.
  const turns = steps.filter((step) => step.fn === fnOf('digits').fn && step.kind === 'statement')
    .map((step) => statementLines.get(step.offset));
  assert.equal(turns.filter((line) => line === lineOf('count++')).length, 3);
  assert.equal(turns.filter((line) => line === lineOf('} while (n > 0)')).length, 3);
  // A loop on one line: a step at each turn, and at the test that ends it, as well as its start.
  const rows = dwarf.units.flatMap((unit) => lineRows(dwarf, unit)).filter((row) => !row.endSequence)
    .sort((a, b) => a.address - b.address);
  const oneLine = steps.filter((step) => step.fn === fnOf('total_of').fn && step.kind === 'statement')
    .map((step) => rows.findLast((row) => row.address <= step.offset).line);
  assert.equal(oneLine.filter((line) => line === lineOf('for (int i = 0; i < n; i++) t +=')).length, 1 + 5);
  // Every step at depth 1 is main's; the callback's at depth 2, between qsort and the struct.
  const cmp = fnOf('cmp').fn;
  const at = (line) => steps.findIndex((step) => step.fn === main && statementLines.get(step.offset) === line);
  const callbacks = steps.slice(at(lineOf('qsort(')), at(lineOf('struct pt p ='))).filter((step) => step.fn === cmp);
  assert.ok(callbacks.length >= 3 * 2);
  assert.ok(callbacks.every((step) => step.depth === 2));
  assert.deepEqual(new Set(callbacks.map((step) => step.kind)), new Set(['entry', 'statement', 'return']));
  // 5! nests fact five deep under main, each entry paired with its return.
  const fact = fnOf('fact');
  const facts = steps.filter((step) => step.fn === fact.fn);
  const entries = facts.filter((step) => step.kind === 'entry');
  assert.deepEqual(entries.map((step) => step.depth), [2, 3, 4, 5, 6]);
  assert.deepEqual(facts.filter((step) => step.kind === 'return').map((step) => step.depth), [6, 5, 4, 3, 2]);
  assert.deepEqual(facts.filter((step) => step.kind === 'statement' && step.depth === 6).map((step) => statementLines.get(step.offset)),
                   [lineOf('if (n <= 1)'), lineOf('return n * fact') + 1]);  // the test, then the closing brace
  // Only the program's own functions step, not the page's files linked in.
  assert.deepEqual(new Set(steps.map((step) => step.fn)), new Set(['fact', 'sum', 'cmp', 'total_of', 'squares', 'counted', 'digits', 'main'].map((name) => fnOf(name).fn)));
  assert.equal(steps.at(-1).kind, 'return');
  assert.equal(steps.at(-1).fn, main);
  assert.equal(steps.at(-1).depth, 1);
});

test('each frame\'s base is the one its code keeps: the stack pointer after a prologue, less its size in a leaf', () => {
  const fact = fnOf('fact');
  const cmp = fnOf('cmp');
  const sum = fnOf('sum');
  assert.deepEqual([fact.frameSize, fact.writesBack], [16, true]);
  assert.deepEqual([cmp.frameSize, cmp.writesBack], [16, false]);  // it calls nothing
  assert.equal(sum.frameSize, null);  // no frame of its own
  // With a VLA: a frame pointer's local beside the stack pointer's, which moves.
  assert.deepEqual([fnOf('squares').writesBack, fnOf('counted').writesBack], [false, true]);
  // The stack pointer at each nested entry of fact lower by its frame's size.
  const entries = steps.filter((step) => step.fn === fact.fn && step.kind === 'entry').map((step) => step.sp);
  assert.deepEqual(entries.slice(1).map((sp, index) => entries[index] - sp), [16, 16, 16, 16]);
  // At every step of a function with a frame, its base is the wasm local its DWARF names.
  let checked = 0;
  for (const step of steps) {
    const own = frameLocals.find((each) => each.fn === step.fn);
    if (!own) continue;
    assert.equal(step.base, new Map(step.locals).get(own.local), `${step.kind} at 0x${step.offset.toString(16)}`);
    ++checked;
  }
  assert.ok(checked > 40);
  // A struct passed by value and a VLA: their addresses are in wasm locals the DWARF names.
  assert.deepEqual(plan.locals.map(({ offset }) => offset), ['sum', 'squares', 'counted'].map(lowPc));
  assert.deepEqual(steps.filter((step) => step.read).map((step) => step.read), [[0, 1, 4, 9], [0, 1, 2, 3], [2, 3]]);
});

test('the frames of a run kept from its steps alone', () => {
  const keeper = frameKeeper(made.functions);
  const depths = [];
  for (const step of steps) {
    const hook = made.hooks.find((each) => each.offset === step.offset && each.kind === step.kind && each.fn === step.fn);
    depths.push(keeper.step(hook, step.sp).length);
  }
  assert.equal(Math.max(...depths), 6);
  assert.equal(keeper.stack.length, 0);
});

// The page's worker for a person's program (worker/own-program-worker.js),
// a fresh one for each run, given BYTES to load with steps and run: the
// messages it posts, up to 'ended'.
let workers = 0;
async function workerRun(bytes) {
  const messages = [];
  let ended;
  const over = new Promise((resolve) => {
    ended = resolve;
  });
  globalThis.self = {
    addEventListener() {},
    postMessage(message) {
      messages.push(message);
      if (message.type === 'read') setTimeout(() => self.onmessage({ data: { type: 'input', bytes: null } }));
      if (message.type === 'ended' || message.type === 'failed') ended();
    },
  };
  await import(`${pathToFileURL(path.join(web, 'worker/own-program-worker.js')).href}?run=${++workers}`);
  self.onmessage({ data: { type: 'load', name: 'prog', wasm: bytes.slice(), charset: 'utf8', steps: 'raw' } });
  self.onmessage({ data: { type: 'run', files: [], memory: 0 } });
  await over;
  return messages;
}

test('the worker of a person\'s program tells its steps before what they print, as many as a run keeps', async () => {
  const { chainLimits } = await load('shared/protocol.js');
  const messages = await workerRun(compiled.c);
  const types = messages.map((message) => message.type).filter((type, index, all) => type !== all[index - 1]);
  assert.deepEqual(types.slice(-4), ['steps', 'output', 'steps', 'ended']);
  assert.equal(messages.at(-1).status, 0);
  const told = messages.filter((message) => message.type === 'steps').flatMap((message) => message.list);
  assert.deepEqual(told.map(({ offset, kind, fn, sp, depth, base }) => ({ offset, kind, fn, sp, depth, base })),
                   steps.map(({ offset, kind, fn, sp, depth, base }) => ({ offset, kind, fn, sp, depth, base })));
  // 4,000,005 steps: as many kept as a run of the step-giving build keeps, all counted.
  const many = await workerRun(await compile('count.c', countSource));
  const lists = many.filter((message) => message.type === 'steps');
  assert.equal(lists.reduce((sum, message) => sum + message.list.length, 0), chainLimits.steps);
  assert.ok(lists.length > 10 && lists.every((message) => message.list.length <= 8192), 'sent in batches as it runs');
  assert.equal(lists.at(-1).count, 4000005);
  // Without a line table, the load fails, said.
  const plain = await workerRun(compiled.plain);
  assert.equal(plain.at(-1).type, 'failed');
  assert.match(plain.at(-1).error, /no line table/);
});

test('what cannot be instrumented is refused, and what its entry stands for is skipped, said', () => {
  // An offset inside an instruction: the line table is not this module's.
  const inside = plan.statements.find((offset) => !plan.statements.includes(offset + 1) && offset > lowPc('fact') + 8);
  assert.throws(() => instrument(compiled.c, [...plan.statements, inside + 1]), (error) =>
    error instanceof InstrumentError && /not at an instruction's start/.test(error.message));
  assert.throws(() => instrument(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]), []), InstrumentError);
  // No line table: no steps, said.
  assert.equal(stepPlan(compiled.plain), null);
  assert.match(stepModule(compiled.plain).message, /no line table/);
  // A function's first row (where its body begins) is its entry; an offset past the code, skipped.
  const skipped = instrument(compiled.c, [lowPc('fact'), 10 ** 7]).skipped;
  assert.deepEqual(skipped, [{ offset: lowPc('fact'), reason: 'a function\'s start' }, { offset: 10 ** 7, reason: 'outside every function' }]);
});

test('the cost of a step whose hook does nothing (printed, not held to a time)', async (t) => {
  const bytes = await compile('count.c', countSource);
  const counted = stepModule(bytes);
  const time = async (module, imports) => {
    let best = Infinity;
    for (let round = 0; round < 3; round++) {
      const fresh = typeof imports === 'function' ? imports() : imports;
      const started = performance.now();
      const { status } = await run(module, fresh);
      best = Math.min(best, performance.now() - started);
      assert.equal(status, 0);
    }
    return best;
  };
  const { chainLimits } = await load('shared/protocol.js');
  let count = 0;
  const plain = await time(bytes);
  const hooked = await time(counted.bytes, { at: () => {}, local: () => {} });
  await run(counted.bytes, { at: () => ++count, local: () => {} });
  assert.ok(count > 4000000);
  // The worker's own: its frames kept, the first chainLimits.steps kept.
  const kept = await time(counted.bytes, () => stepRecorder(counted, chainLimits.steps).imports);
  const each = (ms) => `${(((ms - plain) * 1e6) / count).toFixed(1)} ns a step`;
  const line = `${count} steps: ${plain.toFixed(1)} ms without hooks; with hooks that do nothing ${hooked.toFixed(1)} ms, ` +
    `${each(hooked)}; with the worker's, ${chainLimits.steps} of them kept, ${kept.toFixed(1)} ms, ${each(kept)}`;
  t.diagnostic(line);
});
