// A person's own C and C++ compiled in the page and run, in headless
// Chromium: the compiler's worker (compile-worker.js) and the worker of a
// run of what it made (own-program-worker.js), driven from the page as the
// page drives them, by their messages (shared/protocol.js). The compiler's
// first load is slow, so one page compiles every program; the server is
// stopped last, and the compiler then comes from the browser's cache.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gbkEncode } from '../../web/shared/gbk.js';
import { address, browser, gbk, scratchDir, siteDir, stopServer, wait, webDir } from './harness.mjs';

const { serve } = await import(pathToFileURL(path.join(path.resolve(webDir), 'build', 'serve.js')).href);

const utf8 = new TextDecoder();
const bytesOfText = (text) => [...Buffer.from(text)];
const gbkOf = (text) => [...gbkEncode(text)];

// In the page: a compiler's worker, and functions to compile with it and
// to run what it made, each giving what the workers said.
function inPage() {
  let compiler = null;
  window.progress = [];
  window.compilerWorker = () => {
    compiler = new Worker('compile-worker.js');
    compiler.addEventListener('message', ({ data }) => {
      if (data.type === 'progress') window.progress.push([data.loaded, data.total]);
    });
    return true;
  };
  window.endCompiler = () => compiler.terminate();
  window.programs = new Map();
  let ids = 0;
  // Compiles SOURCE as FILE; the program is kept as KEY. Resolves with what
  // 'compiled' or 'failed' said, the program's size in place of its bytes.
  window.compile = (key, source, file, charset) => new Promise((resolve) => {
    const id = ++ids;
    const heard = ({ data }) => {
      if (data.type === 'progress' || (data.id !== undefined && data.id !== id)) return;
      compiler.removeEventListener('message', heard);
      if (data.type === 'compiled' && data.ok) window.programs.set(key, { wasm: data.wasm, charset });
      resolve({ ...data, wasm: data.wasm ? data.wasm.byteLength : null });
    };
    compiler.addEventListener('message', heard);
    compiler.postMessage({ type: 'compile', id, source, file, charset });
  });
  // Runs program KEY in a worker of its own: FILES ([name, byte array]
  // pairs) in its directory, LINES (byte arrays) given one for each 'read'
  // and then the end of input, or WHOLE (a byte array) given at the first
  // 'read', then the end. Gives the messages in order (output as its text
  // length and bytes) and the end; with STOP_AFTER (ms), the worker is
  // ended that long after its first output, and STOPPED is true.
  // A worker of a browser without JSPI: the same script, with
  // WebAssembly.Suspending taken away first.
  const withoutJspi = () => new Worker(URL.createObjectURL(new Blob([
    `delete WebAssembly.Suspending; importScripts(${JSON.stringify(new URL('own-program-worker.js', location.href).href)});`,
  ], { type: 'text/javascript' })));
  window.runOwn = (key, { lines = [], whole = null, files = [], memory = 0, stopAfter = 0, jspi = true } = {}) =>
    new Promise((resolve) => {
      const program = window.programs.get(key);
      const worker = window.spareRunner ?? (jspi ? new Worker('own-program-worker.js') : withoutJspi());
      window.spareRunner = null;
      const heard = [];
      const output = [];
      let outputLength = 0;
      const left = whole ? [whole] : [...lines];
      let timer = null;
      const finish = (result) => {
        clearTimeout(timer);
        worker.terminate();
        resolve({ heard, output: output.length > 0 ? [].concat(...output) : [], outputLength, ...result });
      };
      worker.onmessage = ({ data }) => {
        if (data.type === 'output') {
          heard.push('output');
          outputLength += data.bytes.length;
          if (outputLength <= 65536) output.push([...data.bytes]);
          if (stopAfter && !timer) timer = setTimeout(() => finish({ stopped: true }), stopAfter);
        } else if (data.type === 'read') {
          heard.push('read');
          const line = left.shift();
          worker.postMessage({ type: 'input', bytes: line ? Uint8Array.from(line) : null });
        } else if (data.type === 'ended') {
          finish({ status: data.status, error: data.error,
                   files: data.files.map(([name, bytes]) => [name, [...bytes]]) });
        } else if (data.type === 'failed') {
          finish({ failed: data });
        }
      };
      worker.postMessage({ type: 'load', name: key, wasm: program.wasm.slice(0), charset: program.charset });
      worker.postMessage({ type: 'run', files: files.map(([name, bytes]) => [name, Uint8Array.from(bytes)]), memory });
    });
}

let page;

async function compile(key, source, file = 'divscan.c', charset = 'gbk') {
  return page.evaluate((...args) => window.compile(...args), key, source, file, charset);
}

async function runOwn(key, options) {
  return page.evaluate((k, o) => window.runOwn(k, o), key, options);
}

const errorsOf = (compiled) => compiled.diagnostics.filter((d) => d.severity === 'error');

const scoreProgram = `#include <stdio.h>
#include <stdlib.h>

int main(void) {
  int a, b, c;
  printf("两个数:");
  if (scanf("%d", &a) != 1) return 1;
  printf("再一个:");
  if (scanf("%d", &b) != 1) return 1;
  FILE *in = fopen("input.dat", "r");
  if (in == NULL || fscanf(in, "%d", &c) != 1) return 2;
  fclose(in);
  FILE *out = fopen("成绩.txt", "w");
  fprintf(out, "%d\\n", a + b);
  fclose(out);
  printf("和=%d\\n", a + b + c);
  exit(3);
}
`;

test('the compiler: fetched once with its progress, C compiled as gcc takes textbook C, clang\'s words at the person\'s lines', async () => {
  page = await browser.newPage();
  page.setDefaultTimeout(5 * wait);
  await page.goto(`${address}programs.json`, { timeout: wait });
  await page.evaluate(inPage);
  await page.evaluate(() => window.compilerWorker());

  const first = await compile('score', scoreProgram);
  assert.equal(first.ok, true, first.log);
  assert.ok(first.wasm > 1000, 'a program was made');
  assert.deepEqual(first.diagnostics, []);
  const progress = await page.evaluate(() => window.progress);
  assert.ok(progress.length >= 2, 'the download told its progress');
  const [loaded, total] = progress.at(-1);
  assert.equal(loaded, total, 'the last progress is the whole download');
  assert.ok(total > 50e6, `the compiler's size: ${total}`);

  assert.equal((await compile('score-utf8', scoreProgram, 'divscan.c', 'utf8')).ok, true);

  // gcc's C: void main, main with no type, a function called before it is
  // declared: warnings, and a program. conio.h and system(): notes.
  const textbook = await compile('textbook', `#include <stdio.h>
#include <stdlib.h>
#include <conio.h>
void main() {
  printf("%d\\n", twice(21));
  system("pause");
  getch();
}
int twice(int x) { return 2 * x; }
`);
  assert.equal(textbook.ok, true, textbook.log);
  const at = (d) => `${d.line}:${d.column} ${d.severity}`;
  assert.deepEqual(textbook.diagnostics.map(at), ['3:1 note', '4:1 warning', '5:18 warning', '6:3 note'], textbook.log);
  assert.match(textbook.diagnostics[1].message, /'main' should return 'int'/);
  assert.match(textbook.diagnostics[3].message, /system\("pause"\) does nothing/);
  const noType = await compile('no-type', 'main() { return 0; }\n');
  assert.equal(noType.ok, true, noType.log);
  assert.deepEqual(noType.diagnostics.map(at), ['1:1 warning']);

  // An error after a Chinese literal on its line: its column is the
  // person's, not that of the GBK escapes clang saw.
  const broken = await compile('broken', '#include <stdio.h>\nint main(void) {\n  printf("数A"); int x = ;\n  return 0;\n}\n');
  assert.equal(broken.ok, false);
  assert.equal(broken.wasm, null);
  assert.deepEqual(errorsOf(broken).map(at), ['3:25 error'], broken.log);
  assert.match(broken.log, /^divscan\.c:3:25: error: expected expression$/m);

  // A character GBK cannot write, in a literal of a GBK program.
  const refused = await compile('refused', 'int main(void) {\n  const char *s = "😀";\n  return s[0];\n}\n');
  assert.equal(refused.ok, false);
  assert.deepEqual(errorsOf(refused).map((d) => d.line), [2]);
  assert.equal((await compile('emoji-utf8', 'int main(void) {\n  const char *s = "😀";\n  return s[0] == 0;\n}\n',
                              'divscan.c', 'utf8')).ok, true);
});

test('a run: a prompt before each read, Chinese as GBK or UTF-8, a file written in the working directory, exit(3)', async () => {
  const lines = [bytesOfText('12\n'), bytesOfText('30\n')];
  const files = [['input.dat', bytesOfText('100\n')]];
  const typed = await runOwn('score', { lines, files });
  assert.equal(typed.status, 3);
  assert.equal(typed.error, null);
  assert.equal(gbk.decode(Uint8Array.from(typed.output)), '两个数:再一个:和=142\n');
  assert.deepEqual(typed.output.slice(0, 7), gbkOf('两个数:'), 'the prompt as GBK bytes');
  assert.equal(typed.heard[0], 'output', 'the prompt comes before the program asks for a line');
  assert.equal(typed.heard.indexOf('output', 1) < typed.heard.lastIndexOf('read'), true, 'so does the second');
  const written = new Map(typed.files);
  assert.deepEqual([...written.keys()].sort(), ['input.dat', '成绩.txt']);
  assert.equal(utf8.decode(Uint8Array.from(written.get('成绩.txt'))), '42\n');

  // The whole input at once, as the check gives it; the UTF-8 build.
  const given = await runOwn('score-utf8', { whole: bytesOfText('12\n30\n'), files });
  assert.equal(given.status, 3);
  assert.equal(utf8.decode(Uint8Array.from(given.output)), '两个数:再一个:和=142\n');
  assert.ok(new Map(given.files).has('成绩.txt'));

  // Without JSPI, the lines are asked for first, and the program then reads
  // them as a whole.
  const atOnce = await runOwn('score', { lines, files, jspi: false });
  assert.equal(atOnce.status, 3, atOnce.error);
  assert.equal(gbk.decode(Uint8Array.from(atOnce.output)), '两个数:再一个:和=142\n');
  assert.deepEqual(atOnce.heard.slice(0, 3), ['read', 'read', 'read']);

  // No input at all: scanf meets the end of input.
  assert.equal((await runOwn('score', { files })).status, 1);

  // gets(), which the page supplies as older C libraries do.
  const withGets = await compile('gets', '#include <stdio.h>\nint main(void) {\n  char s[16];\n' +
                                 '  while (gets(s) != NULL) printf("[%s]", s);\n  return 0;\n}\n');
  assert.equal(withGets.ok, true, withGets.log);
  const read = await runOwn('gets', { lines: [bytesOfText('one\n'), bytesOfText('two\n')] });
  assert.equal(utf8.decode(Uint8Array.from(read.output)), '[one][two]');
});

test('faults and limits: a trap after output, an endless print stopped at 64 MiB, an endless loop ended, the memory cap', async () => {
  const faults = await compile('faults', `#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(void) {
  int what, a[4];
  scanf("%d", &what);
  printf("before\\n");
  if (what == 1) { for (int i = 0; i <= what + 3; ++i) a[i] = i; printf("%d\\n", a[2]); }
  if (what == 2) abort();
  if (what == 3) for (;;) fputs("0123456789abcdef0123456789abcdef\\n", stdout);
  if (what == 4) { volatile unsigned n = 0; for (;;) ++n; }
  if (what == 5) {
    size_t mib = 0;
    while (malloc(1 << 20) != NULL) ++mib;
    printf("no memory after %zu MiB\\n", mib);
  }
  return 0;
}
`);
  assert.equal(faults.ok, true, faults.log);
  const input = (n) => ({ lines: [bytesOfText(`${n}\n`)] });

  for (const n of [1, 2]) {
    const crashed = await runOwn('faults', input(n));
    assert.equal(crashed.status, null);
    assert.match(crashed.error, /^the program crashed: .*\(RuntimeError: /, `case ${n}`);
    assert.equal(utf8.decode(Uint8Array.from(crashed.output)), 'before\n', 'what it printed first is all there');
  }

  const endless = await runOwn('faults', input(3));
  assert.equal(endless.status, null);
  assert.match(endless.error, /64 MiB/);
  assert.equal(endless.outputLength, 64 * 1024 * 1024, 'the output stops right at the limit');

  const loop = await runOwn('faults', { ...input(4), stopAfter: 500 });
  assert.equal(loop.stopped, true, 'the run never ended by itself');
  assert.equal(utf8.decode(Uint8Array.from(loop.output)), 'before\n');

  const capped = await runOwn('faults', { ...input(5), memory: 64 * 1024 * 1024 });
  assert.equal(capped.status, 0);
  const mib = Number(/no memory after (\d+) MiB/.exec(utf8.decode(Uint8Array.from(capped.output)))?.[1]);
  assert.ok(mib > 30 && mib < 64, `allocated ${mib} MiB under a 64 MiB cap`);
});

test('C++: iostream, string and vector compiled and run; throw explained in plain words', async () => {
  const cpp = await compile('words', `#include <iostream>
#include <string>
#include <vector>
int main() {
  std::vector<std::string> words;
  std::string word;
  std::cout << "词: ";
  while (std::cin >> word) words.push_back(word);
  std::cout << words.size() << " words, the last " << (words.empty() ? "" : words.back()) << std::endl;
}
`, 'divscan.cpp');
  assert.equal(cpp.ok, true, cpp.log);
  const ran = await runOwn('words', { lines: [bytesOfText('one two\n'), bytesOfText('three\n')] });
  assert.equal(ran.status, 0);
  assert.equal(gbk.decode(Uint8Array.from(ran.output)), '词: 3 words, the last three\n');
  assert.equal(ran.heard[0], 'output', 'a prompt with no line break shows before the read');

  const thrown = await compile('thrown', '#include <stdexcept>\nint main() {\n  throw std::runtime_error("no");\n}\n',
                               'divscan.cpp');
  assert.equal(thrown.ok, false);
  assert.deepEqual(errorsOf(thrown).map((d) => d.line), [3]);
  assert.match(thrown.log, /exceptions \(throw, try and catch\) are not available in the page's C\+\+/);
});

test('offline before the compiler was ever fetched, said; a download cut off is kept not at all, and fetched again', async () => {
  // The site again, at an address of its own (so a browser's cache of its
  // own), with the compiler's archive served cut off: a copy of its start.
  const dir = scratchDir();
  for (const name of fs.readdirSync(siteDir)) {
    if (name !== 'compiler') fs.symlinkSync(path.resolve(siteDir, name), path.join(dir, name));
  }
  fs.mkdirSync(path.join(dir, 'compiler'));
  for (const name of fs.readdirSync(path.join(siteDir, 'compiler'))) {
    fs.symlinkSync(path.resolve(siteDir, 'compiler', name), path.join(dir, 'compiler', name));
  }
  const archive = path.join(dir, 'compiler', 'llvm-resources.tar');
  fs.rmSync(archive);
  fs.writeFileSync(archive, fs.readFileSync(path.join(siteDir, 'compiler', 'llvm-resources.tar')).subarray(0, 1 << 20));
  const other = await serve(dir, 0);
  const otherPage = await browser.newPage();
  try {
    otherPage.setDefaultTimeout(5 * wait);
    await otherPage.goto(`http://127.0.0.1:${other.address().port}/programs.json`, { timeout: wait });
    await otherPage.evaluate(inPage);
    await otherPage.evaluate(() => window.compilerWorker());
    const source = 'int main(void) { return 0; }\n';
    const compileThere = () => otherPage.evaluate((s) => window.compile('p', s, 'divscan.c', 'gbk'), source);
    const kept = () => otherPage.evaluate(async () => (await caches.keys()).length);

    await otherPage.setOfflineMode(true);
    const offline = await compileThere();
    assert.equal(offline.type, 'failed');
    assert.equal(offline.offline, true);
    assert.match(offline.error, /network/);
    await otherPage.setOfflineMode(false);

    const cut = await compileThere();
    assert.equal(cut.type, 'failed');
    assert.equal(cut.offline, false);
    assert.match(cut.error, /cut off \(llvm-resources\.tar: 1,048,576 of [\d,]+ bytes\)/);
    assert.equal(await kept(), 0, 'nothing of it is kept');

    fs.rmSync(archive);
    fs.symlinkSync(path.resolve(siteDir, 'compiler', 'llvm-resources.tar'), archive);
    const whole = await compileThere();
    assert.equal(whole.ok, true, whole.log ?? whole.error);
    assert.equal(await kept(), 1);
  } finally {
    await otherPage.close();
    other.closeAllConnections();
    await new Promise((resolve) => other.close(resolve));
  }
});

// Worker scripts the page has loaded named NAME, by the browser's timing
// of its resources: a worker made is ready once its script is in.
const loadedScripts = (name) => page.evaluate((n) => performance.getEntriesByType('resource')
  .filter((entry) => entry.name.endsWith(`/${n}`)).length, name);

test('a compiler ended mid-compile; a new one reads the kept compiler, with the network gone', async () => {
  // The page ends a compiler that takes too long; one that compiles for
  // ever is ended just the same.
  await page.evaluate(() => {
    window.compile('never', '#include <iostream>\nint main() { std::cout << 1; }\n', 'divscan.cpp', 'gbk');
    return new Promise((resolve) => setTimeout(resolve, 50));
  });
  const before = await loadedScripts('compile-worker.js');
  await page.evaluate(() => {
    window.endCompiler();
    window.progress = [];
    window.spareRunner = new Worker('own-program-worker.js');
    return window.compilerWorker();
  });
  await page.waitForFunction((n) => performance.getEntriesByType('resource')
    .filter((entry) => /\/(compile|own-program)-worker\.js$/.test(entry.name)).length >= n, { polling: 50 },
  before + 1 + (await loadedScripts('own-program-worker.js')) + 1);
  await stopServer();
  const again = await compile('again', '#include <stdio.h>\nint main(void) { puts("kept"); return 0; }\n');
  assert.equal(again.ok, true, again.log);
  assert.deepEqual(await page.evaluate(() => window.progress), [], 'nothing was downloaded');
  const ran = await runOwn('again', {});
  assert.equal(utf8.decode(Uint8Array.from(ran.output)), 'kept\n');
  await page.close();
});
