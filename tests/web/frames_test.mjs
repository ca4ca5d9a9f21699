// The step view's frames and variables, and Step over, Step out and a
// function's inside hidden: real runs of the step-giving builds, and runs
// whose frames are dressed in the page with values made by hand, every kind
// of value at once, so that each is drawn whatever the program holds.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  assertNoSideways, axeViolations, describe, pageErrors, phone, serious, shotDir, siteDir, waitFor,
} from './harness.mjs';
import { runSteps } from './step-runs.mjs';

// Whether the site has the table of frames of program NAME (without it,
// the frames have no variables).
const hasTable = (name) => fs.existsSync(path.join(siteDir, 'steps', `${name}.frames.json`));

// Keeps, in the page, every picture the runs' workers send
// (window.moments); and where DRESS is given (a function of the picture
// and its number), gives the page each picture as DRESS makes it. Run
// before the page's scripts.
function watchWorkers(dress) {
  window.moments = [];
  const change = dress ?? ((picture) => picture);
  let count = 0;
  const Original = window.Worker;
  window.Worker = class extends Original {
    set onmessage(handler) {
      super.onmessage = (event) => {
        if (event.data?.type !== 'pictures') return handler(event);
        const list = event.data.list.map((picture) => change(picture, count++));
        window.moments.push(...list);
        return handler({ data: { ...event.data, list } });
      };
    }

    get onmessage() {
      return super.onmessage;
    }
  };
}

// Runs LINK to its end with its steps in a fresh page at VIEWPORT, its
// pictures given to the page as DRESS makes them (watchWorkers): the page
// and the moments of the run.
const runDressed = (link, viewport, dress = null) => runSteps(link, viewport, `(${watchWorkers})(${dress ?? 'null'})`);

// Shows step K (from 0) with the slider.
async function showStep(page, k) {
  await page.$eval('#chain-slider', (slider, n) => {
    slider.value = String(n);
    slider.dispatchEvent(new Event('input'));
  }, k + 1);
  return shownStep(page);
}

// The step shown, from 0.
const shownStep = (page) => page.$eval('#chain', (view) => Number(view.dataset.step) - 1);

// The frames shown: each { head, rows: [[name, type, value]], changed }.
const shownFrames = (page) => page.$$eval('#frames .frame', (frames) => frames.map((frame) => ({
  head: frame.querySelector('.frame-head').textContent,
  rows: [...frame.querySelectorAll('tbody tr')].map((row) => [...row.children].map((cell) => cell.textContent)),
  changed: [...frame.querySelectorAll('tbody tr.frames-changed th')].map((th) => th.textContent),
})));

const depth = (moment) => moment.where.length;

// The values dressed on every frame of a picture: every kind the worker
// sends, a scalar that changes at each step among them. (Run in the page.)
function everyKind(picture, number) {
  if (!Array.isArray(picture.where) || picture.where.length === 0) return picture;
  const main = picture.where.length - 1;
  const from = [...Array(20).keys(), ...Array.from({ length: 20 }, (_, k) => 980 + k)];
  picture.where = picture.where.map((frame, k) => ({
    ...frame,
    vars: k === main ? [
      { name: 'count', type: 'int', value: { text: String(number) } },
      { name: 'name', type: 'char[16]', value: { chars: '张三', length: 2, size: 16 } },
      { name: 'a', type: 'int[1000]', value: { cells: from.map((index) => ({ text: String(index * 2) })), count: 1000, from } },
      { name: 'p', type: 'int *', value: { pointer: 'var', address: 4, depth: 0, name: 'a', index: 3 } },
      { name: 'first', type: 'score_node *', value: picture.nodes.length > 0
        ? { pointer: 'node', address: picture.nodes.at(-1).address, node: picture.nodes.at(-1).id } : { pointer: 'null' } },
      { name: 'block', type: 'int *', value: { pointer: 'heap', address: 8, block: 1, index: 2 } },
      { name: 'pair', type: 'read_pair', value: { fields: [{ name: 'ok', value: { text: 'true' } }, { name: 'word', value: { chars: 'ab', length: 2, size: 2 } }] } },
      { name: 'later', type: 'int', value: { unset: true } },
      { name: 'none', type: 'int *', value: { pointer: 'null' } },
    ] : [
      { name: 'up', type: 'int &', value: { pointer: 'var', address: 12, depth: 0, name: 'count', ref: true, deref: { text: String(number) } } },
    ],
  }));
  picture.heap = [{ id: 1, address: 4096, type: 'int', count: 5, cells: [7, 8, 9, 10, 11].map((n) => ({ text: String(n) })), from: [0, 1, 2, 3, 4] }];
  return picture;
}

const nodechainLink = 'nodechain?in=85%2092%2078%20-9999%0A92%0A78%2060&steps';

test('every kind of value drawn: text, quoted text, elided cells, fields, "not set", pointers as words and as arrows to their targets', async () => {
  const { page, moments } = await runDressed(nodechainLink, undefined, everyKind);
  // A step inside a function called from main, with nodes.
  const k = moments.findIndex((m) => m.where?.length === 2 && m.nodes.length > 1 && m.moment === 'branch');
  assert.ok(k > 0, 'a step in a function main calls, with nodes');
  await showStep(page, k);
  const frames = await shownFrames(page);
  const [inner, caller] = moments[k].where;
  assert.deepEqual(frames.map((frame) => frame.head), [
    `${inner.fn} — line ${inner.line}${inner.file}`, `main — line ${caller.line}${caller.file}`, 'Heap']);
  const values = Object.fromEntries(frames[1].rows.map(([name, type, value]) => [name, [type, value]]));
  assert.equal(values.count[1], `${k} (changed)`);
  assert.match(values.name[1], /^"张三" \(2 of 16 characters\)/);
  // The cells (index over value), then their words.
  assert.match(values.a[1], /^00122436.*38… 960 more …9801960.*9991998/);
  assert.match(values.a[1], /1000 elements: \[0\] 0, .*\[19\] 38, … 960 more …, \[980\] 1960, /);
  assert.equal(values.p[1], '→ a[3]');
  assert.equal(values.first[1], `→ node ${moments[k].nodes.at(-1).id}`);
  assert.equal(values.block[1], '→ block 1[2]');
  assert.equal(values.later[1], 'not set');
  assert.equal(values.none[1], 'null');
  assert.equal(frames[0].rows[0][2], `${k} → count in main (changed)`);
  assert.deepEqual(frames[0].changed, ['up']);
  const cells = await page.$$eval('#frames .frame:nth-child(2) tbody tr:nth-child(3) .frames-cell', (all) => all.length);
  assert.equal(cells, 40);

  // An arrow from each pointer to its target: a[3]'s cell, the node's box
  // in the chain's drawing, the heap block's cell, and count's row.
  const arrows = await page.evaluate((node) => {
    const section = document.getElementById('chain').getBoundingClientRect();
    const rect = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left - section.left, right: r.right - section.left, top: r.top - section.top, bottom: r.bottom - section.top };
    };
    const targets = {
      a3: document.querySelector('#frames [data-target="0 a 3"]'),
      node: document.querySelector(`#chain-drawing g[data-node="${node}"] .chain-box`),
      heap: document.querySelector('#frames [data-target="heap 1 2"]'),
      count: document.querySelector('#frames [data-target="0 count"]'),
    };
    const ends = [...document.querySelectorAll('.frames-arrows path')].map((path) => {
      const numbers = path.getAttribute('d').match(/-?[\d.]+/g).map(Number);
      return { x: numbers.at(-2), y: numbers.at(-1) };
    });
    const hits = (r, end) => end.x >= r.left - 1 && end.x <= r.right + 2 && end.y >= r.top - 2 && end.y <= r.bottom + 1;
    return Object.fromEntries(Object.entries(targets).map(([name, element]) => [name, !!element && ends.some((end) => hits(rect(element), end))]));
  }, moments[k].nodes.at(-1).id);
  assert.deepEqual(arrows, { a3: true, node: true, heap: true, count: true });
  assert.deepEqual(serious(await axeViolations(page, '#chain')), [], describe(await axeViolations(page, '#chain')));
  fs.mkdirSync(shotDir, { recursive: true });
  await page.$eval('#chain-moment', (moment) => moment.scrollIntoView());
  await page.screenshot({ path: path.join(shotDir, 'frames-every-kind-desktop.png') });
  // At a phone's width: the wide tables scroll within their frames, not
  // the page. (A viewport that stays a desktop's: a phone's would load the
  // page again.)
  await page.setViewport({ width: 375, height: 800 });
  await waitFor(page, 'the page to take the new width', () => document.documentElement.scrollWidth <= window.innerWidth).catch(() => {});
  await assertNoSideways(page, 'every kind of value on a phone');
  assert.deepEqual(serious(await axeViolations(page, '#chain')), [], describe(await axeViolations(page, '#chain')));
  await page.$eval('#frames-panel', (panel) => panel.scrollIntoView());
  await page.screenshot({ path: path.join(shotDir, 'frames-every-kind-phone.png') });

  // In Chinese.
  await page.click('button[data-language="zh"]');
  assert.equal(await page.$eval('#frames-panel h3', (h) => h.textContent), '变量');
  assert.match(await page.$eval('#frames .frame:nth-child(2) tbody tr:nth-child(8) td:last-child', (td) => td.textContent), /^尚未赋值/);
  assert.equal(await page.$eval('#chain-over', (b) => b.textContent), '单步跳过');
  // (The choice is kept in the browser: back to English for the others.)
  await page.click('button[data-language="en"]');
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('binform 6: its deepest step shows the three frames of to_binary over main\'s, for a person on a phone', async () => {
  const { page, moments } = await runDressed('binform?in=6&steps', phone);
  const deepest = moments.reduce((best, m, k) => (depth(m) > depth(moments[best]) ? k : best), 0);
  await showStep(page, deepest);
  const frames = await shownFrames(page);
  assert.deepEqual(frames.map((frame) => frame.head.split(' — ')[0]), ['to_binary', 'to_binary', 'to_binary', 'main']);
  moments[deepest].where.forEach((frame, k) => assert.equal(frames[k].head, `${frame.fn} — line ${frame.line}${frame.file}`));
  if (hasTable('binform')) {
    // At the innermost call its m is the value passed, as at the next step:
    // 1 innermost, then 3, then 6, and main's n is 6.
    const m = (shown) => shown.slice(0, 3).map((frame) => frame.rows.find((row) => row[0] === 'm')?.[2]);
    assert.deepEqual(m(frames), ['1', '3', '6']);
    assert.equal(moments[deepest].moment, 'call');
    await showStep(page, deepest + 1);
    const inside = await shownFrames(page);
    assert.equal(inside.length, 4);
    // (The innermost m, the same since its call, is not marked.)
    assert.deepEqual(m(inside), ['1', '3', '6']);
    assert.ok(!inside[0].changed.includes('m'), 'm not marked');
    assert.equal(inside[3].rows.find((row) => row[0] === 'n')?.[2], '6');
  }
  await assertNoSideways(page, 'binform\'s frames on a phone');
  assert.deepEqual(serious(await axeViolations(page, '#chain')), [], describe(await axeViolations(page, '#chain')));
  fs.mkdirSync(shotDir, { recursive: true });
  await page.$eval('#frames-panel', (panel) => panel.scrollIntoView());
  await page.screenshot({ path: path.join(shotDir, 'frames-binform-phone.png'), fullPage: false });
  await page.close();
});

test('nodechain: Step over from a call of read_int goes to its caller\'s next step; Step out from inside it too; its inside hidden, Next passes over it', async () => {
  const { page, moments } = await runDressed(nodechainLink);
  const call = moments.findIndex((m) => m.moment === 'call' && m.where[0].fn === 'read_int');
  assert.ok(call > 0, 'a call of read_int');
  const callerDepth = depth(moments[call]) - 1;
  const after = moments.findIndex((m, k) => k > call && depth(m) <= callerDepth);
  assert.ok(after > call + 1, 'read_int has steps of its own');
  assert.equal(moments[after].where[0].fn, moments[call].where[1].fn);

  await showStep(page, call);
  await page.click('#chain-over');
  assert.equal(await shownStep(page), after);
  // From a step of read_int's own, Step out goes there too (the O and U
  // keys as the buttons).
  const inside = moments.findIndex((m, k) => k > call && m.moment === 'branch' && m.where[0].fn === 'read_int');
  assert.ok(inside > call && inside < after);
  await showStep(page, inside);
  await page.focus('#chain-next');
  await page.keyboard.press('u');
  assert.equal(await shownStep(page), after);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await shownStep(page), after - 1);

  // Hiding read_int's inside: from its call, Next goes to its return (or
  // the wait for input within it), and back.
  await showStep(page, call);
  assert.equal(await page.$eval('#chain-hide', (b) => `${b.textContent} ${b.getAttribute('aria-pressed')}`), 'Hide the inside of read_int false');
  await page.click('#chain-hide');
  const kept = (m, k) => k > call && (m.moment === 'waits' || !m.where.some((frame, j) =>
    frame.fn === 'read_int' && !(j === 0 && (m.moment === 'call' || m.moment === 'return'))));
  const next = moments.findIndex(kept);
  await page.click('#chain-next');
  assert.equal(await shownStep(page), next);
  await page.click('#chain-previous');
  assert.equal(await shownStep(page), call);
  // The slider too passes over them.
  assert.equal(await showStep(page, call + 1), next);
  // Shown again.
  await page.click('#chain-unhide');
  assert.equal(await page.$eval('#chain-unhide', (b) => b.hidden), true);
  await page.click('#chain-next');
  assert.equal(await shownStep(page), next + 1);
  // From the first step, to the call of the deletion: pressing Step over,
  // against pressing Next.
  const deletion = moments.findIndex((m) => m.moment === 'call' && m.where[0].fn === 'delete_score');
  assert.ok(deletion > 0, 'a call of delete_score');
  // main's step that makes the call: its last step before it.
  const before = moments.findLastIndex((m, k) => k < deletion && depth(m) === 1);
  await showStep(page, 1);
  let overs = 0;
  while (await shownStep(page) < before && overs < deletion) {
    await page.click('#chain-over');
    ++overs;
  }
  assert.equal(await shownStep(page), before, 'Step over stops at the step that calls delete_score');
  await page.click('#chain-next');
  assert.equal(await shownStep(page), deletion);
  const clicks = overs + 1;
  console.log(`# nodechain: to the deletion's call, ${clicks} presses of Step over and Next, against ${deletion} of Next`);
  assert.ok(clicks * 5 < deletion, `${clicks} presses against ${deletion}`);
  // The end: neither Step over nor Step out.
  await showStep(page, moments.length - 1);
  assert.deepEqual(await page.$$eval('#chain-over, #chain-out, #chain-next', (all) => all.map((b) => b.disabled)), [true, true, true]);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('divscan\'s loop at a desktop\'s width: the frames of main with their values, those changed marked; axe clean', async () => {
  const { page, moments } = await runDressed('divscan?in=12%2018&steps');
  const turns = moments.map((m, k) => k).filter((k) => moments[k].moment === 'branch' && depth(moments[k]) === 1);
  assert.ok(turns.length > 4, 'main\'s loop takes branches');
  const k = turns[Math.floor(turns.length / 2)];
  await showStep(page, k);
  const frames = await shownFrames(page);
  assert.equal(frames[0].head, `main — line ${moments[k].where[0].line}${moments[k].where[0].file}`);
  if (hasTable('divscan')) {
    assert.ok(frames[0].rows.length > 0, 'main\'s variables');
    // Somewhere in the loop a variable changes from one step to the next.
    let marked = 0;
    for (const turn of turns.slice(1, 12)) {
      await showStep(page, turn);
      marked += (await shownFrames(page))[0].changed.length;
    }
    assert.ok(marked > 0, 'a value changed in the loop is marked');
    await showStep(page, k);
  }
  assert.deepEqual(serious(await axeViolations(page, '#chain')), [], describe(await axeViolations(page, '#chain')));
  fs.mkdirSync(shotDir, { recursive: true });
  await page.$eval('#chain', (view) => view.scrollIntoView());
  await page.screenshot({ path: path.join(shotDir, 'frames-divscan-desktop.png') });
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});
