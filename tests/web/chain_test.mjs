// The "Chain" view: nodechain's, intchain's and herobook's chains drawn from
// the running WebAssembly program's own memory, step by step, in the page's
// own build.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import {
  address, assertNoSideways, axeViolations, browser, describe, gbk, newPage, pageErrors, phone, serious, shotDir, siteDir,
  wait, waitFor, webDir,
} from './harness.mjs';

// Opens LINK and waits until the run has ended and its last pictures are in
// the view.
async function openAndEnd(page, link) {
  await page.goto(`${address}${link}`, { timeout: wait });
  await waitFor(page, `${link} to end`, () => document.documentElement.dataset.state === 'ended');
  await waitFor(page, 'the chain view to hold every step', () => {
    const view = document.getElementById('chain');
    return !view.hidden && view.dataset.complete === 'true';
  });
}

// Sets the view's slider to step N, as a person does.
function setStep(page, n) {
  return page.evaluate((step) => {
    const slider = document.getElementById('chain-slider');
    slider.value = String(step);
    slider.dispatchEvent(new Event('input'));
  }, n);
}

// Every step of the run, as the view shows it when the slider is set to it:
// { step, moment, lines (the text form), faults (its lines that name
// faults), drawn: the drawing's nodes, { id, row, classes } }.
function allSteps(page) {
  return page.evaluate(async () => {
    const view = document.getElementById('chain');
    const slider = document.getElementById('chain-slider');
    const total = Number(view.dataset.steps);
    const steps = [];
    for (let n = 1; n <= total; ++n) {
      slider.value = String(n);
      slider.dispatchEvent(new Event('input'));
      steps.push({
        step: Number(view.dataset.step),
        moment: document.getElementById('chain-moment').textContent,
        lines: [...document.querySelectorAll('#chain-text li')].map((li) => li.textContent),
        faults: [...document.querySelectorAll('#chain-text li.chain-fault-line')].map((li) => li.textContent),
        drawn: [...document.querySelectorAll('#chain-drawing .chain-node')].map((g) => ({
          id: Number(g.dataset.node), row: Number(g.dataset.row), classes: g.getAttribute('class'),
        })),
      });
    }
    return steps;
  });
}

// The chains of the steps, each step's first line (the head's chain), with
// runs of the same one taken as one.
function chainsOf(steps) {
  const seen = [];
  for (const step of steps) {
    const first = step.lines.find((line) => line.startsWith('head'));
    if (first !== undefined && seen.at(-1) !== first) seen.push(first);
  }
  return seen;
}

const nodechainLink = '#nodechain?in=85%2092%2078%20-9999%0A92%0A78%2060';

// The heroes of herobook's starting input.dat, in file order: names (GBK,
// zero-terminated in 20 bytes) and wugong.
function sampleHeroes() {
  const bytes = fs.readFileSync(path.join(siteDir, 'files', 'herobook', 'input.dat'));
  const heroes = [];
  for (let at = 0; at + 32 <= bytes.length; at += 32) {
    const name = bytes.subarray(at, at + 20);
    const end = name.indexOf(0);
    heroes.push({ name: gbk.decode(name.subarray(0, end < 0 ? 20 : end)), wugong: bytes.readInt32LE(at + 28) });
  }
  return heroes;
}

test('nodechain: the steps pass through the chains the session gives; 92\'s node is shown freed, and the node made at its address is a new one', async () => {
  const page = await newPage();
  await openAndEnd(page, nodechainLink);
  const steps = await allSteps(page);
  assert.deepEqual(chainsOf(steps), [
    'head',
    'head → 85',
    'head → 85 → 92',
    'head → 85 → 92 → 78',
    'head → 85 → 78',
    'head → 85 → 60 → 78',
  ]);
  const freed = steps.findIndex((step) => step.moment.startsWith('Node 92 freed'));
  assert.ok(freed > 0, 'a step frees 92');
  assert.deepEqual(steps[freed].lines, ['head → 85 → 78', 'Nothing points to the freed node any more.']);
  assert.equal(steps[freed].drawn.filter((node) => node.classes.includes('chain-freed')).length, 1);
  // 60's node is made where 92's was: drawn as a new node, in a row of its own.
  const address = /at (0x[0-9a-f]+)/.exec(steps[freed].moment)[1];
  const reused = steps.findIndex((step, i) => i > freed && step.moment === `Node made at ${address}: its fields are not set yet.`);
  assert.ok(reused > freed, `a node is made again at ${address}`);
  const freedRow = steps[freed].drawn.find((node) => node.classes.includes('chain-freed')).row;
  const madeRow = steps[reused].drawn.find((node) => node.classes.includes('chain-made')).row;
  assert.notEqual(madeRow, freedRow);
  // Every node keeps its row from step to step.
  const rows = new Map();
  for (const step of steps) {
    for (const node of step.drawn) {
      if (rows.has(node.id)) assert.equal(node.row, rows.get(node.id), `node ${node.id} keeps its row at step ${step.step}`);
      rows.set(node.id, node.row);
    }
  }
  // The program frees every node before it ends: no fault anywhere.
  assert.deepEqual(steps.flatMap((step) => step.faults), []);
  assert.equal(steps.at(-1).moment, 'The program ended.');
  assert.deepEqual(steps.at(-1).lines, ['No nodes.']);
  // The output shown at a step is the run's up to that moment.
  await setStep(page, freed + 2);
  const shownOutput = await page.$eval('#chain-output', (pre) => pre.textContent);
  assert.ok(shownOutput.endsWith('85   78   \n请输入你要插入在哪一个分数的前面和要插入的分数：\n'), shownOutput);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('intchain: the even nodes are unlinked and freed one by one', async () => {
  const page = await newPage();
  await openAndEnd(page, `#intchain?in=${encodeURIComponent('1 2 3 4 6 7 -9999')}`);
  const steps = await allSteps(page);
  assert.deepEqual(chainsOf(steps).slice(-4), [
    'head → 1 → 2 → 3 → 4 → 6 → 7',
    'head → 1 → 3 → 4 → 6 → 7',
    'head → 1 → 3 → 6 → 7',
    'head → 1 → 3 → 7',
  ]);
  const frees = steps.filter((step) => /^Node \S+ freed/.test(step.moment)).map((step) => step.moment.split(' ')[1]);
  assert.deepEqual(frees, ['2', '4', '6', 'head', '1', '3', '7']);
  assert.deepEqual(steps.flatMap((step) => step.faults), []);
  await page.close();
});

test('a run of 3,000 nodes: a picture draws 200 of them and counts the rest; the pictures past the most are counted at the end', async () => {
  const page = await newPage();
  const numbers = Array.from({ length: 3000 }, (_, i) => i + 1).join(' ');
  await openAndEnd(page, `#intchain?in=${encodeURIComponent(`${numbers} -9999`)}`);
  const total = Number(await page.$eval('#chain', (view) => view.dataset.steps));
  await setStep(page, total - 1);
  const last = await page.evaluate(() => ({
    lines: [...document.querySelectorAll('#chain-text li')].map((li) => li.textContent),
    drawn: document.querySelectorAll('#chain-drawing .chain-node').length,
  }));
  assert.equal(last.drawn, 201);  // the chain from the head, and the node just made
  assert.match(last.lines[0], /^head → 1 → 2 → 3 → .* → 199 → …$/);
  assert.match(last.lines.at(-1), /^\d{1,3}(,\d{3})* more nodes are not drawn\.$/);
  await setStep(page, total);
  assert.match(await page.$eval('#chain-text', (list) => list.textContent), /further moments were not kept/);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('herobook: the roster is drawn with its Chinese names, in file order and then in the sorted order', async () => {
  const page = await newPage();
  await openAndEnd(page, '#herobook');
  const steps = await allSteps(page);
  const heroes = sampleHeroes();
  assert.ok(heroes.length >= 5 && heroes.every((hero) => /[\u4e00-\u9fff]/.test(hero.name)));
  const inFileOrder = `head → ${heroes.map((hero) => hero.name).join(' → ')}`;
  const sorted = heroes.map((hero, i) => ({ ...hero, i }))
    .sort((a, b) => b.wugong - a.wugong || a.i - b.i);
  const inSortedOrder = `head → ${sorted.map((hero) => hero.name).join(' → ')}`;
  const chains = chainsOf(steps);
  const first = chains.indexOf(inFileOrder);
  assert.ok(first >= 0, `the roster in file order is drawn: ${chains.join('\n')}`);
  assert.ok(chains.indexOf(inSortedOrder) > first, 'the roster in sorted order is drawn after it');
  const atSorted = steps.findIndex((step) => step.lines[0] === inSortedOrder);
  await setStep(page, atSorted + 1);
  const names = await page.$$eval('#chain-drawing .chain-value', (cells) => cells.map((cell) => cell.textContent));
  for (const hero of heroes) assert.ok(names.includes(hero.name), `${hero.name} is drawn`);
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'chain-herobook-desktop.png'), fullPage: true });
  await page.close();
});

test('a &step= link opens the run at that step; Copy link keeps the step chosen; a program with no nodes has no view', async () => {
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(address.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await newPage();
  await openAndEnd(page, `${nodechainLink}&step=8`);
  assert.equal(await page.$eval('#chain', (view) => view.dataset.step), '8');
  assert.match(await page.$eval('#chain-moment', (p) => p.textContent), /^Node 92 freed/);
  assert.equal(await page.$eval('#chain-slider', (slider) => slider.value), '8');
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'chain-nodechain-desktop.png'), fullPage: true });
  assert.deepEqual(serious(await axeViolations(page, '#chain')), [], describe(serious(await axeViolations(page, '#chain'))));
  await assertNoSideways(page, 'nodechain with its chain');
  // In Chinese.
  await page.click('[data-language="zh"]');
  assert.match(await page.$eval('#chain-moment', (p) => p.textContent), /^释放结点 92（0x[0-9a-f]{8}）。$/);
  assert.deepEqual(await page.$$eval('#chain-text li', (items) => items.map((li) => li.textContent)),
    ['头结点 → 85 → 78', '已没有指针指向被释放的结点。']);
  assert.equal(await page.$eval('#chain-heading', (h) => h.textContent), '链表');
  assert.deepEqual(serious(await axeViolations(page, '#chain')), []);
  await page.click('[data-language="en"]');
  // The keys: Next and Previous, and the slider's arrows.
  await page.click('#chain-next');
  assert.equal(await page.$eval('#chain', (view) => view.dataset.step), '9');
  await page.focus('#chain-slider');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.$eval('#chain', (view) => view.dataset.step), '7');
  await page.click('#copy-link');
  const link = await waitFor(page, 'the link to be shown', () => document.getElementById('shared-link')?.value);
  assert.equal(link, `${address}${nodechainLink}&step=7`);
  await page.goto(`${address}#divscan?in=12%0A18`, { timeout: wait });
  await waitFor(page, 'divscan to end', () => document.documentElement.dataset.state === 'ended');
  assert.equal(await page.$eval('#chain', (view) => view.hidden), true);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('on a phone the view is under the terminal, and readable', async () => {
  const page = await newPage(phone);
  await openAndEnd(page, `${nodechainLink}&step=10`);
  const [terminal, view] = await page.evaluate(() =>
    ['terminal', 'chain'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
  assert.ok(view.top >= terminal.bottom, 'the view is under the terminal');
  await assertNoSideways(page, 'nodechain with its chain, on a phone');
  assert.deepEqual(serious(await axeViolations(page, '#chain')), []);
  await page.$eval('#chain', (view) => view.scrollIntoView());
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'chain-nodechain-phone.png') });
  await page.close();
});

test('the faults: a leak, a link into freed memory, a freed node still pointed to, nodes left at the end', async () => {
  const page = await newPage();
  await page.goto(`${address}#nodechain`, { timeout: wait });
  // The view's model and the page's words, bundled on their own here, as
  // the page's bundle holds them.
  const esbuild = createRequire(path.join(path.resolve(webDir), 'package.json'))('esbuild');
  const views = path.join(path.resolve(webDir), 'page', 'views');
  const model = await esbuild.build({
    stdin: {
      contents: "export { stepText } from './chain-model.js'; export { makeWords } from './words.js';",
      resolveDir: views,
    },
    bundle: true, write: false, format: 'iife', globalName: 'chainModel',
  });
  await page.addScriptTag({ content: model.outputFiles[0].text });
  const lines = await page.evaluate(async () => {
    const { stepText, makeWords } = window.chainModel;
    const { t } = makeWords();
    const node = (id, address, value, link, target) => ({ id, address, type: 0, values: [value], next: 0, link, target });
    const text = (step) => stepText(t, { more: 0, left: 0, output: 0, ...step }).map((line) => `${line.fault ? '! ' : ''}${line.text}`);
    return {
      leak: text({ moment: 'line', nodes: [node(1, 16, 0, 'node', 2), node(2, 32, 85, 'null'), node(3, 48, 60, 'null')] }),
      dangling: text({ moment: 'waits', nodes: [node(1, 16, 0, 'node', 2), node(2, 32, 85, 'freed', 7)] }),
      held: text({ moment: 'freed', node: 2, address: 32, nodes: [node(1, 16, 0, 'node', 2), node(2, 32, 92, 'null')] }),
      end: text({ moment: 'end', left: 5, nodes: [node(2, 32, 85, 'null')] }),
      // A step of the step-giving build names its line; where the browser
      // gives no lines, it says so.
      where: text({ moment: 'line', nodes: [], where: [{ fn: 'delete_score', file: 'chain.cpp', line: 183 },
                                                         { fn: 'main', file: 'main.cpp', line: 44 }] }),
      noLines: text({ moment: 'line', nodes: [], where: null }),
    };
  });
  assert.deepEqual(lines.leak, ['head → 85', '60', '! Fault: a leak: nothing points to node 60 at 0x00000030.']);
  assert.deepEqual(lines.dangling, ['head → 85 → ✕ freed', '! Fault: 85 points into freed memory (node 7’s).']);
  assert.deepEqual(lines.held, ['head → ✕ freed', '! Fault: head still points to the freed node.']);
  assert.deepEqual(lines.end, ['85', '! Fault: a leak: node 85 at 0x00000020 was never freed.',
    '5 further moments were not kept: a run keeps at most 2,000 of them, and 100,000 nodes in all.']);
  assert.deepEqual(lines.where, ['Line 183 of chain.cpp, in delete_score; called from line 44 of main.cpp, in main',
                                 'No nodes.']);
  assert.deepEqual(lines.noLines, [
    'This browser does not tell where in the program a step is: the lines are not available.', 'No nodes.']);
  await page.close();
});
