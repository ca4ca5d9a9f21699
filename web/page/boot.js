// The first script of the page, run before its modules: it reads the
// address and starts the program that it names running in a worker of its
// own, which loads it (its script, and its WebAssembly compiled as it
// arrives), so that it runs while the terminal loads; and it loads the list
// of programs. The page takes them from window.boot, and its workers for
// every later run from here too.
'use strict';

window.boot = (function () {
  // What an address's fragment asks for: #NAME, or #NAME?FIELD=VALUE&...
  // (a worked example's in=TEXT, say). Gives { name, fields, memory },
  // FIELDS a Map of the fields' names to their values as written
  // (percent-encoded), MEMORY the most memory a run may have, in bytes, as
  // memory=MIB asks (a whole number of MiB from 1 to 2047; 0 for the
  // build's own most, 2 GiB), so that a program can be seen running out.
  function address(hash) {
    var text = String(hash).replace(/^#/, '');
    var query = text.indexOf('?');
    var name = query < 0 ? text : text.slice(0, query);
    var fields = new Map();
    if (query >= 0) {
      text.slice(query + 1).split('&').forEach(function (part) {
        var equals = part.indexOf('=');
        var key = equals < 0 ? part : part.slice(0, equals);
        if (!fields.has(key)) fields.set(key, equals < 0 ? '' : part.slice(equals + 1));
      });
    }
    var mib = fields.get('memory');
    var memory = /^[1-9][0-9]{0,3}$/.test(mib || '') && Number(mib) < 2048 ? Number(mib) * 1048576 : 0;
    return { name: name, fields: fields, memory: memory };
  }

  // The programs loaded so far, for every later run: name to { script,
  // wasm }, the text of programs/NAME.js and its compiled module. The first
  // run's worker loads its program itself and hands it here.
  var kept = new Map();

  // A worker for one run of program NAME (program-worker.js), given the
  // program if the page has it. What it says before the page listens is
  // kept in MESSAGES.
  function prepare(name) {
    var worker = new Worker('program-worker.js');
    var prepared = { name: name, worker: worker, messages: [], started: false };
    worker.onmessage = function (event) { prepared.messages.push(event); };
    worker.addEventListener('message', function (event) {
      if (event.data.type === 'program') kept.set(name, { script: event.data.script, wasm: event.data.wasm });
    });
    var program = kept.get(name);
    worker.postMessage(program ? { type: 'load', name: name, script: program.script, wasm: program.wasm }
                               : { type: 'load', name: name });
    return prepared;
  }

  // The program that the address names starts running at once, in its
  // worker, with its starting files, before the page can show it: what it
  // prints waits in the worker's messages, so that the first prompt shows
  // as soon as the terminal does. (STARTED says the run was asked for.) An
  // address that brings files of its own (file.NAME=...) waits for the page,
  // which puts them into the working directory first.
  var asked = address(location.hash);
  var early = null;
  var bringsFiles = Array.from(asked.fields.keys()).some(function (key) { return key.indexOf('file.') === 0; });
  if (/^[a-z0-9_]+$/.test(asked.name) && !bringsFiles) {
    early = prepare(asked.name);
    early.started = true;
    early.worker.postMessage({ type: 'run', name: asked.name, starting: true, memory: asked.memory });
  }

  // A worker for program NAME: the one started for the address, if it is
  // NAME's and not yet taken, or a new one. (The address's worker is let go
  // once another program is asked for.)
  function worker(name) {
    var taken = early;
    early = null;
    if (taken && taken.name === name) return taken;
    if (taken) taken.worker.terminate();
    return prepare(name);
  }

  // The module at BASE (BASE.js, which defines window[GLOBAL], and
  // BASE.wasm), for a tool that runs in the page itself: a promise of the
  // function that makes an instance of it (MAKE), and one of its compiled
  // WebAssembly module (WASM). A failed load is forgotten, so that a later
  // use tries again.
  var loads = new Map();

  function loadModule(base, global) {
    if (!loads.has(base)) {
      var make = new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = base + '.js';
        script.onload = function () { resolve(window[global]); };
        script.onerror = function () { reject(new Error(base + '.js could not be loaded')); };
        document.head.appendChild(script);
      });
      var wasm = fetch(base + '.wasm').then(function (response) {
        if (!response.ok) throw new Error(base + '.wasm could not be loaded');
        // A server that does not call it application/wasm gets it compiled
        // from its bytes.
        var copy = response.clone();
        return WebAssembly.compileStreaming(response).catch(function () {
          return copy.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
        });
      });
      var both = { make: make, wasm: wasm };
      Promise.all([make, wasm]).catch(function () {
        if (loads.get(base) === both) loads.delete(base);
      });
      loads.set(base, both);
    }
    return loads.get(base);
  }

  return {
    address: address,
    worker: worker,
    loadModule: loadModule,
    programs: fetch('programs.json').then(function (response) {
      if (!response.ok) throw new Error('programs.json could not be loaded');
      return response.json();
    }),
  };
})();
