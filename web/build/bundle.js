// The page's own files, bundled and minified by esbuild (the npm package
// pinned in web/package-lock.json): for each HTML page of web/page, its
// modules as one script and its stylesheets as one sheet; the program's
// worker as one script; and the pages themselves, written from their
// templates with the lines that load these at the template's marker.
//
// What only the step view uses is left out of these, and comes when a
// person first asks for a program's steps: app.js's modules are split, its
// dynamic import() of the step view's frames a file of its own
// (frames-view-HASH.js), with the code it shares with the rest in a chunk
// both import (chunk-HASH.js, preloaded with app.js); the frames' styles
// are a sheet of their own (frames.css); and the worker's code for the
// step-giving build's runs is a classic script of its own (step-frames.js,
// see shared/protocol.js' stepCode).
//
//   node bundle.js WEB_DIR SITE_DIR [STAMP]
//
// What each page loads is the table `pages` below. index.html (and
// embed.html, the same page marked to show one program alone, for an
// <iframe>) starts with page/start/boot.js, written into the page itself: it
// reads the address, starts the program it names in its worker and fetches
// the list of programs before any other file of the page arrives, then
// loads app.js and hands it what it started. A file is written only when it
// changes, and the files an earlier run wrote that this one did not are
// removed (the site lists them in .bundled). STAMP, for the build: touched
// once all is in place, and STAMP.d names every file read, in the form of
// a makefile's rule.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { stepCode } from '../shared/protocol.js';

export const marker = "<!-- the page's stylesheet and scripts, written here by the build (web/build/bundle.js) -->";

// The terminal's stylesheet, from its npm package.
const terminalSheet = '@xterm/xterm/css/xterm.css';
const pageSheets = [terminalSheet, 'style.css', 'chain.css', 'offline.css', 'roster.css', 'source.css',
                    ['print.css', 'print']];

// The sheets that a page's module adds when it needs them (the step view's
// frames'), each of its own: its name in the site, and its stylesheets.
const laterSheets = [{ css: 'frames.css', sheets: ['frames.css'] }, { css: 'solution.css', sheets: ['solution.css'] }];

// Each page: its template in web/page (FROM, when it is written from
// another's), its stylesheets in order (a [name, media] pair for one that
// applies to that medium only), and its scripts: BOOT, written into the
// page, which loads SCRIPT; or SCRIPT alone, a module.
export const pages = [
  { name: 'index.html', css: 'index.css', sheets: pageSheets, boot: 'start/boot.js', script: 'app.js' },
  { name: 'embed.html', from: 'index.html', css: 'embed.css', sheets: [...pageSheets, 'embed-frame.css'],
    boot: 'start/boot.js', script: 'app.js' },
  { name: 'examples.html', css: 'examples.css', sheets: ['style.css', 'offline.css', 'examples-page.css'],
    script: 'examples-page.js' },
];

// The scripts of the site: each page's module (SPLIT: its dynamic imports
// files of their own, and what they share with it a chunk), and the
// program's worker (a classic script: the programs' scripts are loaded into
// it with importScripts), with the code of the step-giving build's runs, a
// classic script that it loads likewise and that defines one global
// (GLOBAL).
const scripts = [
  { out: 'app.js', entry: 'page/start/app.js', format: 'esm', split: true },
  { out: 'examples-page.js', entry: 'page/start/examples-page.js', format: 'esm' },
  { out: 'program-worker.js', entry: 'worker/program-worker.js', format: 'iife' },
  { out: stepCode.script, entry: 'worker/step-code.js', format: 'iife', global: stepCode.global },
  // A person's own program: the compiler's worker (clang's package finds
  // its files beside import.meta.url, which a classic script has not: the
  // worker serves them itself, by name; the page's C files and conio.h are
  // bundled as text) and the worker of a run of what it compiled.
  { out: 'compile-worker.js', entry: 'worker/compile-worker.js', format: 'iife',
    more: { define: { 'import.meta.url': 'self.location.href' }, loader: { '.c': 'text', '.h': 'text' },
            external: ['./vendor/highlight/*', 'node:*'] } },
  { out: 'own-program-worker.js', entry: 'worker/own-program-worker.js', format: 'iife' },
];

// Licenses kept beside what the bundles hold of the npm packages.
const notices = new Map([['vendor/LICENSE-xterm.txt', '@xterm/xterm/LICENSE'],
                         ['vendor/LICENSE-codemirror.txt', '@codemirror/view/LICENSE']]);

// What every bundle is built with. The browsers of the last few years;
// text as UTF-8 (the site serves it so); the highlighter, which the source
// view loads when it is first shown, stays a file of its own.
const common = {
  bundle: true, minify: true, write: false, metafile: true, charset: 'utf8', legalComments: 'eof',
  target: ['es2022', 'chrome100', 'firefox100', 'safari16'], logLevel: 'silent',
  external: ['./vendor/highlight/*'],
};

function esbuildOf(webDir) {
  return createRequire(path.join(path.resolve(webDir), 'package.json'))('esbuild');
}

// A stylesheet that imports SHEETS (names in web/page, or of an npm package).
function sheetSource(sheets) {
  return sheets.map((sheet) => {
    const [name, media] = Array.isArray(sheet) ? sheet : [sheet, null];
    const from = name === terminalSheet ? name : `./${name}`;
    return `@import ${JSON.stringify(from)}${media ? ` ${media}` : ''};\n`;
  }).join('');
}

// The page's text: TEMPLATE with its marker line replaced by the lines that
// load PAGE's stylesheet and scripts (BOOT the text of its boot script,
// PRELOADS the modules its boot script's module imports, itself first), as
// indented as it was; embed.html is index.html with data-embed on its
// <html> element.
export function pageText(template, page, boot, preloads = [page.script]) {
  const line = template.split('\n').find((l) => l.trim() === marker);
  if (!line) throw new Error(`${page.from ?? page.name} lacks the line ${marker}`);
  if (/<script|rel="(stylesheet|modulepreload)"/.test(template)) {
    throw new Error(`${page.from ?? page.name} loads a script or a stylesheet: the build writes these at its marker`);
  }
  const indent = line.slice(0, line.indexOf('<'));
  // The boot script comes first: a script after a stylesheet waits for it.
  const lines = [];
  if (page.boot) {
    if (/<\/script/i.test(boot)) throw new Error(`${page.boot} holds </script>`);
    lines.push(`<script>${boot.trim()}</script>`, ...preloads.map((file) => `<link rel="modulepreload" href="${file}">`),
               `<link rel="stylesheet" href="${page.css}">`);
  } else {
    lines.push(`<link rel="stylesheet" href="${page.css}">`, `<script type="module" src="${page.script}"></script>`);
  }
  let text = template.replace(line, () => lines.map((l) => indent + l).join('\n'));
  if (page.from) {
    if (!/<html[\s>]/.test(text)) throw new Error(`${page.from} lacks its <html> element`);
    text = text.replace(/<html([\s>])/, '<html data-embed$1');
  }
  return text;
}

// Bundles everything: gives the site's files (name to bytes) and the files
// read.
export async function bundle(webDir) {
  const esbuild = esbuildOf(webDir);
  const top = path.resolve(webDir);
  const pageDir = path.join(top, 'page');
  const files = new Map();
  const read = new Set();
  const take = (result) => {
    for (const input of Object.keys(result.metafile.inputs)) read.add(path.resolve(top, input.replace(/^[a-z]+:/, '')));
    return result.outputFiles;
  };
  const nodeModules = path.join(top, 'node_modules');
  const preloads = new Map();  // a split module's name to the chunks it imports, itself first
  for (const script of scripts) {
    if (script.split) {
      const outdir = path.join(top, 'split');
      const result = await esbuild.build({
        ...common, entryPoints: [path.join(top, script.entry)], format: script.format, splitting: true,
        outdir, entryNames: '[name]', chunkNames: '[name]-[hash]', absWorkingDir: top,
      });
      for (const out of take(result)) files.set(path.relative(outdir, out.path).split(path.sep).join('/'), out.contents);
      const own = result.metafile.outputs[path.relative(top, path.join(outdir, script.out)).split(path.sep).join('/')];
      preloads.set(script.out, [script.out, ...own.imports.filter((i) => i.kind === 'import-statement')
        .map((i) => path.relative(outdir, path.resolve(top, i.path)).split(path.sep).join('/'))]);
    } else {
      const [out] = take(await esbuild.build({
        ...common, entryPoints: [path.join(top, script.entry)], format: script.format, outfile: script.out,
        absWorkingDir: top, ...(script.global ? { globalName: script.global } : {}), ...script.more,
      }));
      files.set(script.out, out.contents);
    }
  }
  const boots = new Map();
  for (const page of pages) {
    if (page.boot && !boots.has(page.boot)) {
      const [out] = take(await esbuild.build({
        ...common, entryPoints: [path.join(pageDir, page.boot)], format: 'iife', outfile: page.boot,
        absWorkingDir: top,
      }));
      boots.set(page.boot, out.text);
    }
    const [css] = take(await esbuild.build({
      ...common, stdin: { contents: sheetSource(page.sheets), resolveDir: pageDir, loader: 'css' },
      outfile: page.css, nodePaths: [nodeModules], absWorkingDir: top,
    }));
    files.set(page.css, css.contents);
    const templateFile = path.join(pageDir, page.from ?? page.name);
    read.add(path.resolve(templateFile));
    files.set(page.name, Buffer.from(pageText(fs.readFileSync(templateFile, 'utf8'), page, boots.get(page.boot),
                                              preloads.get(page.script))));
  }
  for (const later of laterSheets) {
    const [css] = take(await esbuild.build({
      ...common, stdin: { contents: sheetSource(later.sheets), resolveDir: pageDir, loader: 'css' },
      outfile: later.css, absWorkingDir: top,
    }));
    files.set(later.css, css.contents);
  }
  for (const [name, from] of notices) {
    const file = path.join(nodeModules, from);
    read.add(path.resolve(file));
    files.set(name, fs.readFileSync(file));
  }
  return { files, read: [...read].filter((file) => fs.existsSync(file)).sort() };
}

// Writes FILE with BYTES unless it holds them already.
function put(file, bytes) {
  try {
    if (fs.readFileSync(file).equals(Buffer.from(bytes))) return;
  } catch {
    // not there yet
  }
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
}

// Puts FILES into SITE_DIR, and removes what an earlier run put there and
// this one did not.
function writeSite(siteDir, files) {
  const list = path.join(siteDir, '.bundled');
  let before = [];
  try {
    before = JSON.parse(fs.readFileSync(list, 'utf8'));
  } catch {
    // a new site
  }
  for (const [name, bytes] of files) put(path.join(siteDir, name), bytes);
  for (const name of before) if (!files.has(name)) fs.rmSync(path.join(siteDir, name), { force: true });
  put(list, Buffer.from(`${JSON.stringify([...files.keys()].sort(), null, 1)}\n`));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [webDir, siteDir, stamp] = process.argv.slice(2);
  if (!webDir || !siteDir) {
    process.stderr.write('usage: node bundle.js WEB_DIR SITE_DIR [STAMP]\n');
    process.exit(2);
  }
  let built;
  try {
    built = await bundle(webDir);
  } catch (error) {
    process.stderr.write(`bundle.js: ${error.message}\n`);
    process.exit(1);
  }
  writeSite(siteDir, built.files);
  if (stamp) {
    const escape = (file) => file.replace(/([ #$\\])/g, '\\$1');
    const inputs = [...built.read, fileURLToPath(import.meta.url)];
    fs.writeFileSync(`${stamp}.d`, `${escape(path.resolve(stamp))}: ${inputs.map(escape).join(' \\\n  ')}\n`);
    fs.writeFileSync(stamp, '');
  }
}
