// Each program's source under its run: the files it is compiled from, shown
// as written in the repository, coloured as C++ and numbered; the section
// folds away for every program; it comes under the terminal, beside it on
// a wide screen, and nothing scrolls sideways.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, axeViolations, describe, desktop, launch, newPage, pageErrors, phone, prefersChinese, serious, shotDir, waitFor,
  webDir,
} from './harness.mjs';

const top = path.dirname(path.resolve(webDir));
const directories = new Map(fs.readFileSync(path.join(top, 'programs'), 'utf8').split('\n')
  .filter((line) => /^[a-z]/.test(line)).map((line) => line.split(/ +/).slice(0, 2)));

// The C++ files of program NAME's directory, main.cpp first.
function repositoryFiles(name) {
  const dir = path.join(top, directories.get(name));
  const names = fs.readdirSync(dir).filter((file) => /\.(cpp|hpp|h)$/.test(file)).sort();
  return ['main.cpp', ...names.filter((file) => file !== 'main.cpp')]
    .map((file) => ({ file, text: fs.readFileSync(path.join(dir, file), 'utf8') }));
}

async function open(page, name) {
  if (page.url() === 'about:blank') await page.goto(`${address}#${name}`);
  else await page.click(`#programs a[data-name="${name}"]`);
  await waitFor(page, `the source of ${name}`, (n) =>
    document.querySelector('.source-intro')?.textContent.includes(n) &&
    document.querySelector('#source-panel code .line') !== null, name);
}

// What the selected file's panel shows: the tab's name, the code's text,
// what selecting all of the code and copying it gives, the line numbers,
// the highlighter's classes, and the panel's label.
function shownFile(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('source-panel');
    const code = panel.querySelector('code');
    const selection = getSelection();
    selection.removeAllRanges();
    const range = document.createRange();
    range.selectNodeContents(code);
    selection.addRange(range);
    const copied = selection.toString();
    selection.removeAllRanges();
    return {
      tab: document.querySelector('#source [role="tab"][aria-selected="true"]').textContent,
      file: panel.dataset.file,
      text: code.textContent,
      copied,
      numbers: [...code.querySelectorAll('.line')].map((line) => line.dataset.line),
      gutter: getComputedStyle(code.querySelector('.line:last-child'), '::before').content,
      classes: [...new Set([...code.querySelectorAll('[class^="hljs-"]')].map((e) => e.className))],
      label: panel.getAttribute('aria-label'),
    };
  });
}

test('every file of a program is shown as written, coloured and numbered', async () => {
  const page = await newPage(desktop);
  // divscan: Chinese literals; herobook and nodechain: several files.
  for (const name of ['divscan', 'herobook', 'nodechain']) {
    await open(page, name);
    const expected = repositoryFiles(name);
    const tabs = await page.$$eval('#source [role="tab"]', (all) => all.map((tab) => tab.textContent));
    assert.deepEqual(tabs, expected.map(({ file }) => file), `${name}'s files, main.cpp first`);
    for (const [k, { file, text }] of expected.entries()) {
      if (k > 0) {
        // The next file: by the arrow key from the tab before, or by a click.
        if (k % 2 === 1) await page.keyboard.press('ArrowRight');
        else await page.click(`#source-tab-${k}`);
      } else {
        await page.focus('#source-tab-0');
      }
      const shown = await shownFile(page);
      assert.equal(shown.tab, file);
      assert.equal(shown.file, file);
      assert.equal(shown.text, text, `${name}/${file} as written`);
      // (Chromium leaves the last line break out of a selection's text.)
      assert.equal(shown.copied, text.replace(/\n$/, ''), `${name}/${file} copied without its line numbers`);
      const count = text.split('\n').length - (text.endsWith('\n') ? 1 : 0);
      assert.deepEqual(shown.numbers, Array.from({ length: count }, (_, i) => String(i + 1)));
      assert.equal(shown.gutter, `"${count}"`, 'the numbers are drawn beside the lines');
      assert.equal(shown.label, `${file}, ${count} lines`);
      assert.ok(shown.classes.includes('hljs-keyword'), `${name}/${file} coloured (${shown.classes.join(' ')})`);
    }
    if (name === 'divscan') {
      const literal = expected[0].text.match(/"[^"\n]*[\u4e00-\u9fff][^"\n]*"/)[0];
      const strings = await page.$$eval('#source-panel .hljs-string', (all) => all.map((e) => e.textContent));
      assert.ok(strings.includes(literal), `the Chinese literal ${literal} is shown as written`);
    }
  }
  // The focus stayed on the tabs, and the arrow keys go round.
  await page.keyboard.press('ArrowRight');
  assert.equal((await shownFile(page)).file, 'main.cpp');
  await page.keyboard.press('End');
  assert.equal((await shownFile(page)).file, 'chain.hpp');

  const findings = serious(await axeViolations(page, '#source'));
  assert.deepEqual(findings, [], describe(findings));
  await page.screenshot({ path: path.join(shotDir, 'source-desktop.png'), fullPage: true });
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('the source folds away, for every program, and stays folded', async () => {
  const page = await newPage(desktop);
  await open(page, 'gcdpair');
  const state = () => page.evaluate(() => ({
    expanded: document.getElementById('source-toggle').getAttribute('aria-expanded'),
    visible: document.getElementById('source-body').checkVisibility(),
  }));
  assert.deepEqual(await state(), { expanded: 'true', visible: true });
  await page.click('#source-toggle');
  assert.deepEqual(await state(), { expanded: 'false', visible: false });
  await open(page, 'repsum');
  assert.deepEqual(await state(), { expanded: 'false', visible: false }, 'folded for the next program');
  await page.reload();
  await waitFor(page, 'the source of repsum', () => document.querySelector('#source-panel code .line'));
  assert.deepEqual(await state(), { expanded: 'false', visible: false }, 'folded after a reload');
  await page.click('#source-toggle');
  assert.deepEqual(await state(), { expanded: 'true', visible: true });
  assert.equal((await shownFile(page)).file, 'main.cpp');
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

const wide = { width: 1920, height: 1080 };

test('long lines scroll inside the code box; it is under the terminal, or beside it on a wide screen', async () => {
  // numkeep's numbers.cpp has the longest lines.
  for (const [viewport, shot] of [[desktop, null], [phone, 'source-phone.png'], [wide, 'source-wide.png']]) {
    const page = await newPage(viewport);
    await open(page, 'numkeep');
    await page.click('#source-tab-1');
    const layout = await page.evaluate(() => {
      const panel = document.getElementById('source-panel');
      const terminal = document.getElementById('terminal').getBoundingClientRect();
      const source = document.getElementById('source').getBoundingClientRect();
      return {
        page: document.documentElement.scrollWidth,
        width: innerWidth,
        boxScrolls: panel.scrollWidth > panel.clientWidth,
        boxInside: panel.getBoundingClientRect().right <= innerWidth,
        under: source.top >= terminal.bottom,
        beside: source.left >= terminal.right && source.top < terminal.bottom,
      };
    });
    assert.ok(layout.page <= layout.width, `the page is ${layout.page} px wide in a ${layout.width} px window`);
    assert.ok(layout.boxInside, 'the code box is inside the window');
    if (viewport === phone) assert.ok(layout.boxScrolls, 'a long line scrolls inside the code box');
    if (viewport === wide) assert.ok(layout.beside, 'the source stands beside the terminal');
    else assert.ok(layout.under, 'the source comes under the terminal');
    const findings = serious(await axeViolations(page, '#source'));
    assert.deepEqual(findings, [], describe(findings));
    if (shot === 'source-phone.png') {
      // The end of the terminal, and the source under it.
      await page.evaluate(() => scrollTo(0, scrollY + document.getElementById('terminal').getBoundingClientRect().bottom - 160));
    }
    if (shot) await page.screenshot({ path: path.join(shotDir, shot) });
    assert.deepEqual(pageErrors.get(page), []);
    await page.close();
  }
});

test('its words are in the page\'s language, and change with it', async () => {
  const zhBrowser = await launch(prefersChinese);
  try {
    const page = await newPage(desktop, zhBrowser);
    await page.goto(`${address}#strcut`);
    await waitFor(page, 'the source of strcut', () => document.querySelector('#source-panel code .line'));
    const words = () => page.evaluate(() => ({
      heading: document.getElementById('source-toggle').textContent,
      intro: document.querySelector('.source-intro').textContent,
      files: document.querySelector('#source [role="tablist"]').getAttribute('aria-label'),
      code: document.getElementById('source-panel').getAttribute('aria-label'),
    }));
    const lines = repositoryFiles('strcut')[0].text.split('\n').length - 1;
    assert.deepEqual(await words(), {
      heading: '源代码', intro: '编译 strcut 所用的 C++ 文件，照原样显示。', files: 'strcut 的文件', code: `main.cpp，共 ${lines} 行`,
    });
    await page.click('button[data-language="en"]');
    assert.deepEqual(await words(), {
      heading: 'Source', intro: 'The C++ files strcut is compiled from, as they are written.',
      files: 'Files of strcut', code: `main.cpp, ${lines} lines`,
    });
  } finally {
    await zhBrowser.close();
  }
});
