// examples.html: every session of the README's Manual as a link that runs
// it, and each link, opened, runs to the README's output with no key
// pressed.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, assertNoSideways, axeViolations, describe, gbk, newPage, pageErrors, phone, programs, serious, shotDir,
  siteDir, wait, waitFor,
} from './harness.mjs';

const examples = JSON.parse(fs.readFileSync(path.join(siteDir, 'examples.json'), 'utf8'));

// What the program prints in a README session: the screen without the
// typed lines, each taken out where it was typed.
function withoutTyping(screen, input) {
  let at = 0;
  for (const typed of input.split('\n').slice(0, -1)) {
    const found = screen.indexOf(`${typed}\n`, at);
    assert.ok(found >= 0, `the typed line ${typed} is on the README's screen`);
    screen = screen.slice(0, found) + screen.slice(found + typed.length + 1);
    at = found;
  }
  return screen;
}

// Each number, with the blanks that pad its field, as one "#".
const anyNumbers = (text) => text.replace(/-?[0-9]+ */g, '#');

test('examples.html lists every session of the README, each with what it types, under its program', async () => {
  assert.ok(examples.length >= programs.length, `${examples.length} sessions`);
  const page = await newPage();
  await page.goto(`${address}examples.html`, { timeout: wait });
  await waitFor(page, 'the examples', () => document.querySelectorAll('a.example-run').length > 0);
  const shown = await page.$$eval('.example-program', (sections) => sections.map((section) => ({
    name: section.querySelector('h2').textContent,
    summary: section.querySelector('.summary').textContent,
    links: [...section.querySelectorAll('a.example-run')].map((a) => a.getAttribute('href')),
    typed: [...section.querySelectorAll('.example-text')].map((pre) => pre.textContent),
  })));
  assert.deepEqual(shown.map((section) => section.name), programs.map((program) => program.name));
  for (const program of programs) {
    const section = shown.find((each) => each.name === program.name);
    const own = examples.filter((example) => example.program === program.name);
    assert.equal(section.summary, program.summary);
    assert.equal(section.links.length, own.length, program.name);
    for (const example of own) {
      if (example.input !== '') assert.ok(section.typed.includes(example.input), `${program.name} shows what it types`);
    }
  }
  assert.deepEqual(serious(await axeViolations(page)), [], describe(serious(await axeViolations(page))));
  await assertNoSideways(page, 'examples.html');
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'examples-desktop.png') });
  // In Chinese: the page's words; the programs' own texts stay as they are.
  await page.click('[data-language="zh"]');
  assert.equal(await page.$eval('h1', (h1) => h1.textContent), '示例');
  assert.equal(await page.$eval('a.example-run', (a) => a.textContent), '运行');
  await page.click('[data-language="en"]');
  // From the full page's masthead.
  await page.goto(`${address}#divscan`, { timeout: wait });
  await page.click('a[href="examples.html"]');
  await waitFor(page, 'examples.html from the masthead', () => document.querySelectorAll('a.example-run').length > 0);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();

  const small = await newPage(phone);
  await small.goto(`${address}examples.html`, { timeout: wait });
  await waitFor(small, 'the examples', () => document.querySelectorAll('a.example-run').length > 0);
  await assertNoSideways(small, 'examples.html on a phone');
  await small.screenshot({ path: path.join(shotDir, 'examples-phone.png') });
  await small.close();
});

test('every example, opened from examples.html, runs to the README\'s output with no key pressed', async () => {
  const page = await newPage();
  await page.goto(`${address}examples.html`, { timeout: wait });
  await waitFor(page, 'the examples', () => document.querySelectorAll('a.example-run').length > 0);
  const links = await page.$$eval('a.example-run', (all) => all.map((a) => a.href));
  assert.equal(links.length, examples.length);
  await page.close();
  for (const [i, link] of links.entries()) {
    const example = examples[i];
    const run = await newPage();
    await run.goto(link, { timeout: wait });
    await waitFor(run, `${example.program}'s example to end`, () => document.documentElement.dataset.state === 'ended');
    const bytes = await run.evaluate(async () =>
      [...new Uint8Array(await (await fetch(document.getElementById('transcript').href)).arrayBuffer())]);
    let printed = gbk.decode(Uint8Array.from(bytes));
    if (!printed.endsWith('\n')) printed += '\n';  // the README's block ends its last line
    let expected = withoutTyping(example.screen, example.input);
    if (example.numbersVary) {
      printed = anyNumbers(printed);
      expected = anyNumbers(expected);
    }
    assert.equal(printed, expected, `${example.program}: ${link}`);
    assert.equal(await run.$eval('#link-problem', (p) => p.hidden), true);
    assert.deepEqual(pageErrors.get(run), []);
    await run.close();
  }
});
