// Worked examples as links: #NAME?in=TEXT types TEXT into program NAME with
// no key pressed, and "Copy link" gives back the link of what was typed.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { gbkEncode } from '../../web/shared/gbk.js';
import {
  address, assertEnded, assertSameBytes, browser, newPage, pageErrors, run, runNative, shotDir, typeLine, wait,
  waitFor, waitForState,
} from './harness.mjs';

// Opens LINK (after the page's address) and waits until the program has
// ended, or asks for line NUMBER; gives the state, the screen and the
// transcript's bytes.
async function openLink(page, link, { asks = null } = {}) {
  await page.goto(`${address}${link}`, { timeout: wait });
  const state = await waitFor(page, `the link ${link} to run`, (n) => {
    const s = document.documentElement.dataset.state;
    if (s === 'ended' || s === 'failed') return s;
    return n !== null && s === 'waiting' && window.asks >= n ? s : false;
  }, asks);
  if (state === 'ended') {
    await waitFor(page, 'the end of the run on the screen', () =>
      document.querySelector('.xterm-rows').innerText.includes(' ended with exit status'));
  }
  return page.evaluate(async () => ({
    state: document.documentElement.dataset.state,
    exitStatus: document.documentElement.dataset.exitStatus,
    status: document.getElementById('status').textContent,
    screen: document.querySelector('.xterm-rows').innerText,
    problem: document.getElementById('link-problem').hidden ? null
      : document.getElementById('link-problem').textContent,
    transcript: document.getElementById('transcript').hidden ? null
      : [...new Uint8Array(await (await fetch(document.getElementById('transcript').href)).arrayBuffer())],
  }));
}

test('#divscan?in=12%0A18 shows divscan\'s result with no key pressed, each line echoed after its prompt', async () => {
  const page = await newPage();
  const shown = await openLink(page, '#divscan?in=12%0A18');
  assertEnded(shown, 'divscan');
  assert.match(shown.screen, /please input two numbers\n12\n18\n这两个数的最小公倍数为36\n这两个数的最大公约数为6\n/);
  assertSameBytes(Buffer.from(shown.transcript), runNative('divscan', '12\n18\n', []).output, 'the transcript');
  assert.equal(shown.problem, null);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('Chinese in a link reaches wordsplit as GBK, as typed Chinese does', async () => {
  const page = await newPage();
  const shown = await openLink(page, `#wordsplit?in=${encodeURIComponent('你好 世界')}`);
  assertEnded(shown, 'wordsplit');
  assert.match(shown.screen, /Please input a sentence:\n你好 世界\n你好\n世界\n/);
  const typed = Buffer.from('c4e3bac320cac0bde70a', 'hex');  // 你好 世界, in GBK, and the line break
  assertSameBytes(Buffer.from(shown.transcript), runNative('wordsplit', typed, []).output, 'the transcript');
  await page.close();
});

test('after the link\'s lines the person types on; Copy link gives the link of the whole run, which runs it again', async () => {
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(address.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await newPage();
  // strcut asks for a word, a position and a count: the link gives two.
  const started = await openLink(page, `#strcut?in=${encodeURIComponent('abc字defgh\n3')}`, { asks: 3 });
  assert.equal(started.state, 'waiting');
  await page.click('#terminal');
  await typeLine(page, '2');
  await waitForState(page, 'ended', 'strcut to end');
  await page.click('#copy-link');
  const link = await waitFor(page, 'the link to be shown', () => document.getElementById('shared-link')?.value);
  const expected = `${address}#strcut?in=${encodeURIComponent('abc字defgh\n3\n2')}`;
  assert.equal(link, expected);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected);
  assert.equal(await page.$eval('.share-note', (note) => note.dataset.copied), 'true');
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'link-copied-desktop.png') });
  const first = await page.evaluate(async () =>
    [...new Uint8Array(await (await fetch(document.getElementById('transcript').href)).arrayBuffer())]);

  const again = await newPage();
  const replayed = await openLink(again, link.slice(address.length));
  assertEnded(replayed, 'strcut');
  assert.deepEqual(replayed.transcript, first, 'the link replays the run');
  assertSameBytes(Buffer.from(first), runNative('strcut', Buffer.from(gbkEncode('abc字defgh\n3\n2\n')), []).output,
                  'the transcript');
  // Run again is a fresh run, typed by the person: the link types nothing.
  const rerun = await run(again, 'strcut', { lines: ['xyz', '1', '1'], again: true });
  assertEnded(rerun, 'strcut');
  assert.match(rerun.screen, /xyz/);
  assert.doesNotMatch(rerun.screen, /abc/);
  await page.close();
  await again.close();
});

test('a link whose input cannot be typed says so in the page, and the program still opens, waiting for the person', async (t) => {
  const cases = [
    ['broken UTF-8', '#divscan?in=12%E4%BD', /could not be read: it is not percent-encoded UTF-8 text/],
    ['a character GBK lacks', '#wordsplit?in=%F0%9F%98%80', /a character the programs cannot read \(😀 U\+1F600\)/],
    ['a control character', '#wordsplit?in=a%09b', /a character the programs cannot read \(U\+0009\)/],
    ['Delete, a control character too', '#wordsplit?in=a%7Fb', /a character the programs cannot read \(U\+007F\)/],
  ];
  for (const [what, link, message] of cases) {
    await t.test(what, async () => {
      const page = await newPage();
      const shown = await openLink(page, link, { asks: 1 });
      assert.equal(shown.state, 'waiting');
      assert.match(shown.problem, message);
      assert.equal(await page.$eval('#link-problem', (p) => p.getAttribute('role')), 'alert');
      assert.doesNotMatch(shown.screen, /\n\S/, 'nothing typed after the prompt');
      assert.deepEqual(pageErrors.get(page), []);
      await page.close();
    });
  }
});
