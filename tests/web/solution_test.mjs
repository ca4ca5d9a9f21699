// "Your solution": a learner's own program written (pasted) in the page's
// editor, compiled in the page, run in its terminal with typed input, and
// checked by the exercise; the check's report word for word the command
// line's for the same source and seed; the compiler kept for use offline;
// and an ordinary visit fetching none of it. The learners' programs are
// tests/web/learners/, written from the README's statements alone.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, axeViolations, desktop, hostDir, newPage, pageErrors, phone, scratchDir, shotDir, stopServer,
  typeLine, wait, waitFor, waitForState, webDir,
} from './harness.mjs';

const top = path.resolve(webDir, '..');
fs.mkdirSync(shotDir, { recursive: true });
const learner = (file) => fs.readFileSync(path.join(top, 'tests', 'web', 'learners', file), 'utf8');
const forever = '#include <stdio.h>\nint main(void) {\n  printf("thinking...\\n");\n  for (;;) {\n  }\n}\n';

// Whether a request is of what only "Your solution" needs.
const ofSolution = (url) => /\/(compiler\/|judge\/|compile-worker\.js|own-program-worker\.js|exercises\.json|solution[-.])/.test(url);

// Opens "Your solution" of the program on PAGE's screen, and puts SOURCE in
// its editor as a paste does.
async function write(page, source) {
  if (await page.$eval('#solution-toggle', (b) => b.getAttribute('aria-pressed')) !== 'true') {
    await page.click('#solution-toggle');
  }
  await page.waitForSelector('#solution .cm-content', { timeout: wait });
  await page.click('#solution .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.evaluate((text) => document.execCommand('insertText', false, text), source);
  // (The download offers what the editor holds.)
  await waitFor(page, 'the editor to hold the source', async (text) =>
    (await (await fetch(document.getElementById('solution-download').href)).text()) === text, source);
}

const statusOf = (page) => page.$eval('#solution-status', (p) => p.textContent);
const screenOf = (page) => page.$eval('.xterm-rows', (rows) => rows.innerText);

// Checks what the editor holds; gives the verdict's line, whether it meets
// the exercise, and the report as text.
async function check(page) {
  await page.evaluate(() => document.querySelector('.solution-verdict')?.removeAttribute('data-meets'));
  await page.click('#solution-check');
  await waitFor(page, 'the check\'s verdict', () => document.querySelector('.solution-verdict[data-meets]') !== null);
  return page.evaluate(() => ({
    verdict: document.querySelector('.solution-verdict').textContent,
    meets: document.querySelector('.solution-verdict').dataset.meets === 'true',
    text: document.querySelector('.solution-report-text').textContent,
    failed: [...document.querySelectorAll('.solution-case-fail summary')].map((s) => s.textContent),
  }));
}

test('an ordinary visit fetches nothing of the editor, the compiler or the judge', async () => {
  const page = await newPage();
  const asked = [];
  page.on('request', (request) => asked.push(request.url()));
  await page.goto(`${address}#divscan`, { timeout: wait });
  await waitForState(page, 'waiting', 'divscan to ask for its numbers');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepEqual(asked.filter(ofSolution), []);
  await page.close();
});

test('a right divscan pasted into the editor compiles, runs with typed input and meets the exercise', async () => {
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await waitForState(page, 'waiting', 'divscan to start');
  await write(page, learner('divscan_right.c'));
  // The compiler's first download shows its progress, bytes of the total.
  await page.evaluate(() => {
    window.progressSeen = [];
    new MutationObserver(() => {
      const bar = document.getElementById('solution-progress');
      if (bar && !bar.hidden) window.progressSeen.push([bar.value, bar.max]);
    }).observe(document.getElementById('solution'), { subtree: true, attributes: true, attributeFilter: ['hidden', 'value'] });
  });
  await page.click('#solution-run');
  // The prompt shows before the program waits for its numbers.
  await waitFor(page, 'your divscan to ask for its numbers', () =>
    document.getElementById('status').textContent === 'your divscan is running.' &&
      document.documentElement.dataset.state === 'waiting' &&
      document.querySelector('.xterm-rows').innerText.includes('please input two numbers'));
  assert.match(await statusOf(page), /^Compiled in [0-9.]+ s\.$/);
  const progress = await page.evaluate(() => window.progressSeen);
  assert.ok(progress.length > 0 && progress.every(([value, max]) => value <= max && max > 20e6), JSON.stringify(progress.slice(0, 5)));
  assert.equal(await page.$eval('#solution-progress', (bar) => bar.hidden), true, 'the bar goes once the compiler has come');
  await page.click('#terminal');
  await typeLine(page, '12 18');
  await waitForState(page, 'ended', 'your divscan to end');
  await waitFor(page, 'the end on the screen', () =>
    document.querySelector('.xterm-rows').innerText.includes('[your divscan ended'));
  const screen = await screenOf(page);
  assert.match(screen, /这两个数的最小公倍数为36/);
  assert.match(screen, /这两个数的最大公约数为6/);
  assert.match(screen, /\[your divscan ended with exit status 0\]/);
  // Its literals are GBK by default, as the exercise's console: it meets
  // the exercise without --utf8; with its literals left UTF-8, with it.
  const gbk = await check(page);
  assert.ok(gbk.meets, gbk.text);
  assert.match(gbk.text, /^Checking divscan\.c against the suite's divscan: /);
  await page.select('#solution-charset', 'utf8');
  const utf8 = await check(page);
  assert.ok(utf8.meets, utf8.text);
  assert.match(utf8.text, /^Checking divscan\.c against the suite's divscan in UTF-8: /);
  assert.deepEqual(pageErrors.get(page), []);
  await page.$eval('#solution', (section) => section.scrollIntoView());
  await page.screenshot({ path: path.join(shotDir, 'solution-right.png') });
  await page.close();
});

test('a wrong divscan fails the cases it gets wrong, each with its difference; one that does not compile is marked at its line', async () => {
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await waitForState(page, 'waiting', 'divscan to start');
  await write(page, learner('divscan_wrong.c'));
  const wrong = await check(page);
  assert.equal(wrong.meets, false);
  assert.ok(wrong.failed.some((title) => /FAIL pair: equal numbers/.test(title)), wrong.failed.join('\n'));
  await page.click('.solution-case-fail summary');
  const opened = await page.$eval('.solution-case-fail details[open]', (d) => d.innerText);
  assert.match(opened, /standard output differs at line 2/);
  // One click runs that case in the terminal: its input typed ahead.
  await page.click('.solution-case-fail details[open] .solution-case-run');
  await waitFor(page, 'the case run in the terminal', () =>
    document.documentElement.dataset.state === 'ended' &&
      document.querySelector('.xterm-rows').innerText.includes('[your divscan ended with exit status 0]'));
  assert.match(await screenOf(page), /please input two numbers\n7 7这两个数的最小公倍数为49\n/);

  await write(page, learner('divscan_error.c'));
  await page.click('#solution-run');
  await waitFor(page, 'the error marked in the editor', () => document.querySelector('#solution .cm-lintRange-error') !== null);
  assert.match(await statusOf(page), /^It does not compile/);
  // The mark is on the line the learner's comment names.
  const line = Number(/line (\d+)/.exec(learner('divscan_error.c').split('\n')[0])[1]);
  const marked = await page.$eval('#solution .cm-lintRange-error', (mark) => mark.closest('.cm-line').textContent);
  assert.equal(marked, learner('divscan_error.c').split('\n')[line - 1]);
  assert.match(await page.$eval('#solution-messages', (p) => p.textContent), /error:/);
  await page.screenshot({ path: path.join(shotDir, 'solution-error.png') });
  assert.deepEqual(await axeViolations(page), []);
  await page.close();
});

test('Stop ends a program that loops for ever, and the page goes on', async () => {
  const page = await newPage();
  await page.goto(`${address}#divscan`, { timeout: wait });
  await waitForState(page, 'waiting', 'divscan to start');
  await write(page, forever);
  await page.click('#solution-run');
  await waitFor(page, 'the loop to run', () =>
    document.getElementById('status').textContent === 'your divscan is running.' &&
      document.querySelector('.xterm-rows').innerText.includes('thinking...'));
  await page.click('#stop');
  await waitForState(page, 'ended', 'the loop to be stopped');
  await waitFor(page, 'the stop on the screen', () =>
    document.querySelector('.xterm-rows').innerText.includes('[your divscan stopped]'));
  // Its steps: shown as they come while it loops, kept when Stop ends it.
  await page.click('#steps-toggle');
  await waitFor(page, 'the loop\'s steps to come', () => document.documentElement.dataset.state === 'running' &&
    Number(document.getElementById('chain').dataset.steps) > 1000);
  await page.click('#stop');
  await waitForState(page, 'ended', 'the stepped loop to be stopped');
  await waitFor(page, 'the view to hold the steps that came', () => document.getElementById('chain').dataset.complete === 'true');
  const steps = await page.$eval('#chain', (view) => Number(view.dataset.steps));
  assert.ok(steps > 1000, `${steps} steps kept`);
  await page.click('#chain-previous');
  assert.equal(await page.$eval('#chain', (view) => Number(view.dataset.step)), steps - 1);
  assert.match(await page.$eval('#chain-where', (p) => p.textContent), /^main · divscan\.c:[45]$/);
  await page.click('#steps-toggle');
  // One that computes without printing is said to run, not to load, and Stop ends it too.
  await waitForState(page, 'running', 'the loop to run again');
  await page.click('#stop');
  await waitForState(page, 'ended', 'the loop to be stopped again');
  await write(page, 'int main(void) {\n    volatile unsigned n = 0;\n    for (;;)\n        n++;\n}\n');
  await page.click('#solution-run');
  await waitFor(page, 'the silent loop to be said running', () => document.documentElement.dataset.state === 'running' &&
    document.getElementById('status').textContent === 'your divscan is running.');
  await page.click('#stop');
  await waitForState(page, 'ended', 'the silent loop to be stopped');
  await page.close();
});

test('a learner\'s recursive binform stepped: at its deepest step three frames of its function hold 6, 3 and 1, its line marked in the editor', async () => {
  for (const [size, viewport] of [['desktop', desktop], ['phone', phone]]) {
    const page = await newPage(viewport);
    await page.goto(`${address}#binform`, { timeout: wait });
    await waitForState(page, 'waiting', 'binform to start');
    const source = learner('binform_right.c');
    await write(page, source);
    await page.click('#solution-run');
    const ownAsks = () => waitFor(page, 'your binform to ask for its number', () =>
      document.getElementById('status').textContent === 'your binform is running.' &&
        document.documentElement.dataset.state === 'waiting');
    await ownAsks();
    // Show the steps: it is compiled again with its steps, and run again.
    const runs = await page.evaluate(() => window.runs);
    await page.click('#steps-toggle');
    await waitFor(page, 'the stepped run to ask', (before) => window.runs > before &&
      document.getElementById('status').textContent === 'your binform is running.' &&
      document.documentElement.dataset.state === 'waiting', runs);
    await page.click('#terminal');
    await typeLine(page, '6');
    await waitForState(page, 'ended', 'the stepped run to end');
    await waitFor(page, 'its steps', () => Number(document.getElementById('chain').dataset.steps) > 5);
    // The function that calls itself, and its parameter, from the source.
    const [, fn, param] = /void (\w+)\(int (\w+)\)/.exec(source);
    const total = await page.$eval('#chain', (view) => Number(view.dataset.steps));
    let deepest = null;
    for (let k = 0; k < total && !deepest; k += 1) {
      await page.$eval('#chain-slider', (slider, n) => {
        slider.value = String(n);
        slider.dispatchEvent(new Event('input'));
      }, k + 1);
      const frames = await page.$$eval('#frames .frame', (all) => all.map((frame) => ({
        head: frame.querySelector('.frame-head').textContent,
        rows: [...frame.querySelectorAll('tbody tr')].map((row) => [...row.children].map((cell) => cell.textContent)),
      })));
      const own = frames.filter((frame) => frame.head.startsWith(`${fn} `));
      if (own.length === 3 && frames.length === 4) deepest = frames;
    }
    assert.ok(deepest, `a step with three frames of ${fn} over main's (${size})`);
    const values = deepest.slice(0, 3).map((frame) => frame.rows.find((row) => row[0] === param)?.[2]?.replace(' (changed)', ''));
    assert.deepEqual(values, ['1', '3', '6']);
    assert.match(deepest[3].head, /^main /);
    // The step's line, marked in the editor, is the innermost frame's.
    const line = Number(/line (\d+)/.exec(deepest[0].head)[1]);
    assert.equal(await page.$eval('#solution .cm-step-line', (mark) => mark.textContent), source.split('\n')[line - 1]);
    await page.$eval('#chain', (view) => view.scrollIntoView());
    await page.screenshot({ path: path.join(shotDir, size === 'phone' ? 'solution-steps-phone.png' : 'solution-steps.png') });
    await page.click('#steps-toggle');  // the steps hidden again
    await page.close();
  }
});

// Runs what the editor of PAGE holds with its steps, typing LINES, to its
// end: "Compile and run", then "Show the steps" as soon as it runs.
async function stepOwn(page, name, lines) {
  await page.click('#solution-run');
  await waitFor(page, `your ${name} to run`, (said) => document.getElementById('status').textContent === said &&
    document.documentElement.dataset.state !== 'loading', `your ${name} is running.`);
  const runs = await page.evaluate(() => window.runs);
  await page.click('#steps-toggle');
  await waitFor(page, 'the stepped run', (before) => window.runs > before && document.documentElement.dataset.state !== 'loading', runs);
  for (const line of lines) {
    await waitForState(page, 'waiting', `your ${name} to ask`);
    await page.click('#terminal');
    await typeLine(page, line);
  }
  await waitForState(page, 'ended', `the stepped run of your ${name} to end`);
  await waitFor(page, 'every step in the view', () => document.getElementById('chain').dataset.complete === 'true');
}

// Shows the first step of PAGE's step view whose moment reads as WORDS: its
// number, or 0 where none does.
const showStep = (page, words) => page.evaluate((pattern) => {
  const slider = document.getElementById('chain-slider');
  for (let n = 1; n <= Number(slider.max); n += 1) {
    slider.value = String(n);
    slider.dispatchEvent(new Event('input'));
    if (new RegExp(pattern).test(document.getElementById('chain-moment').textContent)) return n;
  }
  return 0;
}, words.source);

test('a learner\'s own chain stepped: its nodes drawn, the deleted one marked freed, the head held by main', async () => {
  const page = await newPage();
  await page.goto(`${address}#nodechain`, { timeout: wait });
  await waitForState(page, 'waiting', 'nodechain to start');
  await write(page, learner('nodechain_right.c'));
  await stepOwn(page, 'nodechain', ['90 80 70 -9999', '80', '70 95']);
  assert.match(await page.$eval('#chain-heading', (h) => h.textContent), /^Chain/);
  // The step where 80 is deleted: its node drawn as freed, still linked to 70's.
  assert.ok(await showStep(page, /^Node 80 freed/), 'a step freeing 80\'s node');
  const drawn = () => page.$$eval('#chain-drawing .chain-node', (nodes) => nodes.map((node) => ({
    values: [...node.querySelectorAll('.chain-value')].map((value) => value.textContent),
    state: node.getAttribute('class').replace('chain-node', '').trim(),
  })));
  assert.deepEqual(await drawn(), [
    { values: ['90'], state: 'chain-head' }, { values: ['80'], state: 'chain-freed' }, { values: ['70'], state: '' },
  ]);
  const text = () => page.$$eval('#chain-text li', (items) => items.map((item) => item.textContent));
  assert.ok((await text()).includes('90 → 70'), 'the chain in words, past the freed node');
  assert.match((await text())[0], /^Line \d+ of nodechain\.c, in delete; called from line \d+ of nodechain\.c, in main/);
  assert.deepEqual(await axeViolations(page, '#chain'), []);
  await page.$eval('#chain', (view) => view.scrollIntoView());
  await page.screenshot({ path: path.join(shotDir, 'solution-chain.png') });
  // After the insertion: 90, 95, 70, the head still 90's.
  assert.ok(await showStep(page, /^Returns from insert/), 'a step returning from insert');
  assert.deepEqual((await drawn()).map((node) => node.values[0]), ['90', '70', '95']);
  assert.ok((await text()).includes('90 → 95 → 70'));
  // Checked while its steps are shown, it meets the exercise.
  const checked = await check(page);
  assert.ok(checked.meets, checked.text);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('a learner\'s program that overruns its array is stepped to its crash: the last step says so, at the line that crashed', async () => {
  const page = await newPage();
  await page.goto(`${address}#tensort`, { timeout: wait });
  await waitForState(page, 'ended', 'tensort to run');
  // A bubble sort whose inner loop goes one too far: a[j + 1] is a[10] at its first pass's end.
  const source = `#include <stdio.h>

int main(void)
{
    int a[10], i, j, t;
    printf("Please input ten numbers:\\n");
    for (i = 0; i < 10; i++)
        scanf("%d", &a[i]);
    for (i = 0; i < 10; i++)
        for (j = 0; j < 10 - i; j++)
            if (a[j] > a[j + 1]) {
                t = a[j];
                a[j] = a[j + 1];
                a[j + 1] = t;
            }
    for (i = 0; i < 10; i++)
        printf("%d ", a[i]);
    printf("\\n");
    return 0;
}
`;
  await write(page, source);
  await stepOwn(page, 'tensort', ['5 3 8 1 9 2 7 4 6 0']);
  const moment = await page.$eval('#chain-moment', (p) => p.textContent);
  assert.match(moment, /^Stopped at this step: the program crashed: it stopped at a check/);
  assert.equal(await page.$eval('#solution .cm-step-line', (mark) => mark.textContent), '            if (a[j] > a[j + 1]) {');
  const frame = await page.$$eval('#frames .frame tbody tr', (rows) => rows.map((row) => [...row.children].map((cell) => cell.textContent)));
  const value = (name) => frame.find((row) => row[0] === name)[2].replace(' (changed)', '');
  assert.deepEqual([value('i'), value('j')], ['0', '9']);
  assert.deepEqual(await axeViolations(page, '#chain'), []);
  await page.screenshot({ path: path.join(shotDir, 'solution-crash.png') });
  await page.close();
});

// The command line's check of SOURCE (built here with cc), with ARGS.
function commandLine(name, source, args) {
  const dir = scratchDir();
  const exe = path.join(dir, name);
  // Built as the page builds it: undefined behaviour caught by a trap.
  const cc = spawnSync('cc', ['-std=c17', '-O2', '-fsanitize=undefined', '-fsanitize-undefined-trap-on-error',
                              '-o', exe, '-x', 'c', '-'], { input: source, encoding: 'utf8' });
  assert.equal(cc.status, 0, cc.stderr);
  const checked = spawnSync(path.join(hostDir, 'bin', 'suite-check'), [
    '--reference', path.join(hostDir, 'bin', name), '--lists', path.join(top, 'tests', 'cases'),
    '--readme', path.join(top, 'README.md'), '--programs', path.join(top, 'programs'), '--as', './run --check',
    name, ...args, exe,
  ], { encoding: 'utf8', cwd: dir, env: { ...process.env, LC_ALL: 'C.UTF-8' }, timeout: 10 * 60_000 });
  assert.equal(checked.stderr, '');
  return checked.stdout.replace(/^Checking \S+ /, `Checking ${name}.c `);
}

// What may differ between the hosts by nature: how long a program that did
// not end took, what a program stopped there had printed (the command
// line's lies in its buffer, lost; the page's is unbuffered), and the
// suite's choices, where a solution meets input the exercise leaves open,
// whose handling the C libraries differ on (a number past 32 bits read with
// %d). The report's header, the exercise's cases and its verdict do not.
function hostFree(text) {
  const lines = text.replace(/ and the [0-9.]+ s the suite's own program took/g, '')
    .replace(/^( +it printed: ).*$/gm, '$1…').split('\n');
  const choices = lines.findIndex((line) => line.startsWith('The suite\'s own choices ('));
  const counts = lines.findLast((line) => line.startsWith('the exercise: '));
  return [...lines.slice(0, choices < 0 ? lines.length - 1 : choices), counts.replace(/; the suite's choices.*/, '')].join('\n');
}

test('a link brings a source and its check, and the page\'s report is the command line\'s, word for word', async () => {
  const seed = '2026';
  for (const [file, timeout] of [['divscan_right.c', null], ['divscan_wrong.c', null], ['divscan_hangs.c', '2']]) {
    const source = learner(file);
    const page = await newPage(file === 'divscan_wrong.c' ? phone : desktop);
    const fields = [`source=${encodeURIComponent(source)}`, `seed=${seed}`, 'utf8', 'check'];
    if (timeout) fields.push(`timeout=${timeout}`);
    await page.goto(`${address}#divscan?${fields.join('&')}`, { timeout: wait });
    await waitFor(page, `the verdict of ${file}`, () => document.querySelector('.solution-verdict[data-meets]') !== null);
    const shown = await page.$eval('.solution-report-text', (pre) => pre.textContent);
    const expected = commandLine('divscan', source, ['--utf8', '--seed', seed, ...(timeout ? ['--timeout', timeout] : [])]);
    assert.equal(hostFree(shown), hostFree(expected), `${file}: the page's report and the command line's`);
    if (file === 'divscan_wrong.c') {
      await page.click('.languages [data-language="zh"]');
      await page.$eval('#solution-report', (report) => report.scrollIntoView());
      await page.screenshot({ path: path.join(shotDir, 'solution-check-phone-zh.png') });
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= 390, `the page is ${width} pixels wide on a phone`);
      await page.click('.languages [data-language="en"]');
    }
    await page.close();
  }
});

test('after one fetch the compiler is kept: a compile and a check work with the network gone', async () => {
  const page = await newPage();
  await page.goto(`${address}#gcdpair`, { timeout: wait });
  await waitForState(page, 'waiting', 'gcdpair to start');
  await waitFor(page, 'the site kept for use offline', () =>
    document.getElementById('offline-note')?.dataset.kind === 'kept', undefined);
  await write(page, forever.replace('thinking...', 'compiled offline'));
  await page.click('#solution-run');
  await waitFor(page, 'the first compile', () => document.querySelector('.xterm-rows').innerText.includes('compiled offline'));
  await page.click('#stop');
  await waitForState(page, 'ended', 'the loop to be stopped');
  await stopServer();
  await page.reload({ timeout: wait });
  await waitForState(page, 'waiting', 'gcdpair to start offline');
  await write(page, '#include <stdio.h>\nint main(void) {\n  int a;\n  scanf("%d", &a);\n  printf("%d\\n", a * 2);\n  return 0;\n}\n');
  await page.click('#solution-run');
  await waitFor(page, 'the program compiled offline to ask', () =>
    document.getElementById('status').textContent === 'your gcdpair is running.' &&
      document.documentElement.dataset.state === 'waiting');
  await page.click('#terminal');
  await typeLine(page, '21');
  await waitForState(page, 'ended', 'the program compiled offline to end');
  await waitFor(page, 'its answer on the screen', () => /\n42\n/.test(document.querySelector('.xterm-rows').innerText));
  await waitFor(page, 'the offline note to say the compiler is kept', () =>
    /compiler for your own programs is kept too/.test(document.getElementById('offline-note')?.textContent));
  await page.close();
});
