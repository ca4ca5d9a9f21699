// The page's first script, written into the page itself by the build: it
// reads the address, starts the program it names running in a worker of
// its own (which loads it, its WebAssembly compiled as it arrives) and
// fetches the list of programs, so that the program runs while the rest of
// the page loads, and shows what it prints first (early-output.js); then,
// once the page's HTML is read and the program has started, it runs the
// page's module (app.js) and hands it all of that.

import { bringsFiles, readAddress } from './address.js';
import { makeLoads } from './loads.js';
import { makeWorkers } from './workers.js';
import { drawEarlyOutput } from './early-output.js';
import { preferred } from '../views/language-choice.js';

// Starts the page. A visit in another language than the HTML's English
// shows none of the HTML's words until words.js has written them in that
// language (or the page could not be loaded).
function boot() {
  const root = document.documentElement;
  if (preferred() !== 'en') root.classList.add('words-pending');
  const address = readAddress(location.hash);
  const loads = makeLoads();
  const workers = makeWorkers(loads);
  loads.programs().catch(() => {});  // told when the page shows the list

  const parsed = new Promise((resolve) => {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', resolve, { once: true });
    else resolve();
  });
  // An address that brings files of its own waits for the page, which puts
  // them into the working directory first.
  const early = /^[a-z0-9_]+$/.test(address.name) && !bringsFiles(address)
    ? drawEarlyOutput(workers.startEarly(address), parsed) : null;

  Promise.all([parsed, early?.settled])
    .then(() => import(new URL('app.js', document.baseURI).href))
    .then((app) => {
      early?.stop();
      return app.main({ address, loads, workers });
    })
    .catch((error) => {
      root.classList.remove('words-pending');
      const status = document.getElementById('status');
      if (status) status.textContent = `The page could not be loaded: ${error.message}`;
    });
}

boot();
