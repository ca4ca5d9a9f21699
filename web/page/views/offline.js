// Keeping the page for use offline: registers the service worker (sw.js,
// written by the build with the list of the site's files) where the browser
// allows one, that is in a secure context (https, or this machine's own
// address), and says, in a small line under the page's heading, once the
// whole site is kept in this browser; and, when a newer build of the site
// has been kept while the page was open, that reloading shows it. Where
// no worker is allowed the page works as before, from the network.

import { addWords } from './words.js';
import { compilerKept } from '../../shared/compiler.js';

addWords({
  en: {
    'offline.kept': 'Kept in this browser: works offline too.',
    'offline.compiler': 'The compiler for your own programs is kept too.',
    'offline.newer': 'A newer version of the page is kept. Reload to use it (the files below are not kept).',
    'offline.reload': 'Reload',
  },
  zh: {
    'offline.kept': '已保存在本浏览器中，断网也能用。',
    'offline.compiler': '编译你自己程序的编译器也已保存。',
    'offline.newer': '本页的新版本已保存。重新载入即可使用（下面的文件不会保留）。',
    'offline.reload': '重新载入',
  },
});

// The note of PAGE, and the keeping.
export function initOffline(page) {
  const { t } = page;
  let note = null;
  let shown = null;  // 'kept' or 'newer'
  let compiler = false;  // whether the compiler of "Your solution" is kept too

  function render() {
    if (!note || !shown) return;
    note.hidden = false;
    note.querySelector('.offline-text').textContent =
      t(`offline.${shown}`) + (shown === 'kept' && compiler ? ` ${t('offline.compiler')}` : '');
    const button = note.querySelector('button');
    button.textContent = t('offline.reload');
    button.hidden = shown !== 'newer';
  }

  let registration = null;
  let reloading = false;

  // Reload: a newer build that waits is asked to take over first; the page
  // is loaded again once it has.
  function reload() {
    reloading = true;
    if (registration?.waiting) registration.waiting.postMessage('take-over');
    else location.reload();
  }

  // The note's line, empty until there is something to say: its place is
  // kept from the start, so that the page does not move under a finger when
  // it comes.
  function makeNote() {
    if (!note) {
      note = document.createElement('p');
      note.id = 'offline-note';
      note.className = 'offline-note';
      const text = document.createElement('span');
      text.className = 'offline-text';
      const button = document.createElement('button');
      button.type = 'button';
      button.addEventListener('click', reload);
      button.hidden = true;
      note.append(text, ' ', button);
      (document.querySelector('.masthead') ?? document.body).append(note);
    }
  }

  function show(what) {
    makeNote();
    // The newer version is news; being kept is only a state.
    if (what === 'newer') note.setAttribute('role', 'status');
    shown = what;
    note.dataset.kind = what;
    render();
  }

  // Once WORKER has taken over: the caches of earlier builds are gone then.
  function activated(worker) {
    return new Promise((resolve) => {
      if (worker.state === 'activated') resolve();
      else worker.addEventListener('statechange', () => worker.state === 'activated' && resolve());
    });
  }

  // A newer build, kept whole, waits to take over while this page (of the
  // earlier build) is open: the page says so and offers to reload.
  function watchForNewer() {
    const waits = () => {
      if (registration.waiting && navigator.serviceWorker.controller) show('newer');
    };
    waits();
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker?.addEventListener('statechange', waits);
    });
  }

  async function keep() {
    const worker = navigator.serviceWorker;
    worker.addEventListener('controllerchange', async () => {
      if (reloading) {
        location.reload();
        return;
      }
      // The first worker takes over the page that registered it.
      if (worker.controller) await activated(worker.controller);
      if (shown === null) show('kept');
    });
    try {
      registration = await worker.register('sw.js', { updateViaCache: 'none' });
    } catch (error) {
      console.warn(`The page is not kept for use offline: ${error.message}`);
      return;
    }
    watchForNewer();
    // An active worker has kept every file (its installation keeps all or
    // fails); it controls this page once it has taken over.
    await worker.ready;
    if (worker.controller) {
      await activated(worker.controller);
      await askCompiler();
      if (shown === null) show('kept');
    }
  }

  page.on('language', render);
  // The compiler is kept apart from the site, once it was first fetched.
  const askCompiler = () => compilerKept(location.href).then((kept) => {
    compiler = kept;
    render();
  });
  page.on('compiled', askCompiler);
  // A program embedded in another page runs online: a browser may refuse
  // a frame of another site its storage, and its own page keeps the site.
  if (page.embedded || !window.isSecureContext || !('serviceWorker' in navigator)) return;
  makeNote();
  // Keeping the site (the worker fetches every file of it) waits until the
  // page has loaded and its first program has had two seconds to start, and
  // then for a quiet moment, so that it slows neither that program nor the
  // next one chosen.
  const later = () => setTimeout(() => {
    if ('requestIdleCallback' in window) requestIdleCallback(() => keep(), { timeout: 2000 });
    else keep();
  }, 2000);
  if (document.readyState === 'complete') later();
  else window.addEventListener('load', later, { once: true });
}
