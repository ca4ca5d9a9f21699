// One run of one program, in a Web Worker of its own, so that the page
// stays free however long the program computes, and can stop it at any
// moment by ending the worker. The page (page/runs.js, page/workers.js)
// and this worker speak by the messages of shared/protocol.js. The build
// bundles this script with what it imports (a classic worker's script: the
// program's own script is loaded into it with importScripts).

import { toPage, toWorker } from '../shared/protocol.js';
import { ChainPictures } from './chain-pictures.js';
import { framesOf, linesOf, mostFrames } from './source-lines.js';

var home = '/work';

// The program, once 'load' has brought it: a promise of { make, wasm }.
var gotProgram;
var loaded = new Promise(function (resolve, reject) { gotProgram = { resolve: resolve, reject: reject }; });
loaded.catch(function () {});  // told when the run is asked for

// The compiled WebAssembly module BASE.wasm: a promise.
function compile(base) {
  return fetch(base + '.wasm').then(function (response) {
    if (!response.ok) throw new Error(base + '.wasm could not be loaded');
    // A server that does not call it application/wasm gets it compiled from
    // its bytes.
    var copy = response.clone();
    return WebAssembly.compileStreaming(response).catch(function () {
      return copy.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
  }).then(function (module) {
    performance.mark(base + ':compiled');
    return module;
  });
}

// The text of BASE.js: a promise.
function text(base) {
  return fetch(base + '.js').then(function (response) {
    if (!response.ok) throw new Error(base + '.js could not be loaded');
    return response.text();
  });
}

// Program NAME from its SCRIPT (the text of programs/NAME.js, which defines
// program_NAME) and its compiled WebAssembly module WASM; or, with STEPS,
// the step-giving build of it (steps/NAME.js and .wasm) and its source map
// MAP. Without them, the worker loads the program itself and hands it to
// the page ('program'), for later runs.
var place = null;  // the step-giving build's lines (source-lines.js)

function load(name, script, wasm, steps, map) {
  var base = (steps ? 'steps/' : 'programs/') + name;
  // The map, with the text of each of the program's files it names (the
  // site's copies of them, source/NAME/FILE), for the calls' lines.
  var mapOf = function () {
    return fetch(base + '.wasm.map').then(function (response) {
      if (!response.ok) throw new Error(base + '.wasm.map could not be loaded');
      return response.json();
    }).then(function (found) {
      return Promise.all(found.sources.map(function (file) {
        return fetch('source/' + encodeURIComponent(name) + '/' + encodeURIComponent(file)).then(function (response) {
          return response.ok ? response.text() : '';
        });
      })).then(function (texts) {
        found.texts = texts;
        return found;
      });
    });
  };
  var all = script ? Promise.resolve([script, wasm, map])
    : Promise.all([text(base), compile(base), steps ? mapOf() : null]);
  all.then(function (program) {
    if (!script) post({ type: toPage.program, name: name, steps: steps, script: program[0], wasm: program[1], map: program[2] });
    if (steps) place = linesOf(program[2]);
    var url = URL.createObjectURL(new Blob([program[0]], { type: 'text/javascript' }));
    try {
      importScripts(url);
    } finally {
      URL.revokeObjectURL(url);
    }
    var make = self['program_' + name];
    if (typeof make !== 'function') throw new Error(base + '.js defines no program');
    gotProgram.resolve({ make: make, wasm: program[1] });
  }).catch(function (e) {
    gotProgram.reject(new Error(e && e.message || String(e)));
  });
}

// The program's frames at this moment, innermost first, or null where the
// browser's stacks give no offsets in the module.
function where() {
  var stack = new Error().stack || '';
  return stack.indexOf('wasm-function[') < 0 ? null : framesOf(stack, place);
}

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
// 300,000 numbers held a Ctrl-C for 20 s). The price: what a program writes
// in the last sixtieth of a second before a long computation shows only
// when it next writes, reads or ends, and is lost if it is stopped first;
// nothing here can run while the program computes.
var out = new Uint8Array(65536);
var outLength = 0;
var outTotal = 0;  // bytes written so far, for the pictures to tell where they stand
var lastPost = -Infinity;

// The pictures of the program's chains, when it has node types; the
// program's memory, once it is made.
var pictures = null;
var programMemory = null;
var lineEnded = false;  // a line was printed since the last picture

function memoryBuffer() {
  return programMemory ? programMemory.buffer : null;
}

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

function flushOutput() {
  if (outLength > 0) {
    if (lastPost === -Infinity) performance.mark('program:first-output');
    var bytes = out.slice(0, outLength);
    outLength = 0;
    lastPost = performance.now();
    post({ type: toPage.output, bytes: bytes }, [bytes.buffer]);
  }
  if (pictures) {
    var list = pictures.drain();
    if (list.length > 0) post({ type: toPage.pictures, list: list });
  }
}

function wrote() {
  if (pictures && lineEnded) {
    lineEnded = false;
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
// told by the step-giving build (worker/glue/steps.cpp).
function onCall(entering) {
  if (pictures) pictures.moment(entering ? 'call' : 'return', memoryBuffer(), outTotal);
}

function onBlock(event, address, size) {
  if (pictures) pictures.block(event, address, size, memoryBuffer(), outTotal);
}

// The line the program waits for, and the person's changes to the files.
var reader = null;
var change = 0;
var module = null;   // the running instance, once its directory is made
var early = [];      // changes that came before that: [name, bytes]

function readInput() {
  if (pictures) {
    lineEnded = false;
    pictures.moment('waits', memoryBuffer(), outTotal);
  }
  flushOutput();
  post({ type: toPage.read });
  return new Promise(function (resolve) { reader = resolve; });
}

function changeFile(name, bytes) {
  var path = home + '/' + name;
  try {
    if (bytes === null) module.FS.unlink(path);
    else module.FS.writeFile(path, bytes);
  } catch (error) {
    // A file the program has already removed, or a name the file system
    // refuses: the directory stays as the program left it.
  }
}

function directoryFiles() {
  var files = [];
  for (var entry of module.FS.readdir(home)) {
    var path = home + '/' + entry;
    if (module.FS.isFile(module.FS.stat(path).mode)) files.push([entry, module.FS.readFile(path)]);
  }
  return files;
}

var over = false;  // the run has ended, and the page was told

function ended(status, error) {
  if (over) return;
  over = true;
  flushOutput();
  var files = [];
  try {
    files = directoryFiles();
  } catch (e) {
    // a run that stopped before its directory was made
  }
  post({ type: toPage.ended, status: status, error: error, files: files, change: change },
       files.map(function (file) { return file[1].buffer; }));
}

function run(files, memory) {
  loaded.then(function (program) {
    return program.make({
      maximumMemory: memory,
      stdout: output,
      stderr: output,
      wrote: wrote,
      readInput: readInput,
      onBlock: onBlock,
      onCall: onCall,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      locateFile: function (file) { return 'programs/' + file; },
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(program.wasm, imports).then(function (instance) {
          // The program's memory, whatever name the build gave its export.
          programMemory = Object.values(instance.exports).find(function (each) {
            return each instanceof WebAssembly.Memory;
          }) || null;
          receive(instance, program.wasm);
        }, function (error) {
          post({ type: toPage.failed, stage: 'start', error: error.message });
        });
        return {};
      },
      preRun: [function (m) {
        m.FS.mkdir(home);
        for (var file of files) m.FS.writeFile(home + '/' + file[0], file[1]);
        m.FS.chdir(home);
        module = m;
        if (m.chainLayout) post({ type: toPage.layout, layout: m.chainLayout });
        if (place) {
          // Deep recursion keeps its frames.
          Error.stackTraceLimit = mostFrames + 40;
          pictures = ChainPictures(m.chainLayout || { types: [] }, where);
          post({ type: toPage.steps });
        } else if (m.chainLayout) {
          pictures = ChainPictures(m.chainLayout);
        }
        for (var each of early.splice(0)) changeFile(each[0], each[1]);
      }],
    }).then(function (made) {
      performance.mark('program:started');
      return made.runProgram().then(function (status) {
        ended(status, null);
      }, function (error) {
        ended(null, String(error && error.message || error));
      });
    }, function (error) {
      post({ type: toPage.failed, stage: 'start', error: String(error && error.message || error) });
    });
  }, function (error) {
    post({ type: toPage.failed, stage: 'load', error: error.message });
  });
}

// A fault that escapes the run's promises (one in a read resumed by
// Asyncify, say) ends the run as one in the program does.
self.addEventListener('unhandledrejection', function (event) {
  event.preventDefault();
  var error = event.reason;
  ended(null, String(error && error.message || error));
});

self.onmessage = function (event) {
  var message = event.data;
  if (message.type === toWorker.load) {
    load(message.name, message.script, message.wasm, message.steps === true, message.map);
  } else if (message.type === toWorker.run) {
    run(message.files, message.memory);
  } else if (message.type === toWorker.input) {
    var resolve = reader;
    reader = null;
    if (resolve) resolve(message.bytes);
  } else if (message.type === toWorker.file) {
    change = message.change;
    if (module) changeFile(message.name, message.bytes);
    else early.push([message.name, message.bytes]);
  }
};
