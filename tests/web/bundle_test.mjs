// The page's own files as the build bundles them (web/build/bundle.js): each
// page loads one stylesheet and one module (index.html and embed.html with
// their boot script written into the page, and the chunk their module
// shares with the step view's frames), the program's worker is one script,
// the step view's code in the page and in the worker comes in files of its
// own that nothing loads before the steps are asked for, and the web folder
// keeps one name for one file.
//
//   node bundle_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = path.resolve(process.argv[2]);
const tool = path.join(web, 'build', 'bundle.js');
const { marker, pages, pageText } = await import(pathToFileURL(tool).href);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'bundle-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// The site's page files, bundled from the web folder as the build does it.
const site = path.join(scratch, 'site');
const stamp = path.join(scratch, 'page.stamp');
const result = spawnSync(process.execPath, [tool, web, site, stamp], { encoding: 'utf8' });
const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');

// What a page's HTML loads: its stylesheets, preloads, scripts by address,
// and scripts written into it.
function loads(html) {
  const all = (pattern) => [...html.matchAll(pattern)].map((m) => m[1]);
  return {
    sheets: all(/<link rel="stylesheet" href="([^"]+)"/g),
    preloads: all(/<link rel="modulepreload" href="([^"]+)"/g),
    scripts: all(/<script[^>]* src="([^"]+)"/g),
    inline: all(/<script>([^]*?)<\/script>/g),
  };
}

// The files of the bundle: app.js's shared chunks (what it shares with the
// step view's frames, with "Your solution", or with both), the step view's
// frames, "Your solution" and the judge's client have a hash in their names.
const bundled = result.status === 0 ? JSON.parse(read('.bundled')) : [];
const chunks = bundled.filter((name) => /^chunk-[A-Z0-9]+\.js$/.test(name));
const hashed = (stem) => bundled.find((name) => new RegExp(`^${stem}-[A-Z0-9]+\\.js$`).test(name));
const framesView = hashed('frames-view');
const solution = hashed('solution');
const judge = hashed('judge');

test('each page loads one stylesheet and one module, bundled; index.html and embed.html start with their boot script', async () => {
  assert.equal(result.status, 0, result.stderr);
  assert.ok(chunks.length >= 1 && solution && judge && framesView, bundled.join(' '));
  assert.deepEqual(bundled, ['app.js', ...chunks, 'compile-worker.js', 'embed.css', 'embed.html', 'examples-page.js', 'examples.css',
                             'examples.html', framesView, 'frames.css', 'index.css', 'index.html', judge, 'own-program-worker.js',
                             'program-worker.js', solution, 'solution.css', 'step-frames.js', 'vendor/LICENSE-codemirror.txt',
                             'vendor/LICENSE-xterm.txt']);
  const index = loads(read('index.html'));
  assert.deepEqual([index.sheets, [index.preloads[0], ...index.preloads.slice(1).sort()], index.scripts, index.inline.length],
                   [['index.css'], ['app.js', ...chunks], [], 1]);
  // The boot script starts the address's program and loads the page's
  // module, bundled with what it imports.
  assert.match(index.inline[0], /new Worker\("program-worker\.js"\)/);
  assert.match(index.inline[0], /"app\.js"/);
  assert.doesNotMatch(index.inline[0], /^\s*import\s/m);
  const embed = read('embed.html');
  assert.match(embed, /^<!doctype html>\n<html data-embed lang="en">/);
  assert.deepEqual(loads(embed), { ...index, sheets: ['embed.css'] });
  const examples = loads(read('examples.html'));
  assert.deepEqual(examples, { sheets: ['examples.css'], preloads: [], scripts: ['examples-page.js'], inline: [] });

  // The bundles hold what they import (the terminal from its package, GBK
  // and the messages from shared/): app.js imports nothing but its chunk,
  // and loads later only the highlighter, when the source is first shown,
  // and the step view's frames.
  const app = read('app.js');
  const staticImports = (text) => [...text.matchAll(/(?:^|[;}])import\s*[^"(]*?from\s*"([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual(staticImports(app).sort(), chunks.map((c) => `./${c}`));
  assert.deepEqual([...app.matchAll(/import\("([^"]+)"\)/g)].map((m) => m[1]).sort(),
                   [`./${framesView}`, `./${solution}`, './vendor/highlight/core.min.js', './vendor/highlight/cpp.min.js']);
  assert.match(app, /xterm/, 'the terminal');
  assert.ok(app.length / app.split('\n').length > 2000, 'app.js is minified');
  for (const lazy of [...chunks, framesView, solution]) {
    for (const name of staticImports(read(lazy))) assert.ok(chunks.includes(name.slice(2)), `${lazy} imports ${name}`);
  }
  const worker = read('program-worker.js');
  assert.match(worker, /^\(\(\)=>\{/, 'the worker is one classic script');
  assert.doesNotMatch(worker, /importScripts\("chain/);

  // What a first visit loads holds none of the step view's code: not its
  // frames and their words (frames-view.js, frames-model.js), nor the
  // worker's reading of frames and values (step-frames.js, values.js,
  // source-lines.js); those come in the files of their own loaded when
  // the steps are asked for. Step over and the view's heading stay.
  const firstVisit = `${app}${chunks.map(read).join('')}${worker}`;
  const viewCode = ['frames-arrowhead', 'frames.toFreedBlock', 'frames.stringLength'];
  // (The call stack's frames read, a std::string's value read.)
  const workerCode = ['wasm-function[', 'std::string'];
  for (const text of [...viewCode, ...workerCode]) assert.ok(!firstVisit.includes(text), `a first visit loads ${text}`);
  for (const text of viewCode) assert.ok(read(framesView).includes(text), `${framesView} holds ${text}`);
  for (const text of workerCode) assert.ok(read('step-frames.js').includes(text), `step-frames.js holds ${text}`);
  assert.match(app + chunks.map(read).join(''), /frames\.over/);
  // Nor "Your solution": the editor, its words, the compiler's client and
  // the judge's come when it is first opened, in files of their own.
  for (const text of ['cm-editor', 'own.heading', 'loadJudge']) {
    assert.ok(!firstVisit.includes(text), `a first visit loads ${text}`);
  }
  assert.ok(read(solution).includes('cm-editor'));
  // Nor the steps of a person's own program: the DWARF reader and the
  // instrumenter come with the compiler, in the worker of its runs.
  for (const text of ['DW_TAG_subprogram', 'a function body ends inside an instruction']) {
    assert.ok(!firstVisit.includes(text), `a first visit loads ${text}`);
    assert.ok(read('own-program-worker.js').includes(text), `own-program-worker.js holds ${text}`);
  }
  for (const sheet of ['index.css', 'embed.css']) assert.ok(!read(sheet).includes('.solution-editor'), `${sheet} lacks .solution-editor`);
  // Nor the frames' styles, a sheet of their own with their rules on paper.
  for (const sheet of ['index.css', 'embed.css']) assert.ok(!read(sheet).includes('.frames-cell'), `${sheet} lacks .frames-cell`);
  assert.match(read('frames.css'), /^\.frames-panel\{.*\.frames-cell[,{].*@media print\{.*\.frame-scroll\{overflow:visible\}/s);
  // The worker's step code: a classic script that defines one global, which
  // the worker loads by its name, and reads by the global's.
  const { stepCode } = await import(pathToFileURL(path.join(web, 'shared', 'protocol.js')).href);
  const steps = read(stepCode.script);
  assert.match(steps, new RegExp(`^var ${stepCode.global}=\\(\\(\\)=>\\{`));
  assert.doesNotMatch(steps.replace(new RegExp(`^var ${stepCode.global}=`), ''), /^(var|let|const|function)\s/m);
  assert.match(worker, new RegExp(`"${stepCode.script.replace('.', '\\.')}"`));
  assert.match(worker, new RegExp(`"${stepCode.global}"`));

  // Each page's styles: the terminal's first, print rules for print only, a
  // page's own rules on that page alone.
  const index_css = read('index.css');
  assert.ok(index_css.indexOf('.xterm') < index_css.indexOf('.masthead'), 'the terminal\'s styles come first');
  assert.match(index_css, /@media print\{/);
  for (const [sheet, has, lacks] of [['index.css', '.chain-svg', '.example-list'], ['embed.css', '.chain-svg', '.example-list'],
                                     ['examples.css', '.example-list', '.chain-svg']]) {
    assert.ok(read(sheet).includes(has), `${sheet} has ${has}`);
    assert.ok(!read(sheet).includes(lacks), `${sheet} lacks ${lacks}`);
  }
  assert.ok(!index_css.includes('[data-embed]') || read('embed.css').length > index_css.length);
});

test('the depfile names what was read; a file an earlier build wrote and this one did not is removed', () => {
  const depfile = fs.readFileSync(`${stamp}.d`, 'utf8');
  assert.ok(depfile.startsWith(`${stamp}:`), depfile);
  for (const file of ['page/index.html', 'page/start/app.js', 'page/start/boot.js', 'worker/program-worker.js', 'shared/protocol.js',
                      'page/print.css', 'node_modules/@xterm/xterm/css/xterm.css', 'build/bundle.js']) {
    assert.ok(depfile.includes(path.join(web, file)), `the depfile names ${file}`);
  }
  fs.writeFileSync(path.join(site, '.bundled'), JSON.stringify(['old.js', 'app.js']));
  fs.writeFileSync(path.join(site, 'old.js'), '');
  fs.writeFileSync(path.join(site, 'programs.json'), '[]');  // not the bundle's: kept
  const again = spawnSync(process.execPath, [tool, web, site], { encoding: 'utf8' });
  assert.equal(again.status, 0, again.stderr);
  assert.ok(!fs.existsSync(path.join(site, 'old.js')));
  assert.ok(fs.existsSync(path.join(site, 'programs.json')));
});

test('a template is written at its marker, and one that loads a script or stylesheet itself is refused', () => {
  const [index, embed] = pages;
  const template = `<html lang="en">\n<head>\n  ${marker}\n</head>\n`;
  assert.equal(pageText(template, index, '(()=>{})();\n'), [
    '<html lang="en">', '<head>',
    '  <script>(()=>{})();</script>',
    '  <link rel="modulepreload" href="app.js">',
    '  <link rel="stylesheet" href="index.css">',
    '</head>', ''].join('\n'));
  assert.match(pageText(template, embed, ''), /^<html data-embed lang="en">/);
  assert.throws(() => pageText('<head>\n</head>\n', index, ''), /lacks the line/);
  assert.throws(() => pageText(template.replace('</head>', '<script src="x.js"></script>\n</head>'), index, ''),
                /loads a script or a stylesheet/);
  assert.throws(() => pageText(template, index, 'a="</script>"'), /holds <\/script>/);
});

test('the web folder: one file to a name, and no module handing another a window global', () => {
  const names = new Map();
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      if (entry.name === 'node_modules' || entry.name.startsWith('.')) continue;
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(file);
      else names.set(entry.name, [...(names.get(entry.name) ?? []), path.relative(web, file)]);
    }
  };
  walk(web);
  const twice = [...names.values()].filter((files) => files.length > 1 && !files.every((f) => f.endsWith('CMakeLists.txt')));
  assert.deepEqual(twice, []);
  for (const dir of ['page', 'worker', 'shared', 'service-worker']) {
    for (const name of fs.readdirSync(path.join(web, dir), { recursive: true }).filter((n) => n.endsWith('.js'))) {
      const text = fs.readFileSync(path.join(web, dir, name), 'utf8');
      assert.doesNotMatch(text, /\b(window|self|globalThis)(\.(?!on)[A-Za-z_$][\w$]*|\[[^\]]+\])\s*=(?!=)/, `${dir}/${name} sets a global`);
    }
  }
});
