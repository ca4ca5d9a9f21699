// Writes the site's service worker, sw.js: the template (web/sw-template.js)
// with the list of every file of the site and a key made from all of them.
//
//   node write-sw.js SITE_DIR TEMPLATE
//
// The build runs this last, once everything else is in SITE_DIR. The key is
// a SHA-256 of every file's name and contents (sw.js itself aside), so any
// change to the site is a new key, and so a new worker and a new cache in
// the browser; an unchanged site gives the same sw.js, which is then left
// as it is (not even written). Prints the key and the number of files.

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const workerName = 'sw.js';

// The files of the site, as paths relative to it with "/" between the
// folders, in a fixed order. Hidden files are the file system's business,
// not the site's.
export function siteFiles(siteDir) {
  const found = [];
  const walk = (dir, rel) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      if (entry.name.startsWith('.')) continue;
      const relName = rel ? `${rel}/${entry.name}` : entry.name;
      if (entry.isDirectory()) walk(path.join(dir, entry.name), relName);
      else if (entry.isFile() && relName !== workerName) found.push(relName);
    }
  };
  walk(siteDir, '');
  return found.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

// The key of FILES in SITE_DIR: names and contents, each name and each
// content's length written before it, so that no two sites share a key by
// moving bytes from one file to the next.
export function siteKey(siteDir, files) {
  const hash = crypto.createHash('sha256');
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(siteDir, file));
    hash.update(`${file}\0${bytes.length}\0`);
    hash.update(bytes);
  }
  return hash.digest('hex').slice(0, 20);
}

// The worker's text: TEMPLATE with the key and the files' addresses
// (relative to the site, each part of a path encoded as an address needs).
export function workerText(template, key, files) {
  const addresses = files.map((file) => file.split('/').map(encodeURIComponent).join('/'));
  const keyMark = '"__SITE_KEY__"';
  const filesMark = '["__SITE_FILES__"]';
  if (!template.includes(keyMark) || !template.includes(filesMark)) {
    throw new Error(`the worker's template lacks ${keyMark} or ${filesMark}`);
  }
  return template.replace(keyMark, () => JSON.stringify(key))
    .replace(filesMark, () => JSON.stringify(addresses, null, 2));
}

// Writes SITE_DIR/sw.js from TEMPLATE_FILE when it differs from what is
// there; gives the key, the files and whether sw.js was written.
export function writeWorker(siteDir, templateFile) {
  const files = siteFiles(siteDir);
  const key = siteKey(siteDir, files);
  const text = workerText(fs.readFileSync(templateFile, 'utf8'), key, files);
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
  return { key, files, written };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [siteDir, templateFile] = process.argv.slice(2);
  if (!siteDir || !templateFile || !fs.existsSync(path.join(siteDir, 'index.html'))) {
    process.stderr.write('usage: node write-sw.js SITE_DIR TEMPLATE   (SITE_DIR holds index.html)\n');
    process.exit(2);
  }
  const { key, files, written } = writeWorker(siteDir, templateFile);
  console.log(`${written ? 'wrote' : 'kept'} ${path.join(siteDir, workerName)}: key ${key}, ${files.length} files`);
}
