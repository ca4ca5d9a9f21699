// Minifies a script in place with esbuild (from the page's npm packages): the
// step-giving builds are linked at -O0, whose runtime script emscripten
// leaves as it wrote it. The script stays a classic script: its top-level
// names (program_NAME) and the names it reads by string are kept.
//
//   node minify-script.js SCRIPT

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'package.json'));
const esbuild = require('esbuild');

const [file] = process.argv.slice(2);
if (!file) {
  process.stderr.write('usage: node minify-script.js SCRIPT\n');
  process.exit(2);
}
const { code } = esbuild.transformSync(fs.readFileSync(file, 'utf8'), { minify: true, target: 'es2020', charset: 'utf8' });
fs.writeFileSync(file, code);
