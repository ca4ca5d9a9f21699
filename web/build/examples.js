// The worked examples of the page's examples.html: every session of the
// README's Manual, the same sessions its tests run (tests/manual).
//
//   node examples.js README OUT
//
// An example in the README is an HTML comment that opens with
// "<!-- example", saying what the session needs (input: "...", file NAME:
// "...", with C escapes; numbers vary; sample roster; choice open|mends:
// "..."), followed by a fenced
// block whose first line is "$ ./run NAME" and whose other lines are the
// terminal: the output with the typed lines where they were typed. OUT gets
// them as JSON, in README order: [{ program, input, files: [[name, text]],
// numbersVary, sampleRoster, screen }].

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The text of a C string literal as the README writes it ("...", with \n,
// \t, \xHH, \\ and \").
function unescape(quoted) {
  const inner = quoted.slice(1, -1);
  return inner.replace(/\\(x[0-9a-fA-F]{2}|.)/g, (whole, escape) => {
    if (escape === 'n') return '\n';
    if (escape === 't') return '\t';
    if (escape[0] === 'x' && escape.length === 3) return String.fromCharCode(parseInt(escape.slice(1), 16));
    return escape;
  });
}

function readExamples(readme) {
  const lines = readme.split('\n');
  const examples = [];
  for (let i = 0; i < lines.length; ++i) {
    if (lines[i] !== '<!-- example') continue;
    const where = i + 1;
    const example = { program: '', input: '', files: [], numbersVary: false, sampleRoster: false, screen: '' };
    for (++i; i < lines.length && lines[i] !== '-->'; ++i) {
      const line = lines[i];
      const value = /^([^:]+): (".*")$/.exec(line);
      if (line === 'numbers vary') example.numbersVary = true;
      else if (line === 'sample roster') example.sampleRoster = true;  // herobook starts with it in the page as well
      else if (value?.[1] === 'input') example.input = unescape(value[2]);
      else if (value?.[1].startsWith('file ')) example.files.push([value[1].slice(5), unescape(value[2])]);
      else if (value?.[1].startsWith('after ')) continue;  // what a file holds after the run
      else if (value?.[1].startsWith('choice ')) continue;  // whose rule the session shows, for the checker
      else throw new Error(`README line ${i + 1}: not understood: ${line}`);
    }
    const run = /^\$ \.\/run ([a-z0-9_]+)$/.exec(lines[i + 2] ?? '');
    if (!lines[i + 1]?.startsWith('```') || !run) throw new Error(`README line ${where}: no "$ ./run NAME" block after the example`);
    example.program = run[1];
    const screen = [];
    for (i += 3; i < lines.length && !lines[i].startsWith('```'); ++i) screen.push(`${lines[i]}\n`);
    example.screen = screen.join('');
    examples.push(example);
  }
  return examples;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [readme, out] = process.argv.slice(2);
  const text = JSON.stringify(readExamples(fs.readFileSync(readme, 'utf8')), null, 1);
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, `${text}\n`);
}
