// Running programs. Each run is a fresh Web Worker (program-worker.js) that
// loads the program's WebAssembly and runs it once, as every run of a
// console program is a fresh process: the page stays free while it
// computes, and Ctrl-C or Stop ends it at once by ending the worker. The
// worker's directory starts with the program's files and comes back when
// the run ends; what the program writes comes in chunks, decoded from GBK
// for the screen; the lines typed go to it when it asks for a line.

import { term, connect, clearLine, resetScreen } from './terminal.js';
import { directory, keepFiles, onChange, startingFiles } from './files.js';
import { emit } from './events.js';
import { t } from './words.js';

const $ = (id) => document.getElementById(id);
const root = document.documentElement;

let run = null;      // the run in progress, or null
let latest = null;   // the run the terminal shows: in progress, or the last
let spare = null;    // a worker loaded for the next run, boot.js's prepared form
const entered = [];  // lines entered (as bytes) that the program has not asked for yet

function setState(state) {
  root.dataset.state = state;
}

// The status line; what say() writes there is written anew in another
// language when the page's language changes (sayAgain).
let said = null;

export function say(key, values = {}) {
  $('status').textContent = t(key, values);
  said = [key, values];
}

export function sayAgain() {
  if (said) say(...said);
}

export function running() {
  return run !== null;
}

// What the run the terminal shows printed and what was typed into it, in
// the order they came, as text.
export function transcript() {
  return latest ? latest.transcript.join('') : '';
}

// What the run the terminal shows printed, as the chunks of bytes it came
// in (kept, not copied: the caller only reads them).
export function output() {
  return latest ? latest.output : [];
}

// A worker for program NAME: the spare one if it is NAME's, or a new one.
function worker(name) {
  let prepared;
  if (spare?.name === name) {
    prepared = spare;
  } else {
    spare?.worker.terminate();
    prepared = window.boot.worker(name);
  }
  spare = null;
  return prepared;
}

// A spare worker for the next run of NAME, made while the page is quiet.
function prepareSpare(name) {
  if (spare?.name === name) return;
  spare?.worker.terminate();
  spare = window.boot.worker(name);
}

// ---------------------------------------------------------------------------
// Output: bytes from the worker, written to the terminal as they come. The
// first output of a run is marked when it arrives ("NAME:output-received")
// and once the terminal has drawn it ("NAME:first-output"), so that the
// time from opening a program's link to its first prompt can be measured.
const decoder = new TextDecoder('gbk');

function show(mine, bytes) {
  mine.output.push(bytes);
  const first = !mine.shown;
  mine.shown = true;
  if (first) performance.mark(`${mine.name}:output-received`);
  const text = decoder.decode(bytes, { stream: true });
  mine.transcript.push(text);
  term.write(text, () => {
    if (first) performance.mark(`${mine.name}:first-output`);
  });
}

// Input: the program asks for a line; it gets the first line entered and
// not yet taken, or waits for the next.
function asks(mine) {
  setState('waiting');
  if (entered.length > 0) {
    setState('running');
    mine.worker.postMessage({ type: 'input', bytes: entered.shift() });
    return;
  }
  mine.reading = true;
  emit('waiting', mine.program);
  prepareSpare(mine.name);
}

connect({
  running,
  send(bytes, text) {
    run.typed.push(text);
    run.transcript.push(text);
    if (run.reading) {
      run.reading = false;
      setState('running');
      run.worker.postMessage({ type: 'input', bytes });
    } else {
      entered.push(bytes);
    }
  },
  interrupt: () => stop(),
  enter: () => again(),
});

// The person's changes to the files reach the running program's directory,
// each counted, so that the files a run leaves can be told from changes made
// after the program last looked.
onChange((name, bytes) => {
  if (!run) return;
  run.changes.push([name, bytes]);
  run.worker.postMessage({ type: 'file', name, bytes, change: run.changes.length });
});

let rerun = () => {};

// What Enter, with no program running, and "Run again" do.
export function onAgain(callback) {
  rerun = callback;
}

function again() {
  rerun();
}

// ---------------------------------------------------------------------------

function end(mine) {
  mine.worker.terminate();
  run = null;
  entered.length = 0;
  clearLine();
  decoder.decode();  // drop an unfinished character
  const output = new Blob(mine.output, { type: 'application/octet-stream' });
  const transcript = $('transcript');
  if (transcript.href) URL.revokeObjectURL(transcript.href);
  transcript.href = URL.createObjectURL(output);
  transcript.download = `${mine.name}-output.txt`;
  transcript.hidden = false;
  $('again').disabled = false;
  $('stop').disabled = true;
}

// In a grey that keeps a contrast of 5:1 on the terminal's background.
const grey = '\x1b[38;2;150;150;150m';

function ended(mine, { status, error, files, change }) {
  if (error !== null) {
    term.write(`\r\n\x1b[31m${t('screen.stopped', { name: mine.name, error })}\x1b[0m\r\n`);
  }
  const shown = status ?? 'none';
  // The directory as the run left it, with the changes the person made
  // after the program last saw them.
  const left = new Map(files);
  for (const [name, bytes] of mine.changes.slice(change)) {
    if (bytes === null) left.delete(name);
    else left.set(name, bytes);
  }
  end(mine);
  term.write(`\r\n${grey}${t('screen.ended', { name: mine.name, status: shown })}\r\n` +
             `${t('screen.again')}\x1b[0m\r\n`);
  say('status.ended', { name: mine.name, status: shown });
  root.dataset.exitStatus = String(shown);
  setState('ended');
  keepFiles(mine.program, left);
  emit('ended', { program: mine.program, status: shown, typed: mine.typed.join('') });
}

// Ctrl-C or Stop: the program ends at once, whatever it is doing. Its
// directory is as it was before the run, with the person's changes.
export function stop() {
  const mine = run;
  if (!mine) return;
  end(mine);
  term.write(`^C\r\n${grey}${t('screen.interrupted', { name: mine.name })}\r\n${t('screen.again')}\x1b[0m\r\n`);
  say('status.stopped', { name: mine.name });
  root.dataset.exitStatus = 'stopped';
  setState('ended');
  emit('ended', { program: mine.program, status: null, typed: mine.typed.join('') });
}

function failed(mine, key, error) {
  mine.worker.terminate();
  if (run !== mine) return;
  run = null;
  say(key, { name: mine.name, error });
  setState('failed');
  $('again').disabled = false;
  $('stop').disabled = true;
}

// Starts a run of PROGRAM (ending any run in progress).
export async function start(program) {
  if (run) {
    run.worker.terminate();
    run = null;
  }
  entered.length = 0;
  decoder.decode();
  resetScreen();
  $('again').disabled = true;
  $('stop').disabled = false;
  $('transcript').hidden = true;
  delete root.dataset.exitStatus;
  setState('loading');
  emit('started', program);
  say('status.loading', { name: program.name });
  const prepared = worker(program.name);
  const mine = {
    program, name: program.name, worker: prepared.worker, output: [], typed: [], changes: [],
    transcript: [], reading: false, shown: false,
  };
  run = mine;
  latest = mine;
  const heard = (event) => {
    if (run !== mine) return;
    const message = event.data;
    if (message.type === 'output') {
      if (root.dataset.state === 'loading') {
        setState('running');
        say('status.running', { name: mine.name });
      }
      show(mine, message.bytes);
    } else if (message.type === 'read') {
      if (root.dataset.state === 'loading') say('status.running', { name: mine.name });
      asks(mine);
    } else if (message.type === 'layout') {
      emit('layout', message.layout);
    } else if (message.type === 'pictures') {
      emit('pictures', message.list);
    } else if (message.type === 'ended') {
      ended(mine, message);
    } else if (message.type === 'failed') {
      failed(mine, message.stage === 'load' ? 'status.not-loaded' : 'status.not-started', message.error);
    }
  };
  mine.worker.onerror = (event) => {
    event.preventDefault();
    failed(mine, 'status.not-started', event.message || 'the worker stopped');
  };
  try {
    await startingFiles(program);
  } catch (error) {
    failed(mine, 'status.not-loaded', error.message);
    return;
  }
  if (run !== mine) return;
  // What the worker has said so far is heard first. One that boot.js
  // started for the page's address runs already, with the program's
  // starting files.
  mine.worker.onmessage = heard;
  for (const event of prepared.messages.splice(0)) heard(event);
  if (!prepared.started) {
    const asked = window.boot.address(location.hash);
    mine.worker.postMessage({
      type: 'run', files: [...directory(program.name)], memory: asked.name === program.name ? asked.memory : 0,
    });
  }
}
