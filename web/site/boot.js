// The first script of the page, run before its modules: it starts fetching
// the list of programs and the program that the link names (its script and
// its WebAssembly, compiled as it arrives), so that they load while the
// terminal does. The page takes them from window.boot.
'use strict';

window.boot = (function () {
  var loads = new Map();

  // The module at BASE (BASE.js, which defines window[GLOBAL], and
  // BASE.wasm): a promise of the function that makes an instance of it, and
  // one of its compiled WebAssembly module. A failed load is forgotten, so
  // that a later use tries again.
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

  // The program NAME.
  function load(name) {
    return loadModule('programs/' + name, 'program_' + name);
  }

  var named = location.hash.slice(1).split('?')[0];
  if (/^[a-z0-9_]+$/.test(named)) load(named);
  return {
    load: load,
    loadModule: loadModule,
    programs: fetch('programs.json').then(function (response) {
      if (!response.ok) throw new Error('programs.json could not be loaded');
      return response.json();
    }),
  };
})();
