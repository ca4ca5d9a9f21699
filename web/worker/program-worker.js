// One run of one program, in a Web Worker of its own, so that the page
// stays free however long the program computes, and can stop it at any
// moment by ending the worker. The page (page/views/runs.js,
// page/start/workers.js) and this worker speak by the messages of
// shared/protocol.js. The build bundles this script with what it imports
// (a classic worker's script: the program's own script is loaded into it
// with importScripts), all but the code that only runs of the step-giving
// build use (step-code.js), a classic script of its own loaded likewise
// when a 'load' brings steps.

import { heapEvent, stepCode, toPage, toWorker } from '../shared/protocol.js';
import { fetchOk } from '../shared/fetch-once.js';
import { compileWasm } from '../shared/wasm.js';
import { ChainPictures } from './chain-pictures.js';

const home = '/work';

const post = (message, transfer = []) => self.postMessage(message, transfer);

const messageOf = (error) => String(error?.message || error);

// The compiled WebAssembly module BASE.wasm: a promise.
async function compile(base) {
  const module = await compileWasm(`${base}.wasm`);
  performance.mark(`${base}:compiled`);
  return module;
}

// The text of BASE.js: a promise.
async function scriptText(base) {
  return (await fetchOk(`${base}.js`)).text();
}

// The step-giving build's source map BASE.wasm.map, with the text of each
// of the program's files it names (the site's copies of them,
// source/NAME/FILE), for the calls' lines, and its table of frames
// BASE.frames.json (TABLE; null where the site has none), for their
// variables.
async function sourceMap(base, name) {
  const [found, table] = await Promise.all([
    fetchOk(`${base}.wasm.map`).then((response) => response.json()),
    fetch(`${base}.frames.json`).then((response) => (response.ok ? response.json() : null)),
  ]);
  found.texts = await Promise.all(found.sources.map(async (file) => {
    const response = await fetch(`source/${encodeURIComponent(name)}/${encodeURIComponent(file)}`);
    return response.ok ? response.text() : '';
  }));
  found.table = table;
  return found;
}

// The code of the step-giving build's runs (step-code.js), loaded into the
// worker: { linesOf, mostFrames, makeFrames, makeHeapBlocks }.
function loadStepCode() {
  importScripts(stepCode.script);
  const code = self[stepCode.global];
  if (typeof code?.makeFrames !== 'function') throw new Error(`${stepCode.script} defines no ${stepCode.global}`);
  return code;
}

// The worker's one run: what 'load' brings, and what 'run' starts.
function makeRun() {
  // The program, once 'load' has brought it: a promise of { make, wasm }.
  let gotProgram;
  const loaded = new Promise((resolve, reject) => {
    gotProgram = { resolve, reject };
  });
  loaded.catch(() => {});  // told when the run is asked for
  let stepsCode = null;  // the step-giving build's code (step-code.js), for its runs
  let place = null;  // ... its lines (source-lines.js)
  let table = null;  // ... its table of frames
  let heapBlocks = null;  // ... and the blocks of its heap

  // Program NAME from its SCRIPT (the text of programs/NAME.js, which
  // defines program_NAME) and its compiled WebAssembly module WASM; or, with
  // STEPS, the step-giving build of it (steps/NAME.js and .wasm) and its
  // source map MAP. Without them, the worker loads the program itself and
  // hands it to the page ('program'), for later runs.
  async function load(name, script, wasm, steps, map) {
    const base = `${steps ? 'steps/' : 'programs/'}${name}`;
    try {
      const fetched = script ? [script, wasm, map]
        : Promise.all([scriptText(base), compile(base), steps ? sourceMap(base, name) : null]);
      Promise.resolve(fetched).catch(() => {});  // told below, unless the step code fails first
      // (The step code's script is read while the program's files come.)
      if (steps) stepsCode = loadStepCode();
      const program = await fetched;
      if (!script) post({ type: toPage.program, name, steps, script: program[0], wasm: program[1], map: program[2] });
      if (steps) {
        place = stepsCode.linesOf(program[2]);
        table = program[2].table ?? null;
        heapBlocks = stepsCode.makeHeapBlocks();
      }
      const url = URL.createObjectURL(new Blob([program[0]], { type: 'text/javascript' }));
      try {
        importScripts(url);
      } finally {
        URL.revokeObjectURL(url);
      }
      const make = self[`program_${name}`];
      if (typeof make !== 'function') throw new Error(`${base}.js defines no program`);
      gotProgram.resolve({ make, wasm: program[1] });
    } catch (error) {
      gotProgram.reject(new Error(messageOf(error)));
    }
  }

  // The browser's call stack now, as text.
  const stackText = () => new Error().stack || '';

  // Marks (performance.mark) of a run's course, for a trace of the page's
  // start (bench/web-trace): the program compiled, its main started, its
  // first output sent to the page.
  //
  // Standard output and standard error, gathered byte by byte and sent at
  // the end of a write the program makes (Module.wrote, called by the page
  // build's fd_write) once a sixtieth of a second has passed since the last
  // were sent; and always before the program waits for a line, when the run
  // ends, and when 64 KiB have gathered. A message for every write would
  // flood the page's thread while a program prints fast (randsort printing
  // 300,000 numbers held a Ctrl-C for 20 s). The price: what a program
  // writes in the last sixtieth of a second before a long computation shows
  // only when it next writes, reads or ends, and is lost if it is stopped
  // first; nothing here can run while the program computes.
  const out = new Uint8Array(65536);
  let outLength = 0;
  let outTotal = 0;  // bytes written so far, for the pictures to tell where they stand
  let lastPost = -Infinity;

  // The pictures of the program's chains, when it has node types; the
  // program's memory, once it is made; in the step-giving build, its frames
  // (step-frames.js) and the blocks of its heap.
  let pictures = null;
  let programMemory = null;
  let frames = null;
  let lineEnded = false;  // a line was printed since the last picture

  const memoryBuffer = () => programMemory?.buffer ?? null;

  // (ALL: every picture taken, at the run's end.)
  function flushOutput(all = false) {
    if (outLength > 0) {
      if (lastPost === -Infinity) performance.mark('program:first-output');
      const bytes = out.slice(0, outLength);
      outLength = 0;
      post({ type: toPage.output, bytes }, [bytes.buffer]);
    }
    lastPost = performance.now();
    if (pictures) {
      const list = pictures.drain(all);
      if (list.length > 0) post({ type: toPage.pictures, list });
    }
  }

  function wrote() {
    if (pictures && lineEnded) {
      lineEnded = false;
      frames?.fromStack();
      pictures.moment('line', memoryBuffer(), outTotal);
    }
    if (performance.now() - lastPost >= 1000 / 60) flushOutput();
  }

  function output(byte) {
    out[outLength++] = byte;
    ++outTotal;
    if (byte === 10) lineEnded = true;
    if (outLength === out.length) flushOutput();
  }

  // A call of one of the program's functions (ENTERING) or a return from it,
  // told by the step-giving build (worker/glue/steps.cpp) with the
  // function's address (FUNCTION) and its frame's base (BASE). The standard
  // library's functions that the program's objects hold are told too: they
  // are no steps of the program's, and are left out (step-frames.js).
  function onCall(entering, fn, base) {
    if (!frames || !frames.call(entering, fn, base)) return;
    pictures.moment(entering ? 'call' : 'return', memoryBuffer(), outTotal);
    if (!entering) frames.popped();
    sendWhileComputing();
  }

  // A basic block of the program's code begins (the step-giving build's).
  function onBranch(number) {
    if (!frames?.branch(number)) return;
    pictures.moment('branch', memoryBuffer(), outTotal);
    sendWhileComputing();
  }

  // The step-giving build's steps are sent while the program computes too,
  // a sixtieth of a second apart, so that a long computation's steps show
  // as it goes and are not lost when it is stopped.
  function sendWhileComputing() {
    if (performance.now() - lastPost >= 1000 / 60) flushOutput();
  }

  function onHeap(event, address, size) {
    if (event === heapEvent.allocated) heapBlocks?.allocated(address, size);
    else heapBlocks?.released(address);
  }

  function onBlock(event, address, size) {
    if (!pictures) return;
    frames?.fromStack();
    pictures.block(event, address, size, memoryBuffer(), outTotal);
  }

  // The line the program waits for, and the person's changes to the files.
  let reader = null;
  let change = 0;
  let module = null;  // the running instance, once its directory is made
  const early = [];   // changes that came before that: [name, bytes]

  function readInput() {
    if (pictures) {
      lineEnded = false;
      frames?.fromStack();
      pictures.moment('waits', memoryBuffer(), outTotal);
    }
    flushOutput();
    post({ type: toPage.read });
    return new Promise((resolve) => {
      reader = resolve;
    });
  }

  function changeFile(name, bytes) {
    const path = `${home}/${name}`;
    try {
      if (bytes === null) module.FS.unlink(path);
      else module.FS.writeFile(path, bytes);
    } catch {
      // A file the program has already removed, or a name the file system
      // refuses: the directory stays as the program left it.
    }
  }

  function directoryFiles() {
    const files = [];
    for (const entry of module.FS.readdir(home)) {
      const path = `${home}/${entry}`;
      if (module.FS.isFile(module.FS.stat(path).mode)) files.push([entry, module.FS.readFile(path)]);
    }
    return files;
  }

  let over = false;  // the run has ended, and the page was told

  function ended(status, error) {
    if (over) return;
    over = true;
    flushOutput(true);
    let files = [];
    try {
      files = directoryFiles();
    } catch {
      // a run that stopped before its directory was made
    }
    post({ type: toPage.ended, status, error, files, change }, files.map(([, bytes]) => bytes.buffer));
  }

  async function run(files, memory) {
    let program;
    try {
      program = await loaded;
    } catch (error) {
      post({ type: toPage.failed, stage: 'load', error: error.message });
      return;
    }
    let made;
    try {
      made = await program.make({
        maximumMemory: memory,
        stdout: output,
        stderr: output,
        wrote,
        readInput,
        onBlock,
        onCall,
        onBranch,
        onHeap,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        locateFile: (file) => `programs/${file}`,
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(program.wasm, imports).then((instance) => {
            // The program's memory, whatever name the build gave its export.
            programMemory = Object.values(instance.exports).find((each) => each instanceof WebAssembly.Memory) ?? null;
            receive(instance, program.wasm);
          }, (error) => {
            post({ type: toPage.failed, stage: 'start', error: error.message });
          });
          return {};
        },
        preRun: [(m) => {
          m.FS.mkdir(home);
          for (const [name, bytes] of files) m.FS.writeFile(`${home}/${name}`, bytes);
          m.FS.chdir(home);
          module = m;
          if (m.chainLayout) post({ type: toPage.layout, layout: m.chainLayout });
          if (place) {
            // Deep recursion keeps its frames.
            Error.stackTraceLimit = stepsCode.mostFrames + 40;
            pictures = ChainPictures(m.chainLayout || { types: [] }, () => frames.now());
            const heap = { nodeAt: pictures.nodeAt, blockAt: heapBlocks.blockAt, freedAt: heapBlocks.freedAt };
            frames = stepsCode.makeFrames(table, place, stackText, heap, memoryBuffer);
            post({ type: toPage.steps });
          } else if (m.chainLayout) {
            pictures = ChainPictures(m.chainLayout);
          }
          for (const [name, bytes] of early.splice(0)) changeFile(name, bytes);
          post({ type: toPage.started });
        }],
      });
    } catch (error) {
      post({ type: toPage.failed, stage: 'start', error: messageOf(error) });
      return;
    }
    performance.mark('program:started');
    try {
      ended(await made.runProgram(), null);
    } catch (error) {
      ended(null, messageOf(error));
    }
  }

  return {
    load,
    run,
    ended,
    // The line the program waits for: BYTES.
    input(bytes) {
      const resolve = reader;
      reader = null;
      resolve?.(bytes);
    },
    // The person's change to file NAME (BYTES null: removed), the page's
    // CHANGE-th.
    file(name, bytes, count) {
      change = count;
      if (module) changeFile(name, bytes);
      else early.push([name, bytes]);
    },
  };
}

const theRun = makeRun();

// A fault that escapes the run's promises (one in a read resumed by
// Asyncify, say) ends the run as one in the program does.
self.addEventListener('unhandledrejection', (event) => {
  event.preventDefault();
  theRun.ended(null, messageOf(event.reason));
});

self.onmessage = ({ data: message }) => {
  if (message.type === toWorker.load) {
    theRun.load(message.name, message.script, message.wasm, message.steps === true, message.map);
  } else if (message.type === toWorker.run) {
    theRun.run(message.files, message.memory);
  } else if (message.type === toWorker.input) {
    theRun.input(message.bytes);
  } else if (message.type === toWorker.file) {
    theRun.file(message.name, message.bytes, message.change);
  }
};
