// The page on paper: printed to PDF (as the browser's print does), a
// program's page holds its summary, every file of its source with line
// numbers, and the run's transcript, Chinese as Chinese; no controls; and
// the chain's picture where the program has one, and in the step view the
// step's frames.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { address, newPage, pageErrors, shotDir, siteDir, wait, waitFor, webDir } from './harness.mjs';

const require = createRequire(path.join(path.resolve(webDir), 'package.json'));
const pdfjs = await import(pathToFileURL(require.resolve('pdfjs-dist/legacy/build/pdf.mjs')).href);

// The text of a PDF, a line for each run of text that ends one.
async function pdfText(bytes) {
  const document = await pdfjs.getDocument({ data: new Uint8Array(bytes), useSystemFonts: false, verbosity: 0 }).promise;
  let text = '';
  for (let n = 1; n <= document.numPages; ++n) {
    const page = await document.getPage(n);
    for (const item of (await page.getTextContent()).items) text += item.str + (item.hasEOL ? '\n' : '');
    text += '\n';
  }
  await document.destroy();
  return text;
}

// Opens LINK, waits for the run's end and the source, and prints the page.
async function printed(page, link) {
  await page.goto(`${address}${link}`, { timeout: wait });
  await waitFor(page, `${link} to end`, () => document.documentElement.dataset.state === 'ended');
  await waitFor(page, 'the source', () => document.querySelector('#source .source-print pre') !== null);
  return pdfText(await page.pdf({ format: 'A4', printBackground: true }));
}

const squeeze = (text) => text.replace(/\s+/g, ' ');

test('divscan on paper: its summary, every file of its source, numbered, and the run with what was typed', async () => {
  const page = await newPage();
  const text = await printed(page, '#divscan?in=12%0A18');
  const flat = squeeze(text);
  for (const line of ['please input two numbers', '这两个数的最小公倍数为36', '这两个数的最大公约数为6']) {
    assert.ok(flat.includes(line), `the transcript's ${line}`);
  }
  assert.match(flat, /please input two numbers 12 18 这两个数/);
  assert.ok(flat.includes('least common multiple and greatest common divisor, by scanning'), 'the summary');
  const sources = JSON.parse(fs.readFileSync(path.join(siteDir, 'sources.json'), 'utf8')).divscan;
  for (const file of sources) {
    assert.ok(text.includes(file), `the file name ${file}`);
    const lines = fs.readFileSync(path.join(siteDir, 'source', 'divscan', file), 'utf8').split('\n');
    for (const line of lines.filter((each) => each.trim().length > 12).slice(0, 5)) {
      assert.ok(flat.includes(squeeze(line).trim()), `${file}'s line ${line}`);
    }
    // Numbered: the first line and the last, each after its number.
    const last = lines.length - (lines.at(-1) === '' ? 1 : 0);
    assert.ok(flat.includes(squeeze(`1 ${lines[0]}`)), `${file}'s first line, numbered`);
    assert.ok(flat.includes(squeeze(`${last} ${lines[last - 1]}`).trim()), `${file}'s last line, numbered`);
  }
  for (const control of ['Run again', 'Stop', 'Copy link', 'Add files to it', 'Other programs', 'Programs']) {
    assert.ok(!flat.includes(control), `no ${control}`);
  }
  await page.emulateMediaType('print');
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'print-divscan.png'), fullPage: true });
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('nodechain on paper has the chain\'s picture and its words, at the step shown', async () => {
  const page = await newPage();
  const text = squeeze(await printed(page, '#nodechain?in=85%2092%2078%20-9999%0A92%0A78%2060&step=8'));
  assert.ok(text.includes('head → 85 → 78'), 'the chain in words at step 8');
  assert.ok(text.includes('0x005'), 'the drawing\'s addresses');
  assert.ok(text.includes('85 60 78'), 'the transcript');
  await page.emulateMediaType('print');
  await page.screenshot({ path: path.join(shotDir, 'print-nodechain.png'), fullPage: true });
  await page.close();
});

test('binform\'s steps on paper: the step shown with its frames, innermost first, and none of the step view\'s controls', async () => {
  const page = await newPage();
  await page.goto(`${address}#binform?in=6&steps`, { timeout: wait });
  await waitFor(page, 'binform to end with every step', () =>
    document.documentElement.dataset.state === 'ended' && document.getElementById('chain').dataset.complete === 'true');
  // The first step three calls deep, as the slider finds it.
  const found = await page.evaluate(() => {
    const slider = document.getElementById('chain-slider');
    for (let n = 1; n <= Number(slider.max); ++n) {
      slider.value = String(n);
      slider.dispatchEvent(new Event('input'));
      if (document.querySelectorAll('#frames .frame').length === 4) return n;
    }
    return 0;
  });
  assert.ok(found > 0, 'a step with to_binary three deep');
  const heads = await page.$$eval('#frames .frame-head', (all) => all.map((head) => head.textContent));
  const text = squeeze(await pdfText(await page.pdf({ format: 'A4', printBackground: true })));
  assert.ok(text.includes('Variables'), 'the frames\' heading');
  let at = -1;
  for (const head of heads) {
    const next = text.indexOf(squeeze(head.replace(/main\.cpp$/, '')).trim(), at + 1);
    assert.ok(next > at, `the frame ${head}, after the one before it`);
    at = next;
  }
  for (const control of ['Step over', 'Step out', 'Hide the inside']) assert.ok(!text.includes(control), `no ${control}`);
  await page.emulateMediaType('print');
  await page.screenshot({ path: path.join(shotDir, 'print-binform-steps.png'), fullPage: true });
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});
