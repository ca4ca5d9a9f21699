// A person's own program's steps in headless Chromium: compiled with steps
// by the page's compiler worker (compile-worker.js), run by the worker of
// its run (own-program-worker.js) with JSPI and without it, driven by
// their messages (shared/protocol.js) as the page drives them. What the
// steps say is held to the program in tests/web/wasm_steps_test.mjs (under
// node); here, that the browser's workers give them around a read.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { address, browser, stopServer, wait } from './harness.mjs';

const source = `#include <stdio.h>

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

// In the page: compiles SOURCE with steps, then runs it once in a worker
// (without JSPI unless JSPI), giving LINE at its read: what it said.
function compileAndRun(source, line, jspi) {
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
      const steps = [];
      let output = '';
      let stepsAtRead = null;
      worker.onmessage = ({ data: message }) => {
        heard.push(message.type);
        if (message.type === 'steps') steps.push(...message.list.map((step) => `${step.kind} ${step.depth}`));
        if (message.type === 'output') output += new TextDecoder().decode(message.bytes);
        if (message.type === 'read') {
          stepsAtRead ??= steps.length;
          worker.postMessage({ type: 'input', bytes: heard.filter((type) => type === 'read').length === 1 ? new TextEncoder().encode(line) : null });
        }
        if (message.type === 'ended' || message.type === 'failed') {
          worker.terminate();
          resolve({ heard, steps, stepsAtRead, output, status: message.status });
        }
      };
      worker.postMessage({ type: 'load', name: 'fact', wasm: data.wasm, charset: 'utf8', steps: true });
      worker.postMessage({ type: 'run', files: [], memory: 0 });
    };
    compiler.postMessage({ type: 'compile', id: 1, source, file: 'fact.c', charset: 'utf8', steps: true });
  });
}

test('a program compiled with steps tells them as it runs, with JSPI and without', async () => {
  const page = await browser.newPage();
  page.setDefaultTimeout(10 * wait);
  await page.goto(`${address}programs.json`, { timeout: wait });
  for (const jspi of [true, false]) {
    const ran = await page.evaluate(compileAndRun, source, '4\n', jspi);
    assert.equal(ran.failed, undefined, ran.failed);
    assert.equal(ran.output, 'n: 24\n');
    assert.equal(ran.status, 0);
    // 4! nests fact four deep under main; main's entry and its statements before the read.
    const depths = ran.steps.filter((step) => step.startsWith('entry')).map((step) => Number(step.split(' ')[1]));
    assert.deepEqual(depths, [1, 2, 3, 4, 5], `${jspi ? 'with' : 'without'} JSPI`);
    assert.equal(ran.steps.at(-1), 'return 1');
    assert.equal(ran.heard.at(-2), 'steps');
    if (jspi) {
      // The steps up to the read (main's, to its scanf) come before it, the rest after.
      assert.equal(ran.heard[ran.heard.indexOf('read') - 1], 'steps');
      assert.deepEqual(ran.steps.slice(0, ran.stepsAtRead), ['entry 1', 'statement 1', 'statement 1']);
    }
  }
  await page.close();
  await stopServer();
});
