// A person's own program's steps in headless Chromium: compiled with steps
// by the page's compiler worker (compile-worker.js), run by the worker of
// its run (own-program-worker.js) with JSPI and without it, driven by
// their messages (shared/protocol.js) as the page drives them: the run's
// pictures, one at each step, with the frames and their variables' values
// read from the program's memory, around its reads and what it prints.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { address, browser, stopServer, wait } from './harness.mjs';

const learner = (name) => fs.readFileSync(path.join(import.meta.dirname, 'learners', name), 'utf8');

const fact = `#include <stdio.h>

int fact(int n) {
    if (n <= 1) return 1;
    return n * fact(n - 1);
}

int main(void) {
    int n;
    printf("n: ");
    if (scanf("%d", &n) != 1) return 1;
    printf("%d\\n", fact(n));
    return 0;
}
`;

// divscan as a learner writes it from the README: every candidate up to the smaller number.
const divscan = `#include <stdio.h>

int main(void)
{
    int a, b, i, small, gcd = 1;
    long long lcm;
    printf("please input two numbers\\n");
    scanf("%d %d", &a, &b);
    small = a < b ? a : b;
    for (i = 1; i <= small; i++) {
        if (a % i == 0 && b % i == 0)
            gcd = i;
    }
    lcm = (long long)a / gcd * b;
    printf("这两个数的最小公倍数为%lld\\n", lcm);
    printf("这两个数的最大公约数为%d\\n", gcd);
    return 0;
}
`;

const hero = `#include <stdio.h>
#include <string.h>

struct hero { int level; int gold; };

int worth(struct hero h) {
    int total = h.level * 100 + h.gold;
    return total;
}

int main(void) {
    char name[20];
    int debt = -2500;
    struct hero h = {7, -30};
    strcpy(name, "张无忌");
    printf("%s %d %d\\n", name, debt, worth(h));
    return 0;
}
`;

// In the page: compiles SOURCE as FILE with steps in CHARSET, then runs it
// once in a worker (without JSPI unless JSPI), giving the LINES at its reads
// (then the end of input): the messages' types, the pictures (or with
// COUNTED, how many, in what batches, and the last two), the node types
// told (LAYOUT), the output.
function compileAndRun({ source, file, charset, lines, jspi, counted }) {
  return new Promise((resolve) => {
    const compiler = new Worker('compile-worker.js');
    compiler.onmessage = ({ data }) => {
      if (data.type !== 'compiled' && data.type !== 'failed') return;
      compiler.terminate();
      if (!data.ok) {
        resolve({ failed: data.log ?? data.error });
        return;
      }
      const worker = jspi ? new Worker('own-program-worker.js') : new Worker(URL.createObjectURL(new Blob([
        `delete WebAssembly.Suspending; importScripts(${JSON.stringify(new URL('own-program-worker.js', location.href).href)});`,
      ], { type: 'text/javascript' })));
      const heard = [];
      const pictures = [];
      const batches = [];
      let layout = null;
      let output = [];
      let reads = 0;
      worker.onmessage = ({ data: message }) => {
        heard.push(message.type);
        if (message.type === 'pictures' && counted) {
          batches.push(message.list.length);
          pictures.splice(0, pictures.length, ...[...pictures, ...message.list].slice(-2));
        } else if (message.type === 'pictures') pictures.push(...message.list);
        if (message.type === 'output') output.push(...message.bytes);
        if (message.type === 'layout') ({ layout } = message);
        if (message.type === 'read') {
          const line = lines[reads++];
          worker.postMessage({ type: 'input', bytes: line === undefined ? null : new TextEncoder().encode(line) });
        }
        if (message.type === 'ended' || message.type === 'failed') {
          worker.terminate();
          output = new TextDecoder(charset === 'utf8' ? 'utf-8' : 'gbk').decode(new Uint8Array(output));
          resolve({ heard, pictures, batches, layout, output, status: message.status, error: message.error });
        }
      };
      worker.postMessage({ type: 'load', name: file, wasm: data.wasm, charset, steps: true });
      worker.postMessage({ type: 'run', files: [], memory: 0 });
    };
    compiler.postMessage({ type: 'compile', id: 1, source, file, charset, steps: true });
  });
}

// A picture's frame of FN (innermost first, the Kth of them): its variables by name, as text.
const frameOf = (picture, fn, k = 0) => picture.where.filter((frame) => frame.fn === fn)[k];
const valuesOf = (frame) => Object.fromEntries(frame.vars.map(({ name, value }) =>
  [name, value.unset ? 'unset' : value.text ?? value.chars ?? value.fields?.map((field) => `${field.name}=${field.value.text}`).join(' ')]));

let page;
// (A run that crashes, CRASHES, ends with the crash's words.)
const run = async (options, crashes = false) => {
  page ??= await browser.newPage();
  page.setDefaultTimeout(10 * wait);
  if (page.url() === 'about:blank') await page.goto(`${address}programs.json`, { timeout: wait });
  const ran = await page.evaluate(compileAndRun, { charset: 'utf8', lines: [], jspi: true, ...options });
  assert.equal(ran.failed, undefined, ran.failed);
  if (!crashes) assert.equal(ran.error, null);
  return ran;
};

test('a program compiled with steps is pictured at each step, around its read, with JSPI and without', async () => {
  for (const jspi of [true, false]) {
    const said = jspi ? 'with JSPI' : 'without';
    const ran = await run({ source: fact, file: 'fact.c', lines: ['4\n'], jspi });
    assert.equal(ran.output, 'n: 24\n');
    assert.equal(ran.status, 0);
    // (without JSPI, every line is asked for before the run starts)
    assert.equal(ran.heard.filter((type) => type !== 'read')[0], 'steps', said);
    assert.equal(ran.heard.filter((type) => type === 'steps').length, 1);
    // 4! nests fact four deep under main, each frame named, at its file and line: a call at its function's
    // first line, its callers at their calls.
    const calls = ran.pictures.filter((picture) => picture.moment === 'call');
    assert.deepEqual(calls.map((picture) => [picture.where[0].fn, picture.where[0].depth]),
                     [['main', 0], ['fact', 1], ['fact', 2], ['fact', 3], ['fact', 4]], said);
    const deepest = calls.at(-1);
    assert.deepEqual(deepest.where.map((frame) => [frame.fn, frame.file, frame.line]),
                     [['fact', 'fact.c', 3], ['fact', 'fact.c', 5], ['fact', 'fact.c', 5], ['fact', 'fact.c', 5],
                      ['main', 'fact.c', 12]], said);
    // A call's parameter shows the value passed.
    assert.deepEqual(deepest.where.map((frame) => valuesOf(frame).n), ['1', '2', '3', '4', '4'], said);
    assert.deepEqual(ran.pictures.map((picture) => picture.moment).filter((moment) => !['call', 'branch', 'return'].includes(moment)),
                     ['waits', 'line', 'end'], said);
    const lined = ran.pictures.find((picture) => picture.moment === 'line');
    assert.equal(lined.output, 'n: 24\n'.length);
    assert.ok(ran.pictures.every((picture) => picture.left === 0 && Array.isArray(picture.nodes)));
    if (jspi) {
      // The pictures up to the read (main's, to its scanf) come before it.
      const read = ran.heard.indexOf('read');
      assert.equal(ran.heard[read - 1], 'pictures');
      assert.equal(ran.heard.at(-1), 'ended');
    }
  }
});

test('a recursion\'s frames each hold their own parameter, over main\'s', async () => {
  const ran = await run({ source: learner('binform_right.c'), file: 'binform.c', lines: ['6\n'] });
  assert.equal(ran.output, 'Please input a number:\n1 1 0 \n');
  const deepest = ran.pictures.reduce((most, picture) => (picture.where.length > most.where.length ? picture : most));
  const frames = deepest.where.slice().reverse();
  assert.deepEqual(frames.map((frame) => frame.fn), ['main', 'binary', 'binary', 'binary']);
  assert.deepEqual(frames.map((frame) => frame.depth), [0, 1, 2, 3]);
  const parameters = frames.slice(1).map((frame) => frame.vars.find((variable) => variable.param));
  assert.deepEqual(parameters.map((variable) => [variable.name, variable.type, variable.value.text]),
                   [['n', 'int', '6'], ['n', 'int', '3'], ['n', 'int', '1']]);
  assert.equal(valuesOf(frames[0]).n, '6');
});

test('a loop\'s counter rises by one from step to step, and the printed numbers are the frame\'s', async () => {
  const ran = await run({ source: divscan, file: 'divscan.c', charset: 'gbk', lines: ['12 18\n'] });
  assert.equal(ran.output, 'please input two numbers\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n');
  const main = ran.pictures.filter((picture) => picture.moment !== 'end').map((picture) => frameOf(picture, 'main'));
  assert.deepEqual(ran.pictures.at(-1).where, []);
  assert.ok(main.every((frame) => frame.file === 'divscan.c'));
  // Before its line has run, a local is not set; after the read, a and b are.
  assert.equal(valuesOf(main[0]).small, 'unset');
  const counts = main.map((frame) => valuesOf(frame).i).filter((value, k, all) => value !== 'unset' && value !== all[k - 1]);
  assert.deepEqual(counts.slice(counts.indexOf('1')).map(Number), Array.from({ length: 13 }, (_, k) => k + 1));
  // At each line printed, the frame holds what it printed.
  const lines = ran.pictures.filter((picture) => picture.moment === 'line').slice(1).map((picture) => valuesOf(frameOf(picture, 'main')));
  assert.deepEqual(lines.map(({ lcm, gcd }) => [lcm, gcd]), [['36', '6'], ['36', '6']]);
  assert.deepEqual([lines[0].a, lines[0].b], ['12', '18']);
});

test('a loop\'s block local is not set where a turn begins again, before its declaration runs', async () => {
  const source = `#include <stdio.h>

int main(void) {
    for (int k = 0; k < 3; k++) {
        int sq = k * k;
        printf("%d\\n", sq);
    }
    return 0;
}
`;
  const ran = await run({ source, file: 'squares.c' });
  assert.equal(ran.output, '0\n1\n4\n');
  const atDeclaration = ran.pictures.filter((picture) => picture.moment === 'branch' && picture.where[0].line === 5)
    .map((picture) => valuesOf(picture.where[0]));
  assert.deepEqual(atDeclaration, [{ k: '0', sq: 'unset' }, { k: '1', sq: 'unset' }, { k: '2', sq: 'unset' }]);
  const atPrint = ran.pictures.filter((picture) => picture.moment === 'line').map((picture) => valuesOf(picture.where[0]).sq);
  assert.deepEqual(atPrint, ['0', '1', '4']);
});

test('a long computation is pictured as far as a run keeps, the rest counted, sent in batches as it runs', async () => {
  const source = `int main(void) {
    volatile int total = 0;
    for (int i = 0; i < 2000000; i++) {
        total += i & 7;
    }
    return total == 7000000 ? 0 : 1;
}
`;
  const ran = await run({ source, file: 'count.c', counted: true });
  assert.equal(ran.status, 0);
  const { chainLimits } = await import('../../web/shared/protocol.js');
  // 4,000,005 steps: the first chainLimits.steps pictured, and the end.
  assert.equal(ran.batches.reduce((sum, size) => sum + size, 0), chainLimits.steps + 1);
  assert.ok(ran.batches.length > 10 && ran.batches.every((size) => size <= 8192), 'sent in batches as it runs');
  const [last, end] = ran.pictures;
  assert.equal(last.left, 0);
  assert.deepEqual([end.moment, end.left], ['end', 4000005 - chainLimits.steps]);
});

// A chain's links, each node as "value→target" (a picture's nodes).
const chainOf = (picture) => picture.nodes.map((node) => `${node.values?.[0] ?? '?'}${
  node.link === 'node' ? `→${node.target}` : node.link === 'null' ? '→null' : `→${node.link}`}`);

test('a learner\'s own chain is pictured from its heap: its node type found, each node made and freed, the head held by main', async () => {
  const ran = await run({ source: learner('nodechain_right.c'), file: 'nodechain.c', charset: 'gbk',
                          lines: ['90 80 70 -9999\n', '80\n', '70 95\n'] });
  assert.equal(ran.output, '生成链表：\n显示链表：\n90   80   70   \n请输入你要删除的分数：\n90   70   \n' +
                           '请输入你要插入在哪一个分数的前面和要插入的分数：\n90   95   70   \n');
  assert.deepEqual(ran.layout, {
    types: [{ name: 'node', size: 8, link: 4, fields: [{ name: 'score', offset: 0, size: 4, kind: 'int' }] }],
    charset: 'gbk', headNode: false,
  });
  const moments = ran.pictures.filter((picture) => picture.moment === 'made' || picture.moment === 'freed')
    .map((picture) => `${picture.moment} ${picture.node}`);
  assert.deepEqual(moments, ['made 1', 'made 2', 'made 3', 'freed 2', 'made 4', 'freed 1', 'freed 4', 'freed 3']);
  // The chain as create() returns it, and main's head pointing to its first node.
  const built = ran.pictures.find((picture) => picture.moment === 'return' && picture.where[0].fn === 'create');
  assert.deepEqual(chainOf(built), ['90→2', '80→3', '70→null']);
  const shown = ran.pictures.find((picture) => picture.moment === 'call' && picture.where[0].fn === 'print');
  assert.deepEqual(shown.where[1].vars.find((variable) => variable.name === 'head').value,
                   { pointer: 'node', address: built.nodes[0].address, node: 1 });
  // 80's node freed: shown as it was, then gone, 90 linked past it.
  const freed = ran.pictures.find((picture) => picture.moment === 'freed');
  assert.equal(freed.where[0].fn, 'delete');
  assert.deepEqual(chainOf(freed), ['90→3', '80→3', '70→null']);
  const after = ran.pictures[ran.pictures.indexOf(freed) + 1];
  assert.deepEqual(chainOf(after), ['90→3', '70→null']);
  // delete's p, which pointed at the node, now points at a freed one.
  assert.equal(after.where[0].vars.find((variable) => variable.name === 'p').value.pointer, 'freed');
  const inserted = ran.pictures.find((picture) => picture.moment === 'return' && picture.where[0].fn === 'insert');
  assert.deepEqual(chainOf(inserted), ['90→4', '70→null', '95→3']);
});

test('a pointer into a block of the heap shows its cells by its type; one freed, realloc\'s move, calloc\'s zeros', async () => {
  const source = `#include <stdio.h>
#include <stdlib.h>

int main(void) {
    int *a = malloc(3 * sizeof(int));
    for (int i = 0; i < 3; i++) a[i] = 10 * (i + 1);
    int *third = a + 2;
    a = realloc(a, 5 * sizeof(int));
    a[3] = 40;
    double *zeros = calloc(2, sizeof(double));
    printf("%d %g\\n", a[3], zeros[1]);
    free(a);
    free(zeros);
    printf("done\\n");
    return 0;
}
`;
  const ran = await run({ source, file: 'blocks.c' });
  assert.equal(ran.output, '40 0\ndone\n');
  assert.equal(ran.layout, null);
  const at = (line) => ran.pictures.filter((picture) => picture.where[0]?.fn === 'main' && picture.where[0].line === line);
  const value = (picture, name) => picture.where[0].vars.find((variable) => variable.name === name).value;
  const blockOf = (picture, id) => picture.heap.find((block) => block.id === id);
  // At the realloc, a points to the first of the block's three ints, third to its last.
  const [before] = at(8);
  const first = value(before, 'a');
  assert.equal(first.pointer, 'heap');
  assert.equal(first.index, 0);
  assert.deepEqual({ ...value(before, 'third'), address: 0 }, { pointer: 'heap', address: 0, block: first.block, index: 2 });
  const block = blockOf(before, first.block);
  assert.deepEqual([block.type, block.count, block.cells.map((cell) => cell.text)], ['int', 3, ['10', '20', '30']]);
  // After it, a is in a block of five (its first three copied), and the old block, if it moved, is freed.
  const [printing] = at(11);
  const moved = value(printing, 'a');
  const grown = blockOf(printing, moved.block);
  assert.deepEqual([grown.count, ...grown.cells.slice(0, 4).map((cell) => cell.text)], [5, '10', '20', '30', '40']);
  assert.ok(moved.block > first.block);
  if (moved.address !== first.address) assert.equal(value(printing, 'third').pointer, 'freed');
  const zeros = blockOf(printing, value(printing, 'zeros').block);
  assert.deepEqual([zeros.type, zeros.cells.map((cell) => cell.text)], ['double', ['0', '0']]);
  // Once freed, a points at a freed block.
  const [done] = at(14);
  assert.equal(value(done, 'a').pointer, 'freed');
  assert.equal(value(done, 'zeros').pointer, 'freed');
});

test('a program that overruns its array, or recurses without end, is pictured up to where it stopped, which its last picture says', async () => {
  const overrun = `#include <stdio.h>

int main(void) {
    int a[5];
    int i;
    for (i = 0; i <= 5; i++) {
        a[i] = i * i;
    }
    printf("%d\\n", a[4]);
    return 0;
}
`;
  const ran = await run({ source: overrun, file: 'overrun.c' }, true);
  assert.equal(ran.output, '');
  assert.match(ran.error, /crashed: it stopped at a check/);
  const last = ran.pictures.at(-1);
  assert.deepEqual([last.moment, last.fault], ['end', ran.error]);
  // Stopped at the store of a[5], i being 5, the array's five cells set.
  assert.deepEqual(last.where.map((frame) => [frame.fn, frame.line]), [['main', 7]]);
  const main = last.where[0].vars;
  assert.equal(main.find((variable) => variable.name === 'i').value.text, '5');
  assert.deepEqual(main.find((variable) => variable.name === 'a').value.cells.map((cell) => cell.text), ['0', '1', '4', '9', '16']);

  const endless = `int down(int n) {
    return down(n + 1) + 1;
}

int main(void) {
    return down(0);
}
`;
  const deep = await run({ source: endless, file: 'endless.c', counted: true }, true);
  assert.match(deep.error, /crashed: (its calls went too deep|out-of-bounds memory access)/);
  const [, end] = deep.pictures;
  assert.equal(end.fault, deep.error);
  assert.equal(end.where.length, 64, 'the innermost frames, as many as a picture shows');
  assert.ok(end.where.every((frame) => frame.fn === 'down'));
  const n = end.where.map((frame) => Number(frame.vars[0].value.text));
  assert.ok(n[0] > 1000 && n.every((value, k) => k === 0 || value === n[k - 1] - 1), 'each frame its own n, one less outwards');
});

test('a variable-length array shows as many cells as its count, once it is made', async () => {
  const source = `#include <stdio.h>

int main(void) {
    int n;
    scanf("%d", &n);
    int a[n];
    for (int i = 0; i < n; i++) a[i] = i * 3;
    printf("%d\\n", a[n - 1]);
    return 0;
}
`;
  const ran = await run({ source, file: 'vla.c', lines: ['4\n'] });
  assert.equal(ran.output, '9\n');
  const array = (picture) => picture.where[0].vars.find((variable) => variable.name === 'a');
  const before = ran.pictures.find((picture) => picture.where[0]?.line === 6);
  assert.deepEqual(array(before).value, { unset: true });
  const printed = array(ran.pictures.find((picture) => picture.moment === 'line'));
  assert.equal(printed.type, 'int[4]');
  assert.deepEqual(printed.value.cells.map((cell) => cell.text), ['0', '3', '6', '9']);
});

test('a char array of Chinese reads as its text in either charset, a struct by value by field, a negative int as written', async () => {
  for (const charset of ['gbk', 'utf8']) {
    const ran = await run({ source: hero, file: 'hero.c', charset });
    assert.equal(ran.output, '张无忌 -2500 670\n', charset);
    const atPrint = ran.pictures.find((picture) => picture.moment === 'call' && picture.where[0].fn === 'worth');
    const [worth, main] = atPrint.where;
    assert.deepEqual(valuesOf(main), { name: '张无忌', debt: '-2500', h: 'level=7 gold=-30' }, charset);
    assert.deepEqual(valuesOf(worth), { h: 'level=7 gold=-30', total: 'unset' }, charset);
    assert.equal(worth.vars[0].param, true);
    const name = main.vars.find((variable) => variable.name === 'name');
    assert.equal(name.type, 'char[20]');
    assert.equal(name.value.size, 20);
    const returning = ran.pictures.find((picture) => picture.moment === 'return' && picture.where[0].fn === 'worth');
    assert.equal(valuesOf(returning.where[0]).total, '670');
  }
  await page.close();
  await stopServer();
});
