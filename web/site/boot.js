// The first script of the page, run before its modules: it reads the
// address, loads the program that it names (its script, and its WebAssembly
// compiled as it arrives) and the list of programs, and starts that program
// running in a worker of its own, so that it runs while the terminal loads.
// The page takes them from window.boot, and loads every other program here
// too, once for all its runs.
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

  var loads = new Map();

  // The compiled WebAssembly module BASE.wasm: a promise.
  function compile(base) {
    return fetch(base + '.wasm').then(function (response) {
      if (!response.ok) throw new Error(base + '.wasm could not be loaded');
      // A server that does not call it application/wasm gets it compiled
      // from its bytes.
      var copy = response.clone();
      return WebAssembly.compileStreaming(response).catch(function () {
        return copy.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
      });
    }).then(function (module) {
      performance.mark(base + ':compiled');
      return module;
    });
  }

  // Loads BASE.js by LOAD(base) and BASE.wasm once, for every use: a
  // promise of each. A failed load is forgotten, so that a later use tries
  // again.
  function once(base, load) {
    if (!loads.has(base)) {
      var both = { script: load(base), wasm: compile(base) };
      Promise.all([both.script, both.wasm]).catch(function () {
        if (loads.get(base) === both) loads.delete(base);
      });
      loads.set(base, both);
    }
    return loads.get(base);
  }

  // Program NAME: the text of its script and its compiled module. They are
  // loaded here, by the page, not by each run's worker: the page asks for
  // them first, before its own modules, and compiles the module once for
  // all its runs.
  function loadProgram(name) {
    return once('programs/' + name, function (base) {
      return fetch(base + '.js').then(function (response) {
        if (!response.ok) throw new Error(base + '.js could not be loaded');
        return response.text();
      });
    });
  }

  // The module at BASE (BASE.js, which defines window[GLOBAL], and
  // BASE.wasm), for a tool that runs in the page itself: a promise of the
  // function that makes an instance of it (MAKE), and one of its compiled
  // WebAssembly module (WASM).
  function loadModule(base, global) {
    var both = once(base, function () {
      return new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = base + '.js';
        script.onload = function () { resolve(window[global]); };
        script.onerror = function () { reject(new Error(base + '.js could not be loaded')); };
        document.head.appendChild(script);
      });
    });
    return { make: both.script, wasm: both.wasm };
  }

  // A worker for one run of program NAME (program-worker.js), given the
  // program as soon as it is loaded. What it says before the page listens
  // is kept in MESSAGES.
  function prepare(name) {
    var load = loadProgram(name);
    var worker = new Worker('program-worker.js');
    var prepared = { name: name, worker: worker, messages: [], started: false };
    worker.onmessage = function (event) { prepared.messages.push(event); };
    Promise.all([load.script, load.wasm]).then(function (both) {
      worker.postMessage({ type: 'load', name: name, script: both[0], wasm: both[1] });
    }, function (error) {
      worker.postMessage({ type: 'load', name: name, error: error.message });
    });
    return prepared;
  }

  // The program that the address names starts running at once, with its
  // starting files, before the page can show it: what it prints waits in
  // its worker's messages, so that the first prompt shows as soon as the
  // terminal does. (STARTED says the run was asked for.) Its files are
  // asked for first, before the list of programs and the page's modules.
  var asked = address(location.hash);
  var named = asked.name;
  var early = /^[a-z0-9_]+$/.test(named) ? prepare(named) : null;
  var programs = fetch('programs.json').then(function (response) {
    if (!response.ok) throw new Error('programs.json could not be loaded');
    return response.json();
  });
  if (early) {
    programs.then(function (list) {
      var program = list.find(function (p) { return p.name === named; });
      if (!program || !early || early.name !== named || early.started) return;
      early.started = true;
      early.worker.postMessage({
        type: 'run', name: named, starting: program.files || [], memory: asked.memory,
      });
    }, function () {});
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

  return {
    address: address,
    worker: worker,
    loadModule: loadModule,
    programs: programs,
  };
})();
