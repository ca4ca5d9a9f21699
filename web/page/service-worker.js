// The page's service worker: it keeps every file of the site, as one build
// made it, so that the page and all its programs work with the network
// gone. This is the template; the build (web/write-sw.js) writes the
// site's sw.js from it with the list of the site's files and a key made from
// all their contents. Every build that changes a file so changes sw.js: the
// browser installs the new worker, which keeps the new files in a cache of
// their own. It waits while a page of the earlier build is open, so that
// such a page goes on getting its own build's files, never a mix of two;
// it takes over when no such page is left, or when the page asks it to
// (the page's Reload), and then deletes the caches of earlier builds.
'use strict';

const key = "__SITE_KEY__";
const files = ["__SITE_FILES__"];

// Caches are per origin; one named by the site's place there as well as by
// the key leaves another site on the same origin alone.
const scope = new URL(self.registration.scope);
const prefix = `console-suite ${scope.pathname} `;
const kept = prefix + key;
const page = new URL('index.html', scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kept);
    // Past the browser's HTTP cache: what is kept is what the site holds.
    // All are kept or none: a failed fetch fails the installation, and the
    // worker before this one goes on serving its own copy.
    await cache.addAll(files.map((file) => new Request(new URL(file, scope), { cache: 'reload' })));
  })());
});

// The page's Reload: take over now; the page loads itself again from this
// build's files.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(prefix) && name !== kept) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// What a request asks for among the kept files: the site's own address is
// the page, and so is index.html with a query when a person goes there (a
// #fragment is never part of what is asked for).
function wanted(request) {
  const url = new URL(request.url);
  url.hash = '';
  const bare = url.origin + url.pathname;
  if (bare === scope.href || (request.mode === 'navigate' && bare === page)) return page;
  return url.href;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || request.headers.has('range')) return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  event.respondWith((async () => {
    // caches.match with the cache's name never makes an empty cache of it,
    // as caches.open would once a newer worker has deleted it.
    const answer = await caches.match(wanted(request), { cacheName: kept });
    return answer ?? fetch(request);
  })());
});
