// Puts the page's C and C++ compiler into the site: the files of the npm
// package @yowasp/clang that shared/compiler.js names, copied to
// SITE_DIR/compiler/, and files.json, the list the compiler's worker checks
// a download by ({ version, files: { NAME: SIZE } }). The package's version
// must be the one the page's code expects. A file already there with the
// same size and time is left as it is.
//
//   node copy-compiler.js WEB_DIR SITE_DIR

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { compilerFiles, compilerFolder, compilerList, compilerVersion } from '../shared/compiler.js';

export function copyCompiler(webDir, siteDir) {
  const from = path.join(webDir, 'node_modules', '@yowasp', 'clang');
  const { version } = JSON.parse(fs.readFileSync(path.join(from, 'package.json'), 'utf8'));
  if (version !== compilerVersion) {
    throw new Error(`@yowasp/clang is ${version}, and shared/compiler.js expects ${compilerVersion}`);
  }
  const to = path.join(siteDir, compilerFolder);
  fs.mkdirSync(to, { recursive: true });
  const files = {};
  for (const name of compilerFiles) {
    const source = path.join(from, 'gen', name);
    const target = path.join(to, name);
    const stat = fs.statSync(source);
    const there = fs.existsSync(target) ? fs.statSync(target) : null;
    if (!there || there.size !== stat.size || there.mtimeMs !== stat.mtimeMs) {
      fs.copyFileSync(source, target);
      fs.utimesSync(target, stat.atime, stat.mtime);
    }
    files[name] = stat.size;
  }
  const list = `${JSON.stringify({ version, files }, null, 1)}\n`;
  const listFile = path.join(to, compilerList);
  if (!fs.existsSync(listFile) || fs.readFileSync(listFile, 'utf8') !== list) fs.writeFileSync(listFile, list);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [webDir, siteDir] = process.argv.slice(2);
  if (!webDir || !siteDir) {
    process.stderr.write('usage: node copy-compiler.js WEB_DIR SITE_DIR\n');
    process.exit(2);
  }
  try {
    copyCompiler(webDir, siteDir);
  } catch (error) {
    process.stderr.write(`copy-compiler.js: ${error.message}\n`);
    process.exit(1);
  }
}
