// The page's service worker: it keeps every file of the site, as one build
// made it, so that the page and all its programs work with the network
// gone. This is the template; the build (web/build/write-sw.js) writes the
// site's sw.js from it with the list of the site's files, each with a hash
// of its contents, and a key for the whole. Every build that changes a file
// so changes sw.js: the browser installs the new worker, which keeps the
// new build in a cache of its own, named by the key. Each file is kept
// there under its address, with its hash in a header of the response
// (X-Content-Hash). On installing, a file whose hash an earlier build's
// cache holds is copied from there; only the others are fetched, and each
// is checked against its hash, so that a file changed after the list was
// made is never kept as this build's. The new worker waits while a page of
// the earlier build is open, so that such a page goes on getting its own
// build's files, never a mix of two; it takes over when no such page is
// left, or when the page asks it to (the page's Reload), and then deletes
// the caches of earlier builds.
'use strict';

const key = "__SITE_KEY__";
const files = { "__SITE_FILES__": "" };

// Caches are per origin; one named by the site's place there as well as by
// the key leaves another site on the same origin alone.
const scope = new URL(self.registration.scope);
const prefix = `console-suite ${scope.pathname} `;
const kept = prefix + key;
const page = new URL('index.html', scope).href;
const hashHeader = 'X-Content-Hash';

// The hash of BYTES as the build writes it: the first 16 hex digits of
// their SHA-256.
async function hashOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.subarray(0, 8), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The responses that earlier builds' caches hold, by their hash.
async function earlier() {
  const held = new Map();
  for (const name of await caches.keys()) {
    if (!name.startsWith(prefix) || name === kept) continue;
    for (const response of await (await caches.open(name)).matchAll()) {
      const hash = response.headers.get(hashHeader);
      if (hash) held.set(hash, response);
    }
  }
  return held;
}

// The file at ADDRESS with its HASH, from the site: past the browser's HTTP
// cache, so that what is kept is what the site holds.
async function fetched(address, hash) {
  const response = await fetch(new Request(new URL(address, scope), { cache: 'reload' }));
  if (!response.ok) throw new Error(`${address}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  if (await hashOf(bytes) !== hash) throw new Error(`${address} is not the file listed (changed since?)`);
  const headers = new Headers(response.headers);
  headers.set(hashHeader, hash);
  return new Response(bytes, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const held = await earlier();
    const cache = await caches.open(kept);
    // All are kept or none: a failed fetch, or a file that is not the one
    // listed, fails the installation, and the worker before this one goes
    // on serving its own copy.
    try {
      await Promise.all(Object.entries(files).map(async ([address, hash]) => {
        // A response an earlier build kept was made by its worker and
        // names no address of its own, so it serves at any; the same one
        // may be copied to two addresses.
        const copy = held.get(hash);
        await cache.put(new URL(address, scope), copy ? copy.clone() : await fetched(address, hash));
      }));
    } catch (error) {
      await caches.delete(kept);
      throw error;
    }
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
