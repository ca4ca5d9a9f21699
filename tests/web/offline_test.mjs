// The site kept by its service worker, and installable: the build's list of
// files with their hashes, and its key; the manifest and its icons as
// Chromium sees them; a newer build replacing the kept copy whole, with
// only its changed files fetched; and, last (the server stops and stays
// stopped), the page and programs not opened before, run with the network
// gone and compared with the Linux programs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  address, assertEnded, assertSameBytes, axeViolations, describe, desktop, launch, newPage,
  pageErrors, phone, run, runNative, scratchDir, shotDir, siteDir, siteFiles, stopServer, waitFor,
  waitForState, webDir,
} from './harness.mjs';

const builder = path.join(webDir, 'build', 'write-sw.js');
const template = path.join(webDir, 'service-worker', 'service-worker.js');
const { serve } = await import(pathToFileURL(path.join(webDir, 'build', 'serve.js')).href);
const { siteFiles: listSite, siteKey } = await import(pathToFileURL(builder).href);

// The key and the list of files that a written sw.js holds: each file's
// address and hash.
function workerOf(dir) {
  const text = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const files = JSON.parse(/^const files = (\{[^}]*\});$/m.exec(text)[1]);
  return { key: /^const key = "([0-9a-f]+)";$/m.exec(text)[1], files, count: Object.keys(files).length };
}

// Runs the build's step on DIR as the build does (with the worker's
// template, or another); gives what it printed.
function build(dir, from = template) {
  const result = spawnSync(process.execPath, [builder, dir, from], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  return result.stdout;
}

// A file's hash as the worker checks it: the start of its SHA-256.
const hashOf = (dir, file) =>
  crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, file))).digest('hex').slice(0, 16);
const addressOf = (file) => file.split('/').map(encodeURIComponent).join('/');

test('the build lists every file of the site in sw.js with its hash, under a key that changes with any file and only then', () => {
  // The built site's sw.js is up to date: written after everything else.
  const built = workerOf(siteDir);
  const files = listSite(siteDir);
  assert.deepEqual(built.files, Object.fromEntries(files.map((f) => [addressOf(f), hashOf(siteDir, f)])),
                   'sw.js was written before the site\'s last change: is it built last, and was the whole build run?');
  assert.equal(built.key, siteKey(fs.readFileSync(template, 'utf8'), built.files));
  for (const needed of ['index.html', 'programs.json', 'manifest.webmanifest', 'icon-192.png',
                        'programs/gcdpair.wasm', 'programs/gcdpair.js', 'files/herobook/input.dat']) {
    assert.ok(needed in built.files, `sw.js keeps ${needed}`);
  }
  assert.ok(!('sw.js' in built.files));
  // The step-giving builds (modules, source maps, frame tables) are fetched when asked for, not kept.
  assert.deepEqual(Object.keys(built.files).filter((file) => file.startsWith('steps/')), []);

  // A small site of its own, changed one way at a time.
  const dir = scratchDir();
  const put = (file, bytes) => {
    fs.mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    fs.writeFileSync(path.join(dir, file), bytes);
  };
  const notes = 'files/a/my notes 笔记.txt';
  put('index.html', '<!doctype html>\n');
  put('programs/a.wasm', Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  put(notes, 'one\n');
  put('.hidden', 'not the site\'s');
  assert.match(build(dir), /^wrote .*: key [0-9a-f]+, 3 files$/m);
  const first = workerOf(dir);
  assert.deepEqual(Object.entries(first.files), [
    ['files/a/my%20notes%20%E7%AC%94%E8%AE%B0.txt', hashOf(dir, notes)],
    ['index.html', hashOf(dir, 'index.html')],
    ['programs/a.wasm', hashOf(dir, 'programs/a.wasm')],
  ]);
  const firstText = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  assert.match(firstText, /self\.addEventListener\('fetch'/, 'the worker is the template with the list in it');

  // Built again unchanged: the same sw.js, not even written.
  const stamp = new Date(2000, 0, 1);
  fs.utimesSync(path.join(dir, 'sw.js'), stamp, stamp);
  assert.match(build(dir), /^kept /);
  assert.equal(fs.statSync(path.join(dir, 'sw.js')).mtimeMs, stamp.getTime());

  // Each change, the files whose hash is new (the worker fetches those),
  // and the template the build uses.
  const otherTemplate = path.join(scratchDir(), 'service-worker.js');
  fs.writeFileSync(otherTemplate, `${fs.readFileSync(template, 'utf8')}// another worker\n`);
  const changes = [
    ['the worker\'s template', () => {}, [], otherTemplate],
    ['one byte of a program', () => put('programs/a.wasm', Buffer.from([0, 0x61, 0x73, 0x6d, 2, 0, 0, 0])),
     ['programs/a.wasm']],
    ['a file added', () => put('tools/extra.js', ''), ['tools/extra.js']],
    ['a file renamed, its bytes the same', () => fs.renameSync(path.join(dir, 'tools/extra.js'),
                                                               path.join(dir, 'tools/other.js')),
     ['tools/other.js']],
    ['bytes moved from one file to the next', () => {
      put(notes, 'one\n<!doc');
      put('index.html', 'type html>\n');
    }, [addressOf(notes), 'index.html']],
  ];
  const keys = new Set([first.key]);
  let was = first;
  for (const [what, change, fetched, from = template] of changes) {
    change();
    assert.match(build(dir, from), /^wrote /, what);
    const now = workerOf(dir);
    assert.ok(!keys.has(now.key), `${what}: a new key`);
    keys.add(now.key);
    assert.deepEqual(Object.keys(now.files).filter((a) => now.files[a] !== was.files[a]), fetched,
                     `${what}: the files with a new hash`);
    if (what.startsWith('a file renamed')) assert.equal(now.files['tools/other.js'], was.files['tools/extra.js']);
    was = now;
  }
  assert.ok('tools/other.js' in was.files);
  assert.ok(!('tools/extra.js' in was.files));
  // Only the contents count, not when the files were written.
  fs.utimesSync(path.join(dir, 'index.html'), stamp, stamp);
  assert.match(build(dir), /^kept /);
});

test('installable: Chromium finds no fault with the manifest, and each icon has the size it states', async () => {
  const page = await newPage(desktop);
  await page.goto(`${address}#gcdpair`);
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);

  const icons = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const parsed = await (await fetch(link.href)).json();
    return Promise.all(parsed.icons.map((icon) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve({ ...icon, width: image.naturalWidth, height: image.naturalHeight });
      image.onerror = () => resolve({ ...icon, failed: true });
      image.src = new URL(icon.src, link.href).href;
    })));
  });
  for (const icon of icons) {
    assert.ok(!icon.failed, `${icon.src} loads`);
    if (icon.sizes !== 'any') assert.equal(`${icon.width}x${icon.height}`, icon.sizes, icon.src);
  }
  const png = (size, purpose) =>
    icons.some((i) => i.type === 'image/png' && i.sizes === `${size}x${size}` && i.purpose.split(' ').includes(purpose));
  assert.ok(png(192, 'any') && png(512, 'any') && png(512, 'maskable'), JSON.stringify(icons));
  assert.deepEqual(pageErrors.get(page), []);
  await page.close();
});

test('where no worker is allowed (plain http to a name, not this machine), the page works as before', async () => {
  // The site's address under a name of its own: no secure context.
  const other = await launch([`--host-resolver-rules=MAP classroom.example ${new URL(address).hostname}`]);
  try {
    const page = await newPage(desktop, other);
    await page.goto(`http://classroom.example:${new URL(address).port}/#tensort`);
    await waitForState(page, 'ended', 'tensort to end');
    const shown = await run(page, 'gcdpair', { lines: ['12 18'] });
    assertEnded(shown, 'gcdpair');
    assertSameBytes(shown.transcript, runNative('gcdpair', '12 18\n', []).output, 'gcdpair\'s transcript');
    assert.deepEqual(await page.evaluate(() => ({
      secure: window.isSecureContext,
      worker: 'serviceWorker' in navigator,
      note: document.getElementById('offline-note'),
    })), { secure: false, worker: false, note: null });
  } finally {
    await other.close();
  }
});

// Waits until PAGE is controlled by the site's worker and the page says it
// is kept; gives the caches the origin holds, with how many files each.
async function kept(page) {
  await waitFor(page, 'the worker to control the page', () =>
    navigator.serviceWorker.controller !== null &&
      document.getElementById('offline-note')?.dataset.kind === 'kept');
  return page.evaluate(async () => Promise.all((await caches.keys()).map(async (name) =>
    ({ name, files: (await (await caches.open(name)).keys()).length }))));
}

test('a newer build is kept beside the open page\'s, which offers to reload, and then replaces it whole', async () => {
  // A copy of the site of its own, so that a new build of it changes
  // nothing that other tests serve.
  const dir = path.join(scratchDir(), 'site');
  fs.cpSync(siteDir, dir, { recursive: true });
  const copy = await serve(dir, 0);
  const origin = `http://127.0.0.1:${copy.address().port}/`;
  try {
    const page = await newPage(phone);
    await page.goto(`${origin}#tensort`);
    const before = workerOf(dir);
    assert.deepEqual(await kept(page), [{ name: `console-suite / ${before.key}`, files: before.count }]);
    assert.equal(await page.$eval('#offline-note', (p) => p.innerText),
                 'Kept in this browser: works offline too.');

    fs.appendFileSync(path.join(dir, 'index.css'), '\n/* the newer build */\n');
    build(dir);
    const after = workerOf(dir);
    assert.notEqual(after.key, before.key);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await waitFor(page, 'the newer build to be kept', () =>
      document.getElementById('offline-note')?.dataset.kind === 'newer');
    // Both builds are kept while the page of the earlier one is open, and
    // the page goes on getting the earlier build's files: never a mix.
    const stored = () => page.evaluate(async () => Promise.all((await caches.keys()).map(async (name) =>
      ({ name, style: await (await (await caches.open(name)).match('index.css')).text() }))));
    const both = await stored();
    assert.deepEqual(both.map((cache) => cache.name).sort(),
                     [`console-suite / ${before.key}`, `console-suite / ${after.key}`].sort());
    assert.ok(!(await page.evaluate(async () => (await fetch('index.css')).text())).includes('the newer build'),
              'the open page gets its own build\'s index.css');

    const note = () => page.$eval('#offline-note', (p) => ({ text: p.innerText, role: p.getAttribute('role') }));
    assert.deepEqual(await note(), {
      text: 'A newer version of the page is kept. Reload to use it (the files below are not kept). Reload',
      role: 'status' });
    await page.click('.languages [data-language="zh"]');
    assert.deepEqual(await note(), {
      text: '本页的新版本已保存。重新载入即可使用（下面的文件不会保留）。 重新载入', role: 'status' });
    await page.screenshot({ path: path.join(shotDir, 'offline-newer-phone.png') });
    const violations = await axeViolations(page, '#offline-note');
    assert.deepEqual(violations, [], describe(violations));
    await page.click('.languages [data-language="en"]');
    await Promise.all([page.waitForNavigation(), page.click('#offline-note button')]);
    await kept(page);
    // Reloaded, the page is the newer build's; only its cache is left.
    const caches = await stored();
    assert.equal(caches.length, 1);
    assert.equal(caches[0].name, `console-suite / ${after.key}`);
    assert.ok(caches[0].style.endsWith('/* the newer build */\n'));
    assert.ok((await page.evaluate(async () => (await fetch('index.css')).text())).endsWith('/* the newer build */\n'));
    assert.deepEqual(pageErrors.get(page), []);
    await page.close();
  } finally {
    copy.closeAllConnections();
    await new Promise((resolve) => copy.close(resolve));
  }
});

// Asks the site's worker in PAGE to look for a newer sw.js, which there is;
// gives how the newer worker's installation ended: 'installed' (it waits
// beside the open page's) or 'redundant' (it failed).
function update(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise((resolve) =>
      registration.addEventListener('updatefound', () => resolve(registration.installing), { once: true }));
    await registration.update();
    const worker = await found;
    return new Promise((resolve) => {
      const settled = () => ['installed', 'redundant'].includes(worker.state) && resolve(worker.state);
      worker.addEventListener('statechange', settled);
      settled();
    });
  });
}

test('a newer build fetches from the site only sw.js and the files that changed, each checked against its hash', async () => {
  const dir = path.join(scratchDir(), 'site');
  fs.cpSync(siteDir, dir, { recursive: true });
  let heard = [];
  const copy = await serve(dir, 0, (url) => heard.push(url));
  const origin = `http://127.0.0.1:${copy.address().port}/`;
  try {
    const page = await newPage(desktop);
    await page.goto(`${origin}#gcdpair`);
    const before = workerOf(dir);
    assert.deepEqual(await kept(page), [{ name: `console-suite / ${before.key}`, files: before.count }]);

    // divscan changed: a comment at the end of its script, and a custom
    // section (named "build", holding "2") at the end of its module.
    fs.appendFileSync(path.join(dir, 'programs/divscan.js'), '\n// the newer build\n');
    fs.appendFileSync(path.join(dir, 'programs/divscan.wasm'), Buffer.from([0, 7, 5, ...Buffer.from('build2')]));
    build(dir);
    // A file changed again once the list was made, as when the site is
    // served while it is being built: that file is not the one listed, and
    // the newer build is not kept, not even in part.
    fs.appendFileSync(path.join(dir, 'programs/divscan.js'), '// and a later change\n');
    assert.equal(await update(page), 'redundant');
    assert.deepEqual(await kept(page), [{ name: `console-suite / ${before.key}`, files: before.count }]);

    // Built again, the list is right: only what changed is fetched, the
    // rest is copied from the earlier build's cache.
    build(dir);
    const after = workerOf(dir);
    heard = [];
    assert.equal(await update(page), 'installed');
    assert.deepEqual(heard.sort(), ['/programs/divscan.js', '/programs/divscan.wasm', '/sw.js']);
    // The newer build's cache holds each of its files, each as listed
    // (fetched or copied), with the hash it is kept under.
    const newer = await page.evaluate(async (name) => {
      const cache = await caches.open(name);
      const hex = (digest) => Array.from(new Uint8Array(digest).subarray(0, 8),
                                         (byte) => byte.toString(16).padStart(2, '0')).join('');
      return Object.fromEntries(await Promise.all((await cache.keys()).map(async (request) => {
        const response = await cache.match(request);
        const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
        return [request.url, { bytes: hex(digest), kept: response.headers.get('X-Content-Hash') }];
      })));
    }, `console-suite / ${after.key}`);
    assert.deepEqual(newer, Object.fromEntries(Object.entries(after.files).map(([address, hash]) =>
      [new URL(address, origin).href, { bytes: hash, kept: hash }])));
    assert.notEqual(after.files['programs/divscan.js'], before.files['programs/divscan.js']);
    assert.deepEqual(pageErrors.get(page), []);
    await page.close();
  } finally {
    copy.closeAllConnections();
    await new Promise((resolve) => copy.close(resolve));
  }
});

test('with the network gone, the page and programs not opened before run from what was kept', async () => {
  const { key, count } = workerOf(siteDir);
  const first = await newPage(desktop);
  await first.goto(`${address}#tensort`);
  assert.deepEqual(await kept(first), [{ name: `console-suite / ${key}`, files: count }]);
  await first.screenshot({ path: path.join(shotDir, 'offline-kept-desktop.png') });

  await stopServer();
  await first.reload();
  await waitFor(first, 'the page, reloaded offline', () =>
    document.getElementById('program-name').textContent === 'tensort' &&
      ['waiting', 'ended'].includes(document.documentElement.dataset.state));
  // Nothing else is answered any more; what was kept keeps its type. The
  // step view's code, which the visit did not load, was kept with the rest.
  const viewCode = ['step-frames.js', 'frames.css', fs.readdirSync(siteDir).find((file) => /^frames-view-[A-Z0-9]+\.js$/.test(file))];
  const answers = await first.evaluate(async (code) => {
    const wasm = await fetch('programs/gcdpair.wasm');
    const missing = await fetch('not-in-the-site.txt').then((r) => r.status, () => 'no answer');
    const steps = await Promise.all(code.map((file) => fetch(file).then((r) => r.headers.get('content-type'))));
    return { type: wasm.headers.get('content-type'), missing, steps };
  }, viewCode);
  assert.deepEqual(answers, { type: 'application/wasm', missing: 'no answer', steps: viewCode.map((file) => (file.endsWith('.css') ? 'text/css; charset=utf-8' : 'text/javascript; charset=utf-8')) });
  await first.close();

  // A new tab on a program's link, on a phone: gcdpair, then herobook,
  // which reads its input.dat from the kept site.
  const page = await newPage(phone);
  const gcd = await run(page, 'gcdpair', { lines: ['12 18'] });
  assertEnded(gcd, 'gcdpair');
  assertSameBytes(gcd.transcript, runNative('gcdpair', '12 18\n', []).output, 'gcdpair\'s transcript');
  const hero = await run(page, 'herobook');
  assertEnded(hero, 'herobook');
  const native = runNative('herobook', '', siteFiles('herobook'));
  assertSameBytes(hero.transcript, native.output, 'herobook\'s transcript');
  assertSameBytes(hero.files.get('output.dat'), native.files.get('output.dat'), 'output.dat');
  await page.screenshot({ path: path.join(shotDir, 'offline-herobook-phone.png') });
  await page.close();
});
