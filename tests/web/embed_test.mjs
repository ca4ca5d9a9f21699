// A program embedded in a lesson page of another origin (embed.html in an
// <iframe>, with the markup the full page's "Embed" gives): it runs and is
// typed into there, even where the frame's storage and service worker are
// refused.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {
  address, assertNoSideways, axeViolations, browser, describe, newPage, pageErrors, serious, shotDir, typeLine, wait,
} from './harness.mjs';

// The lesson's server: another port, so another origin; it serves one page,
// LESSON.
let lesson = '';
const lessonServer = http.createServer((request, response) => {
  response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
  response.end(lesson);
});
await new Promise((resolve) => lessonServer.listen(0, '127.0.0.1', resolve));
const lessonAddress = `http://127.0.0.1:${lessonServer.address().port}/lesson.html`;
after(() => lessonServer.close());

// The frame of PAGE whose address holds WHAT, once its page answers.
async function frameOf(page, what) {
  for (let tries = 0; tries < 100; ++tries) {
    const found = page.frames().find((frame) => frame.url().includes(what) && !frame.detached);
    if (found) {
      const answered = await Promise.race([
        found.evaluate(() => document.getElementById('terminal') !== null).catch(() => false),
        new Promise((resolve) => setTimeout(() => resolve(false), 1000)),
      ]);
      if (answered) return found;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no frame for ${what}`);
}

async function waitForState(frame, state, what) {
  try {
    await frame.waitForFunction((s) => document.documentElement.dataset.state === s, { timeout: wait, polling: 50 }, state);
  } catch (error) {
    const seen = await frame.evaluate(() => ({
      state: document.documentElement.dataset.state,
      status: document.getElementById('status')?.textContent,
      screen: document.querySelector('.xterm-rows')?.innerText,
    })).catch((e) => ({ error: e.message }));
    throw new Error(`waiting for ${what}: ${error.message}\n${JSON.stringify(seen)}`);
  }
}

// The screen of FRAME once its run's end is drawn (the terminal draws after
// the page's state has changed).
async function screenOf(frame) {
  await frame.waitForFunction(() => / ended with exit status/.test(document.querySelector('.xterm-rows').innerText),
    { timeout: wait, polling: 50 });
  return frame.$eval('.xterm-rows', (rows) => rows.innerText);
}

test('the full page\'s Embed gives the markup of an <iframe> for the program and what was typed', async () => {
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(address.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await newPage();
  await page.goto(`${address}#divscan?in=12%0A18`, { timeout: wait });
  await page.waitForFunction(() => document.documentElement.dataset.state === 'ended', { timeout: wait });
  await page.click('#copy-embed');
  const markup = await page.waitForFunction(() => document.getElementById('shared-embed')?.value, { timeout: wait });
  assert.equal(await markup.jsonValue(),
    `<iframe src="${address}embed.html#divscan?in=12%0A18" title="divscan" width="640" height="400" style="border: 0"></iframe>`);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await markup.jsonValue());
  await page.close();
});

test('a lesson page of another origin runs three embedded programs, and each is typed into', async () => {
  const embed = (hash, width = 640, height = 400) =>
    `<iframe src="${address}embed.html#${hash}" title="${hash.split('?')[0]}" width="${width}" height="${height}" style="border: 0"></iframe>`;
  lesson = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>A lesson</title></head><body>
<h1>A lesson</h1>
${embed('divscan?in=12%0A18')}
${embed('wordsplit')}
${embed('nodechain?in=85%2092%2078%20-9999%0A92&view=chain', 900, 420)}
</body></html>`;
  const page = await newPage({ width: 1000, height: 1400 });
  // The frames' storage and service worker refused, as a browser may refuse
  // them to a frame of another site than the page's.
  await page.evaluateOnNewDocument(() => {
    if (!location.pathname.endsWith('/embed.html')) return;
    const refuse = () => { throw new DOMException('refused here', 'SecurityError'); };
    Object.defineProperty(window, 'localStorage', { get: refuse });
    Object.defineProperty(navigator, 'serviceWorker', { get: refuse });
    window.storageRefused = true;
  });
  await page.goto(lessonAddress, { timeout: wait });

  const divscan = await frameOf(page, 'embed.html#divscan?in=');
  await waitForState(divscan, 'ended', 'the embedded divscan to end');
  assert.equal(await divscan.evaluate(() => window.storageRefused), true);
  assert.match(await screenOf(divscan), /please input two numbers\n12\n18\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n/);
  assert.equal(await divscan.$eval('#full-page', (a) => a.href), `${address}index.html#divscan?in=12%0A18`);
  // Alone in its frame: no masthead, no list, no source; the terminal and
  // its buttons within the frame's 640 by 400.
  const shown = await divscan.evaluate(() => {
    const visible = (selector) => {
      const element = document.querySelector(selector);
      return element !== null && element.getClientRects().length > 0;
    };
    return {
      masthead: visible('.masthead'), list: visible('#programs-nav'), source: visible('#source'),
      files: visible('.files'), again: document.getElementById('again').getBoundingClientRect().bottom,
      terminal: visible('#terminal'), width: document.documentElement.scrollWidth,
    };
  });
  assert.deepEqual({ ...shown, again: shown.again <= 400, width: shown.width <= 640 },
    { masthead: false, list: false, source: false, files: false, again: true, terminal: true, width: true });

  // Typed into: divscan again, by Enter, and wordsplit, in Chinese.
  await divscan.click('#terminal');
  await page.keyboard.press('Enter');
  await waitForState(divscan, 'waiting', 'divscan to run again');
  await typeLine(page, '4');
  await typeLine(page, '6');
  await waitForState(divscan, 'ended', 'divscan to end again');
  assert.match(await screenOf(divscan), /\n4\n6\n这两个数的最小公倍数为12\n这两个数的最大公约数为2\n/);
  const wordsplit = await frameOf(page, 'embed.html#wordsplit');
  await waitForState(wordsplit, 'waiting', 'wordsplit to ask');
  await wordsplit.click('#terminal');
  await typeLine(page, '你好 世界');
  await waitForState(wordsplit, 'ended', 'wordsplit to end');
  assert.match(await screenOf(wordsplit), /你好 世界\n你好\n世界\n/);

  // &view=chain: the chain beside the terminal.
  const nodechain = await frameOf(page, 'embed.html#nodechain');
  await nodechain.waitForFunction(() => document.getElementById('chain').dataset.complete === 'true' ||
    document.documentElement.dataset.state === 'waiting', { timeout: wait });
  const [terminal, chain] = await nodechain.evaluate(() =>
    ['terminal', 'chain'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
  assert.ok(chain.width > 0 && chain.left >= terminal.right, 'the chain is beside the terminal');
  assert.deepEqual(serious(await axeViolations(divscan)), [], describe(serious(await axeViolations(divscan))));
  await assertNoSideways(page, 'the lesson page');
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'embed-lesson.png'), fullPage: true });
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});
