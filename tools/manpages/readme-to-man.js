#!/usr/bin/env node
// readme-to-man.js: the manual page of one command, from its section of the
// README, as markdown for go-md2man.
//
//   node readme-to-man.js README.md programs HEROBOOK_DATA_DIR NAME OUT.md
//   node readme-to-man.js --escape-literals PAGE.1
//
// The first form writes NAME's page. The README's "### NAME" section (under
// "## Manual" for a program, "## Tools" for the two tools) gives the words:
// its paragraphs, and any fenced block but the session, make DESCRIPTION;
// its ```console block, the EXAMPLE; its "Differs:" paragraph, DIFFERENCES.
// The summary comes from the list of programs (the tools' are below).
// HEROBOOK_DATA_DIR is where the built herobook keeps its files ("." for the
// directory it is started in).
//
// The second form mends go-md2man's roff in place: a line of a literal
// block that starts with "." or "'" would be read as a request and vanish,
// so it gets the zero-width "\&" in front.
'use strict';

const fs = require('fs');

const date = 'December 2026';
const source = 'console-suite 1.0.0';

const tools = {
  heroroster: {
    summary: "packs a text roster of heroes into herobook's data file and back",
    synopsis: ['**heroroster pack** *ROSTER.txt* *FILE.dat*',
               '**heroroster unpack** *FILE.dat* [*ROSTER.txt*]',
               '**heroroster --help**'],
    files: ['The files named on its command line: it reads **ROSTER.txt** and writes ' +
            '**FILE.dat** (pack), or reads **FILE.dat** and writes **ROSTER.txt** (unpack).'],
    exit: ['0 on success. 1 when a file cannot be read or written or the roster has an ' +
           'error, after a one-line message on standard error; 1 also when its standard ' +
           'output cannot be written. 2 when its arguments are wrong, after its usage on ' +
           'standard error.'],
  },
  'console-suite': {
    summary: 'lists the programs of the suite, runs one of them, or checks a program of your own against one',
    synopsis: ['**console-suite**', '**console-suite** [**--raw**] *NAME*',
               '**console-suite --check** *NAME* [**--timeout** *S*] [**--cases** *N*] [**--seed** *S*] ' +
               '[**--utf8**] [**--strict**] [**--only** *TEXT*] [**--max-failures** *N*] [**--jobs** *N*] [**--report** *FILE*] ' +
               '*PROGRAM* [*ARG*...]',
               '**console-suite --check** *NAME* [*OPTION*...] **--each** *DIR*',
               '**console-suite --help**'],
    files: ['**share/console-suite/programs** beside the directory it is installed in ' +
            '(**/usr/share/console-suite/programs** for **/usr/bin/console-suite**): the ' +
            'list of programs, with the language and summary of each; and ' +
            '**launch.sh** there, the part of it that it shares with the launcher of the ' +
            'source tree. The program it runs reads and writes what its own page says. ' +
            'For **--check**: the checker **lib/console-suite/suite-check** beside the ' +
            'directory it is installed in, with **herobook_here**, the suite\'s herobook ' +
            'that keeps its files where it is started; and in **share/console-suite** the cases of each ' +
            'program (**cases/NAME.cases**), the **README.md** whose sessions it runs and ' +
            '**herobook-sample.dat**, the sample roster. Each case runs in a fresh ' +
            'directory under **TMPDIR** (or **/tmp**), removed after it.'],
    exit: ['The exit status of the program it ran; 0 for the list and the usage; 2 for a ' +
           'NAME that is not one of the programs, after a message on standard error. ' +
           'With **--check**: 0 when every case of the exercise passed (with **--strict**, ' +
           'every case), 1 when one failed, 2 for a usage error (no program NAME, PROGRAM ' +
           'not executable, an option in the wrong place); after Ctrl-C or SIGTERM, it ends ' +
           'as that signal ends a program, with the programs it ran and their directories.'],
  },
};

function die(message) {
  process.stderr.write(`readme-to-man: ${message}\n`);
  process.exit(1);
}

// The programs: name -> { lang, summary }, from the list of programs.
function readPrograms(path) {
  const programs = new Map();
  for (const line of fs.readFileSync(path, 'utf8').split('\n')) {
    const m = /^(\S+)\s+(\S+)\s+(en|zh)\s+(.+?)\s*$/.exec(line);
    if (m && !line.startsWith('#')) programs.set(m[1], { lang: m[3], summary: m[4] });
  }
  return programs;
}

// The lines of the README's "### NAME" section under one of the given
// "## " headings, without the heading.
function readSection(readmePath, name, parents) {
  const lines = fs.readFileSync(readmePath, 'utf8').split('\n');
  let parent = '';
  for (let i = 0; i < lines.length; ++i) {
    if (lines[i].startsWith('## ')) parent = lines[i].slice(3);
    if (lines[i] !== `### ${name}` || !parents.includes(parent)) continue;
    let end = i + 1;
    while (end < lines.length && !/^##+ /.test(lines[end])) ++end;
    return lines.slice(i + 1, end);
  }
  die(`README.md has no section "### ${name}" under ${parents.map(p => `"## ${p}"`).join(' or ')}`);
}

// The section as blocks: { kind: 'text' | 'fence' | 'comment', lines, lang }.
function blocks(lines) {
  const out = [];
  for (let i = 0; i < lines.length;) {
    const line = lines[i];
    if (line.trim() === '') {
      ++i;
    } else if (line.startsWith('```')) {
      const block = { kind: 'fence', lang: line.slice(3).trim(), lines: [] };
      for (++i; i < lines.length && !lines[i].startsWith('```'); ++i) block.lines.push(lines[i]);
      ++i;
      out.push(block);
    } else if (line.startsWith('<!--')) {
      while (i < lines.length && !lines[i].includes('-->')) ++i;
      ++i;
      out.push({ kind: 'comment' });
    } else {
      const block = { kind: 'text', lines: [] };
      while (i < lines.length && lines[i].trim() !== '' && !lines[i].startsWith('```') &&
             !lines[i].startsWith('<!--')) {
        block.lines.push(lines[i++]);
      }
      out.push(block);
    }
  }
  return out;
}

// One paragraph of README markdown as one line of markdown for go-md2man:
// code spans become bold (go-md2man's code font is one groff warns about),
// and a link within the README becomes its text, with "(1)" for a command
// that has a page.
function inline(lines, commands) {
  const text = lines.map(l => l.trim()).join(' ');
  return text
    .replace(/`([^`]+)`/g, (_, code) => `**${code.replace(/[\\*_[\]<>]/g, c => `\\${c}`)}**`)
    .replace(/\[([^\]]+)\]\(#([^)]+)\)/g,
             (_, label, anchor) => (commands.has(anchor) ? `**${label}**(1)` : label));
}

// A literal block: each line indented by four blanks.
function literal(lines) {
  return lines.map(l => (l === '' ? '' : `    ${l}`)).join('\n');
}

// The README's "## Checking your own solution", for console-suite's page:
// its paragraphs, lists and command lines, without the sessions, the table
// of times and the paragraphs that lead into them. The source tree's "./run --check" is the
// installed "console-suite --check" here.
function checking(readmePath, commands) {
  const lines = fs.readFileSync(readmePath, 'utf8').split('\n');
  const start = lines.indexOf('## Checking your own solution');
  if (start < 0) die('README.md has no section "## Checking your own solution"');
  let end = start + 1;
  while (end < lines.length && !lines[end].startsWith('## ')) ++end;
  const installed = lines.slice(start + 1, end).map(l => l.replaceAll('./run --check', 'console-suite --check'));
  const section = blocks(installed);
  const paragraphs = [];
  for (const [i, block] of section.entries()) {
    const next = section[i + 1];
    const table = b => b && b.kind === 'text' && b.lines[0].startsWith('|');
    if (next && ((next.kind === 'fence' && next.lang === 'console') || table(next))) continue;
    if (table(block)) continue;
    if (block.kind === 'fence' && block.lang !== 'console') {
      paragraphs.push(literal(block.lines));
    } else if (block.kind === 'text' && block.lines[0].startsWith('- ')) {
      const items = [];
      for (const line of block.lines) {
        if (line.startsWith('- ')) items.push([line.slice(2)]);
        else items[items.length - 1].push(line);
      }
      paragraphs.push(items.map(item => `- ${inline(item, commands)}`).join('\n'));
    } else if (block.kind === 'text') {
      paragraphs.push(inline(block.lines, commands));
    }
  }
  return paragraphs;
}

function capitalised(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// SAMPLE, when given, is where the installation keeps the sample roster.
function filesOf(name, herobookDir, sample) {
  const where = herobookDir === '.' ? 'the directory it is started in' : `**${herobookDir}**`;
  switch (name) {
    case 'herobook':
      return [`**input.dat** (read) and **output.dat** (written), in ${where}: the roster, ` +
              "in 32-byte records of GBK text, as **heroroster**(1) packs and unpacks them. " +
              'The directory is fixed when herobook is built.' +
              (sample ? ` To start from the sample roster of twelve heroes, copy it there first: ` +
                        `**cp ${sample} input.dat**` : '')];
    case 'numkeep':
      return ['*NAME*.txt, where *NAME* is the name typed: written, then read back; a ' +
              'relative name is taken in the directory it is started in.'];
    case 'copier':
      return ['The two files whose names are typed: the first is read, the second ' +
              'created or replaced.'];
    case 'joiner':
      return ['The three files whose names are typed: the first two are read, the third ' +
              'created or replaced.'];
    default:
      return ['None.'];
  }
}

function page(readmePath, programsPath, herobookDir, name, sample) {
  const programs = readPrograms(programsPath);
  const commands = new Set([...programs.keys(), ...Object.keys(tools)]);
  const tool = tools[name];
  const program = programs.get(name);
  if (!tool && !program) die(`no command named ${name}`);

  const section = blocks(readSection(readmePath, name, tool ? ['Tools'] : ['Manual']));
  const description = [];
  const differences = [];
  let session = null;
  for (const block of section) {
    if (block.kind === 'comment') continue;
    if (block.kind === 'fence' && block.lang === 'console' && !session) {
      session = block.lines;
    } else if (block.kind === 'fence') {
      description.push(literal(block.lines));
    } else if (block.lines[0].startsWith('Differs:')) {
      const text = inline(block.lines, commands).replace(/^Differs:\s*/, '');
      differences.push(capitalised(text));
    } else {
      description.push(inline(block.lines, commands));
    }
  }
  if (description.length === 0) die(`the section of ${name} has no description`);

  const out = [];
  const heading = (title, paragraphs) => {
    out.push(`# ${title}`, paragraphs.join('\n\n'), '');
  };
  out.push(`${name} 1 "${date}" "${source}" "User Commands"`, '='.repeat(40), '');
  heading('NAME', [`${name} - ${tool ? tool.summary : program.summary}`]);
  // One command form a line: go-md2man turns two blanks at a line's end
  // into a line break.
  heading('SYNOPSIS', [(tool ? tool.synopsis : [`**${name}**`]).join('  \n')]);
  heading('DESCRIPTION', description);
  heading('FILES', tool ? tool.files : filesOf(name, herobookDir, sample));
  heading('EXIT STATUS', tool ? tool.exit : [
    '0, also when the input is not what it asks for: it says so in one line and ends, ' +
    'or asks again. 1 when its standard output cannot be written (a full disk, say), ' +
    'after finishing any file it writes and a one-line message on standard error such ' +
    `as "${name}: cannot write to standard output: No space left on device"; a closed ` +
    'pipe ends it quietly.']);
  if (session) {
    let intro = 'A session; what is typed is shown where it is typed:';
    if (program) {
      // The README's sessions run the program from the source tree; an
      // installed one runs by its name, a Chinese one through console-suite.
      session = session.map(l => l.replace(/^\$ \.\/run /, program.lang === 'zh' ? '$ console-suite ' : '$ '));
      if (program.lang === 'zh') {
        intro = 'A session through **console-suite**(1), which shows its Chinese on a UTF-8 ' +
                'terminal; what is typed is shown where it is typed:';
      }
    } else {
      intro = 'A session:';
    }
    heading('EXAMPLE', [intro, literal(session)]);
  }
  if (differences.length) heading('DIFFERENCES', differences);
  if (name === 'console-suite') heading('CHECKING A SOLUTION', checking(readmePath, commands));

  let seeAlso;
  if (name === 'console-suite') {
    seeAlso = [...programs.keys(), 'heroroster'].map(p => `**${p}**(1)`).concat('**luit**(1)');
  } else {
    seeAlso = ['**console-suite**(1)'];
    if (name === 'herobook') seeAlso.push('**heroroster**(1)');
    if (name === 'heroroster') seeAlso.push('**herobook**(1)');
  }
  heading('SEE ALSO', [seeAlso.join(', ')]);
  return out.join('\n');
}

// go-md2man keeps a literal block's lines as they are, between .nf and .fi.
function escapeLiterals(path) {
  let inLiteral = false;
  const lines = fs.readFileSync(path, 'utf8').split('\n').map(line => {
    if (line === '.nf') inLiteral = true;
    else if (line === '.fi') inLiteral = false;
    else if (inLiteral && /^[.']/.test(line)) return `\\&${line}`;
    return line;
  });
  fs.writeFileSync(path, lines.join('\n'));
}

const args = process.argv.slice(2);
if (args.length === 2 && args[0] === '--escape-literals') {
  escapeLiterals(args[1]);
} else if (args.length === 5 || args.length === 6) {
  const [readme, programs, herobookDir, name, out, sample = ''] = args;
  fs.writeFileSync(out, page(readme, programs, herobookDir, name, sample));
} else {
  die('usage: readme-to-man.js README.md programs HEROBOOK_DATA_DIR NAME OUT.md [SAMPLE]\n' +
      '       readme-to-man.js --escape-literals PAGE.1');
}
