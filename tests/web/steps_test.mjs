// The step view: each moment of a run of a program's step-giving build tied
// to the lines of the program that made it. The moments are taken as the
// program's worker sends them (the page's workers are watched), and their
// lines read in the program's own sources as the repository holds them.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, axeViolations, describe, newPage, pageErrors, phone, serious, shotDir, siteDir, typeLine, wait,
  waitFor, waitForState, webDir,
} from './harness.mjs';
import { keepMoments, runSteps, sessionLink } from './step-runs.mjs';

const top = path.resolve(webDir, '..');
const sources = JSON.parse(fs.readFileSync(path.join(siteDir, 'sources.json'), 'utf8'));
const examples = JSON.parse(fs.readFileSync(path.join(siteDir, 'examples.json'), 'utf8'));
const programDirs = new Map(fs.readFileSync(path.join(top, 'programs'), 'utf8').split('\n')
  .filter((line) => /^[a-z]/.test(line)).map((line) => line.split(/ +/).slice(0, 2)));

// Line LINE (from 1) of program NAME's FILE, as the repository holds it.
const linesOf = new Map();
function sourceLine(name, file, line) {
  const key = `${name}/${file}`;
  if (!linesOf.has(key)) {
    linesOf.set(key, fs.readFileSync(path.join(top, programDirs.get(name), file), 'utf8').split('\n'));
  }
  return linesOf.get(key)[line - 1];
}

// What makes each kind of moment, as a line of C++ writes it.
const makes = {
  line: /\b(printf|puts|putchar|fputs|fputc|putc|fwrite|fprintf|cout|cerr)\b|<</,
  waits: /\b(scanf|getchar|getc\w*|_getc_nolock|fgets|fgetc|fread|fscanf|cin|getline)\b|>>/,
  made: /\bnew\b/,
  freed: /\bdelete\b/,
};

test('every moment of every README session names lines of the program\'s own files that make that kind of moment', async () => {
  const problems = [];
  const counts = [];
  for (const example of examples) {
    const name = example.program;
    const { page, moments } = await runSteps(sessionLink(example));
    assert.deepEqual(pageErrors.get(page), [], `errors in the page while ${name} ran`);
    await page.close();
    const own = new Set(sources[name]);
    let placed = 0;
    for (const [k, moment] of moments.entries()) {
      const say = (what) => problems.push(`${name}, moment ${k + 1} (${moment.moment}): ${what}`);
      if (!Array.isArray(moment.where)) {
        say(`no frames (${JSON.stringify(moment.where)})`);
        continue;
      }
      for (const frame of moment.where) {
        if (!own.has(frame.file)) say(`a frame in ${frame.file}, not a file of ${name}'s`);
      }
      if (moment.where.length === 0) {
        if (moment.moment !== 'end') say('no frame of the program\'s');
        continue;
      }
      ++placed;
      const [inner, caller] = moment.where;
      const text = sourceLine(name, inner.file, inner.line) ?? '';
      if (makes[moment.moment] && !makes[moment.moment].test(text)) {
        say(`${inner.file}:${inner.line} "${text.trim()}" is no line that makes it`);
      }
      // (A lambda's call names it by the variable it is kept in, which its
      // name does not hold.)
      if (moment.moment === 'call' && caller && !inner.fn.endsWith(' (lambda)')) {
        const calling = sourceLine(name, caller.file, caller.line) ?? '';
        if (!calling.includes(`${inner.fn}(`)) say(`${caller.file}:${caller.line} "${calling.trim()}" does not call ${inner.fn}`);
      }
    }
    counts.push(`${name} ${placed}`);
    if (placed === 0) problems.push(`${name}: no moment placed in its source`);
  }
  console.log(`# moments placed: ${counts.join(', ')}`);
  const kinds = {};
  for (const problem of problems) {
    const kind = /\((\w+)\)/.exec(problem)?.[1] ?? 'other';
    kinds[kind] = (kinds[kind] ?? 0) + 1;
  }
  assert.deepEqual(problems.slice(0, 20), [], `${problems.length} problems: ${JSON.stringify(kinds)}`);
});

// The functions written in program NAME's own files, each by its name (as a
// step names it): { file, from, to, head }, FROM its definition's first line,
// HEAD the line of its opening brace, TO that of its closing one. A
// definition starts at the start of a line, names the function before a
// parenthesis and goes on to a brace before any semicolon; its end is found
// by counting braces (those in strings, characters and comments aside).
const functionsOf = new Map();
function functions(name) {
  if (functionsOf.has(name)) return functionsOf.get(name);
  const found = new Map();
  for (const file of sources[name]) {
    if (!/\.(cpp|hpp|h)$/.test(file)) continue;
    const lines = fs.readFileSync(path.join(top, programDirs.get(name), file), 'utf8').split('\n');
    const bare = lines.map((line) => line.replace(/\/\/.*$/, '').replace(/'(\\.|[^'\\])'|"(\\.|[^"\\])*"/g, '""'));
    for (const [k, line] of bare.entries()) {
      const head = /^(?!(?:return|else|if|for|while|switch|namespace|struct|class|enum|using|typedef|#)\b)[A-Za-z_][\w:<>*&, ]*?\b(\w+)\s*\(/.exec(line);
      if (!head || found.has(head[1])) continue;
      let depth = 0;
      let opened = -1;
      let end = -1;
      for (let j = k; j < bare.length && end < 0; ++j) {
        for (const c of bare[j]) {
          if (c === '{') {
            if (opened < 0) opened = j;
            ++depth;
          } else if (c === '}' && --depth === 0 && opened >= 0) {
            end = j;
            break;
          }
        }
        if (opened < 0 && /;\s*$/.test(bare[j])) break;
      }
      if (end >= 0) found.set(head[1], { file, from: k + 1, head: opened + 1, to: end + 1 });
    }
  }
  functionsOf.set(name, found);
  return found;
}

// Why a call or return MOMENT of program NAME is not one of its own
// functions' (null where it is): it names a function written in the
// program's files and, for a call, the line of its opening (its head, up to
// its brace), for a return a line of that function that returns (a return,
// or its closing brace).
function notOwnCall(name, moment) {
  const [inner] = moment.where;
  if (!inner) return 'no frame';
  const fn = inner.fn.replace(/ \(lambda\)$/, '');
  const written = functions(name).get(fn);
  if (!written || written.file !== inner.file) return `${inner.fn} is written in no file of ${name}'s`;
  const text = sourceLine(name, inner.file, inner.line) ?? '';
  const where = `${inner.fn} at ${inner.file}:${inner.line} "${text.trim()}"`;
  if (inner.line < written.from || inner.line > written.to) return `${where}, outside lines ${written.from}-${written.to}`;
  if (fn !== inner.fn) return null;  // a lambda, inside the function it is written in
  if (moment.moment === 'call' && inner.line > written.head) return `${where}, after the function's opening`;
  if (moment.moment === 'return' && inner.line !== written.to && !/\breturn\b/.test(text)) return `${where}, a line that does not return`;
  return null;
}

test('nodechain\'s and strcut\'s README sessions: each call and each return is of a function of the program\'s own', async () => {
  const counts = [];
  for (const name of ['nodechain', 'strcut']) {
    const { page, moments } = await runSteps(sessionLink(examples.find((example) => example.program === name)));
    await page.close();
    const calls = moments.filter((moment) => moment.moment === 'call' || moment.moment === 'return');
    assert.ok(calls.length > 0, `${name}'s calls are steps`);
    const problems = calls.map((moment) => notOwnCall(name, moment)).filter((problem) => problem !== null);
    const kinds = {};
    for (const problem of problems) kinds[problem] = (kinds[problem] ?? 0) + 1;
    assert.deepEqual(Object.entries(kinds).slice(0, 20), [], `${name}: ${problems.length} of its ${calls.length} calls and returns`);
    counts.push(`${name} ${moments.length} (${calls.length} calls and returns)`);
  }
  console.log(`# steps: ${counts.join(', ')}`);
});

const nodechainLink = 'nodechain?in=85%2092%2078%20-9999%0A92%0A78%2060&steps';

test('nodechain: the step where 92\'s node is freed marks chain.cpp\'s delete in the source, called from main.cpp', async () => {
  const { page, moments } = await runSteps(nodechainLink);
  const freed = moments.findIndex((m) => m.moment === 'freed' && m.nodes.find((n) => n.id === m.node)?.values?.[0] === 92);
  assert.ok(freed >= 0, 'a moment frees 92\'s node');
  const [inner, caller] = moments[freed].where;
  assert.deepEqual([inner.fn, inner.file, caller.fn, caller.file], ['delete_score', 'chain.cpp', 'main', 'main.cpp']);
  assert.match(sourceLine('nodechain', 'chain.cpp', inner.line), /\bdelete\b/);
  assert.match(sourceLine('nodechain', 'main.cpp', caller.line), /delete_score\(/);

  // The view at that step, as a person goes there: the slider.
  await page.$eval('#chain-slider', (slider, n) => {
    slider.value = String(n);
    slider.dispatchEvent(new Event('input'));
  }, freed + 1);
  await waitFor(page, 'the source to mark the line', () => document.querySelector('#source-panel .line.marked'));
  const shown = await page.evaluate(() => ({
    moment: document.getElementById('chain-moment').textContent,
    where: document.getElementById('chain-where').textContent,
    file: document.getElementById('source-panel').dataset.file,
    marked: document.querySelector('#source-panel .line.marked').dataset.line,
    text: [...document.querySelectorAll('#chain-text li')].map((li) => li.textContent),
  }));
  assert.match(shown.moment, /^Node 92 freed/);
  assert.equal(shown.where, `delete_score · chain.cpp:${inner.line} ← main · main.cpp:${caller.line}`);
  assert.deepEqual([shown.file, shown.marked], ['chain.cpp', String(inner.line)]);
  assert.equal(shown.text[0], `Line ${inner.line} of chain.cpp, in delete_score; called from line ${caller.line} of main.cpp, in main`);
  // Next moves the mark with the step.
  await page.click('#chain-next');
  const next = moments[freed + 1].where[0];
  await waitFor(page, 'the mark to move', (line) => document.querySelector('#source-panel .line.marked')?.dataset.line === line,
                String(next.line));

  // A line of the output goes to the step that printed it.
  const lastLine = await page.$$eval('#chain-output .chain-output-line', (lines) => lines.length);
  assert.ok(lastLine > 0, 'the output\'s lines are buttons');
  await page.click('#chain-output .chain-output-line');
  const printed = await page.evaluate(() => document.getElementById('chain-moment').textContent);
  assert.match(printed, /^Printed/);

  fs.mkdirSync(shotDir, { recursive: true });
  await page.$eval('#chain', (view) => view.scrollIntoView());
  await page.screenshot({ path: path.join(shotDir, 'steps-nodechain-desktop.png') });
  assert.deepEqual(serious(await axeViolations(page, '#chain')), [], describe(await axeViolations(page, '#chain')));
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('binform 6: its deepest step shows to_binary three times, for 6, 3 and 1, each with its line', async () => {
  const { page, moments } = await runSteps('binform?in=6&steps', phone);
  const depth = (m) => m.where.filter((frame) => frame.fn === 'to_binary').length;
  const deepest = moments.reduce((best, m, k) => (depth(m) > depth(moments[best]) ? k : best), 0);
  const frames = moments[deepest].where;
  assert.equal(depth(moments[deepest]), 3);
  assert.deepEqual(frames.map((frame) => frame.fn), ['to_binary', 'to_binary', 'to_binary', 'main']);
  // The two outer calls are at the recursive call, the innermost in its
  // function; main calls it.
  for (const frame of frames.slice(1, 3)) assert.match(sourceLine('binform', 'main.cpp', frame.line), /to_binary\(/);
  assert.match(sourceLine('binform', 'main.cpp', frames[3].line), /to_binary\(/);
  // The stack grows and shrinks again.
  assert.deepEqual(moments.map(depth).filter((d, k, all) => k === 0 || d !== all[k - 1]), [0, 1, 2, 3, 2, 1, 0]);
  await page.$eval('#chain-slider', (slider, n) => {
    slider.value = String(n);
    slider.dispatchEvent(new Event('input'));
  }, deepest + 1);
  assert.equal(await page.$eval('#chain-heading', (h) => h.textContent), 'Steps');
  assert.equal(await page.$eval('#chain-drawing', (d) => d.hidden), true, 'no chains to draw');
  await page.$eval('#chain', (view) => view.scrollIntoView());
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'steps-binform-phone.png') });
  assert.deepEqual(serious(await axeViolations(page, '#chain')), []);
  await page.close();
});

test('divscan: a first visit fetches nothing of the steps, nor the step view\'s code; "Show the steps" runs the step-giving build, and its result names the printf', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(keepMoments);
  const asked = [];
  page.on('request', (request) => asked.push(new URL(request.url()).pathname));
  await page.goto(`${address}#divscan?in=12%0A18`, { timeout: wait });
  await waitForState(page, 'ended', 'divscan to end');
  // The step view's code: the frames' module in the page (a file of its
  // own, its name hashed) and their sheet, and the step-giving build's code
  // in the worker.
  const viewCode = (file) => /^\/frames-view-[A-Z0-9]+\.js$/.test(file) || ['/frames.css', '/step-frames.js'].includes(file);
  assert.deepEqual(asked.filter((file) => file.startsWith('/steps/') || viewCode(file)), []);
  assert.equal(await page.$eval('#chain', (view) => view.hidden), true);
  await page.click('#steps-toggle');
  await waitForState(page, 'waiting', 'divscan to run again, with its steps');
  await page.click('#terminal');
  await typeLine(page, '12 18');
  await waitFor(page, 'divscan to end, with its steps', () =>
    document.documentElement.dataset.state === 'ended' && document.getElementById('chain').dataset.complete === 'true');
  assert.deepEqual(asked.filter((file) => file.startsWith('/steps/')).sort(),
                   ['/steps/divscan.frames.json', '/steps/divscan.js', '/steps/divscan.wasm', '/steps/divscan.wasm.map']);
  // (Each run's worker, and the spare one for the next run, loads its own,
  // as it loads program-worker.js.)
  assert.deepEqual([...new Set(asked.filter(viewCode).map((file) => file.replace(/-[A-Z0-9]+\.js$/, '.js')))].sort(),
                   ['/frames-view.js', '/frames.css', '/step-frames.js']);
  assert.equal(await page.$eval('#steps-toggle', (b) => `${b.getAttribute('aria-pressed')} ${b.textContent}`),
               'true Hide the steps');
  const moments = await page.evaluate(() => window.moments);
  const result = moments.find((m) => m.moment === 'line' && m.output > 30);
  assert.match(sourceLine('divscan', result.where[0].file, result.where[0].line), /printf/);
  // In Chinese, the step in words names the line.
  await page.click('button[data-language="zh"]');
  await page.$eval('#chain-slider', (slider) => {
    slider.value = '2';
    slider.dispatchEvent(new Event('input'));
  });
  assert.match(await page.$eval('#chain-text li', (li) => li.textContent), /^main\.cpp 第 \d+ 行，在 \S+ 中/);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('the step view\'s frames, their module held back until the run has ended, show the step chosen by then when it comes', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(keepMoments);
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  let asked = 0;
  // (What the browser or a service worker kept from the tests before would
  // answer it unseen.)
  await page.setCacheEnabled(false);
  await page.setBypassServiceWorker(true);
  const cdp = await page.createCDPSession();
  await cdp.send('Fetch.enable', { patterns: [{ urlPattern: '*/frames-view-*.js' }] });
  cdp.on('Fetch.requestPaused', ({ requestId }) => {
    asked += 1;
    held.then(() => cdp.send('Fetch.continueRequest', { requestId }));
  });
  await page.goto(`${address}#gcdpair?in=12%2018&steps`, { timeout: wait });
  await waitFor(page, 'gcdpair to end, with its steps', () =>
    document.documentElement.dataset.state === 'ended' && document.getElementById('chain').dataset.complete === 'true');
  assert.equal(asked, 1, 'the address asks for the steps: the module is asked for as the page starts');
  const moments = await page.evaluate(() => window.moments);
  const chosen = moments.findIndex((m, k) => k > 0 && m.where?.length > 0);
  await page.$eval('#chain-slider', (slider, n) => {
    slider.value = String(n);
    slider.dispatchEvent(new Event('input'));
  }, chosen + 1);
  assert.equal(await page.$eval('#frames-panel', (panel) => panel.hidden), true);
  release();
  assert.equal(await waitFor(page, 'the frames to show the chosen step', () =>
    document.querySelector('#frames .frame-inner .frame-fn')?.textContent), moments[chosen].where[0].fn);
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});
