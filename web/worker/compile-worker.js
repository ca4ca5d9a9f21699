// The page's compiler: a person's own C or C++ source compiled to a
// WebAssembly program (wasm32-wasip1, run by worker/own-program-worker.js),
// in a Web Worker of its own, so that the page stays free while clang works,
// and can stop a compile that never ends by ending the worker. The page
// and this worker speak by the messages of shared/protocol.js (toCompiler,
// fromCompiler); compiles asked for one after another are done in turn.
//
// Clang's files (shared/compiler.js) are fetched from the site the first
// time a compile is asked for, and kept in the worker's own cache; a later
// worker (after a reload, or after the page ended one that compiled for
// ever) reads them from there, network or not. The build bundles this
// script with what it imports (a classic worker's script, as
// program-worker.js), the page's own C files and conio.h as text.

import './glue/own/fetch-hook.js';
import { runClang } from '@yowasp/clang';
import {
  compilerAddress, compilerCache, compilerFiles, compilerList, compilerVersion,
} from '../shared/compiler.js';
import { fromCompiler, toCompiler } from '../shared/protocol.js';
import { realFetch, served } from './glue/own/fetch-hook.js';
import { compilerArgs, fileTree, outputName, plainWords, prepare, readLog } from './glue/own/compile-source.js';
import start from './glue/own/start.c';
import textbook from './glue/own/textbook.c';
import heap from './glue/own/heap.c';
import conio from './glue/own/include/conio.h';

const glue = { start, textbook, heap, conio };

const post = (message, transfer = []) => self.postMessage(message, transfer);

const messageOf = (error) => String(error?.message || error);

// A failure to get the compiler's files; OFFLINE when the network is not
// there.
class Unfetched extends Error {
  constructor(message, offline) {
    super(message);
    this.offline = offline;
  }
}

const neverFetched = 'The compiler is fetched the first time you compile (about 27 MB, once), and the network ' +
  'is not there now: compile again when you are online; after that, compiling works offline too.';

const typeOf = (name) => (name.endsWith('.wasm') ? 'application/wasm' : 'application/x-tar');

// Every file of the compiler kept in CACHE, with the list: true or false.
async function keptIn(cache) {
  const found = await Promise.all([compilerList, ...compilerFiles].map((name) => cache.match(compilerAddress(name))));
  return found.every(Boolean);
}

// The response to the site's compiler/NAME, or an Unfetched.
async function fetchFile(name) {
  let response;
  try {
    response = await realFetch(compilerAddress(name), { cache: 'no-cache' });
  } catch {
    throw new Unfetched(navigator.onLine === false ? neverFetched
      : `The compiler could not be fetched (${name}: no answer from the site); it is tried again at the next compile.`,
    true);
  }
  if (!response.ok) {
    throw new Unfetched(`The compiler could not be fetched (${name}: the site answered ${response.status}); ` +
                        'it is tried again at the next compile.', false);
  }
  return response;
}

// The compiler's files from the site, whole: a map of name to bytes, with
// progress told to the page. A file that comes shorter or longer than the
// list says is a download cut off, and nothing of it is kept.
async function download() {
  if (navigator.onLine === false) throw new Unfetched(neverFetched, true);
  const list = await (await fetchFile(compilerList)).json();
  if (list.version !== compilerVersion) {
    throw new Unfetched(`The site's compiler is version ${list.version}, and this page expects ${compilerVersion}: ` +
                        'reload the page.', false);
  }
  const total = compilerFiles.reduce((sum, name) => sum + list.files[name], 0);
  let loaded = 0;
  let told = 0;
  const tell = (force) => {
    const now = performance.now();
    if (force || now - told >= 100) {
      told = now;
      post({ type: fromCompiler.progress, loaded, total });
    }
  };
  tell(true);
  const bytes = new Map();
  await Promise.all(compilerFiles.map(async (name) => {
    const response = await fetchFile(name);
    const size = list.files[name];
    const whole = new Uint8Array(size);
    let length = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (length + value.length > size) throw new Error('longer than the list says');
        whole.set(value, length);
        length += value.length;
        loaded += value.length;
        tell(false);
      }
    } catch {
      // told below: the file is not whole
    }
    if (length !== size) {
      throw new Unfetched(`The compiler's download was cut off (${name}: ${length.toLocaleString('en')} of ` +
                          `${size.toLocaleString('en')} bytes); nothing of it was kept, and it is fetched again ` +
                          'at the next compile.', navigator.onLine === false);
    }
    bytes.set(name, whole);
  }));
  tell(true);
  return { list, bytes };
}

// Keeps the files just downloaded in the compiler's cache, the list last,
// and removes the caches of other versions of the compiler. A cache that
// cannot be written (no room, say) leaves the compiler unkept: it is
// fetched again by the next worker.
async function keep(cache, { list, bytes }) {
  if (!cache) return;
  try {
    for (const [name, whole] of bytes) {
      await cache.put(compilerAddress(name), new Response(whole, { headers: { 'Content-Type': typeOf(name) } }));
    }
    await cache.put(compilerAddress(compilerList), new Response(JSON.stringify(list),
      { headers: { 'Content-Type': 'application/json' } }));
    for (const name of await caches.keys()) {
      if (name.startsWith('compiler-') && name !== compilerCache) await caches.delete(name);
    }
  } catch {
    await caches.delete(compilerCache).catch(() => {});
  }
}

// Clang ready to run: its files read from the cache, or fetched and kept,
// and compiled. A promise, made once; one that fails is let go, so that the
// next compile tries again.
let ready = null;

async function load() {
  const opened = () => (self.caches ? caches.open(compilerCache).catch(() => null) : null);
  // (A cache is opened only once it is there, or to be written.)
  const cache = self.caches && await caches.has(compilerCache).catch(() => false) ? await opened() : null;
  if (cache && await keptIn(cache)) {
    for (const name of compilerFiles) served.set(name, () => cache.match(compilerAddress(name)));
  } else {
    const got = await download();
    await keep(cache ?? await opened(), got);
    for (const name of compilerFiles) {
      served.set(name, async () => new Response(got.bytes.get(name), { headers: { 'Content-Type': typeOf(name) } }));
    }
  }
  try {
    await runClang(null, {}, { fetchProgress: () => {} });  // fetches and compiles clang's files
  } finally {
    served.clear();
  }
}

function loadCompiler() {
  if (!ready) {
    ready = load();
    ready.catch(() => {
      ready = null;
    });
  }
  return ready;
}

// One compile: SOURCE (a JS string) as FILE ('NAME.c' for C, 'NAME.cpp'
// for C++), its narrow literals written in CHARSET ('gbk' or 'utf8'); with
// STEPS, made to give its steps (compilerArgs).
async function compile({ id, source, file, charset, steps }) {
  const started = performance.now();
  try {
    await loadCompiler();
  } catch (error) {
    post({ type: fromCompiler.failed, id, error: messageOf(error), offline: error instanceof Unfetched && error.offline });
    return;
  }
  const prepared = prepare(String(source), file, charset);
  let log = '';
  let wasm = null;
  if (!prepared.refused) {
    const decoder = new TextDecoder();
    const heard = (bytes) => {
      if (bytes) log += decoder.decode(bytes, { stream: true });
    };
    try {
      const args = compilerArgs(file, steps);
      const out = await runClang(args, fileTree(file, prepared.text, glue), { stdout: heard, stderr: heard });
      const made = out[outputName];
      wasm = made.buffer.slice(made.byteOffset, made.byteOffset + made.byteLength);
    } catch (error) {
      // Clang's exit status (its words are in the log), or a fault of its own.
      if (!error?.files) log += `${messageOf(error)}\n`;
    }
    log += decoder.decode();
  }
  const read = readLog(log, file, prepared);
  const diagnostics = [...prepared.diagnostics, ...read.diagnostics]
    .sort((a, b) => (a.line ?? Infinity) - (b.line ?? Infinity));
  const ownWords = prepared.diagnostics.map((d) => `${file}:${d.line}:${d.column}: ${d.severity}: ${d.message}`);
  const words = plainWords(read.diagnostics, read.log);
  const text = [...ownWords, read.log.trimEnd(), ...words].filter((line) => line !== '').join('\n');
  const ok = wasm !== null;
  post({
    type: fromCompiler.compiled, id, ok, wasm, diagnostics, log: text ? `${text}\n` : '',
    seconds: (performance.now() - started) / 1000,
  }, ok ? [wasm] : []);
}

let queue = Promise.resolve();

self.onmessage = ({ data: message }) => {
  if (message.type === toCompiler.compile) {
    queue = queue.then(() => compile(message)).catch((error) => {
      post({ type: fromCompiler.compiled, id: message.id, ok: false, wasm: null, diagnostics: [],
             log: `The compiler stopped: ${messageOf(error)}\n`, seconds: 0 });
    });
  }
};
