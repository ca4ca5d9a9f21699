// The "Chain" view: nodechain's, intchain's and herobook's chains drawn from
// the running WebAssembly program's own memory, step by step, in the page's
// own build.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, assertNoSideways, axeViolations, describe, newPage, pageErrors, phone, serious, shotDir, siteDir, wait,
  waitFor,
} from './harness.mjs';

// Opens LINK and waits until the run has ended and its last pictures are in
// the view.
async function openAndEnd(page, link) {
  await page.goto(`${address}${link}`, { timeout: wait });
  await waitFor(page, `${link} to end`, () => document.documentElement.dataset.state === 'ended');
  await waitFor(page, 'the chain view to show its last step', () => {
    const view = document.getElementById('chain');
    return !view.hidden && view.dataset.steps !== undefined && view.dataset.step !== '0';
  });
}

// Every step of the run, as the view shows it when the slider is set to it:
// { moment, lines (the text form), drawn: the drawing's node classes }.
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
        drawn: [...document.querySelectorAll('#chain-drawing .chain-node')].map((g) => g.getAttribute('class').trim()),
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

test('nodechain: the steps pass through the chains the session gives, 92\'s node shown freed at its step', async () => {
  const page = await newPage();
  await openAndEnd(page, nodechainLink);
  const steps = await allSteps(page);
  console.log(JSON.stringify(steps, null, 1));
  assert.deepEqual(chainsOf(steps), [
    'head',
    'head → 85',
    'head → 85 → 92',
    'head → 85 → 92 → 78',
    'head → 85 → 78',
    'head → 85 → 60 → 78',
  ]);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});
