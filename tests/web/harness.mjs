// What the browser tests of the page share: the site served on a free
// loopback port, one headless Chromium, a page driven as a person drives it,
// and the Linux programs to compare with.
//
//   node NAME_test.mjs SITE_DIR HOST_DIR WEB_DIR SCREENSHOT_DIR
//
// SITE_DIR is the built site; HOST_DIR the native build, whose bin/ holds
// the Linux programs (herobook_here for herobook: it reads input.dat in its
// working directory, as the page's herobook does) and tools/ the roster
// tool; WEB_DIR holds the page's npm packages (puppeteer-core, axe-core) and
// serve.js. Screenshots are left in SCREENSHOT_DIR. Chromium is $CHROMIUM or
// /usr/bin/chromium; without it the test is skipped with exit status 77.

import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gbkEncode } from '../../web/shared/gbk.js';

export const [siteDir, hostDir, webDir, shotDir] = process.argv.slice(2);
if (!shotDir) {
  console.error(`usage: node ${path.basename(process.argv[1])} SITE_DIR HOST_DIR WEB_DIR SCREENSHOT_DIR`);
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromium)) {
  console.log(`skipped: no Chromium at ${chromium} (set CHROMIUM to the browser's executable)`);
  process.exit(77);
}
const require = createRequire(path.join(path.resolve(webDir), 'package.json'));
const puppeteer = require('puppeteer-core');
export const axeScript = require.resolve('axe-core/axe.min.js');
const { serve } = await import(pathToFileURL(path.join(path.resolve(webDir), 'build', 'serve.js')).href);

export const programs = JSON.parse(fs.readFileSync(path.join(siteDir, 'programs.json'), 'utf8'));
export const gbk = new TextDecoder('gbk');
export const wait = 30_000;  // the longest wait for the page, in milliseconds
export const desktop = { width: 1280, height: 800 };
export const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export let server;
export let browser;
export let address;
export let scratch;  // a temporary directory for files, native runs and the browser's profile

// A headless Chromium with a profile of its own; ARGS are further switches
// (--accept-lang=zh-CN,zh, say). The browser of the tests is started with
// none; a test that needs another starts it with this and closes it. Its
// languages are English, whatever the machine's, unless ARGS give others:
// the tests read the page's English words.
let profiles = 0;
const english = ['--lang=en-US', '--accept-lang=en-US,en'];
const switchOf = (arg) => arg.split('=')[0];
export function launch(args = []) {
  const given = new Set(args.map(switchOf));
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    timeout: wait,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${path.join(scratch, `profile-${++profiles}`)}`,
           ...english.filter((arg) => !given.has(switchOf(arg))), ...args],
  });
}

// The switches of a browser whose preferred languages are Chinese.
export const prefersChinese = ['--accept-lang=zh-CN,zh'];

// Stops serving the site, as a network that is gone does: what the page
// loads after this must come from what the browser kept.
export async function stopServer() {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'page-test-'));
  server = await serve(siteDir, 0);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
});

// Removes the scratch directory. A browser just closed may still be writing
// its profile: its helper processes end after it, seconds later on a busy
// machine, and a file they write while the directory is being removed
// stops the removal. It is tried again until it succeeds, for as long as
// the tests wait for the page; a directory left after that is said, and
// left to the system's temporary files.
async function removeScratch() {
  const until = Date.now() + wait;
  for (;;) {
    try {
      fs.rmSync(scratch, { recursive: true, force: true });
      return;
    } catch (error) {
      if (Date.now() > until) {
        console.warn(`page test: ${scratch} is left behind: ${error.message}`);
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  }
}

after(async () => {
  await browser?.close();
  if (server?.listening) await stopServer();
  if (scratch) await removeScratch();
});

// Whatever happens, the run ends: a browser that stops answering is killed.
setTimeout(() => {
  console.error('page test: still running after 12 minutes; stopping the browser');
  browser?.process()?.kill('SIGKILL');
  process.exit(1);
}, 12 * 60_000).unref();

// ---------------------------------------------------------------------------
// The page, driven as a person drives it.

// Counts, in the page, the runs started (the state turned to 'loading') and
// the times the running program has asked for a line (turned to 'waiting');
// a new run starts the second count again. Every change of the state is a
// mutation record, so none is missed however fast the states follow each
// other.
export function countAsks() {
  window.runs = 0;
  window.asks = 0;
  new MutationObserver((records) => {
    records.forEach((record, k) => {
      const state = k + 1 < records.length ? records[k + 1].oldValue : document.documentElement.dataset.state;
      if (state === 'loading') {
        window.runs += 1;
        window.asks = 0;
      } else if (state === 'waiting') {
        window.asks += 1;
      }
    });
  }).observe(document, { subtree: true, attributes: true, attributeOldValue: true, attributeFilter: ['data-state'] });
}

export const pageErrors = new Map();

// A new page of the tests' browser, or of FROM (a browser of launch()), at
// VIEWPORT; errors in it are kept in pageErrors.
export async function newPage(viewport = desktop, from = browser) {
  const page = await from.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(countAsks);
  const errors = [];
  pageErrors.set(page, errors);
  page.on('pageerror', (error) => errors.push(error.message));
  return page;
}

// Waits until PREDICATE(ARG) is true in the page and gives its value; on a
// timeout, says what was awaited and what the page showed.
export async function waitFor(page, what, predicate, arg) {
  try {
    const handle = await page.waitForFunction(predicate, { timeout: wait, polling: 50 }, arg);
    return await handle.jsonValue();
  } catch (error) {
    const seen = await page.evaluate(() => ({
      state: document.documentElement.dataset.state,
      status: document.getElementById('status')?.textContent,
      screen: document.querySelector('.xterm-rows')?.innerText,
    })).catch(() => ({}));
    throw new Error(`waiting for ${what}: ${error.message}\n` +
                    `state ${seen.state}, status "${seen.status}", screen:\n${seen.screen}`);
  }
}

// Waits until the page's state (data-state) is STATE: 'waiting' while the
// program asks for a line, 'ended' once it has ended; WHAT names it.
export function waitForState(page, state, what) {
  return waitFor(page, what, (s) => document.documentElement.dataset.state === s, state);
}

// Types a line and Enter; "\b" in LINE is the Backspace key.
export async function typeLine(page, line) {
  for (const [i, part] of line.split('\b').entries()) {
    if (i > 0) await page.keyboard.press('Backspace');
    await page.keyboard.type(part);
  }
  await page.keyboard.press('Enter');
}

export async function ctrlD(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('d');
  await page.keyboard.up('Control');
}

// The program's state once it asks for line NUMBER (counting from 1) or
// has ended.
export function askedOrEnded(page, name, number) {
  return waitFor(page, `${name} to ask for line ${number} or end`, (n) => {
    const state = document.documentElement.dataset.state;
    if (state === 'ended' || state === 'failed') return state;
    return state === 'waiting' && window.asks >= n ? state : false;
  }, number);
}

// Opens program NAME in PAGE: its link (the address, on a fresh page; the
// link in the list of programs otherwise, or the Run again button when
// AGAIN); resolves once the run has started and asks for a line or ended.
export async function openProgram(page, name, again = false) {
  let runs = 0;
  if (page.url() === 'about:blank') {
    await page.goto(`${address}#${name}`, { timeout: wait });
  } else {
    runs = await page.evaluate(() => window.runs);
    await page.click(again ? '#again' : `#programs a[data-name="${name}"]`);
  }
  await waitFor(page, `${name} to start`, ([n, before]) =>
    window.runs > before && document.getElementById('program-name').textContent === n &&
      ['waiting', 'ended', 'failed'].includes(document.documentElement.dataset.state), [name, runs]);
}

// Runs program NAME in PAGE: opens its link (the address, on a fresh page;
// the link in the list of programs otherwise, or the Run again button when
// AGAIN), uploads the files at the paths UPLOAD once the program runs, types
// LINES one by one as the program asks for them, and ends the input with
// Ctrl-D while it asks for more. Gives what the page shows when the run has
// ended, and how many times Ctrl-D was pressed (ctrlD).
export async function run(page, name, { lines = [], upload = [], again = false } = {}) {
  await openProgram(page, name, again);
  if (upload.length > 0) {
    const input = await page.$('#upload');
    await input.uploadFile(...upload);
    await waitFor(page, `the files table to list ${upload.join(', ')}`, (names) =>
      names.every((n) => [...document.querySelectorAll('#files tbody a')].some((a) => a.download === n)),
    upload.map((file) => path.basename(file)));
  }
  await page.click('#terminal');
  let state;
  for (const [i, line] of lines.entries()) {
    state = await askedOrEnded(page, name, i + 1);
    if (state !== 'waiting') break;  // Enter would start it again
    await typeLine(page, line);
  }
  let ends = 0;
  while (state !== 'ended' && state !== 'failed') {
    state = await askedOrEnded(page, name, lines.length + ends + 1);
    if (state === 'waiting') {
      assert.ok(ends < 3, `${name} still asks for input after ${ends} times Ctrl-D`);
      await ctrlD(page);
      ++ends;
    }
  }
  // The terminal draws what it is given a moment later: the line the page
  // writes when the run ends comes last, so once it shows, all is drawn.
  if (state === 'ended') {
    await waitFor(page, `the end of ${name}'s run on the screen`, (n) =>
      document.querySelector('.xterm-rows').innerText.includes(`[${n} ended`), name);
  }
  const shown = await page.evaluate(async () => {
    const bytes = async (href) => [...new Uint8Array(await (await fetch(href)).arrayBuffer())];
    const transcript = document.getElementById('transcript');
    const files = [];
    for (const row of document.querySelectorAll('#files tbody tr')) {
      const link = row.cells[0].querySelector('a');
      files.push({ name: link.download, text: link.textContent, size: row.cells[1].textContent,
                   bytes: await bytes(link.href) });
    }
    return {
      state: document.documentElement.dataset.state,
      exitStatus: document.documentElement.dataset.exitStatus,
      status: document.getElementById('status').textContent,
      screen: document.querySelector('.xterm-rows').innerText,
      transcriptName: transcript.download,
      transcriptShown: !transcript.hidden,
      transcript: await bytes(transcript.href),
      files,
    };
  });
  assert.deepEqual(pageErrors.get(page), [], `errors in the page while ${name} ran`);
  shown.ctrlD = ends;
  shown.transcript = Buffer.from(shown.transcript);
  shown.files = new Map(shown.files.map((file) => {
    assert.equal(file.text, file.name, 'a file\'s link shows its name');
    assert.equal(file.size, `${file.bytes.length.toLocaleString('en')} bytes`, `the size of ${file.name}`);
    return [file.name, Buffer.from(file.bytes)];
  }));
  return shown;
}

// The exit status, as the status line and the page's state give it.
export function assertEnded(shown, name, status = '0') {
  assert.equal(shown.state, 'ended');
  assert.equal(shown.status, `${name} ended with exit status ${status}.`);
  assert.equal(shown.exitStatus, status);
}

// Compares bytes, showing a difference as GBK text first, which reads best.
export function assertSameBytes(actual, expected, what) {
  assert.equal(gbk.decode(actual), gbk.decode(expected), what);
  assert.ok(actual.equals(expected), `${what}: the same text, but not the same bytes`);
}

// ---------------------------------------------------------------------------
// The Linux programs.

let scratchCount = 0;

export function scratchDir() {
  const dir = path.join(scratch, `run-${++scratchCount}`);
  fs.mkdirSync(dir);
  return dir;
}

// Runs COMMAND (a program and its arguments) in a fresh directory holding
// FILES (name to bytes) with INPUT on standard input; gives what it printed
// (standard output and standard error as they came, as the page's
// transcript holds them), its exit status and the files of the directory
// afterwards. File names are written to the directory and read from it as
// ENCODING: 'gbk' for the Linux programs, which name files by the GBK bytes
// they read, 'utf8' for the node builds, whose file system takes the bytes
// as GBK text and names the file by that text.
export function runIn(command, input, files, encoding) {
  const nameBytes = (name) => Buffer.from(encoding === 'gbk' ? gbkEncode(name) : Buffer.from(name));
  const nameOf = (bytes) => (encoding === 'gbk' ? gbk.decode(bytes) : bytes.toString());
  const dir = scratchDir();
  const work = path.join(dir, 'work');
  fs.mkdirSync(work);
  const inWork = (name) => Buffer.concat([Buffer.from(`${work}/`), name]);
  for (const [file, bytes] of files) fs.writeFileSync(inWork(nameBytes(file)), bytes);
  const printed = path.join(dir, 'printed');
  const fd = fs.openSync(printed, 'w');
  const result = spawnSync(command[0], command.slice(1), { cwd: work, input, stdio: ['pipe', fd, fd], timeout: wait });
  fs.closeSync(fd);
  if (result.error) throw result.error;
  const after = new Map(fs.readdirSync(work, { encoding: 'buffer' })
    .map((name) => [nameOf(name), fs.readFileSync(inWork(name))]));
  return { output: fs.readFileSync(printed), status: result.status, files: after };
}

// The Linux program NAME (herobook_here for herobook: it reads input.dat in
// its working directory, as the page's herobook does), run as runIn runs it.
export function runNative(name, input, files) {
  return runIn([path.join(hostDir, 'bin', name === 'herobook' ? 'herobook_here' : name)], input, files, 'gbk');
}

// Writes FILES (name to bytes) to a fresh directory, for uploading; gives
// their paths.
export function filesToUpload(files) {
  const dir = scratchDir();
  return [...files].map(([file, bytes]) => {
    fs.writeFileSync(path.join(dir, file), bytes);
    return path.join(dir, file);
  });
}

// The files a program's directory starts with on the page (herobook's
// input.dat), as the site serves them.
export function siteFiles(name) {
  const program = programs.find((p) => p.name === name);
  return (program?.files ?? []).map((file) => [file, fs.readFileSync(path.join(siteDir, 'files', name, file))]);
}

export const bytesOf = (lines) => Buffer.from(lines.map((line) => `${line}\n`).join(''));


// What scrolls sideways, if anything: the widths of the page and of the
// window, and the elements wider than the window.
function sideways(page) {
  return page.evaluate(() => {
    const width = window.innerWidth;
    const wide = [...document.querySelectorAll('body *')]
      .filter((e) => e.getBoundingClientRect().right > width + 0.5 && e.getClientRects().length > 0)
      .map((e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''}.${e.className}`);
    return { scrollWidth: document.documentElement.scrollWidth, width, wide: wide.slice(0, 5) };
  });
}

export async function assertNoSideways(page, when) {
  const seen = await sideways(page);
  assert.ok(seen.scrollWidth <= seen.width, `${when}: the page scrolls sideways: ${JSON.stringify(seen)}`);
}

// axe-core's violations in PAGE, within CONTEXT (a selector; the whole page
// by default). axe is added to the page when it is not there yet.
export async function axeViolations(page, context = null) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: axeScript });
  return page.evaluate(async (within) => (await window.axe.run(within ?? document)).violations, context);
}

// Those of VIOLATIONS that are serious or critical.
export const serious = (violations) => violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');

// axe-core's findings, one to a paragraph: the rule, what it asks for and
// each element that fails it, with why.
export function describe(violations) {
  return violations.map((v) =>
    `${v.id} (${v.impact}): ${v.help}\n  ${v.helpUrl}\n` +
    v.nodes.map((n) => `  - ${n.target.join(' ')}\n    ${n.html.slice(0, 200)}\n    ` +
                       n.failureSummary.replace(/\n/g, '\n    ')).join('\n')).join('\n\n');
}
