// The page's own files as the build finds them (web/page-files.js): the
// modules followed from app.js's imports, the scripts and stylesheets of
// web/site, and the site's index.html written with the lines that load them.
//
//   node page_files_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';

const tool = path.join(process.argv[2], 'build', 'page-files.js');
const { marker, pageFiles, pageText } = await import(pathToFileURL(tool).href);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'page-files-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

const template = `<html lang="en">\n<head>\n  <script src="boot.js"></script>\n  ${marker}\n  <script type="module" src="app.js"></script>\n</head>\n`;

// A web directory of FILES (its paths to their text) with the terminal's
// package files in place; gives its path.
let webs = 0;
function webDir(files) {
  const dir = path.join(scratch, `web-${++webs}`);
  const all = {
    'page/index.html': template,
    'node_modules/@xterm/xterm/lib/xterm.mjs': 'export class Terminal {}\n',
    'node_modules/@xterm/addon-fit/lib/addon-fit.mjs': 'export class FitAddon {}\n',
    'node_modules/@xterm/xterm/css/xterm.css': '.xterm {}\n',
    'node_modules/@xterm/xterm/LICENSE': 'MIT\n',
    ...files,
  };
  for (const [file, text] of Object.entries(all)) {
    fs.mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    fs.writeFileSync(path.join(dir, file), text);
  }
  return dir;
}

const page = {
  'page/app.js': [
    "import { a } from './a.js';",
    'import {',
    '  b,',
    '  c,',
    "} from './b.js';",
    "import './side.js';",
    "// import { old } from './gone.js';",
    "const later = () => import('./lazy.js');",
  ].join('\n'),
  'page/a.js': "export * from './gbk.js';\nexport const a = 'from here';\n",
  'page/b.js': "import { a } from './a.js';\nexport const b = 1, c = 2;\n",
  'page/side.js': '',
  'page/lazy.js': '',
  'page/boot.js': "'use strict';\n",
  'page/worker.js': "import { Terminal } from './vendor/xterm.mjs';\n",
  'page/style.css': '', 'page/a.css': '', 'page/z.css': '', 'page/print.css': '', 'page/more.css': '', 'page/embed.css': '',
  'page/manifest.webmanifest': '{}',
  'page/more.html': `<head>\n  ${marker}\n  <script type="module" src="b.js"></script>\n</head>\n`,
  'shared/gbk.js': 'export const gbk = 1;\n',
  'serve.js': '',
};

test('the modules are app.js\'s imports followed depth first; every script and stylesheet of the site is the page\'s', () => {
  const web = webDir(page);
  const found = pageFiles(web);
  assert.deepEqual(found.modules, ['a.js', 'gbk.js', 'b.js', 'side.js']);
  assert.deepEqual(found.stylesheets, ['vendor/xterm.css', 'style.css', 'a.css', 'embed.css', 'more.css', 'print.css', 'z.css']);
  assert.deepEqual([...found.files.keys()].sort(), [
    'a.css', 'a.js', 'app.js', 'b.js', 'boot.js', 'embed.css', 'gbk.js', 'lazy.js', 'more.css', 'print.css', 'side.js', 'style.css',
    'vendor/xterm.css', 'vendor/xterm.mjs', 'worker.js', 'z.css']);
  assert.equal(found.files.get('gbk.js'), path.join(web, 'shared', 'gbk.js'));
  assert.equal(found.files.get('vendor/xterm.mjs'), path.join(web, 'node_modules/@xterm/xterm/lib/xterm.mjs'));
});

test('the build puts the files into the site and writes each page at its marker, and embed.html, naming what it read', () => {
  const web = webDir(page);
  const site = path.join(scratch, 'site');
  const stamp = path.join(scratch, 'page.stamp');
  const result = spawnSync(process.execPath, [tool, web, site, stamp], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  const index = [
    '<html lang="en">',
    '<head>',
    '  <script src="boot.js"></script>',
    '  <link rel="stylesheet" href="vendor/xterm.css">',
    '  <link rel="stylesheet" href="style.css">',
    '  <link rel="stylesheet" href="a.css">',
    '  <link rel="stylesheet" href="print.css" media="print">',
    '  <link rel="stylesheet" href="z.css">',
    '  <link rel="modulepreload" href="a.js">',
    '  <link rel="modulepreload" href="gbk.js">',
    '  <link rel="modulepreload" href="b.js">',
    '  <link rel="modulepreload" href="side.js">',
    '  <script type="module" src="app.js"></script>',
    '</head>',
    ''].join('\n');
  assert.equal(fs.readFileSync(path.join(site, 'index.html'), 'utf8'), index);
  assert.equal(fs.readFileSync(path.join(site, 'embed.html'), 'utf8'), index.replace('<html lang="en">', '<html data-embed lang="en">')
    .replace('  <link rel="stylesheet" href="a.css">\n', '  <link rel="stylesheet" href="a.css">\n  <link rel="stylesheet" href="embed.css">\n'));
  // Another page preloads the modules of its own module script, and has
  // its own stylesheet, which no other page has.
  assert.equal(fs.readFileSync(path.join(site, 'more.html'), 'utf8'), [
    '<head>',
    '  <link rel="stylesheet" href="vendor/xterm.css">',
    '  <link rel="stylesheet" href="style.css">',
    '  <link rel="stylesheet" href="a.css">',
    '  <link rel="stylesheet" href="more.css">',
    '  <link rel="stylesheet" href="print.css" media="print">',
    '  <link rel="stylesheet" href="z.css">',
    '  <link rel="modulepreload" href="a.js">',
    '  <link rel="modulepreload" href="gbk.js">',
    '  <script type="module" src="b.js"></script>',
    '</head>',
    ''].join('\n'));
  assert.equal(fs.readFileSync(path.join(site, 'gbk.js'), 'utf8'), page['shared/gbk.js']);
  assert.equal(fs.readFileSync(path.join(site, 'vendor/LICENSE-xterm.txt'), 'utf8'), 'MIT\n');
  for (const absent of ['serve.js', 'manifest.webmanifest']) assert.ok(!fs.existsSync(path.join(site, absent)), absent);
  assert.ok(fs.existsSync(stamp));
  const read = fs.readFileSync(`${stamp}.d`, 'utf8');
  assert.ok(read.startsWith(`${stamp}:`), read);
  for (const file of ['page/index.html', 'page/worker.js', 'shared/gbk.js', 'node_modules/@xterm/xterm/css/xterm.css']) {
    assert.ok(read.includes(path.join(web, file)), `the depfile names ${file}`);
  }
});

test('an import of what is not a file of the site, or a template not made for the build, is refused', () => {
  const refused = [
    [{ 'page/app.js': "import { Terminal } from '@xterm/xterm';" }, /imports '@xterm\/xterm', which is not a file of the site/],
    [{ 'page/app.js': "import '../serve.js';" }, /imports '..\/serve.js', which is not a file of the site/],
    [{ 'page/app.js': "import { gone } from './gone.js';" }, /the page's gone.js is not at/],
  ];
  for (const [files, error] of refused) assert.throws(() => pageFiles(webDir(files)), error);
  const found = { stylesheets: ['style.css'], modules: ['a.js'] };
  assert.throws(() => pageText('<head>\n</head>\n', found), /lacks the line/);
  assert.throws(() => pageText(template.replace('<script src', '<link rel="modulepreload" href="a.js">\n  <script src'), found),
                /names a stylesheet or a module to preload/);
});
