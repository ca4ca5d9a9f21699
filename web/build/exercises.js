// The exercises as the page's "Your solution" shows them beside the editor:
// each program's section of the README's Manual, its description, its
// worked sessions and its "Differs" (where the suite departs from the
// classic exercise, which a solution need not follow), as plain text.
//
//   node exercises.js README OUTPUT
//
// writes OUTPUT, a JSON object: NAME to { text: [paragraph], sessions:
// [text], differs: [paragraph] }. A paragraph keeps the README's `code`
// marks, which the page shows as code.

import fs from 'node:fs';

// The sections of the Manual: NAME to its lines.
function sections(readme) {
  const found = new Map();
  let name = null;
  let inManual = false;
  for (const line of readme.split('\n')) {
    if (/^## /.test(line)) {
      inManual = line === '## Manual';
      name = null;
      continue;
    }
    const heading = /^### ([a-z0-9_]+)\s*$/.exec(line);
    if (inManual && heading) {
      name = heading[1];
      found.set(name, []);
    } else if (name) {
      found.get(name).push(line);
    }
  }
  return found;
}

// One section's lines, read into its parts.
export function readSection(lines) {
  const text = [];
  const sessions = [];
  const differs = [];
  let paragraph = [];
  let fence = null;
  let comment = false;
  const flush = () => {
    if (paragraph.length === 0) return;
    const joined = paragraph.join(' ').replace(/\s+/g, ' ').trim();
    paragraph = [];
    if (/^Differs:/.test(joined) || differs.length > 0 && !/^[A-Z]/.test(joined)) {
      differs.push(joined.replace(/^Differs:\s*/, ''));
    } else {
      text.push(joined);
    }
  };
  for (const line of lines) {
    if (comment) {
      if (line.includes('-->')) comment = false;
      continue;
    }
    if (fence !== null) {
      if (/^```/.test(line)) {
        sessions.push(fence.join('\n'));
        fence = null;
      } else {
        fence.push(line);
      }
      continue;
    }
    if (/^<!--/.test(line)) {
      flush();
      comment = !line.includes('-->');
    } else if (/^```/.test(line)) {
      flush();
      fence = [];
    } else if (line.trim() === '') {
      flush();
    } else {
      paragraph.push(line);
    }
  }
  flush();
  return { text, sessions, differs };
}

export function readExercises(readme) {
  const out = {};
  for (const [name, lines] of sections(readme)) out[name] = readSection(lines);
  return out;
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const [readmePath, output] = process.argv.slice(2);
  const json = `${JSON.stringify(readExercises(fs.readFileSync(readmePath, 'utf8')), null, 1)}\n`;
  if (!fs.existsSync(output) || fs.readFileSync(output, 'utf8') !== json) fs.writeFileSync(output, json);
}
