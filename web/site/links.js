// Worked examples as links. #NAME?in=TEXT opens program NAME and types TEXT
// into it, a line each time the program asks for one, echoed as if typed;
// TEXT is the input percent-encoded as UTF-8, lines separated by %0A. Then
// the person can go on typing. After a run, "Copy link" gives the link for
// what was typed into it, and for the step of the chain's drawing shown
// (&step=N), when the person chose one.

import { addWords, onLanguage, t } from './words.js';

addWords({
  en: {
    'link.copy': 'Copy link',
    'link.copied': 'The link to this run is on the clipboard:',
    'link.select': 'Copy this link to the run (it is selected):',
    'link.label': 'Link to this run',
    'link.undecodable': 'The input in this link could not be read: it is not percent-encoded UTF-8 text. The program opens without it.',
    'link.unwritable': 'The input in this link has a character the programs cannot read ({what}). The program opens without it.',
  },
  zh: {
    'link.copy': '复制链接',
    'link.copied': '这次运行的链接已复制到剪贴板：',
    'link.select': '请复制这次运行的链接（已选中）：',
    'link.label': '这次运行的链接',
    'link.undecodable': '无法读出这个链接里的输入：它不是百分号编码的 UTF-8 文本。程序照常打开，不带输入。',
    'link.unwritable': '这个链接的输入里有程序读不了的字符（{what}）。程序照常打开，不带输入。',
  },
});

// The input that the address gives: { lines } to type, or { problem } (a
// key of the words above, with its values) when it cannot be typed, or null
// when the address has none. TAKES(ch) tells a character that the terminal
// takes as typed text.
function linkInput(hash, takes) {
  const field = window.boot.address(hash).fields.get('in');
  if (field === undefined) return null;
  let text;
  try {
    text = decodeURIComponent(field);
  } catch {
    return { problem: ['link.undecodable', {}] };
  }
  text = text.replace(/\r\n?/g, '\n');
  for (const ch of text) {
    // What a keyboard cannot type into the terminal: control characters
    // other than the line break, and characters GBK has no bytes for.
    if (ch !== '\n' && !takes(ch)) {
      const code = `U+${ch.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
      const control = ch < ' ' || ch === '\x7f';
      return { problem: ['link.unwritable', { what: control ? code : `${ch} ${code}` }] };
    }
  }
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  return { lines };
}

// The link that types TEXT into program NAME, on this page's address, and
// opens its chain's drawing at STEP (when not null).
function linkFor(name, text, step) {
  const base = `${location.origin}${location.pathname}`;
  const input = text.replace(/\n$/, '');
  const fields = [];
  if (input !== '') fields.push(`in=${encodeURIComponent(input)}`);
  if (step !== null) fields.push(`step=${step}`);
  return fields.length === 0 ? `${base}#${name}` : `${base}#${name}?${fields.join('&')}`;
}

export function initLinks(parts) {
  const problem = document.getElementById('link-problem');
  const share = document.getElementById('share');
  let waiting = [];     // the link's lines not typed yet
  let shown = null;     // the problem shown, to be written again in another language
  let lastRun = null;   // the program and typed text of the run that ended last

  function showProblem(found) {
    shown = found;
    problem.hidden = found === null;
    problem.textContent = found === null ? '' : t(...found);
  }

  parts.on('chosen', () => {
    const input = linkInput(location.hash, parts.takes);
    waiting = input?.lines ?? [];
    showProblem(input?.problem ?? null);
  });
  // Each run that starts afresh (Run again) is typed into by the person.
  parts.on('started', () => {
    share.hidden = true;
    share.replaceChildren();
  });
  parts.on('waiting', () => {
    if (waiting.length > 0) parts.type(`${waiting.shift()}\r`);
  });
  parts.on('ended', ({ program, typed }) => {
    waiting = [];
    lastRun = { name: program.name, typed };
    share.replaceChildren(copyButton());
    share.hidden = false;
  });

  function copyButton() {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'copy-link';
    button.textContent = t('link.copy');
    button.addEventListener('click', copy);
    return button;
  }

  // Puts the link on the clipboard and shows it; where the browser refuses
  // the clipboard, shows it selected, to be copied by hand.
  async function copy() {
    const link = linkFor(lastRun.name, lastRun.typed, parts.step());
    let copied = true;
    try {
      await navigator.clipboard.writeText(link);
    } catch {
      copied = false;
    }
    const note = document.createElement('p');
    note.className = 'share-note';
    note.textContent = t(copied ? 'link.copied' : 'link.select');
    note.dataset.copied = String(copied);
    const field = document.createElement('input');
    field.id = 'shared-link';
    field.type = 'text';
    field.readOnly = true;
    field.value = link;
    field.setAttribute('aria-label', t('link.label'));
    share.replaceChildren(copyButton(), note, field);
    if (!copied) field.select();
  }

  onLanguage(() => {
    if (shown) showProblem(shown);
    const button = share.querySelector('#copy-link');
    if (button) button.textContent = t('link.copy');
    const note = share.querySelector('.share-note');
    if (note) note.textContent = t(note.dataset.copied === 'true' ? 'link.copied' : 'link.select');
    share.querySelector('#shared-link')?.setAttribute('aria-label', t('link.label'));
  });
}
