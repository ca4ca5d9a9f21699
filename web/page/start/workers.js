// The workers that run programs, one for each run (worker/program-worker.js),
// as every run of a console program is a fresh process. A worker is made
// for a program ahead of its run where it can be: the run the page's
// address asks for starts before the page is ready for it, and while a
// program waits for a line a spare worker for its next run loads it. Each
// worker has one listener, here: what the worker says before its run
// listens is kept, to be heard in order once it does.

import { toPage, toWorker } from '../../shared/protocol.js';

export function makeWorkers(loads) {
  let early = null;  // the worker started for the address, not yet taken
  let spare = null;  // a worker loaded for the next run

  // A worker for one run of program NAME (its step-giving build, with
  // STEPS), loading it: from what the page keeps, or else by itself, handing
  // it to the page for later runs.
  function prepare(name, steps) {
    const worker = new Worker('program-worker.js');
    const kept = [];  // what the worker said before its run listened
    let hear = null;
    const prepared = {
      name, steps, worker, started: false,
      // Who else sees what the worker says, as it comes, while it is kept
      // (early-output.js): WATCH(message), or null.
      watch: null,
      // The run's listener: HEARS(message) for each message, those kept
      // first.
      listen(hears) {
        hear = hears;
        prepared.watch = null;
        for (const message of kept.splice(0)) hear(message);
      },
    };
    worker.onmessage = ({ data }) => {
      if (data.type === toPage.program) {
        loads.keepProgram(name, steps, { script: data.script, wasm: data.wasm, map: data.map });
      }
      if (hear) {
        hear(data);
      } else {
        kept.push(data);
        prepared.watch?.(data);
      }
    };
    worker.postMessage({ type: toWorker.load, name, steps, ...loads.program(name, steps) });
    return prepared;
  }

  const fits = (prepared, name, steps) => prepared?.name === name && prepared.steps === steps;

  return {
    // Starts the run of the program that ADDRESS names, with its starting
    // files, before the page can show it: what it prints waits in the
    // worker's messages, so that the first prompt shows as soon as the
    // terminal does. (STARTED says the run was asked for.) Gives the worker,
    // in the form take() gives it.
    startEarly(address) {
      early = prepare(address.name, address.fields.has('steps'));
      early.started = true;
      const { worker } = early;
      // A failure to fetch the files is the page's to tell, when it asks
      // for them itself.
      loads.startingFiles(address.name).then((files) => {
        worker.postMessage({ type: toWorker.run, files, memory: address.memory });
      }, () => {});
      return early;
    },
    // A worker for a run of program NAME (its step-giving build, with
    // STEPS): the one started for the address or the spare, if it is that,
    // or a new one; the others are let go.
    take(name, steps) {
      const candidates = [early, spare];
      early = null;
      spare = null;
      let taken = null;
      for (const each of candidates) {
        if (each && taken === null && fits(each, name, steps)) taken = each;
        else each?.worker.terminate();
      }
      return taken ?? prepare(name, steps);
    },
    // A worker for one run of the person's own program for NAME, compiled in
    // the page (worker/own-program-worker.js): WASM, its module's bytes,
    // compiled with its literals in CHARSET ('gbk' or 'utf8'), giving its
    // steps with STEPS (a compile that kept them).
    own(name, wasm, charset, steps = false) {
      spare?.worker.terminate();
      spare = null;
      const worker = new Worker('own-program-worker.js');
      const kept = [];
      let hear = null;
      worker.onmessage = ({ data }) => (hear ? hear(data) : kept.push(data));
      worker.postMessage({ type: toWorker.load, name, wasm: wasm.slice(0), charset, steps });
      return {
        name, steps: false, worker, started: false, watch: null,
        listen(hears) {
          hear = hears;
          for (const message of kept.splice(0)) hear(message);
        },
      };
    },
    // A spare worker for the next run of NAME (STEPS as for take()), made
    // while the page is quiet.
    keepSpare(name, steps) {
      if (fits(spare, name, steps)) return;
      spare?.worker.terminate();
      spare = prepare(name, steps);
    },
  };
}
