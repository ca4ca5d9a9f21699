// Writes the site's service worker, sw.js: the template
// (web/service-worker/service-worker.js) with the list of every file of the site,
// each with a hash of its contents, and a key for the build as a whole.
//
//   node write-sw.js SITE_DIR TEMPLATE
//
// The build runs this last, once everything else is in SITE_DIR. A file's
// hash is the start of the SHA-256 of its bytes: the worker fetches only
// the files whose hash the browser does not hold already. The key is a
// SHA-256 of the template and the list (sw.js itself aside), so any change
// to the site, or to the worker, is a new key, and so a new worker and a
// new cache in the browser; an unchanged site gives the same sw.js, which
// is then left as it is (not even written). Prints the key and the number
// of files.

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const workerName = 'sw.js';

// The files of the site that are kept, as paths relative to it with "/"
// between the folders, in a fixed order. Hidden files are the file
// system's business, not the site's; and the step-giving builds (steps/),
// three times the size of the rest, fetched only when a person asks for a
// program's steps, are not kept: those come from the network. Nor is the
// page's compiler (compiler/), which its worker fetches when a person first
// compiles, and keeps in a cache of its own (shared/compiler.js).
const notKept = new Set(['steps', 'compiler']);

export function siteFiles(siteDir) {
  const found = [];
  const walk = (dir, rel) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      if (entry.name.startsWith('.')) continue;
      const relName = rel ? `${rel}/${entry.name}` : entry.name;
      if (notKept.has(relName)) continue;
      if (entry.isDirectory()) walk(path.join(dir, entry.name), relName);
      else if (entry.isFile() && relName !== workerName) found.push(relName);
    }
  };
  walk(siteDir, '');
  return found.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

// The hash of a file's BYTES as the worker checks it: the first 16 hex
// digits (64 bits) of their SHA-256.
function fileHash(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
}

// The list the worker keeps: each file's address (relative to the site,
// each part of its path encoded as an address needs) and its hash, in the
// order of siteFiles.
function siteList(siteDir, files = siteFiles(siteDir)) {
  const list = {};
  for (const file of files) {
    const address = file.split('/').map(encodeURIComponent).join('/');
    list[address] = fileHash(fs.readFileSync(path.join(siteDir, file)));
  }
  return list;
}

// The key of a worker made of TEMPLATE and LIST: every address and hash is
// in it, so that a file changed, added, removed or renamed is a new key.
export function siteKey(template, list) {
  return crypto.createHash('sha256').update(template).update('\0')
    .update(JSON.stringify(list)).digest('hex').slice(0, 20);
}

// The worker's text: TEMPLATE with the key and the list.
function workerText(template, list) {
  const keyMark = '"__SITE_KEY__"';
  const filesMark = '{ "__SITE_FILES__": "" }';
  if (!template.includes(keyMark) || !template.includes(filesMark)) {
    throw new Error(`the worker's template lacks ${keyMark} or ${filesMark}`);
  }
  return template.replace(keyMark, () => JSON.stringify(siteKey(template, list)))
    .replace(filesMark, () => JSON.stringify(list, null, 2));
}

// Writes SITE_DIR/sw.js from TEMPLATE_FILE when it differs from what is
// there; gives the key, the list and whether sw.js was written.
function writeWorker(siteDir, templateFile) {
  const template = fs.readFileSync(templateFile, 'utf8');
  const list = siteList(siteDir);
  const text = workerText(template, list);
  const target = path.join(siteDir, workerName);
  let old = null;
  try {
    old = fs.readFileSync(target, 'utf8');
  } catch {
    // no worker yet
  }
  const written = old !== text;
  if (written) {
    fs.writeFileSync(path.join(siteDir, `.${workerName}.new`), text);
    fs.renameSync(path.join(siteDir, `.${workerName}.new`), target);
  }
  return { key: siteKey(template, list), list, written };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [siteDir, templateFile] = process.argv.slice(2);
  if (!siteDir || !templateFile || !fs.existsSync(path.join(siteDir, 'index.html'))) {
    process.stderr.write('usage: node write-sw.js SITE_DIR TEMPLATE   (SITE_DIR holds index.html)\n');
    process.exit(2);
  }
  const { key, list, written } = writeWorker(siteDir, templateFile);
  console.log(`${written ? 'wrote' : 'kept'} ${path.join(siteDir, workerName)}: key ${key}, ${Object.keys(list).length} files`);
}
