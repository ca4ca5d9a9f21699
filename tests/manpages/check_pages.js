#!/usr/bin/env node
// The built manual pages against the README:
//
//   node check_pages.js README.md programs MANDIR
//
// Every program of the list, heroroster and console-suite must have
// MANDIR/NAME.1.gz; groff must read each page without a word on standard
// error; and each paragraph of the command's README section (its
// description and its "Differs:" text) and each line of its sessions and
// other fenced blocks must appear in the page as man shows it, white space
// and formatting aside. Exits 77 (skipped) when groff is not installed.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');

const [readmePath, programsPath, manDir] = process.argv.slice(2);
if (!manDir) {
  console.error('usage: check_pages.js README.md programs MANDIR');
  process.exit(2);
}

function groff(args, input) {
  const r = spawnSync('groff', args, { input, maxBuffer: 1 << 26 });
  if (r.error && r.error.code === 'ENOENT') {
    console.log('SKIP: groff is not installed (Debian package groff)');
    process.exit(77);
  }
  if (r.error) throw r.error;
  return { status: r.status, out: r.stdout.toString('utf8'), err: r.stderr.toString('utf8') };
}

// The commands: the programs of the list, then the two tools.
const programs = fs.readFileSync(programsPath, 'utf8').split('\n')
  .filter(line => /^[a-z0-9_]/.test(line)).map(line => line.split(/\s+/)[0]);
const commands = [...programs, 'heroroster', 'console-suite'];

// The README's "### NAME" sections: name -> lines.
const sections = new Map();
{
  let current = null;
  for (const line of fs.readFileSync(readmePath, 'utf8').split('\n')) {
    if (/^##+ /.test(line)) {
      current = line.startsWith('### ') ? [] : null;
      if (current) sections.set(line.slice(4), current);
    } else if (current) {
      current.push(line);
    }
  }
}

// What a reader sees: markdown's marks and roff's overstriking gone, dashes
// and quotes plain, white space one blank, letter case aside.
function plain(text) {
  return text
    .replace(/.\x08/g, '')
    .replace(/[\u2010\u2011\u2212]/g, '-')
    .replace(/[\u2018\u2019\u0060\u00b4]/g, "'")
    .replace(/[\u201c\u201d]/g, '"')
    .replace(/\s+/g, ' ')
    .trim()
    .toLowerCase();
}
function markdownText(text) {
  return text.replace(/`([^`]*)`/g, '$1').replace(/\*\*([^*]*)\*\*/g, '$1')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1');
}

// The texts a page must hold, from the section: paragraphs (without
// "Differs:") and the lines of fenced blocks; HTML comments are not shown.
function expectedTexts(name, lines) {
  const texts = [];
  let paragraph = [];
  const flush = () => {
    if (paragraph.length) texts.push([markdownText(paragraph.join(' ')).replace(/^Differs:\s*/, '')]);
    paragraph = [];
  };
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i];
    if (line.startsWith('<!--')) {
      flush();
      while (i < lines.length && !lines[i].includes('-->')) ++i;
    } else if (line.startsWith('```')) {
      flush();
      for (++i; i < lines.length && !lines[i].startsWith('```'); ++i) {
        // A session from the source tree runs "./run NAME"; the page runs
        // the installed command, by its name or through console-suite.
        const run = /^\$ \.\/run (.*)$/.exec(lines[i]);
        if (run) texts.push([`$ ${run[1]}`, `$ console-suite ${run[1]}`]);
        else if (lines[i].trim() !== '') texts.push([lines[i]]);
      }
    } else if (line.trim() === '') {
      flush();
    } else {
      paragraph.push(line);
    }
  }
  flush();
  return texts;
}

let failures = 0;
function fail(message) {
  console.error(message);
  ++failures;
}

for (const name of commands) {
  const pagePath = path.join(manDir, `${name}.1.gz`);
  if (!fs.existsSync(pagePath)) {
    fail(`${name}: no manual page ${pagePath}`);
    continue;
  }
  const roff = zlib.gunzipSync(fs.readFileSync(pagePath));
  // The terminal device: the default one (PostScript) has no Chinese font.
  const lint = groff(['-k', '-ww', '-z', '-man', '-Tutf8'], roff);
  if (lint.status !== 0 || lint.err !== '') {
    fail(`${name}: groff -k -ww -z -man -Tutf8 says (status ${lint.status}):\n${lint.err}`);
  }
  // Lines long enough that no paragraph is broken, and no hyphenation.
  const shown = groff(['-k', '-man', '-Tutf8', '-P-c', '-rHY=0', '-rLL=10000n'], roff);
  const page = plain(shown.out).replace(/\(1\)/g, '');
  if (!page.startsWith(`${name} `)) fail(`${name}: the page is not ${name}(1)`);
  if (!sections.has(name)) {
    fail(`${name}: README.md has no section "### ${name}"`);
    continue;
  }
  // Each text is a list of the forms it may take; one must be there.
  for (const forms of expectedTexts(name, sections.get(name))) {
    if (!forms.some(text => page.includes(plain(text)))) {
      fail(`${name}: the page lacks this text of its README section:\n  ${forms.join('\n  or ')}`);
    }
  }
}
if (failures) {
  console.error(`${failures} fault(s) in the manual pages`);
  process.exit(1);
}
console.log(`${commands.length} manual pages checked`);
