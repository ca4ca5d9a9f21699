// What the browser tests of the step view share: every step the runs'
// workers send kept in the page, a run let to its end with every step in
// the view, and the links that run the README's sessions with their steps.

import assert from 'node:assert/strict';
import { address, ctrlD, newPage, wait, waitFor } from './harness.mjs';

// Keeps, in the page, every picture the runs' workers send (window.moments).
// Run before the page's scripts (page.evaluateOnNewDocument).
export function keepMoments() {
  window.moments = [];
  const Original = window.Worker;
  window.Worker = class extends Original {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', (event) => {
        if (event.data?.type === 'pictures') window.moments.push(...event.data.list);
      });
    }
  };
}

// Opens LINK (an address's fragment) in a fresh page at VIEWPORT, with
// SCRIPT (keepMoments, or one of the test's own that keeps them too) run
// before the page's; lets the run end (Ctrl-D while it waits with nothing
// more to type) and the step view hold every step; gives the page and the
// moments of the run.
export async function runSteps(link, viewport = undefined, script = keepMoments) {
  const page = await newPage(viewport);
  await page.evaluateOnNewDocument(script);
  await page.goto(`${address}#${link}`, { timeout: wait });
  for (let ends = 0; ; ++ends) {
    const state = await waitFor(page, `${link} to wait with no input left, or end`, () => {
      const s = document.documentElement.dataset.state;
      return ['ended', 'failed', 'waiting'].includes(s) && s;
    });
    if (state !== 'waiting') break;
    // A link types its lines when asked; once it has none left, the input
    // ends.
    await new Promise((resolve) => setTimeout(resolve, 300));
    if (await page.evaluate(() => document.documentElement.dataset.state) !== 'waiting') continue;
    assert.ok(ends < 4, `${link} still waits after Ctrl-D ${ends} times`);
    await page.click('#terminal');
    await ctrlD(page);
  }
  await waitFor(page, 'the step view to have every step', () => document.getElementById('chain').dataset.complete === 'true');
  return { page, moments: await page.evaluate(() => window.moments) };
}

// The link that runs README session EXAMPLE (of examples.json) with its
// steps.
export function sessionLink(example) {
  const fields = ['steps'];
  const input = example.input.replace(/\n$/, '');
  if (input !== '') fields.push(`in=${encodeURIComponent(input)}`);
  for (const [file, text] of example.files) fields.push(`file.${encodeURIComponent(file)}=${encodeURIComponent(text)}`);
  return `${example.program}?${fields.join('&')}`;
}
