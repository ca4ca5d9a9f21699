// The first script of the page, run before its modules: it starts fetching
// the list of programs and the program that the link names (its script and
// its WebAssembly, compiled as it arrives), so that they load while the
// terminal does. The page takes them from window.boot.
'use strict';

window.boot = (function () {
  var loads = new Map();

  // The program NAME: a promise of the function that makes an instance of
  // it, and one of its compiled WebAssembly module. A failed load is
  // forgotten, so that a later run tries again.
  function load(name) {
    if (!loads.has(name)) {
      var make = new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = 'programs/' + name + '.js';
        script.onload = function () { resolve(window['program_' + name]); };
        script.onerror = function () { reject(new Error('programs/' + name + '.js could not be loaded')); };
        document.head.appendChild(script);
      });
      var wasm = fetch('programs/' + name + '.wasm').then(function (response) {
        if (!response.ok) throw new Error('programs/' + name + '.wasm could not be loaded');
        // A server that does not call it application/wasm gets it compiled
        // from its bytes.
        var copy = response.clone();
        return WebAssembly.compileStreaming(response).catch(function () {
          return copy.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
        });
      });
      var both = { make: make, wasm: wasm };
      Promise.all([make, wasm]).catch(function () {
        if (loads.get(name) === both) loads.delete(name);
      });
      loads.set(name, both);
    }
    return loads.get(name);
  }

  var named = location.hash.slice(1).split('?')[0];
  if (/^[a-z0-9_]+$/.test(named)) load(named);
  return {
    load: load,
    programs: fetch('programs.json').then(function (response) {
      if (!response.ok) throw new Error('programs.json could not be loaded');
      return response.json();
    }),
  };
})();
