// The chosen program's source as the source view shows it (source.js):
// the C++ files its page build is compiled from (sources.json names them,
// the one with main() first; the build copies them as written to
// source/NAME/), each fetched once, coloured as C++ by the highlighter
// (loaded when the first source is shown; without it the code is plain)
// and cut into numbered lines.

import { fetchOk, makeOnce } from '../../shared/fetch-once.js';

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#x27;' };
const escape = (text) => text.replace(/[&<>"']/g, (ch) => escapes[ch]);

// The highlighted HTML (spans around escaped text) cut into lines: each line
// a span with its number in data-line, holding a span of the line's text and
// its line break. A span that goes on over a line break (a comment of several lines)
// is closed at the end of the line and opened again on the next. A last line
// without a line break is a line too; nothing after the last line break is
// no line.
function numbered(html) {
  const lines = [];
  const open = [];
  let line = '';
  let text = false;  // the current line has text
  const begin = () => {
    line = `<span class="line" data-line="${lines.length + 1}"><span class="text">${open.join('')}`;
    text = false;
  };
  begin();
  for (const [token] of html.matchAll(/<span[^>]*>|<\/span>|[^<]+/g)) {
    if (token === '</span>') {
      open.pop();
      line += token;
    } else if (token.startsWith('<')) {
      open.push(token);
      line += token;
    } else {
      token.split('\n').forEach((piece, i) => {
        if (i > 0) {
          lines.push(`${line}\n${'</span>'.repeat(open.length)}</span></span>`);
          begin();
        }
        if (piece !== '') text = true;
        line += piece;
      });
    }
  }
  if (text) lines.push(`${line}${'</span>'.repeat(open.length)}</span></span>`);
  return lines;
}

// The source files of the site: gives load(NAME).
export function makeSourceFiles() {
  const once = makeOnce();

  const sourceList = () => once('sources.json', async () => (await fetchOk('sources.json')).json());

  const sourceText = (name, file) => once(`${name}/${file}`, async () =>
    (await fetchOk(`source/${encodeURIComponent(name)}/${encodeURIComponent(file)}`)).text());

  const loadHighlighter = () => once('highlighter', () => Promise.all([
    import('./vendor/highlight/core.min.js'),
    import('./vendor/highlight/cpp.min.js'),
  ]).then(([core, cpp]) => {
    const hljs = core.default;
    hljs.registerLanguage('cpp', cpp.default);
    return hljs;
  }).catch(() => null));

  // Program NAME's files, each { file, html, lines }: its HTML, coloured and
  // numbered, and its count of lines; null for a program with no sources
  // in the list.
  return {
    async load(name) {
      const files = (await sourceList())[name];
      if (!files) return null;
      const [hljs, ...contents] = await Promise.all([loadHighlighter(), ...files.map((file) => sourceText(name, file))]);
      return files.map((file, k) => {
        const text = contents[k];
        const html = hljs ? hljs.highlight(text, { language: 'cpp', ignoreIllegals: true }).value : escape(text);
        const lines = numbered(html);
        return { file, html: lines.join(''), lines: lines.length };
      });
    },
  };
}
