// The web page in a real browser (headless Chromium). Each program is run
// through its link as a person runs it, its input typed on the keyboard line
// by line, and what the page then shows and hands out (the screen, the
// status line, the transcript, the files of the working directory) is
// checked, most of it against the Linux build of the same program run on
// the same input in a directory holding the same files.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  address, assertEnded, assertSameBytes, axeViolations, bytesOf, describe, desktop, filesToUpload, gbk,
  newPage, openProgram, pageErrors, phone, programs, run, runNative, scratchDir, shotDir, siteDir, siteFiles, wait, waitFor,
  waitForState, webDir,
} from './harness.mjs';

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

test('a Chinese program\'s terminal draws a Chinese character as wide as its two cells, in a font whose letters are half its width', async () => {
  const page = await newPage();
  await run(page, 'divscan', { lines: ['12 18'] });
  // The width of a cell, as the terminal measures it (its letters' width),
  // and of a Chinese character, in the terminal's font as this browser
  // resolves it.
  const [cell, chinese, family] = await page.evaluate(() => {
    const rows = document.querySelector('.xterm-rows');
    const style = getComputedStyle(rows);
    const context = document.createElement('canvas').getContext('2d');
    context.font = `${style.fontSize} ${style.fontFamily}`;
    return [context.measureText('W').width, context.measureText('这').width, style.fontFamily];
  });
  assert.ok(chinese >= 0.9 * 2 * cell, `a Chinese character ${chinese} px wide in two cells of ${cell} px (${family})`);
  await page.close();
});

test('on a phone, a program chosen from the list at the bottom brings its terminal into view', async () => {
  const page = await newPage(phone);
  await run(page, 'divscan', { lines: ['12 18'] });
  await page.$eval('#programs a[data-name="chartab"]', (a) => a.scrollIntoView());
  await openProgram(page, 'chartab');
  await new Promise((resolve) => setTimeout(resolve, 500));  // (the source view loads meanwhile)
  const [top, bottom, height] = await page.$eval('#terminal', (t) => [t.getBoundingClientRect().top, t.getBoundingClientRect().bottom, innerHeight]);
  assert.ok(top >= 0 && top < height / 2 && bottom > 0, `the terminal at ${top} to ${bottom} in a screen of ${height}`);
  await page.close();
});

test('on a phone, "Whole lines" shows chartab\'s 50 columns unwrapped, the terminal alone scrolled sideways', async () => {
  const page = await newPage(phone);
  const row = "         $         %         &         '         (";
  const wrapped = await run(page, 'chartab');
  assert.ok(!wrapped.screen.split('\n').includes(row), 'a line of 50 columns wraps in the phone\'s terminal');
  await page.click('#wide-lines');
  const whole = await run(page, 'chartab', { again: true });
  assert.ok(whole.screen.split('\n').includes(row), whole.screen);
  const [pageWidth, boxWidth, boxScroll] = await page.evaluate(() => [
    document.documentElement.scrollWidth, ...['clientWidth', 'scrollWidth'].map((k) => document.getElementById('console-box')[k])]);
  assert.ok(pageWidth <= 390 && boxScroll > boxWidth, `the page ${pageWidth} px wide, the terminal's box ${boxWidth} px holding ${boxScroll}`);
  await page.close();
});

test('divscan: two lines pasted at once are read in turn, the second kept until it is asked for', async () => {
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await waitForState(page, 'waiting', 'divscan to ask for its numbers');
  await page.click('#terminal');
  await page.evaluate(() => {
    const text = new DataTransfer();
    text.setData('text/plain', '12\r\n18\r\n');
    document.querySelector('.xterm-helper-textarea').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: text, bubbles: true, cancelable: true }));
  });
  await waitForState(page, 'ended', 'divscan to end');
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

test('a first visit asks for the list of programs, herobook\'s starting file, its script and its WebAssembly once, however often it runs', async () => {
  const page = await newPage();
  const asked = new Map();
  page.on('request', (request) => {
    const file = new URL(request.url()).pathname.slice(1);
    asked.set(file, (asked.get(file) ?? 0) + 1);
  });
  await run(page, 'herobook');
  for (let round = 0; round < 2; ++round) assertEnded(await run(page, 'herobook', { again: true }), 'herobook');
  const once = ['programs.json', 'files/herobook/input.dat', 'programs/herobook.js', 'programs/herobook.wasm'];
  assert.deepEqual(once.map((file) => [file, asked.get(file)]), once.map((file) => [file, 1]),
                   `asked for: ${JSON.stringify([...asked])}`);
  await page.close();
});

test('the program of the address shows its first output before the page\'s module has loaded, and the terminal takes it over', async () => {
  // A copy of the site whose module never finishes loading.
  const dir = path.join(scratchDir(), 'site');
  fs.cpSync(siteDir, dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'app.js'), 'await new Promise(() => {});\n');
  const { serve } = await import(pathToFileURL(path.join(webDir, 'build', 'serve.js')).href);
  const copy = await serve(dir, 0);
  try {
    const page = await newPage(phone);
    await page.goto(`http://127.0.0.1:${copy.address().port}/#divscan`, { timeout: wait });
    // (The prompt may come in more than one piece.)
    const early = await waitFor(page, 'divscan\'s prompt before the terminal', () =>
      document.querySelector('#terminal .console-early')?.textContent.includes('\n') &&
      document.querySelector('#terminal .console-early').textContent);
    assert.equal(early, 'please input two numbers\n');
    assert.equal(await page.$eval('#program-name', (h) => h.textContent), 'divscan');
    fs.mkdirSync(shotDir, { recursive: true });
    await page.screenshot({ path: path.join(shotDir, 'divscan-before-terminal-phone.png') });
    await page.close();
  } finally {
    copy.closeAllConnections();
    await new Promise((resolve) => copy.close(resolve));
  }
  // On the site itself the terminal draws the same, and nothing else is left.
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await waitForState(page, 'waiting', 'divscan to ask for its numbers');
  await waitFor(page, 'the terminal to draw the prompt', () =>
    document.querySelector('.xterm-rows')?.innerText.startsWith('please input two numbers'));
  assert.deepEqual(await page.evaluate(() => [
    document.querySelector('.console-early'), performance.getEntriesByName('divscan:first-output').length]), [null, 1]);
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

test('wordsplit: Backspace goes back as many columns as the terminal drew: none of a wide character is left', async () => {
  const page = await newPage();
  // ﹐ (U+FE50, a small form variant) and 你 are drawn two columns wide,
  // a and ° one; each is typed twice, one taken back, then x typed after it.
  const shown = await run(page, 'wordsplit', { lines: ['a﹐﹐\bx 你你\bx °°\bx'] });
  assert.match(shown.screen, /Please input a sentence:\na﹐x 你x °x\n/);
  assert.equal(gbk.decode(shown.transcript), 'Please input a sentence:\na﹐x\n你x\n°x\n');
  await page.close();
});

test('herobook: out of memory (memory=12 in the address, 12 MiB) it says so, as on Linux, and writes no output.dat; the table refuses so large a roster', async () => {
  const page = await newPage();
  await page.goto(`${address}#herobook?memory=12`, { timeout: wait });
  await waitForState(page, 'ended', 'herobook to end with the sample roster');
  // 400,000 heroes of 32 bytes: more nodes than 12 MiB can hold.
  const hero = Buffer.alloc(32);
  hero.write('Wu');
  hero.writeInt32LE(30, 24);
  hero.writeInt32LE(40, 28);
  const many = Buffer.concat(Array(400000).fill(hero));
  await (await page.$('#upload')).uploadFile(...filesToUpload([['input.dat', many]]));
  await waitFor(page, 'the uploaded input.dat', (size) =>
    document.querySelector('#files tbody tr .size')?.textContent === size, `${many.length.toLocaleString('en')} bytes`);
  assert.match(await page.$eval('#roster .roster-line', (line) => line.textContent), /more than 2,000 heroes/);
  const shown = await run(page, 'herobook', { again: true });
  assertEnded(shown, 'herobook');
  assertSameBytes(shown.transcript, Buffer.from('c4dab4e6b2bbd7e3a3acb3ccd0f2bde1caf8a1a30a', 'hex'), 'the transcript');
  // output.dat is still the one the sample's run wrote.
  const sample = runNative('herobook', '', siteFiles('herobook'));
  assertSameBytes(shown.files.get('output.dat'), sample.files.get('output.dat'), 'output.dat');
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
      const violations = await axeViolations(page);
      if (violations.length > 0) found.push(`${name} at the ${size} size:\n${describe(violations)}`);
      await page.close();
    }
  }
  if (found.length > 0) assert.fail(`axe-core found accessibility violations:\n\n${found.join('\n\n')}`);
});
