// The page's own files, found from what the page uses: every script and
// stylesheet of web/site, and the modules they import from elsewhere,
// followed from module to module (web/gbk.js, which the build's tools share;
// the terminal, from the npm packages pinned in web/package-lock.json).
//
//   node page-files.js WEB_DIR SITE_DIR [STAMP]
//
// puts them into SITE_DIR, each copied only when its copy differs, with the
// terminal's license beside it, and writes SITE_DIR/index.html from
// web/site/index.html: its marker line becomes the page's
// <link rel="stylesheet"> lines (the terminal's first, then style.css, then
// the others by name) and a <link rel="modulepreload"> for each module that
// app.js imports, directly or not, in the order they are first imported.
// Every other page of web/site (examples.html) is written the same way,
// with the modules of its own module script; and embed.html is index.html
// marked to show one program alone (data-embed), for an <iframe>. A page's
// own stylesheet (examples.css for examples.html, embed.css for
// embed.html) is linked into that page alone, and print.css for print
// only, so that it holds up no page's start.
// STAMP, for the build: touched once all is in place, and STAMP.d names
// every file read, in the form of a makefile's rule.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// What the page takes from the npm packages, by its name in the site.
const vendor = new Map([
  ['vendor/xterm.mjs', '@xterm/xterm/lib/xterm.mjs'],
  ['vendor/addon-fit.mjs', '@xterm/addon-fit/lib/addon-fit.mjs'],
  ['vendor/xterm.css', '@xterm/xterm/css/xterm.css'],
]);
const notices = new Map([['vendor/LICENSE-xterm.txt', '@xterm/xterm/LICENSE']]);

export const marker = "<!-- the page's stylesheets and modules to preload, written here by the build (web/page-files.js) -->";

// The specifiers of a module's static imports and re-exports (a dynamic
// import() loads when it is called, and is left to the part that calls it).
const importPattern = /^[ \t]*(?:import|export)\s+(?:[^'";]*?\bfrom\s*)?['"]([^'"]+)['"]/gm;

// Where the site's file NAME comes from: an npm package, web/site, or else
// web itself.
function sourceOf(webDir, name) {
  if (vendor.has(name)) return path.join(webDir, 'node_modules', vendor.get(name));
  if (name.startsWith('shared/')) return path.join(webDir, name);
  for (const dir of ['page', 'worker']) {
    const own = path.join(webDir, dir, name);
    if (fs.existsSync(own)) return own;
  }
  return path.join(webDir, 'page', name);
}

// The page's files: FILES, each name in the site to the file it is copied
// from; STYLESHEETS and MODULES (app.js's imports, app.js itself aside) as
// index.html names them; NOTICES, the licenses kept beside the vendor files.
export function pageFiles(webDir) {
  const own = ['page', 'worker'].filter((dir) => fs.existsSync(path.join(webDir, dir)))
    .flatMap((dir) => fs.readdirSync(path.join(webDir, dir)))
    .filter((name) => /\.(js|css)$/.test(name) && name !== 'service-worker.js').sort();
  const files = new Map();
  const add = (name) => {
    const source = sourceOf(webDir, name);
    if (!fs.existsSync(source)) throw new Error(`the page's ${name} is not at ${source}`);
    files.set(name, source);
  };
  // Adds module NAME and what it imports, depth first, each once.
  const follow = (name) => {
    if (files.has(name)) return;
    add(name);
    for (const [, specifier] of fs.readFileSync(files.get(name), 'utf8').matchAll(importPattern)) {
      const imported = specifier.startsWith('../shared/') ? specifier.slice(3)
        : path.posix.join(path.posix.dirname(name), specifier);
      if (!/^\.\.?\//.test(specifier) || imported.startsWith('../')) {
        throw new Error(`${name} imports '${specifier}', which is not a file of the site`);
      }
      follow(imported);
    }
  };
  follow('app.js');
  const modules = importsOf(webDir, 'app.js');
  // The other scripts (boot.js, a worker's), and anything they import.
  own.filter((name) => name.endsWith('.js')).forEach(follow);
  const sheets = own.filter((name) => name.endsWith('.css'));
  const stylesheets = [...[...vendor.keys()].filter((name) => name.endsWith('.css')),
                       ...sheets.filter((name) => name === 'style.css'),
                       ...sheets.filter((name) => name !== 'style.css')];
  stylesheets.forEach(add);
  const licenses = new Map([...notices].map(([name, file]) => [name, path.join(webDir, 'node_modules', file)]));
  return { files, stylesheets, modules, notices: licenses };
}

// What module ENTRY of web/site imports, directly or not, in the order they
// are first imported.
export function importsOf(webDir, entry) {
  const order = [];
  const follow = (name) => {
    if (order.includes(name)) return;
    order.push(name);
    for (const [, specifier] of fs.readFileSync(sourceOf(webDir, name), 'utf8').matchAll(importPattern)) {
      follow(specifier.startsWith('../shared/') ? specifier.slice(3) : path.posix.join(path.posix.dirname(name), specifier));
    }
  };
  follow(entry);
  return order.slice(1);
}

// The module script of an HTML page's TEMPLATE.
export function entryOf(template) {
  const found = /<script type="module" src="([^"]+)"><\/script>/.exec(template);
  if (!found) throw new Error('a page lacks its <script type="module" src="...">');
  return found[1];
}

// embed.html: the text of index.html with data-embed on its <html> element.
export function embedText(index) {
  if (!/<html[\s>]/.test(index)) throw new Error('index.html lacks its <html> element');
  return index.replace(/<html([\s>])/, '<html data-embed$1');
}

// The site's index.html: TEMPLATE with its marker line replaced by the
// lines that load STYLESHEETS and preload MODULES, as indented as it was.
export function pageText(template, { stylesheets, modules }) {
  const line = template.split('\n').find((l) => l.trim() === marker);
  if (!line) throw new Error(`index.html lacks the line ${marker}`);
  if (/rel="(stylesheet|modulepreload)"/.test(template)) {
    throw new Error('index.html names a stylesheet or a module to preload: the build writes these at its marker');
  }
  const indent = line.slice(0, line.indexOf('<'));
  const links = [...stylesheets.map((name) =>
    `<link rel="stylesheet" href="${name}"${name === 'print.css' ? ' media="print"' : ''}>`),
                 ...modules.map((name) => `<link rel="modulepreload" href="${name}">`)];
  return template.replace(line, () => links.map((l) => indent + l).join('\n'));
}

// Writes FILE with BYTES unless it holds them already.
function put(file, bytes) {
  try {
    if (fs.readFileSync(file).equals(bytes)) return;
  } catch {
    // not there yet
  }
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [webDir, siteDir, stamp] = process.argv.slice(2);
  if (!webDir || !siteDir) {
    process.stderr.write('usage: node page-files.js WEB_DIR SITE_DIR [STAMP]\n');
    process.exit(2);
  }
  const page = pageFiles(webDir);
  const templates = fs.readdirSync(path.join(webDir, 'page')).filter((name) => name.endsWith('.html')).sort();
  const read = [...templates.map((name) => path.join(webDir, 'page', name)), fileURLToPath(import.meta.url)];
  for (const [name, source] of [...page.files, ...page.notices]) {
    put(path.join(siteDir, name), fs.readFileSync(source));
    read.push(source);
  }
  const pages = [...templates, 'embed.html'];
  const pageOf = (sheet) => sheet.replace(/\.css$/, '.html');
  const sheetsOf = (name) => page.stylesheets.filter((sheet) => !pages.includes(pageOf(sheet)) || pageOf(sheet) === name);
  for (const name of templates) {
    const template = fs.readFileSync(path.join(webDir, 'page', name), 'utf8');
    const modules = name === 'index.html' ? page.modules : importsOf(webDir, entryOf(template));
    put(path.join(siteDir, name), Buffer.from(pageText(template, { stylesheets: sheetsOf(name), modules })));
    if (name === 'index.html') {
      const embed = pageText(template, { stylesheets: sheetsOf('embed.html'), modules });
      put(path.join(siteDir, 'embed.html'), Buffer.from(embedText(embed)));
    }
  }
  if (stamp) {
    const escape = (file) => path.resolve(file).replace(/([ #$\\])/g, '\\$1');
    fs.writeFileSync(`${stamp}.d`, `${escape(stamp)}: ${read.map(escape).join(' \\\n  ')}\n`);
    fs.writeFileSync(stamp, '');
  }
}
