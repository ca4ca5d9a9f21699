// The page's side of compiling the person's own program: the compiler runs
// in a worker of its own (worker/compile-worker.js), fetched with the
// compiler's files only when a compile is first asked for, so that the page
// stays free however long clang takes; Stop ends that worker at once, and
// the next compile starts a new one, which finds the compiler kept.

import { fromCompiler, toCompiler } from '../../shared/protocol.js';

// The compiler of PAGE, which hears its download's progress as the event
// 'compile-progress' ({ loaded, total }).
export function makeCompiler(page) {
  let worker = null;
  let asked = 0;
  let pending = null;  // { id, resolve } of the compile in progress

  function start() {
    worker = new Worker('compile-worker.js');
    worker.onmessage = ({ data }) => {
      if (data.type === fromCompiler.progress) {
        page.emit('compile-progress', data);
      } else if (data.type === fromCompiler.compiled && pending?.id === data.id) {
        const { resolve } = pending;
        pending = null;
        resolve(data);
      } else if (data.type === fromCompiler.failed && pending) {
        const { resolve } = pending;
        pending = null;
        resolve({ failed: true, error: data.error, offline: data.offline });
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      const done = pending;
      pending = null;
      worker.terminate();
      worker = null;
      done?.resolve({ failed: true, error: event.message || 'the compiler stopped', offline: false });
    };
  }

  return {
    // Compiles SOURCE as FILE (its ending gives the language), its Chinese
    // literals as CHARSET ('gbk' or 'utf8'), to give its steps with STEPS: a
    // promise of the worker's
    // 'compiled' message, or { failed, error, offline }, or { stopped }.
    compile({ source, file, charset, steps = false }) {
      if (!worker) start();
      asked += 1;
      const id = asked;
      return new Promise((resolve) => {
        pending = { id, resolve };
        worker.postMessage({ type: toCompiler.compile, id, source, file, charset, steps });
      });
    },
    stop() {
      if (!worker) return;
      worker.terminate();
      worker = null;
      const done = pending;
      pending = null;
      done?.resolve({ stopped: true });
    },
  };
}
