// Checking the person's own program by the exercise, in the page, with the
// command line's judge: the plan of the cases and the judgement are the
// checker's own code built for WebAssembly (shared/judge.js); what this
// module does is the host's part, running the suite's program and the
// person's on each case, each in a worker of its own, several cases at
// once, and showing the judge's report: a row for each case that opens to
// its input, both outputs and the difference, with the report as text
// under them, word for word what `./run --check` prints.

import { el } from './dom.js';
import { gbkEncode } from '../../shared/gbk.js';
import { toPage, toWorker } from '../../shared/protocol.js';

// The bytes of INPUT split into the lines a program reads one at a time,
// each with its line break (the last may have none).
export function inputLines(input) {
  const lines = [];
  let from = 0;
  for (let i = 0; i < input.length; i += 1) {
    if (input[i] === 10) {
      lines.push(input.slice(from, i + 1));
      from = i + 1;
    }
  }
  if (from < input.length) lines.push(input.slice(from));
  return lines;
}

const concat = (chunks) => {
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
};

// A file's name as the judge has it, a binary string (a character a byte)
// of the bytes its program made it from: GBK for the suite's Chinese
// programs and a solution whose literals are GBK, UTF-8 otherwise; and the
// name as the page's workers have it, from those bytes.
const binary = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
const nameBytes = (name, gbk) => binary(gbk ? gbkEncode(name) : new TextEncoder().encode(name));
const nameText = (name, gbk) => new TextDecoder(gbk ? 'gbk' : 'utf-8').decode(Uint8Array.from(name, (c) => c.charCodeAt(0)));

// A seed for the random sessions, as the command line draws one: 64 bits.
function drawSeed() {
  const [high, low] = crypto.getRandomValues(new Uint32Array(2));
  return ((BigInt(high) << 32n) | BigInt(low)).toString();
}

// One run of a program in a fresh worker made by MAKE(): the case's SETUP
// ({ input, files }) with at most LIMIT seconds: a promise of the outcome
// as the judge takes it. CANCELLED() says whether to stop at once.
function runOnce(make, setup, limit, gbk, cancelled) {
  return new Promise((resolve) => {
    const worker = make();
    const lines = inputLines(setup.input);
    const out = [];
    const started = performance.now();
    let done = false;
    const finish = (outcome) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      clearInterval(watch);
      worker.terminate();
      resolve({
        status: 0, err: new Uint8Array(), timedOut: false, tooMuch: false, signal: 0, execError: '',
        left: [], beforeCrash: new Uint8Array(), ...outcome,
        out: concat(out), seconds: (performance.now() - started) / 1000,
      });
    };
    const timer = setTimeout(() => finish({ timedOut: true }), limit * 1000);
    const watch = setInterval(() => {
      if (cancelled()) finish({ execError: 'stopped' });
    }, 100);
    worker.onerror = (event) => {
      event.preventDefault();
      finish({ execError: `cannot run: ${event.message || 'the worker stopped'}` });
    };
    worker.onmessage = ({ data }) => {
      if (data.type === toPage.output) {
        out.push(data.bytes);
      } else if (data.type === toPage.read) {
        const line = lines.shift();
        worker.postMessage({ type: toWorker.input, bytes: line ?? new Uint8Array() });
      } else if (data.type === toPage.ended) {
        const left = (data.files ?? []).map(([name, bytes]) => [nameBytes(name, gbk), bytes]);
        if (data.status === null) {
          // A trap of WebAssembly is what a trap instruction is on a
          // processor: the program killed by SIGILL, after what it printed.
          finish({ signal: 4, beforeCrash: concat(out), left });
        } else {
          finish({ status: data.status, left });
        }
      } else if (data.type === toPage.failed) {
        finish({ execError: `cannot run: ${data.error}` });
      }
    };
    worker.postMessage({ type: toWorker.run, files: setup.files.map(([name, bytes]) => [nameText(name, gbk), bytes]), memory: 0 });
  });
}

// Checks the person's program WASM for PROGRAM with OPTIONS ({ seed,
// strict, utf8, command }), showing the report in INTO; PROGRESS(done,
// count) hears how far it is, RUN_CASE(lines) runs a case's input in the
// terminal. Gives { done, stop }: DONE a promise of { summary, text, meets }
// (null when stopped).
export function runCheck(page, { program, wasm, loads, options, progress, runCase, into }) {
  let stopped = false;
  const done = (async () => {
    const { loadJudge } = await import('../../shared/judge.js');
    const judge = await loadJudge(new URL('judge/judge.mjs', location.href).href);
    const check = judge.start({
      name: program.name, seed: options.seed ?? drawSeed(), utf8: options.utf8, strict: options.strict,
      command: options.command, ...(options.timeout ? { timeout: options.timeout } : {}),
    });
    try {
      return await host(check);
    } finally {
      check.dispose();
    }
  })();

  async function host(check) {
    const ownGbk = program.lang === 'zh' && !options.utf8;
    const suiteGbk = program.lang === 'zh';
    const text = el('pre', { className: 'solution-report-text', tabIndex: 0 });
    const rows = el('ol', { className: 'solution-cases' });
    const textBox = el('details', { className: 'solution-report-box' }, el('summary', { textContent: page.t('own.report') }), text);
    const verdict = el('p', { className: 'solution-verdict', role: 'status' });
    into.replaceChildren(verdict, rows, textBox);
    const lines = [check.header];
    text.textContent = check.header;

    const suite = () => {
      const worker = new Worker('program-worker.js');
      worker.postMessage({ type: toWorker.load, name: program.name, steps: false, ...loads.program(program.name, false) });
      return worker;
    };
    const own = () => {
      const worker = new Worker('own-program-worker.js');
      worker.postMessage({ type: toWorker.load, name: program.name, wasm: wasm.slice(0), charset: ownGbk ? 'gbk' : 'utf8' });
      return worker;
    };

    const { cases } = check;
    const results = new Array(cases.length);
    const waiting = new Map();  // case index to the resolve of its result
    const cancelled = () => stopped;
    let next = 0;
    const runCaseAt = async (i) => {
      const c = cases[i];
      const want = await runOnce(suite, c.ours, c.limitOurs, suiteGbk, cancelled);
      if (stopped) return null;
      if (!check.suiteFinished(want)) return { want, got: null };
      const got = await runOnce(own, c.theirs, check.limitTheirs(i, want.seconds), ownGbk, cancelled);
      return { want, got };
    };
    const lanes = Math.max(1, Math.min(8, (navigator.hardwareConcurrency || 2) - 1));
    let judged = 0;
    let stopAt = cases.length;
    const lane = async () => {
      while (!stopped && next < stopAt) {
        const i = next;
        next += 1;
        results[i] = await runCaseAt(i);
        waiting.get(i)?.();
      }
    };
    const lanesDone = Promise.all(Array.from({ length: lanes }, lane));

    for (let i = 0; i < cases.length && !stopped; i += 1) {
      if (results[i] === undefined) await new Promise((resolve) => waiting.set(i, resolve));
      if (stopped || results[i] === null) break;
      const { want, got } = results[i];
      const judgement = check.judge(i, want, got);
      judged += 1;
      progress(judged, cases.length);
      lines.push(judgement.text);
      text.textContent = lines.join('');
      rows.append(row(cases[i], judgement, want, got ?? { out: new Uint8Array() }, suiteGbk, ownGbk));
      if (judgement.stop) {
        stopAt = i + 1;
        break;
      }
    }
    if (stopped) {
      await lanesDone;
      return null;
    }
    stopped = true;  // nothing more is run
    await lanesDone;
    const closing = check.closing();
    lines.push(closing);
    text.textContent = lines.join('');
    const result = check.result();
    // The verdict in the page's words where the report has no sentence of
    // it (every case passed), and the counts; the command to replay the
    // random sessions stays in the report's text.
    const said = closing.trim().split('\n').filter((line) => line && !line.startsWith('The same random sessions again'));
    if (said.length < 2) said.unshift(page.t(result.meets ? 'own.meets' : 'own.fails'));
    verdict.replaceChildren(...said.flatMap((line, i) => (i ? [el('br'), line] : [line])));
    verdict.dataset.meets = String(result.meets);
    return { summary: said[said.length - 1], text: lines.join(''), meets: result.meets };
  }

  // A case's row: its verdict and title, opening to its input, both outputs
  // and the difference, with a button that runs it in the terminal.
  function row(c, judgement, want, got, suiteGbk, ownGbk) {
    const decode = (bytes, gbk) => new TextDecoder(gbk ? 'gbk' : 'utf-8').decode(bytes);
    const mark = judgement.verdict === 'ok' ? 'ok' : judgement.verdict === 'fail' ? 'FAIL' : '--';
    const item = el('li', { className: `solution-case solution-case-${judgement.verdict.replace(' ', '-')}` });
    const details = el('details', {}, el('summary', {},
      el('span', { className: 'solution-case-mark', textContent: mark }), ` ${c.label}`,
      c.rule === 'exercise' ? '' : el('span', { className: 'solution-case-choice', textContent: ` (${page.t('own.choice')})` })));
    const input = decode(c.theirs.input, ownGbk);
    const again = el('button', { type: 'button', className: 'solution-case-run', textContent: page.t('own.run-case') });
    // (Its input, then its end, as the check gives them.)
    again.addEventListener('click', () => runCase([...inputLines(c.theirs.input), new Uint8Array()]));
    details.append(
      el('h4', { textContent: page.t('own.case-input') }), el('pre', { className: 'console-text', textContent: input || '(none)' }),
      el('h4', { textContent: page.t('own.case-expected') }), el('pre', { className: 'console-text', textContent: decode(want.out, suiteGbk) }),
      el('h4', { textContent: page.t('own.case-got') }), el('pre', { className: 'console-text', textContent: decode(got.out, ownGbk) }),
    );
    if (judgement.details.length > 0) {
      details.append(el('h4', { textContent: page.t('own.case-difference') }),
        el('pre', { className: 'solution-case-details', textContent: judgement.details.join('\n') }));
    }
    details.append(again);
    item.append(details);
    return item;
  }

  return {
    done,
    stop() {
      stopped = true;
    },
  };
}
