// The web page in a real browser (headless Chromium). Each program is run
// through its link as a person runs it, its input typed on the keyboard line
// by line, and what the page then shows and hands out (the screen, the
// status line, the transcript, the files of the working directory) is
// checked, most of it against the Linux build of the same program run on
// the same input in a directory holding the same files.
//
//   node page_test.mjs SITE_DIR HOST_DIR WEB_DIR SCREENSHOT_DIR
//
// SITE_DIR is the built site; HOST_DIR the native build, whose bin/ holds
// the Linux programs (herobook_here for herobook: it reads input.dat in its
// working directory, as the page's herobook does); WEB_DIR holds the page's
// npm packages (puppeteer-core, axe-core) and serve.js. Screenshots of the
// page at a desktop and a phone size are left in SCREENSHOT_DIR. Chromium
// is $CHROMIUM or /usr/bin/chromium; without it the test is skipped with
// exit status 77.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [siteDir, hostDir, webDir, shotDir] = process.argv.slice(2);
if (!shotDir) {
  console.error('usage: node page_test.mjs SITE_DIR HOST_DIR WEB_DIR SCREENSHOT_DIR');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromium)) {
  console.log(`skipped: no Chromium at ${chromium} (set CHROMIUM to the browser's executable)`);
  process.exit(77);
}
const require = createRequire(path.join(path.resolve(webDir), 'package.json'));
const puppeteer = require('puppeteer-core');
const axeScript = require.resolve('axe-core/axe.min.js');
const { serve } = await import(pathToFileURL(path.join(path.resolve(webDir), 'serve.js')).href);

const programs = JSON.parse(fs.readFileSync(path.join(siteDir, 'programs.json'), 'utf8'));
const gbk = new TextDecoder('gbk');
const wait = 30_000;  // the longest wait for the page, in milliseconds
const desktop = { width: 1280, height: 800 };
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

let server;
let browser;
let address;
let scratch;  // a temporary directory for files, native runs and the browser's profile

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'page-test-'));
  server = await serve(siteDir, 0);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    timeout: wait,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${path.join(scratch, 'profile')}`],
  });
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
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
function countAsks() {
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

const pageErrors = new Map();

async function newPage(viewport = desktop) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(countAsks);
  const errors = [];
  pageErrors.set(page, errors);
  page.on('pageerror', (error) => errors.push(error.message));
  return page;
}

// Waits until PREDICATE(ARG) is true in the page and gives its value; on a
// timeout, says what was awaited and what the page showed.
async function waitFor(page, what, predicate, arg) {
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

// Types a line and Enter; "\b" in LINE is the Backspace key.
async function typeLine(page, line) {
  for (const [i, part] of line.split('\b').entries()) {
    if (i > 0) await page.keyboard.press('Backspace');
    await page.keyboard.type(part);
  }
  await page.keyboard.press('Enter');
}

async function ctrlD(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('d');
  await page.keyboard.up('Control');
}

// The program's state once it asks for line NUMBER (counting from 1) or
// has ended.
function askedOrEnded(page, name, number) {
  return waitFor(page, `${name} to ask for line ${number} or end`, (n) => {
    const state = document.documentElement.dataset.state;
    if (state === 'ended' || state === 'failed') return state;
    return state === 'waiting' && window.asks >= n ? state : false;
  }, number);
}

// Runs program NAME in PAGE: opens its link (the address, on a fresh page;
// the link in the list of programs otherwise, or the Run again button when
// AGAIN), uploads the files at the paths UPLOAD once the program runs, types
// LINES one by one as the program asks for them, and ends the input with
// Ctrl-D while it asks for more. Gives what the page shows when the run has
// ended, and how many times Ctrl-D was pressed (ctrlD).
async function run(page, name, { lines = [], upload = [], again = false } = {}) {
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
function assertEnded(shown, name, status = '0') {
  assert.equal(shown.state, 'ended');
  assert.equal(shown.status, `${name} ended with exit status ${status}.`);
  assert.equal(shown.exitStatus, status);
}

// Compares bytes, showing a difference as GBK text first, which reads best.
function assertSameBytes(actual, expected, what) {
  assert.equal(gbk.decode(actual), gbk.decode(expected), what);
  assert.ok(actual.equals(expected), `${what}: the same text, but not the same bytes`);
}

// ---------------------------------------------------------------------------
// The Linux programs.

let scratchCount = 0;

function scratchDir() {
  const dir = path.join(scratch, `run-${++scratchCount}`);
  fs.mkdirSync(dir);
  return dir;
}

// Runs the Linux build of NAME in a fresh directory holding FILES (name to
// bytes) with INPUT on standard input; gives what it printed, standard
// output and standard error as they came (as the page's transcript holds
// them), its exit status and the files of the directory afterwards.
function runNative(name, input, files) {
  const dir = scratchDir();
  const work = path.join(dir, 'work');
  fs.mkdirSync(work);
  for (const [file, bytes] of files) fs.writeFileSync(path.join(work, file), bytes);
  const printed = path.join(dir, 'printed');
  const fd = fs.openSync(printed, 'w');
  const program = path.join(hostDir, 'bin', name === 'herobook' ? 'herobook_here' : name);
  const result = spawnSync(program, [], { cwd: work, input, stdio: ['pipe', fd, fd], timeout: wait });
  fs.closeSync(fd);
  if (result.error) throw result.error;
  const after = new Map(fs.readdirSync(work).map((file) => [file, fs.readFileSync(path.join(work, file))]));
  return { output: fs.readFileSync(printed), status: result.status, files: after };
}

// Writes FILES (name to bytes) to a fresh directory, for uploading; gives
// their paths.
function filesToUpload(files) {
  const dir = scratchDir();
  return [...files].map(([file, bytes]) => {
    fs.writeFileSync(path.join(dir, file), bytes);
    return path.join(dir, file);
  });
}

// The files a program's directory starts with on the page (herobook's
// input.dat), as the site serves them.
function siteFiles(name) {
  const program = programs.find((p) => p.name === name);
  return (program?.files ?? []).map((file) => [file, fs.readFileSync(path.join(siteDir, 'files', name, file))]);
}

const bytesOf = (lines) => Buffer.from(lines.map((line) => `${line}\n`).join(''));

// ---------------------------------------------------------------------------
// Each program's session: the README's (its Manual section), the lines
// typed and the files uploaded before the first line.
const sessions = {
  herobook: {},
  nodechain: { lines: ['90 80 70 -9999', '80', '70 95'] },
  intchain: { lines: ['1 2 3 4 5 6 7 8 9 10 11 12 -9999'] },
  numkeep: { lines: ['1 2 3 4 5 -6 1000000000 -9999', 'nums'] },
  copier: { lines: ['poem.txt', 'copy.txt'], upload: { 'poem.txt': 'Roses are red,\nviolets are blue.\n' } },
  joiner: { lines: ['a.txt', 'b.txt', 'both.txt'], upload: { 'a.txt': 'first file\n', 'b.txt': 'second file\n' } },
  randsort: { lines: ['12'], random: 'descending' },
  tensort: { random: 'ascending' },
  distinct: {},
  primetab: {},
  triangle: {},
  binform: { lines: ['6'] },
  wordsplit: { lines: ['I am a student, and you are a teacher.'] },
  subsetchk: { lines: ['abcdefg', 'cde'] },
  strcut: { lines: ['abcdefgh', '3', '2'] },
  divscan: { lines: ['50000 50000'] },
  gcdpair: { lines: ['12 18'] },
  quadroot: { lines: ['1 -3 2'] },
  digitflip: { lines: ['1005'] },
  repsum: { lines: ['10 3', '9 10'] },
  fowls: {},
  chartab: {},
};

// randsort and tensort draw numbers seeded by the clock, and the WebAssembly
// C library's generator is not glibc's, so the page and the Linux program
// never print the same numbers. Their output is compared as a layout: every
// number in a field of five (a number and the blanks after it) becomes "#"
// and four blanks. The drawn numbers must also come out sorted: randsort
// prints its list twice, drawn and then sorted largest first; tensort prints
// its ten sorted smallest first.
function layout(text) {
  return text.replace(/\d+ +/g, (field) => (field.length === 5 ? '#    ' : field));
}

function assertSortedDraw(text, order) {
  const numbers = (part) => (part.match(/^(?:\d+ +)+$/gm) ?? []).join(' ').trim().split(/ +/).map(Number);
  const [drawn, sorted] = order === 'descending'
    ? text.split(/^The sorted.*$/m).map(numbers)
    : [numbers(text), numbers(text)];
  const expected = [...drawn].sort((a, b) => (order === 'descending' ? b - a : a - b));
  assert.deepEqual(sorted, expected, `the numbers sorted ${order}`);
  assert.ok(drawn.length === (order === 'descending' ? 12 : 10), `the count of numbers in:\n${text}`);
}

// ---------------------------------------------------------------------------

test('divscan: the two numbers typed give both results in Chinese on the screen, and exit status 0', async () => {
  const page = await newPage();
  const shown = await run(page, 'divscan', { lines: ['12 18'] });
  assert.match(shown.screen,
    /please input two numbers\n12 18\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n/);
  assertEnded(shown, 'divscan');
  assert.equal(shown.transcriptName, 'divscan-output.txt');
  assert.ok(shown.transcriptShown, 'the transcript link is shown');
  await page.close();
});

test('divscan: two lines pasted at once are read in turn, the second kept until it is asked for', async () => {
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await waitFor(page, 'divscan to ask for its numbers', () => document.documentElement.dataset.state === 'waiting');
  await page.click('#terminal');
  await page.evaluate(() => {
    const text = new DataTransfer();
    text.setData('text/plain', '12\r\n18\r\n');
    document.querySelector('.xterm-helper-textarea').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: text, bubbles: true, cancelable: true }));
  });
  await waitFor(page, 'divscan to end', () => document.documentElement.dataset.state === 'ended');
  await waitFor(page, 'the end of the run on the screen', () =>
    document.querySelector('.xterm-rows').innerText.includes('[divscan ended'));
  const screen = await page.$eval('.xterm-rows', (rows) => rows.innerText);
  assert.match(screen, /please input two numbers\n12\n18\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n/);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('herobook: the roster on the screen, output.dat in the files table as the Linux build writes it', async () => {
  const page = await newPage();
  const shown = await run(page, 'herobook');
  assert.match(shown.screen, /删除后的结果是：\n赵无痕 +男 +50 +98\n欧阳远山 +男 +80 +90\n/);
  assertEnded(shown, 'herobook');
  const native = runNative('herobook', '', siteFiles('herobook'));
  assert.deepEqual([...shown.files.keys()], ['input.dat', 'output.dat']);
  assertSameBytes(shown.files.get('output.dat'), native.files.get('output.dat'), 'output.dat');
  await page.close();
});

test('wordsplit: Chinese words typed come back one to a line; Backspace takes back a whole Chinese character', async () => {
  const page = await newPage();
  // 字 is typed after the words and taken back: the program must not get it.
  const shown = await run(page, 'wordsplit', { lines: ['你好 世界字\b'] });
  assert.match(shown.screen, /Please input a sentence:\n你好 世界\n你好\n世界\n/);
  assert.equal(gbk.decode(shown.transcript), 'Please input a sentence:\n你好\n世界\n');
  // What the program read: the words in GBK bytes, then the line break.
  const typed = Buffer.from('c4e3bac320cac0bde70a', 'hex');
  assert.equal(gbk.decode(typed), '你好 世界\n');
  assertSameBytes(shown.transcript, runNative('wordsplit', typed, []).output, 'the transcript');
  await page.close();
});

test('intchain: Ctrl-D on an empty line ends the input, as the end of a file does', async () => {
  const page = await newPage();
  const shown = await run(page, 'intchain', { lines: ['1 2 3'] });
  assert.equal(shown.ctrlD, 1);
  assertEnded(shown, 'intchain');
  assertSameBytes(shown.transcript, runNative('intchain', '1 2 3\n', []).output, 'the transcript');
  await page.close();
});

test('copier: an uploaded file is copied byte for byte, ended by #, as the Linux copier copies it', async () => {
  // CR LF, a lone CR, UTF-8 text (not GBK), 0x00, 0x1A, 0xFF and no line
  // break at the end: every byte must come through as it is.
  const notes = Buffer.concat([
    Buffer.from('第一行 first line\r\nsecond\tline\rthird\n'),
    Buffer.from([0x00, 0x1a, 0xff, 0x80]),
    Buffer.from('\r\nlast line, no line break'),
  ]);
  const page = await newPage();
  const lines = ['notes.txt', 'copy.txt'];
  const shown = await run(page, 'copier', { lines, upload: filesToUpload([['notes.txt', notes]]) });
  assertEnded(shown, 'copier');
  assert.deepEqual([...shown.files.keys()], ['copy.txt', 'notes.txt']);
  assert.ok(shown.files.get('notes.txt').equals(notes), 'the uploaded file is unchanged');
  assert.ok(shown.files.get('copy.txt').equals(Buffer.concat([notes, Buffer.from('#')])),
            'the copy is the file and #');
  const native = runNative('copier', bytesOf(lines), [['notes.txt', notes]]);
  assert.ok(shown.files.get('copy.txt').equals(native.files.get('copy.txt')), 'the Linux copier\'s copy');
  assertSameBytes(shown.transcript, native.output, 'the transcript');

  // Run again: a fresh run, whose directory still holds both files.
  const again = await run(page, 'copier', { lines: ['copy.txt', 'again.txt'], again: true });
  assertEnded(again, 'copier');
  assert.deepEqual([...again.files.keys()], ['again.txt', 'copy.txt', 'notes.txt']);
  assert.ok(again.files.get('again.txt').equals(Buffer.concat([notes, Buffer.from('##')])),
            'the copy of the copy is the file and ##');
  await page.close();
});

test('copier: a file name typed in Chinese names the file uploaded, or listed, under that name', async () => {
  const poem = Buffer.from('床前明月光\n');
  const page = await newPage();
  const shown = await run(page, 'copier', { lines: ['诗.txt', '抄本.txt'], upload: filesToUpload([['诗.txt', poem]]) });
  assertEnded(shown, 'copier');
  assert.deepEqual([...shown.files.keys()], ['抄本.txt', '诗.txt']);
  assert.ok(shown.files.get('抄本.txt').equals(Buffer.concat([poem, Buffer.from('#')])), 'the copy is the file and #');
  await page.close();
});

test('every program, opened from its link and typed at, prints what its Linux build prints', async (t) => {
  assert.deepEqual(programs.map((p) => p.name).sort(), Object.keys(sessions).sort(),
                   'a session for every program of the page');
  const page = await newPage();
  await page.goto(address, { timeout: wait });
  for (const { name } of programs) {
    await t.test(name, async () => {
      const { lines = [], upload = {}, random } = sessions[name];
      const uploads = Object.entries(upload).map(([file, text]) => [file, Buffer.from(text)]);
      const shown = await run(page, name, { lines, upload: filesToUpload(uploads) });
      assertEnded(shown, name);
      assert.equal(shown.transcriptName, `${name}-output.txt`);
      const native = runNative(name, bytesOf(lines), [...siteFiles(name), ...uploads]);
      assert.equal(native.status, 0, `the Linux ${name}'s exit status`);
      if (random) {
        assert.equal(layout(gbk.decode(shown.transcript)), layout(gbk.decode(native.output)));
        assertSortedDraw(gbk.decode(shown.transcript), random);
      } else {
        assertSameBytes(shown.transcript, native.output, 'the transcript');
      }
      assert.deepEqual([...shown.files.keys()], [...native.files.keys()].sort(), 'the files');
      for (const [file, bytes] of native.files) assertSameBytes(shown.files.get(file), bytes, file);
    });
  }
  await page.close();
});

// axe-core's findings, one to a paragraph: the rule, what it asks for and
// each element that fails it, with why.
function describe(violations) {
  return violations.map((v) =>
    `${v.id} (${v.impact}): ${v.help}\n  ${v.helpUrl}\n` +
    v.nodes.map((n) => `  - ${n.target.join(' ')}\n    ${n.html.slice(0, 200)}\n    ` +
                       n.failureSummary.replace(/\n/g, '\n    ')).join('\n')).join('\n\n');
}

test('at a desktop and a phone size, the page after a run has no accessibility violations (screenshots kept)', async () => {
  fs.mkdirSync(shotDir, { recursive: true });
  const found = [];
  for (const [size, viewport] of [['desktop', desktop], ['phone', phone]]) {
    for (const [name, lines] of [['divscan', ['12 18']], ['herobook', []]]) {
      const page = await newPage(viewport);
      assertEnded(await run(page, name, { lines }), name);
      // What a person sees on opening the link, and the whole page (taken
      // apart: a full-page capture may lay the page out again while it
      // takes it).
      await page.screenshot({ path: path.join(shotDir, `${name}-${size}.png`) });
      await page.screenshot({ path: path.join(shotDir, `${name}-${size}-full.png`), fullPage: true });
      await page.addScriptTag({ path: axeScript });
      const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
      if (violations.length > 0) found.push(`${name} at the ${size} size:\n${describe(violations)}`);
      await page.close();
    }
  }
  if (found.length > 0) assert.fail(`axe-core found accessibility violations:\n\n${found.join('\n\n')}`);
});
