// Worked examples as links. #NAME?in=TEXT opens program NAME and types TEXT
// into it, a line each time the program asks for one, echoed as if typed;
// TEXT is the input percent-encoded as UTF-8, lines separated by %0A. Then
// the person can go on typing. A field file.FILE=TEXT puts a file FILE
// holding TEXT (written as GBK, as the programs read it) into the program's
// working directory before it starts. A field steps runs the program's
// step-giving build, with the step view open. After a run, "Copy link" gives
// the link for what was typed into it, and for the step of the chain's
// drawing or of the steps shown (&step=N), when the person chose one;
// "Embed" gives the markup of an <iframe> that shows the program alone with
// the same input (embed.html), for a page of the person's own.

import { $ } from './dom.js';
import { gbkEncode } from '../../shared/gbk.js';
import { addWords } from './words.js';

addWords({
  en: {
    'link.copy': 'Copy link',
    'link.copied': 'The link to this run is on the clipboard:',
    'link.select': 'Copy this link to the run (it is selected):',
    'link.label': 'Link to this run',
    'link.undecodable': 'The input in this link could not be read: it is not percent-encoded UTF-8 text. The program opens without it.',
    'link.unwritable': 'The input in this link has a character the programs cannot read ({what}). The program opens without it.',
    'link.badFile': 'The file {file} in this link cannot be written: {why} The program opens without it.',
    'link.fileName': 'its name is empty, names a folder, or holds a control character.',
    'link.fileText': 'its text is not percent-encoded UTF-8, or has a character GBK cannot write.',
  },
  zh: {
    'link.copy': '复制链接',
    'link.copied': '这次运行的链接已复制到剪贴板：',
    'link.select': '请复制这次运行的链接（已选中）：',
    'link.label': '这次运行的链接',
    'link.undecodable': '无法读出这个链接里的输入：它不是百分号编码的 UTF-8 文本。程序照常打开，不带输入。',
    'link.unwritable': '这个链接的输入里有程序读不了的字符（{what}）。程序照常打开，不带输入。',
    'link.badFile': '无法写入这个链接里的文件 {file}：{why}程序照常打开，不带这个文件。',
    'link.fileName': '文件名为空、指向文件夹或含有控制字符。',
    'link.fileText': '文件内容不是百分号编码的 UTF-8 文本，或含有 GBK 无法表示的字符。',
  },
});

// The input that ADDRESS gives: { lines } to type, or { problem } (a
// key of the words above, with its values) when it cannot be typed, or null
// when the address has none. TAKES(ch) tells a character that the terminal
// takes as typed text.
function linkInput(address, takes) {
  const field = address.fields.get('in');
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

// The markup of an <iframe> that shows program NAME alone (embed.html),
// typing TEXT into it, for a page of the person's own.
function embedFor(name, text) {
  const input = text.replace(/\n$/, '');
  const src = `${new URL('embed.html', location.href).href}#${name}${input === '' ? '' : `?in=${encodeURIComponent(input)}`}`;
  const escaped = src.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
  return `<iframe src="${escaped}" title="${name}" width="640" height="400" style="border: 0"></iframe>`;
}

// The files that ADDRESS puts into the working directory: [name,
// bytes] pairs, and the problem with the first that cannot be written (a key
// of the words above, with its values, written by T), or null.
function linkFiles(address, t) {
  const files = [];
  let problem = null;
  for (const [key, value] of address.fields) {
    if (!key.startsWith('file.')) continue;
    let name;
    let bytes = null;
    try {
      name = decodeURIComponent(key.slice(5));
    } catch {
      name = key.slice(5);
    }
    const badName = name === '' || name === '.' || name === '..' || /[\/\\\x00-\x1f\x7f]/.test(name);
    if (!badName) {
      try {
        bytes = gbkEncode(decodeURIComponent(value));
      } catch {
        bytes = null;
      }
    }
    if (badName || bytes === null) {
      problem ??= ['link.badFile', { file: name, why: t(badName ? 'link.fileName' : 'link.fileText') }];
      continue;
    }
    files.push([name, bytes]);
  }
  return { files, problem };
}

// The link that types TEXT into program NAME, on this page's address, runs
// its step-giving build with STEPS, and opens its chain's drawing (or its
// steps) at STEP (when not null).
function linkFor(name, text, steps, step) {
  const base = `${location.origin}${location.pathname}`;
  const input = text.replace(/\n$/, '');
  const fields = [];
  if (input !== '') fields.push(`in=${encodeURIComponent(input)}`);
  if (steps) fields.push('steps');
  if (step !== null) fields.push(`step=${step}`);
  return fields.length === 0 ? `${base}#${name}` : `${base}#${name}?${fields.join('&')}`;
}

export function initLinks(page) {
  const { t } = page;
  const problem = $('link-problem');
  const share = $('share');
  let waiting = [];     // the link's lines not typed yet
  let shown = null;     // the problem shown, to be written again in another language
  let lastRun = null;   // the program and typed text of the run that ended last
  let note = null;      // the note shown under the buttons: { kind, copied }, or null

  function showProblem(found) {
    shown = found;
    problem.hidden = found === null;
    problem.textContent = found === null ? '' : t(...found);
  }

  page.on('chosen', () => {
    const input = linkInput(page.address(), page.takes);
    waiting = input?.lines ?? [];
    const { files, problem: fileProblem } = linkFiles(page.address(), t);
    for (const [name, bytes] of files) page.setFile(name, bytes);
    showProblem(input?.problem ?? fileProblem);
  });
  // Each run that starts afresh (Run again) is typed into by the person.
  page.on('started', () => {
    share.hidden = true;
    share.replaceChildren();
  });
  page.on('waiting', () => {
    if (waiting.length > 0) page.type(`${waiting.shift()}\r`);
  });
  page.on('ended', ({ program, typed }) => {
    waiting = [];
    lastRun = { name: program.name, typed };
    note = null;
    share.replaceChildren(...buttons());
    share.hidden = false;
  });

  // What can be shared: the link to the run, and the markup that embeds
  // the program with what was typed into it in another page (embed.html).
  const shares = {
    link: {
      button: 'copy-link', words: 'link', field: 'shared-link',
      text: () => linkFor(lastRun.name, lastRun.typed, page.steps(), page.step()),
    },
    embed: {
      button: 'copy-embed', words: 'embed', field: 'shared-embed',
      text: () => embedFor(lastRun.name, lastRun.typed),
    },
  };

  function buttons() {
    return Object.entries(shares).map(([kind, what]) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.id = what.button;
      button.textContent = t(`${what.words}.copy`);
      button.addEventListener('click', () => copy(kind));
      return button;
    });
  }

  // Puts the link (or the markup) on the clipboard and shows it; where the
  // browser refuses the clipboard, shows it selected, to be copied by hand.
  async function copy(kind) {
    const what = shares[kind];
    const text = what.text();
    let copied = true;
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      copied = false;
    }
    note = { kind, copied };
    const line = document.createElement('p');
    line.className = 'share-note';
    line.textContent = t(`${what.words}.${copied ? 'copied' : 'select'}`);
    line.dataset.copied = String(copied);
    line.dataset.kind = kind;
    const field = document.createElement('input');
    field.id = what.field;
    field.type = 'text';
    field.readOnly = true;
    field.value = text;
    field.setAttribute('aria-label', t(`${what.words}.label`));
    share.replaceChildren(...buttons(), line, field);
    if (!copied) field.select();
  }

  page.on('language', () => {
    if (shown) showProblem(shown);
    for (const what of Object.values(shares)) {
      const button = share.querySelector(`#${what.button}`);
      if (button) button.textContent = t(`${what.words}.copy`);
      share.querySelector(`#${what.field}`)?.setAttribute('aria-label', t(`${what.words}.label`));
    }
    if (note) {
      const words = shares[note.kind].words;
      share.querySelector('.share-note').textContent = t(`${words}.${note.copied ? 'copied' : 'select'}`);
    }
  });
}
