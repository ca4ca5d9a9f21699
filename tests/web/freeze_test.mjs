// A program that computes for long does not hold the page: randsort with a
// count of 200,000 prints its draws and then sorts them quadratically for
// many seconds, and all the while the page answers a click within a tenth
// of a second; Ctrl-C in the terminal, or the Stop button, ends the run at
// once, and the same page then runs the next program as before. Ending a
// run ends its worker too, so that a stopped program does not go on
// computing unseen: after Ctrl-C, Stop, a run that ended by itself and a
// run that another program's link replaced, no worker of that run is left
// in the browser's own list of the page's workers. Times are
// taken in the page (performance.now(), from the input event's own time
// stamp), so that the driving of the browser is not counted.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, assertEnded, assertSameBytes, ctrlD, newPage, pageErrors, runNative, shotDir, typeLine, wait, waitFor,
  waitForState,
} from './harness.mjs';

const count = 200000;
// What randsort prints before it sorts COUNT numbers: its prompt, the
// heading, and the numbers drawn, ten to a line of fields of five, and a
// line break.
const drawnBytes = (n) => 'Please input how many numbers do you want to sort:\n'.length +
  `The ${n} numbers are:\n`.length + n * 5 + Math.floor(n / 10) + 1;

// Watches, in the page, the workers it makes (run before the page's
// scripts). Each worker's script address gets the fragment #wN (N counting
// the page's workers from 1), so that the browser's own list of the page's
// live workers (page.workers()) tells which is which; window.ranIn lists
// the workers that ran a program (it printed or asked for a line), in the
// order they started to; window.outputBytes counts the bytes of output the
// runs' workers sent.
function watchWorkers() {
  window.outputBytes = 0;
  window.ranIn = [];
  let made = 0;
  const Original = window.Worker;
  window.Worker = class extends Original {
    constructor(script, options) {
      const tag = `w${++made}`;
      const tagged = new URL(script, location.href);
      tagged.hash = tag;
      super(tagged, options);
      this.addEventListener('message', (event) => {
        const type = event.data?.type;
        if (type === 'output') window.outputBytes += event.data.bytes.length;
        if ((type === 'output' || type === 'read') && !window.ranIn.includes(tag)) window.ranIn.push(tag);
      });
    }
  };
}

// Waits until the only worker alive that ran a program is the one of the
// run in progress (RUNNING true: the last to start) or none is, and at
// most one other worker is alive (the spare the page keeps ready for the
// next run); gives the milliseconds that took. The browser ends a worker
// that computes a moment after the page ends it (some 2 s for randsort deep
// in its sort, seen here), so it is given 10 s; past that, the workers left
// are named.
async function assertWorkersEnded(page, when, { running = false } = {}) {
  const started = Date.now();
  for (;;) {
    const ran = await page.evaluate(() => window.ranIn);
    const keep = running ? ran.at(-1) : null;
    const live = page.workers().map((worker) => new URL(worker.url()).hash.slice(1));
    const left = live.filter((tag) => ran.includes(tag) && tag !== keep);
    const spares = live.filter((tag) => !ran.includes(tag));
    if (left.length === 0 && spares.length <= 1 && (keep === null || live.includes(keep))) {
      return Date.now() - started;
    }
    assert.ok(Date.now() - started < 10_000,
              `${when}: after 10 s, the workers alive are ${live.join(', ')}; ` +
              `of them ${left.join(', ') || 'none'} ran a program that is over` +
              (keep === null ? '' : `, and ${keep} runs the program in progress`));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Readies the page to time the next INPUT: a click ('mouseup') or Ctrl-C
// ('keydown' of C with Control). window.answered becomes a promise of the
// milliseconds from the input event to the first change of the page that
// shows WANT (the page's language starts with WANT.lang; the screen holds
// WANT.screen), and to the frame after that change.
function timeAnswer(page, input, want) {
  return page.evaluate((kind, { lang, screen }) => {
    const seen = () => (lang === undefined || document.documentElement.lang.startsWith(lang)) &&
      (screen === undefined || document.querySelector('.xterm-rows').innerText.includes(screen));
    window.answered = new Promise((resolve) => {
      let at = null;
      const heard = (event) => {
        if (kind === 'mouseup' || (event.ctrlKey && event.key === 'c')) at = event.timeStamp;
      };
      addEventListener(kind, heard, { capture: true });
      const observer = new MutationObserver(() => {
        if (at === null || !seen()) return;
        const change = performance.now() - at;
        observer.disconnect();
        removeEventListener(kind, heard, { capture: true });
        requestAnimationFrame(() => resolve({ change, frame: performance.now() - at }));
      });
      observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    });
  }, input, want);
}

const answered = (page) => page.evaluate(() => window.answered);

// Waits until randsort has printed its draws (output comes while it
// prints, at most every sixtieth of a second) and then nothing for a
// second, the terminal drawing nothing more: it sorts from then on (for a
// minute and more with 200,000 numbers).
async function untilSorting(page) {
  await waitFor(page, 'randsort to print its numbers', () =>
    document.documentElement.dataset.state === 'running' && window.outputBytes >= 65536);
  const seen = () => page.evaluate(() => `${window.outputBytes} ${document.querySelector('.xterm-rows').innerText}`);
  let before = await seen();
  for (let quiet = 0; quiet < 2;) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    const now = await seen();
    quiet = now === before ? quiet + 1 : 0;
    before = now;
  }
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'running', 'randsort still sorts');
}

// The page after a run was stopped: its state, exit status, status line,
// end line on the screen and buttons.
async function assertStopped(page) {
  const shown = await page.evaluate(() => ({
    state: document.documentElement.dataset.state,
    exitStatus: document.documentElement.dataset.exitStatus,
    status: document.getElementById('status').textContent,
    screen: document.querySelector('.xterm-rows').innerText,
    stop: document.getElementById('stop').disabled,
    again: document.getElementById('again').disabled,
    transcript: !document.getElementById('transcript').hidden,
  }));
  assert.equal(shown.state, 'ended');
  assert.equal(shown.exitStatus, 'stopped');
  assert.equal(shown.status, 'randsort was stopped; its files are as they were before the run.');
  assert.match(shown.screen, /\^C\n\[randsort stopped\]\n\[press Enter to run it again\]/);
  assert.deepEqual([shown.stop, shown.again, shown.transcript], [true, false, true], 'Stop off, Run again and the transcript on');
}

test('while randsort sorts 200,000 numbers the page answers clicks at once; Ctrl-C ends it, and divscan runs next', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(watchWorkers);
  await page.goto(`${address}#randsort?in=${count}`, { timeout: wait });
  await untilSorting(page);
  assert.equal(await page.$eval('#stop', (stop) => stop.disabled), false, 'Stop is on while it runs');

  // The language switch, back and forth: each click changes the page's
  // language at once.
  const times = [];
  for (const language of ['zh', 'en', 'zh', 'en', 'zh', 'en']) {
    await timeAnswer(page, 'mouseup', { lang: language });
    await page.click(`button[data-language="${language}"]`);
    times.push(await answered(page));
  }
  console.log(`# clicks answered in ${times.map((t) => `${t.change.toFixed(1)} ms (drawn ${t.frame.toFixed(1)} ms)`).join(', ')}`);
  // Each within a tenth of a second; one, on a machine busy with other
  // work, may take longer, but not half a second.
  const changes = times.map((time) => time.change).sort((a, b) => a - b);
  assert.ok(changes.at(-2) < 100 && changes.at(-1) < 500,
            `clicks answered after ${changes.map((ms) => ms.toFixed(1)).join(', ')} ms`);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'running', 'randsort still sorts');

  // Ctrl-C in the terminal.
  await page.click('#terminal');
  await timeAnswer(page, 'keydown', { screen: '[randsort stopped]' });
  const pressed = Date.now();
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  const stopped = await answered(page);
  console.log(`# Ctrl-C: the end line shown after ${stopped.change.toFixed(1)} ms`);
  assert.ok(stopped.change < 1000, `Ctrl-C ended the run after ${stopped.change.toFixed(1)} ms`);
  await assertStopped(page);
  // Not only the screen: the computation ends too.
  await assertWorkersEnded(page, 'after Ctrl-C');
  console.log(`# Ctrl-C: randsort's worker gone ${Date.now() - pressed} ms after the key`);
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'randsort-stopped.png') });

  // The next program, in the same page, runs as ever.
  await page.evaluate(() => { location.hash = '#divscan?in=12%0A18'; });
  await waitFor(page, 'divscan to end', () =>
    document.getElementById('program-name').textContent === 'divscan' &&
    document.documentElement.dataset.state === 'ended' &&
    document.querySelector('.xterm-rows').innerText.includes('[divscan ended'));
  const shown = await page.evaluate(async () => ({
    state: document.documentElement.dataset.state,
    exitStatus: document.documentElement.dataset.exitStatus,
    status: document.getElementById('status').textContent,
    screen: document.querySelector('.xterm-rows').innerText,
    transcript: [...new Uint8Array(await (await fetch(document.getElementById('transcript').href)).arrayBuffer())],
  }));
  assertEnded(shown, 'divscan');
  assert.match(shown.screen, /^please input two numbers\n12\n18\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n/);
  assertSameBytes(Buffer.from(shown.transcript), runNative('divscan', '12\n18\n', []).output, 'divscan\'s transcript');
  await assertWorkersEnded(page, 'after divscan ended by itself');
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('the Stop button ends randsort while it sorts, at once', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(watchWorkers);
  await page.goto(`${address}#randsort?in=${count}`, { timeout: wait });
  await untilSorting(page);
  await timeAnswer(page, 'mouseup', { screen: '[randsort stopped]' });
  const pressed = Date.now();
  await page.click('#stop');
  const stopped = await answered(page);
  console.log(`# Stop: the end line shown after ${stopped.change.toFixed(1)} ms`);
  assert.ok(stopped.change < 1000, `Stop ended the run after ${stopped.change.toFixed(1)} ms`);
  await assertStopped(page);
  await assertWorkersEnded(page, 'after Stop');
  console.log(`# Stop: randsort's worker gone ${Date.now() - pressed} ms after the click`);
  // Ctrl-D after the end is no input to anything: the page stays as it is.
  await page.click('#terminal');
  await ctrlD(page);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'ended');
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('Ctrl-C while randsort prints 300,000 numbers ends it within a second: its output does not hold up the page', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(watchWorkers);
  await page.goto(`${address}#randsort?in=300000`, { timeout: wait });
  await waitFor(page, 'randsort to print', () =>
    document.documentElement.dataset.state === 'running' && window.outputBytes > 0);
  await page.click('#terminal');
  await timeAnswer(page, 'keydown', { screen: '[randsort stopped]' });
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  const { change } = await answered(page);
  console.log(`# Ctrl-C while printing: the end line shown after ${change.toFixed(1)} ms`);
  assert.ok(change < 1000, `Ctrl-C ended the run after ${change.toFixed(1)} ms`);
  await assertStopped(page);
  await assertWorkersEnded(page, 'after Ctrl-C while randsort printed');
  await page.close();
});

test('no worker of a run that is over stays alive: one replaced by another program\'s link, while it waits or computes, or one that ended', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(watchWorkers);
  // nodechain waits for its first line; randsort's link replaces it.
  await page.goto(`${address}#nodechain`, { timeout: wait });
  await waitForState(page, 'waiting', 'nodechain to ask for a line');
  await assertWorkersEnded(page, 'while nodechain waits', { running: true });
  await page.evaluate(() => { location.hash = `#randsort?in=${200000}`; });
  await waitFor(page, 'randsort to print', () =>
    document.getElementById('program-name').textContent === 'randsort' && window.ranIn.length === 2);
  await assertWorkersEnded(page, 'once randsort\'s link replaced nodechain while it waited', { running: true });
  // divscan's link replaces randsort while it computes, and ends by itself.
  await page.evaluate(() => { location.hash = '#divscan?in=12%0A18'; });
  await waitFor(page, 'divscan to end', () =>
    document.getElementById('program-name').textContent === 'divscan' &&
    document.documentElement.dataset.state === 'ended');
  await assertWorkersEnded(page, 'once divscan\'s link replaced randsort while it computed, and divscan ended');
  // Run again, and again once that run ends by itself: each run's worker
  // goes with its run.
  for (const round of [1, 2]) {
    await page.click('#again');
    await waitForState(page, 'waiting', 'divscan to ask for its numbers');
    await assertWorkersEnded(page, `while divscan's run ${round + 1} waits`, { running: true });
    await page.click('#terminal');
    await typeLine(page, '4 6');
    await waitForState(page, 'ended', `divscan's run ${round + 1} to end`);
    await assertWorkersEnded(page, `once divscan's run ${round + 1} ended by itself`);
  }
  assert.ok((await page.evaluate(() => window.ranIn)).length >= 5, 'each run had a worker of its own');
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('what randsort prints before it sorts is on the screen while it sorts, and in the transcript after Stop',
  { todo: 'the worker sends output at most every sixtieth of a second, so the last of it waits while the program sorts' },
  async () => {
    const n = 100000;  // sorted in some seconds
    const page = await newPage();
    await page.evaluateOnNewDocument(watchWorkers);
    await page.goto(`${address}#randsort?in=${n}`, { timeout: wait });
    await untilSorting(page);
    assert.equal(await page.evaluate(() => window.outputBytes), drawnBytes(n), 'the bytes of output the page has');
    assert.match(await page.$eval('.xterm-rows', (rows) => rows.innerText), /(\d+ +){10}\n\s*$/,
                 'the last line of numbers drawn, whole, on the screen');
    await page.click('#stop');
    await waitFor(page, 'randsort to stop', () => document.documentElement.dataset.exitStatus === 'stopped');
    const transcript = Buffer.from(await page.evaluate(async () =>
      [...new Uint8Array(await (await fetch(document.getElementById('transcript').href)).arrayBuffer())]));
    assert.match(transcript.toString('latin1'),
      new RegExp(`^Please input how many numbers do you want to sort:\\nThe ${n} numbers are:\\n((\\d+ +){10}\\n)+\\n$`));
    assert.equal(transcript.length, drawnBytes(n), 'the transcript\'s size');
    await page.close();
  });
