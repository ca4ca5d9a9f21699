// The page: the list of programs, a terminal that runs the chosen one, and
// its working directory. A program is the WebAssembly build of the console
// program (programs/NAME.js and .wasm); it prints GBK bytes, which are
// decoded here for the screen, and what a person types is sent to it as GBK.

import { Terminal } from './vendor/xterm.mjs';
import { FitAddon } from './vendor/addon-fit.mjs';
import { gbkBytes, gbkEncode } from './gbk.js';
import { addWords, onLanguage, t, translatePage } from './words.js';
import { initLinks } from './links.js';
import { initSource } from './source.js';
import { initRoster } from './roster.js';
import { initOffline } from './offline.js';
import { initInputLine } from './inputline.js';

const $ = (id) => document.getElementById(id);
const page = document.documentElement;

// ---------------------------------------------------------------------------
// The terminal: an xterm.js screen with a line discipline of its own. Keys
// are echoed as they are typed; Backspace takes back one character (two
// columns for a Chinese one); Enter sends the line with its line break;
// Ctrl-D sends what is typed without one, or, on an empty line, ends the
// input. Lines typed before the program asks for them wait their turn.

// On a phone's narrow screen the terminal's letters are smaller (13 px, still
// readable), so that more of a line fits on the screen.
const narrow = matchMedia('(max-width: 30rem)');

const term = new Terminal({
  convertEol: true,
  cursorBlink: true,
  fontSize: narrow.matches ? 13 : 15,
  fontFamily: '"DejaVu Sans Mono", "Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono", "WenQuanYi Micro Hei", "Microsoft YaHei", "PingFang SC", monospace',
  scrollback: 5000,
  screenReaderMode: false,
  theme: { background: '#16181d', foreground: '#e8e6e1', cursor: '#e8e6e1' },
});
const fit = new FitAddon();
term.loadAddon(fit);

const encoder = new TextEncoder();

// Columns a character takes on the screen: two for the wide East Asian
// characters (ideographs, kana, full-width forms, CJK punctuation), as the
// terminal draws them.
function columns(ch) {
  const c = ch.codePointAt(0);
  const wide =
    (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0x303e) || (c >= 0x3041 && c <= 0x33ff) ||
    (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xa000 && c <= 0xa4cf) ||
    (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) ||
    (c >= 0xff00 && c <= 0xff60) || (c >= 0xffe0 && c <= 0xffe6);
  return wide ? 2 : 1;
}

const line = [];       // the characters typed on the current line
const entered = [];    // lines entered (as bytes) that no read has taken yet
let reader = null;     // the resolve of a read that waits for a line
let run = null;        // the run in progress, or null

function deliver(bytes) {
  if (reader) {
    const resolve = reader;
    reader = null;
    resolve(bytes);
  } else {
    entered.push(bytes);
  }
}

// Whether the terminal takes CH as typed text: a character that is no
// control character and that GBK can write (the programs read GBK).
function takes(ch) {
  return ch >= ' ' && ch !== '\x7f' && gbkBytes(ch) !== null;
}

// TEXT, typed on the current line, goes to the program (as GBK), and the
// line starts afresh.
function send(text) {
  run.typed.push(text);
  deliver(gbkEncode(text));
  line.length = 0;
}

function erase(count) {
  for (let i = 0; i < count && line.length > 0; ++i) {
    const ch = line.pop();
    // Back over the character's columns (to the line above when it wrapped)
    // and clear to the end of the line.
    term.write('\b'.repeat(columns(ch)) + '\x1b[K');
  }
}

// DATA as the terminal gives it: the keys typed or the text pasted.
function typed(data) {
  if (!run) {
    if (data === '\r') start(current);
    return;
  }
  if (data.startsWith('\x1b')) return;  // cursor and function keys
  let previous = '';
  for (const ch of data) {
    const after = previous;
    previous = ch;
    if (ch === '\n' && after === '\r') continue;  // one line break, pasted as CR LF
    if (ch === '\r' || ch === '\n') {
      term.write('\r\n');
      send(`${line.join('')}\n`);
    } else if (ch === '\x7f' || ch === '\b') {
      erase(1);
    } else if (ch === '\x15') {  // Ctrl-U
      erase(line.length);
    } else if (ch === '\x04') {  // Ctrl-D
      send(line.join(''));
    } else if (ch === '\x03') {  // Ctrl-C
      term.write('^C\r\n');
      interrupt();
      return;
    } else if (takes(ch)) {
      line.push(ch);
      term.write(ch);
    }
    // Other control characters, and characters that GBK cannot write, are
    // not taken.
  }
}

term.onData(typed);

// The program's read of standard input: the next line entered.
function readInput() {
  flushOutput();
  setState('waiting');
  if (entered.length > 0) {
    setState('running');
    return Promise.resolve(entered.shift());
  }
  const read = new Promise((resolve) => {
    reader = (bytes) => {
      setState('running');
      resolve(bytes);
    };
  });
  emit('waiting', current);
  return read;
}

// The program's output, as bytes, decoded for the screen as it comes.
const decoder = new TextDecoder('gbk');
let pending = [];

function output(byte) {
  pending.push(byte);
  run.output.push(byte);
  if (pending.length >= 65536) flushOutput();
}

// The first output of a run is marked (performance mark "NAME:first-output",
// once the terminal has drawn it), so that the time from opening a program's
// link to its first prompt can be measured.
function flushOutput() {
  if (pending.length === 0) return;
  const first = !run.shown;
  run.shown = true;
  const name = run.name;
  term.write(decoder.decode(Uint8Array.from(pending), { stream: true }), () => {
    if (first) performance.mark(`${name}:first-output`);
  });
  pending = [];
}

// ---------------------------------------------------------------------------
// Working directories: each program's files (name to bytes), kept in the
// page. A run starts with them in its directory and leaves its directory's
// files here when it ends.

const directories = new Map();
const home = '/work';

function directory(name) {
  if (!directories.has(name)) directories.set(name, new Map());
  return directories.get(name);
}

async function startingFiles(program) {
  const files = directory(program.name);
  for (const file of program.files ?? []) {
    if (files.has(file)) continue;
    const response = await fetch(`files/${program.name}/${encodeURIComponent(file)}`);
    if (response.ok) files.set(file, new Uint8Array(await response.arrayBuffer()));
  }
}

function keepFiles(module, name) {
  const files = new Map();
  for (const entry of module.FS.readdir(home)) {
    const path = `${home}/${entry}`;
    if (module.FS.isFile(module.FS.stat(path).mode)) files.set(entry, module.FS.readFile(path));
  }
  directories.set(name, files);
}

function sizeText(bytes) {
  return bytes === 1 ? t('size.one') : t('size.many', { count: bytes.toLocaleString('en') });
}

const links = [];

function showFiles() {
  for (const url of links.splice(0)) URL.revokeObjectURL(url);
  const body = $('files').tBodies[0];
  body.replaceChildren();
  const files = current ? directory(current.name) : new Map();
  for (const [name, bytes] of [...files].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
    const row = body.insertRow();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    links.push(link.href);
    link.download = name;
    link.textContent = name;
    row.insertCell().append(link);
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = sizeText(bytes.length);
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = t('remove');
    remove.setAttribute('aria-label', t('remove.label', { name }));
    remove.addEventListener('click', () => {
      files.delete(name);
      if (run) {
        try {
          run.module?.FS.unlink(`${home}/${name}`);
        } catch {
          // not in the running program's directory
        }
      }
      showFiles();
    });
    row.insertCell().append(remove);
  }
  $('files').hidden = files.size === 0;
  $('no-files').hidden = files.size !== 0;
  if (current) emit('files', current);
}

$('upload').addEventListener('change', async (event) => {
  if (!current) return;
  const files = directory(current.name);
  for (const file of event.target.files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    files.set(file.name, bytes);
    run?.module?.FS.writeFile(`${home}/${file.name}`, bytes);
  }
  event.target.value = '';
  showFiles();
  focusInput();
});

// ---------------------------------------------------------------------------
// Programs: each one's script and WebAssembly module are loaded once
// (boot.js; programs/NAME.js defines the function program_NAME that makes a
// fresh instance), and every run is a fresh instance, as every run of a
// console program is a fresh process.

let programs = [];
let current = null;

function setState(state) {
  page.dataset.state = state;
}

// The status line; what say() writes there is written anew in another
// language when the page's language changes.
let said = null;

function setStatus(text) {
  said = null;
  $('status').textContent = text;
}

function say(key, values = {}) {
  setStatus(t(key, values));
  said = [key, values];
}

function interrupt() {
  if (!run) return;
  const name = run.name;
  run.abandoned = true;
  finish(run, null);
  say('status.stopped', { name });
}

function finish(ended, status) {
  if (run !== ended) return;
  flushOutput();
  decoder.decode();  // drop an unfinished character
  run = null;
  reader = null;
  entered.length = 0;
  line.length = 0;
  const output = Uint8Array.from(ended.output);
  const transcript = $('transcript');
  if (transcript.href) URL.revokeObjectURL(transcript.href);
  transcript.href = URL.createObjectURL(new Blob([output], { type: 'application/octet-stream' }));
  transcript.download = `${ended.name}-output.txt`;
  transcript.hidden = false;
  if (status !== null) {
    // In a grey that keeps a contrast of 5:1 on the terminal's background.
    const grey = '\x1b[38;2;150;150;150m';
    term.write(`\r\n${grey}${t('screen.ended', { name: ended.name, status })}\r\n` +
               `${t('screen.again')}\x1b[0m\r\n`);
    say('status.ended', { name: ended.name, status });
  }
  page.dataset.exitStatus = status === null ? 'stopped' : String(status);
  setState('ended');
  $('again').disabled = false;
  showFiles();
  emit('ended', { program: current, status, typed: ended.typed.join('') });
}

async function start(program) {
  if (run) {
    run.abandoned = true;
    run = null;
  }
  reader = null;
  entered.length = 0;
  line.length = 0;
  pending = [];
  decoder.decode();
  term.reset();
  term.write('\x1b[?45h');  // Backspace at the left margin goes back over a wrapped line
  $('again').disabled = true;
  $('transcript').hidden = true;
  delete page.dataset.exitStatus;
  setState('loading');
  emit('started', program);
  say('status.loading', { name: program.name });
  const mine = { name: program.name, output: [], typed: [], module: null, abandoned: false, shown: false };
  run = mine;
  const loaded = window.boot.load(program.name);
  let make, wasm;
  try {
    [make, wasm] = await Promise.all([loaded.make, loaded.wasm, startingFiles(program)]);
  } catch (error) {
    if (run === mine) {
      run = null;
      say('status.not-loaded', { name: program.name, error: error.message });
      setState('failed');
    }
    return;
  }
  if (run !== mine) return;
  const files = directory(program.name);
  let module;
  try {
    module = await make({
      stdout: output,
      stderr: output,
      readInput,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      locateFile: (file) => `programs/${file}`,
      // The module compiled as it arrived (boot.js); each run instantiates it.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm), (error) => {
          if (run !== mine) return;
          run = null;
          say('status.not-started', { name: program.name, error: error.message });
          setState('failed');
        });
        return {};
      },
      preRun: [(m) => {
        m.FS.mkdir(home);
        for (const [name, bytes] of files) m.FS.writeFile(`${home}/${name}`, bytes);
        m.FS.chdir(home);
      }],
    });
  } catch (error) {
    if (run === mine) {
      run = null;
      say('status.not-started', { name: program.name, error: error.message ?? error });
      setState('failed');
    }
    return;
  }
  if (run !== mine) return;
  mine.module = module;
  setState('running');
  say('status.running', { name: program.name });
  focusInput();
  let status;
  try {
    status = await module.runProgram();
  } catch (error) {
    if (mine.abandoned) return;
    flushOutput();
    term.write(`\r\n\x1b[31m${t('screen.stopped', { name: program.name, error: error.message ?? error })}\x1b[0m\r\n`);
    status = 'none';
  }
  if (mine.abandoned) return;
  keepFiles(module, program.name);
  finish(mine, status);
}

// ---------------------------------------------------------------------------
// What the page's other parts (links.js, source.js, roster.js, offline.js,
// inputline.js) see of it. Their events:
//   chosen   (program)  a program was chosen, before its first run starts
//   started  (program)  a run starts (the first, or one run again)
//   waiting  (program)  the running program waits for a line
//   ended    ({ program, status, typed })  a run ended; typed is the text
//            that was typed into it (lines with their line breaks)
//   files    (program)  the program's files changed and are shown anew

const listeners = new Map();

function emit(event, ...values) {
  for (const callback of listeners.get(event) ?? []) callback(...values);
}

const pageParts = {
  on(event, callback) {
    if (!listeners.has(event)) listeners.set(event, []);
    listeners.get(event).push(callback);
  },
  current: () => current,
  running: () => run !== null,
  // The working directory of program NAME: file name to bytes.
  files: directory,
  // Puts a file into the chosen program's working directory (and into the
  // running program's, if one runs) and shows the files anew.
  setFile(name, bytes) {
    if (!current) return;
    directory(current.name).set(name, bytes);
    run?.module?.FS.writeFile(`${home}/${name}`, bytes);
    showFiles();
  },
  // Types TEXT into the terminal, as if from the keyboard ("\r" is Enter).
  type: typed,
  // Whether the terminal takes character CH as typed text.
  takes,
};

// On a narrow screen the list of programs comes after the terminal.
$('to-programs').addEventListener('click', () => {
  $('programs-nav').scrollIntoView({ behavior: 'smooth' });
  document.querySelector('#programs a[aria-current]')?.focus({ preventScroll: true });
});

$('again').addEventListener('click', () => {
  if (current) start(current);
});

// The program that the address names: #NAME, or #NAME?in=TEXT (links.js).
function named() {
  return location.hash.slice(1).split('?')[0];
}

// The words that name and describe the programs, in the page's language.
function showProgramWords() {
  for (const a of document.querySelectorAll('#programs a')) {
    a.querySelector('.what').textContent = t(`summary.${a.dataset.name}`);
    a.querySelector('.zh')?.setAttribute('title', t('speaks-chinese.badge'));
  }
  term.textarea?.setAttribute('aria-label', t('terminal-input'));
  if (current) {
    $('program-summary').textContent =
      t(`summary.${current.name}`) + (current.lang === 'zh' ? t('speaks-chinese') : '');
    document.title = t('title.program', { name: current.name });
  } else {
    $('program-name').textContent = t('choose');
    document.title = t('title');
  }
}

// Where typing goes: the input line under the terminal where it is shown
// (on a touch screen), or else the terminal itself.
function focusInput() {
  const field = $('input-line').hidden ? null : $('input-line').querySelector('input');
  if (field) field.focus({ preventScroll: true });
  else term.focus();
}

function choose() {
  const name = named();
  const program = programs.find((p) => p.name === name) ?? programs[0];
  current = program;
  for (const a of document.querySelectorAll('#programs a')) {
    if (a.dataset.name === program.name) a.setAttribute('aria-current', 'page');
    else a.removeAttribute('aria-current');
  }
  $('program-name').textContent = program.name;
  showProgramWords();
  showFiles();
  emit('chosen', program);
  start(program);
}

async function main() {
  translatePage();
  showProgramWords();
  say('loading');
  onLanguage(() => {
    showProgramWords();
    showFiles();
    if (said) say(...said);
  });
  for (const init of [initLinks, initSource, initRoster, initOffline, initInputLine]) init(pageParts);
  term.open($('terminal'));
  fit.fit();
  narrow.addEventListener('change', () => {
    term.options.fontSize = narrow.matches ? 13 : 15;
    fit.fit();
  });
  new ResizeObserver(() => fit.fit()).observe($('terminal'));
  try {
    programs = await window.boot.programs;
  } catch {
    say('status.no-list');
    return;
  }
  const list = $('programs');
  for (const program of programs) {
    const item = document.createElement('li');
    const a = document.createElement('a');
    a.href = `#${program.name}`;
    a.dataset.name = program.name;
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = program.name;
    a.append(name);
    if (program.lang === 'zh') {
      const zh = document.createElement('span');
      zh.className = 'zh';
      zh.textContent = '中文';
      zh.lang = 'zh';
      a.append(zh);
    }
    const what = document.createElement('span');
    what.className = 'what';
    a.append(what);
    item.append(a);
    list.append(item);
  }
  // The English summaries are the list's own; the Chinese ones are words.js's.
  addWords({ en: Object.fromEntries(programs.map((p) => [`summary.${p.name}`, p.summary])) });
  showProgramWords();
  window.addEventListener('hashchange', choose);
  choose();
}

main();
