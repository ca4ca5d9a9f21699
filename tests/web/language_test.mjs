// The page in the learner's language, and on a phone: the page's own words
// in English or in Chinese (chosen from the browser's languages, or by the
// control in the masthead, and remembered), the programs' output untouched
// in either; at a phone's size and with touch, a page that never scrolls
// sideways, a terminal that fits, and the input line under it that passes
// what is typed to the program; and no serious accessibility fault at
// either size, in either language, while a program runs or after it ended.
//
// How it is run: harness.mjs.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, assertEnded, assertNoSideways, axeViolations, describe, desktop, gbk, launch, newPage, pageErrors, phone,
  prefersChinese, programs, run, runNative, serious, shotDir, wait, waitFor, waitForState,
} from './harness.mjs';

let chinese;  // a browser whose preferred languages are Chinese

before(async () => {
  chinese = await launch(prefersChinese);
  fs.mkdirSync(shotDir, { recursive: true });
});

after(async () => {
  await chinese?.close();
});

function chinesePage(viewport = desktop) {
  return newPage(viewport, chinese);
}

const state = (page) => page.evaluate(() => document.documentElement.dataset.state);
const screen = (page) => page.$eval('.xterm-rows', (rows) => rows.innerText);

// Waits for program NAME (not the one before it, which may still be
// waiting when NAME's link has just been tapped) to ask for a line.
function asking(page, name) {
  return waitFor(page, `${name} to ask for a line`, (n) =>
    document.getElementById('program-name').textContent === n && document.documentElement.dataset.state === 'waiting',
  name);
}

// Waits for program NAME's run to end and its last line (in the page's
// language) to be drawn.
async function ended(page, name, lastLine) {
  await waitFor(page, `${name} to end`, (n) =>
    document.getElementById('program-name').textContent === n && document.documentElement.dataset.state === 'ended',
  name);
  await waitFor(page, `"${lastLine}" on the screen`, (text) =>
    document.querySelector('.xterm-rows').innerText.includes(text), lastLine);
}

// The words of the page a person reads first.
function words(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    heading: document.querySelector('h1').textContent,
    nav: document.querySelector('.nav-heading').textContent,
    navLabel: document.getElementById('programs-nav').getAttribute('aria-label'),
    name: document.getElementById('program-name').textContent,
    summary: document.getElementById('program-summary').textContent,
    again: document.getElementById('again').textContent,
    other: document.getElementById('to-programs').textContent,
    status: document.getElementById('status').textContent,
    files: document.getElementById('files-heading').textContent,
    pressed: [...document.querySelectorAll('[data-language]')]
      .filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.dataset.language),
  }));
}

const han = /\p{Script=Han}/u;

test('a browser that prefers Chinese gets the page in Chinese, never its English first, and a program\'s output as it is', async () => {
  const page = await chinesePage();
  // Each frame drawn, whether the heading showed its English.
  await page.evaluateOnNewDocument(() => {
    window.englishShown = false;
    const look = () => {
      const heading = document.querySelector('h1');
      if (heading && heading.textContent === 'Twenty-two console programs' &&
          getComputedStyle(heading.querySelector('[data-words]') ?? heading).visibility === 'visible') {
        window.englishShown = true;
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await page.goto(`${address}#divscan`, { timeout: wait });
  await asking(page, 'divscan');
  assert.equal(await page.evaluate(() => window.englishShown), false, 'the English heading was drawn first');
  assert.deepEqual(await words(page), {
    lang: 'zh-CN',
    title: 'divscan：浏览器里的控制台程序',
    heading: '二十二个控制台程序',
    nav: '程序',
    navLabel: '程序',
    name: 'divscan',
    summary: '用逐个试探的办法求两数的最小公倍数和最大公约数（这个程序说中文）',
    again: '再运行一次',
    other: '其他程序',
    status: 'divscan 正在运行。',
    files: '文件',
    pressed: ['zh'],
  });
  await page.click('#terminal');
  await page.keyboard.type('12 18');
  await page.keyboard.press('Enter');
  await ended(page, 'divscan', '[按回车键再运行一次]');
  const shown = await screen(page);
  assert.match(shown, /please input two numbers\n12 18\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n/);
  assert.match(shown, /\[divscan 已结束，退出状态为 0\]\n\[按回车键再运行一次\]/);
  assert.equal(await page.$eval('#status', (s) => s.textContent), 'divscan 已结束，退出状态为 0。');
  // The transcript is the program's bytes, the same as the Linux build's.
  const transcript = Buffer.from(await page.$eval('#transcript', async (a) =>
    [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())]));
  assert.ok(transcript.equals(runNative('divscan', '12 18\n', []).output), gbk.decode(transcript));
  await page.screenshot({ path: path.join(shotDir, 'language-zh-desktop.png') });

  // herobook leaves a file: its size and its Remove button in Chinese.
  await page.click('#programs a[data-name="herobook"]');
  await ended(page, 'herobook', '[按回车键再运行一次]');
  const row = await page.$eval('#files tbody tr', (tr) => ({
    size: tr.cells[1].textContent, remove: tr.cells[2].textContent,
    label: tr.cells[2].querySelector('button').getAttribute('aria-label'),
  }));
  assert.match(row.size, /^[\d,]+ 字节$/);
  assert.deepEqual([row.remove, row.label], ['删除', '删除 input.dat']);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('every program has a Chinese summary of its own, in the list and over the terminal', async () => {
  const page = await chinesePage();
  await page.goto(`${address}#chartab`, { timeout: wait });
  await waitFor(page, 'the list of programs', (n) => document.querySelectorAll('#programs a').length === n,
                programs.length);
  const summaries = await page.$$eval('#programs a', (links) =>
    links.map((a) => [a.dataset.name, a.querySelector('.what').textContent]));
  const english = new Map(programs.map((p) => [p.name, p.summary]));
  const missing = summaries.filter(([name, text]) => !han.test(text) || text === english.get(name))
    .map(([name]) => name);
  assert.deepEqual(missing, [], 'programs without a Chinese summary');
  assert.equal(await page.$eval('#program-summary', (p) => p.textContent),
               new Map(summaries).get('chartab'));
  await page.close();
});

test('the language control switches at once while a program runs, and the choice is kept on reload', async () => {
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await asking(page, 'divscan');
  const english = await words(page);
  assert.deepEqual([english.lang, english.heading, english.again, english.status, english.pressed],
                   ['en', 'Twenty-two console programs', 'Run again', 'divscan is running.', ['en']]);
  assert.equal(english.summary, 'least common multiple and greatest common divisor, by scanning (it speaks Chinese)');

  await page.click('button[data-language="zh"]');
  const switched = await words(page);
  assert.deepEqual([switched.lang, switched.heading, switched.again, switched.status, switched.pressed],
                   ['zh-CN', '二十二个控制台程序', '再运行一次', 'divscan 正在运行。', ['zh']]);
  assert.equal(await state(page), 'waiting', 'the program still waits for its line');
  await page.click('#terminal');
  await page.keyboard.type('12 18');
  await page.keyboard.press('Enter');
  await ended(page, 'divscan', '[按回车键再运行一次]');
  assert.match(await screen(page), /这两个数的最大公约数为6\n/);
  // The page's own lines of the run's end, written again in English once
  // the language is switched back, the program's output left as it was.
  await page.click('button[data-language="en"]');
  await waitFor(page, 'the end of the run in English', () =>
    document.querySelector('.xterm-rows').innerText.includes('[press Enter to run it again]'));
  const rewritten = await screen(page);
  assert.match(rewritten, /这两个数的最大公约数为6\n+\[divscan ended with exit status 0\]\n\[press Enter to run it again\]/);
  assert.doesNotMatch(rewritten, /按回车键/);
  await page.click('button[data-language="zh"]');

  await page.reload({ timeout: wait });
  await asking(page, 'divscan');
  assert.equal((await words(page)).heading, '二十二个控制台程序', 'Chinese, as chosen, after a reload');
  await page.click('button[data-language="en"]');
  await page.reload({ timeout: wait });
  await asking(page, 'divscan');
  const back = await words(page);
  assert.deepEqual([back.lang, back.heading, back.title], ['en', 'Twenty-two console programs',
                                                           'divscan: console programs in the browser']);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

// ---------------------------------------------------------------------------
// The phone.

// The input line's field and what it holds, and whether it has the focus.
const field = (page) => page.$eval('#input-line-text', (input) => ({
  value: input.value, focused: document.activeElement === input,
}));

// Taps the input line's field until it has the focus, as a person taps
// again when a tap lands while the page is still changing programs. Says
// what had the focus when no tap gave it.
async function tapField(page) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    await page.tap('#input-line-text');
    const focused = await page.waitForFunction(() => document.activeElement?.id === 'input-line-text',
      { timeout: 2000, polling: 50 }).then(() => true, () => false);
    if (focused) return;
  }
  const where = await page.evaluate(() => {
    const a = document.activeElement;
    return `${a?.tagName}#${a?.id}.${a?.className}`;
  });
  throw new Error(`five taps did not give the input line the focus; it is on ${where}`);
}

test('on a phone: nothing scrolls sideways, the terminal fits at a readable size, the list is a tap away', async () => {
  const page = await newPage(phone);
  await page.goto(`${address}#divscan`, { timeout: wait });
  await asking(page, 'divscan');
  await assertNoSideways(page, 'while divscan runs');

  const fit = await page.evaluate(() => {
    const box = document.getElementById('terminal');
    const style = getComputedStyle(box);
    const inner = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const rows = document.querySelector('.xterm-rows');
    // The width of one cell: a hundred characters in the terminal's font.
    const probe = document.createElement('span');
    const font = getComputedStyle(rows);
    probe.style.cssText = `font-family: ${font.fontFamily}; font-size: ${font.fontSize}; white-space: pre; position: absolute`;
    probe.textContent = 'W'.repeat(100);
    document.body.append(probe);
    const cell = probe.getBoundingClientRect().width / 100;
    probe.remove();
    const screenWidth = document.querySelector('.xterm-screen').getBoundingClientRect().width;
    return { fontSize: parseFloat(getComputedStyle(rows).fontSize), inner, cell, screenWidth,
             columns: Math.round(screenWidth / cell) };
  });
  assert.ok(fit.fontSize >= 13, `the terminal's font: ${fit.fontSize} px`);
  assert.ok(fit.screenWidth <= fit.inner + 0.5, `the terminal is wider than its box: ${JSON.stringify(fit)}`);
  // As many columns as fit beside the terminal's scroll bar (14 px).
  assert.ok(fit.inner - 14 - fit.screenWidth < fit.cell, `room for another column: ${JSON.stringify(fit)}`);
  assert.ok(fit.columns >= 40, `only ${fit.columns} columns`);

  // Other programs: one tap shows the list, the program's own link in focus.
  // The list's heading and divscan's link on the screen (and the link in
  // focus, when FOCUS).
  const listShown = (focus) => {
    const box = document.getElementById('programs-nav').getBoundingClientRect();
    const link = document.querySelector('#programs a[data-name="divscan"]');
    return box.top >= -1 && link.getBoundingClientRect().bottom <= window.innerHeight &&
      (!focus || document.activeElement === link);
  };
  assert.equal(await page.evaluate(listShown, false), false, 'the list is out of view at first');
  await page.tap('#to-programs');
  await waitFor(page, 'the list of programs in view, divscan\'s link in focus', listShown, true);
  // Once the page has stopped scrolling, a tap on another program runs it.
  await page.evaluate(() => new Promise((resolve) => {
    let last = -1;
    const still = setInterval(() => {
      if (window.scrollY === last) resolve(clearInterval(still));
      last = window.scrollY;
    }, 150);
  }));
  await assertNoSideways(page, 'with the list shown');
  await page.tap('#programs a[data-name="gcdpair"]');
  await asking(page, 'gcdpair');
  await page.close();
});

test('on a phone, the input line passes what is typed to the program; Ctrl-D ends the input', async () => {
  const page = await newPage(phone);
  await page.goto(`${address}#divscan`, { timeout: wait });
  await asking(page, 'divscan');
  assert.equal(await page.$eval('#input-line', (form) => form.hidden), false, 'the input line is shown');
  assert.equal(await page.$eval('#input-line label', (label) => label.textContent), 'Input line');

  // A tap on the terminal puts the focus in the input line.
  await page.evaluate(() => document.activeElement.blur());
  await page.tap('#terminal');
  assert.equal((await field(page)).focused, true, 'a tap on the terminal focuses the input line');
  await page.keyboard.type('12 18');
  await page.screenshot({ path: path.join(shotDir, 'phone-input.png') });
  await page.keyboard.press('Enter');
  await ended(page, 'divscan', '[press Enter to run it again]');
  assert.match(await screen(page), /please input two numbers\n12 18\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n/);
  assert.deepEqual(await field(page), { value: '', focused: true }, 'the field, emptied, keeps the focus');
  await assertNoSideways(page, 'after divscan ended');

  // Send with the field empty, once the program has ended: it runs again.
  await page.tap('#input-line button[type="submit"]');
  await asking(page, 'divscan');

  // Text an input method commits (the way a phone's keyboard gives
  // Chinese): wordsplit gets it in GBK, as typed into the terminal.
  await page.tap('#programs a[data-name="wordsplit"]');
  await asking(page, 'wordsplit');
  await tapField(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Input.imeSetComposition', { text: '你好', selectionStart: 2, selectionEnd: 2 });
  await cdp.send('Input.insertText', { text: '你好 世界' });
  await waitFor(page, 'the input line to hold the text', () =>
    document.getElementById('input-line-text').value === '你好 世界');
  await page.tap('#input-line button[type="submit"]');
  await ended(page, 'wordsplit', '[press Enter to run it again]');
  assert.match(await screen(page), /Please input a sentence:\n你好 世界\n你好\n世界\n/);

  // A character GBK has no bytes for is refused, and said so; the rest is
  // sent. Then Ctrl-D on an empty line ends intchain's input.
  await page.tap('#programs a[data-name="intchain"]');
  await asking(page, 'intchain');
  await tapField(page);
  await cdp.send('Input.insertText', { text: '1 2 😀3' });
  assert.equal((await field(page)).value, '1 2 3');
  assert.match(await page.$eval('.input-refused', (p) => p.textContent), /^Not typed: 😀\./);
  await page.keyboard.press('Enter');
  await waitFor(page, 'intchain to ask again', () => window.asks >= 2);
  await page.tap('#input-line .end-input');
  await ended(page, 'intchain', '[press Enter to run it again]');
  assert.match(await page.$eval('#status', (s) => s.textContent), /^intchain ended with exit status 0\.$/);
  assert.equal(await page.$eval('.input-refused', (p) => p.textContent), '', 'the refusal is gone once sent');

  // Typed on a keyboard joined to the phone, Ctrl-D in the field ends the
  // input too.
  const shown = await run(page, 'intchain', { lines: ['4 5'], again: true });
  assert.equal(shown.ctrlD, 1);
  assertEnded(shown, 'intchain');
  assert.match(shown.screen, /\n4 5\n/);
  await page.close();
});

test('on a desktop the input line stays hidden: the terminal takes the keys', async () => {
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await asking(page, 'divscan');
  assert.equal(await page.$eval('#input-line', (form) => form.hidden), true);
  await page.close();
});

test('the Chinese page at a phone\'s size (screenshot) fits the width and the input line speaks Chinese', async () => {
  const page = await chinesePage(phone);
  await page.goto(`${address}#nodechain`, { timeout: wait });
  await asking(page, 'nodechain');
  assert.equal(await page.$eval('#input-line label', (label) => label.textContent), '输入行');
  await assertNoSideways(page, 'the Chinese page');
  await page.screenshot({ path: path.join(shotDir, 'language-zh-phone.png') });
  await page.close();
});

// ---------------------------------------------------------------------------

test('no serious or critical accessibility fault, in either language at either size, running or ended', async () => {
  const found = [];
  for (const [lang, open] of [['English', newPage], ['Chinese', chinesePage]]) {
    for (const [size, viewport] of [['desktop', desktop], ['phone', phone]]) {
      const page = await open(viewport);
      await page.goto(`${address}#divscan`, { timeout: wait });
      await asking(page, 'divscan');
      const check = async (when) => {
        const faults = serious(await axeViolations(page));
        if (faults.length > 0) found.push(`${lang}, ${size}, ${when}:\n${describe(faults)}`);
      };
      await check('while divscan waits for its numbers');
      await page.click('#terminal');
      await page.keyboard.type('12 18');
      await page.keyboard.press('Enter');
      await waitForState(page, 'ended', 'divscan to end');
      await check('after divscan ended');
      await page.close();
    }
  }
  if (found.length > 0) assert.fail(`axe-core found serious faults:\n\n${found.join('\n\n')}`);
});
