// A program run in the page with its input pasted, as a person pastes a
// long line: each line reaches the terminal as one chunk (a paste event,
// which xterm.js hands to the terminal's line discipline whole), then Enter
// sends it, or Ctrl-D sends it without a line break (on an empty line:
// the end of input); and the programs' other builds run on the same bytes
// in a directory holding the same files. Used by the browser tests that
// hold the page to those builds; what it shares with them: harness.mjs.

import assert from 'node:assert/strict';
import path from 'node:path';
import { gbkEncode } from '../../web/shared/gbk.js';
import {
  askedOrEnded, ctrlD, filesToUpload, newPage, openProgram, pageErrors, waitFor,
} from './harness.mjs';

// Keeps, in the page, the size of every line the page sends a program's
// worker (window.inputSizes), so that a test can tell that a pasted line
// reached the program as one read's answer. Run before the page's scripts
// (page.evaluateOnNewDocument).
export function watchInputs() {
  window.inputSizes = [];
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (message?.type === 'input') window.inputSizes.push(message.bytes.length);
    return post.call(this, message, ...rest);
  };
}

// Pastes TEXT into the terminal, as the browser does on Ctrl-V.
export async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.querySelector('.xterm-helper-textarea').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

// The bytes a program reads from STEPS: each step's text in GBK, and its
// line break when it ends with Enter. The input ends at the first step that
// is Ctrl-D on an empty line, as it does for a program in a console.
export function stdinOf(steps) {
  const parts = [];
  for (const { text, end } of steps) {
    if (end === 'eof' || (end === 'ctrl-d' && text === '')) break;
    const bytes = gbkEncode(text);
    assert.ok(bytes !== null, `GBK has no bytes for a character of ${JSON.stringify(text.slice(0, 80))}`);
    parts.push(Buffer.from(bytes));
    if (end === 'enter') parts.push(Buffer.from('\n'));
  }
  return Buffer.concat(parts);
}

// A promise that fails with the first error in PAGE from now on (an
// uncaught error of the page or of a program's worker), so that a wait for
// a program that has stopped dead ends at once; OFF() stops listening.
function firstError(page) {
  let heard;
  const failed = new Promise((resolve, reject) => {
    heard = (error) => reject(new Error(`an error in the page: ${error.message}`));
    page.on('pageerror', heard);
  });
  failed.catch(() => {});
  return { failed, off: () => page.off('pageerror', heard) };
}

// Runs program NAME in PAGE: opens it (its address on a fresh page, its
// link in the list, or Run again when AGAIN), uploads UPLOAD (name to
// bytes) once it runs, and answers each time it asks for a line with the
// next of STEPS ({ text, end }: END 'enter', 'ctrl-d' (the text without a
// line break) or 'eof' (Ctrl-D on an empty line)); TYPE(step) says whether
// to type the step's text key by key instead of pasting it. When the steps
// are used up, Ctrl-D ends the input while the program asks for more. Gives
// what the page shows at the end: state, exit status, status line, screen,
// the transcript's bytes, the files (name to bytes), how many of the steps
// the program took (taken) and the sizes of the lines sent to it.
export async function session(page, name, steps, { upload = [], again = false, type = () => false } = {}) {
  const error = firstError(page);
  const until = (promise) => Promise.race([promise, error.failed]);
  try {
    await until(openProgram(page, name, again));
    const sentBefore = await page.evaluate(() => window.inputSizes?.length ?? 0);
    if (upload.length > 0) {
      await (await page.$('#upload')).uploadFile(...filesToUpload(upload));
      await until(waitFor(page, `the files table to list ${upload.map(([file]) => file).join(', ')}`, (names) =>
        names.every((n) => [...document.querySelectorAll('#files tbody a')].some((a) => a.download === n)),
      upload.map(([file]) => path.basename(file))));
    }
    await page.click('#terminal');
    let state;
    let taken = 0;
    for (const step of steps) {
      state = await until(askedOrEnded(page, name, taken + 1));
      if (state !== 'waiting') break;  // Enter would start it again
      if (step.text !== '') {
        if (type(step)) await page.keyboard.type(step.text);
        else await paste(page, step.text);
      }
      if (step.end === 'enter') await page.keyboard.press('Enter');
      else await ctrlD(page);
      ++taken;
      if (step.end === 'eof' || (step.end === 'ctrl-d' && step.text === '')) break;
    }
    let ends = 0;
    while (state !== 'ended' && state !== 'failed') {
      state = await until(askedOrEnded(page, name, taken + ends + 1));
      if (state === 'waiting') {
        assert.ok(ends < 3, `${name} still asks for input after ${ends} times Ctrl-D`);
        await ctrlD(page);
        ++ends;
      }
    }
    if (state === 'ended') {
      await until(waitFor(page, `the end of ${name}'s run on the screen`, (n) => {
        const screen = document.querySelector('.xterm-rows').innerText;
        return screen.includes(`[${n} ended`) || screen.includes(`[${n} stopped`);
      }, name));
    }
    const shown = await page.evaluate(async (before) => {
      const bytes = async (href) => [...new Uint8Array(await (await fetch(href)).arrayBuffer())];
      const transcript = document.getElementById('transcript');
      const files = [];
      for (const row of document.querySelectorAll('#files tbody tr')) {
        const link = row.cells[0].querySelector('a');
        files.push([link.download, await bytes(link.href)]);
      }
      return {
        state: document.documentElement.dataset.state,
        exitStatus: document.documentElement.dataset.exitStatus,
        status: document.getElementById('status').textContent,
        screen: document.querySelector('.xterm-rows').innerText,
        transcript: transcript.hidden ? [] : await bytes(transcript.href),
        files,
        sent: (window.inputSizes ?? []).slice(before),
      };
    }, sentBefore);
    assert.deepEqual(pageErrors.get(page), [], `errors in the page while ${name} ran`);
    shown.transcript = Buffer.from(shown.transcript);
    shown.files = new Map(shown.files.map(([file, bytes]) => [file, Buffer.from(bytes)]));
    shown.taken = taken;
    return shown;
  } finally {
    error.off();
  }
}

// Sessions one after another in one page, as a person runs program after
// program: each program's directory keeps what its last run left. After a
// session that fails, the next starts on a fresh page, so that one fault
// is told once.
export class Sessions {
  page = null;
  last = null;                // the program of the last session
  directories = new Map();    // each program's files, as its last run left them

  async open() {
    await this.page?.close();
    this.page = await newPage();
    await this.page.evaluateOnNewDocument(watchInputs);
    this.last = null;
    this.directories.clear();
  }

  // Whether NAME has run in this page.
  ran(name) {
    return this.directories.has(name);
  }

  // A session of NAME, as session() runs it. Gives what the page shows, and
  // the files its directory held when the first line was asked for: those
  // the last run left (STARTING, name to bytes, when it is the first) and
  // UPLOAD.
  async run(name, steps, { upload = [], starting = [], type } = {}) {
    if (!this.page) await this.open();
    const before = new Map([...(this.directories.get(name) ?? starting), ...upload]);
    const again = this.last === name;
    this.last = name;
    try {
      const shown = await session(this.page, name, steps, { upload, again, type });
      this.directories.set(name, shown.files);
      return { shown, before };
    } catch (error) {
      await this.open();
      throw error;
    }
  }

  close() {
    return this.page?.close();
  }
}

