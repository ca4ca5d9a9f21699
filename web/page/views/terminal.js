// The terminal: an xterm.js screen with a line discipline of its own. Keys
// are echoed as they are typed; Backspace takes back one character (as many
// columns as the terminal drew it in); Enter sends the line with its line
// break; Ctrl-D sends what is typed without one, or, on an empty line, ends
// the input; Ctrl-C interrupts the program. What is typed goes to the run
// as the page's events (typed, interrupt, again); lines typed before the
// program asks for them wait their turn (runs.js). The program's output is
// GBK, decoded by the run for the screen.

import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import { gbkBytes, gbkEncode } from '../../shared/gbk.js';

// On a phone's narrow screen the terminal's letters are smaller (13 px, still
// readable), so that more of a line fits on the screen.
const narrow = matchMedia('(max-width: 30rem)');

// Whether the terminal takes CH as typed text: a character that is no
// control character and that GBK can write (the programs read GBK).
export function takes(ch) {
  return ch >= ' ' && ch !== '\x7f' && gbkBytes(ch) !== null;
}

// The terminal's fonts: its letters monospace, and Chinese from "Console
// CJK" (style.css), the Chinese fonts of the machine drawn at the size
// that makes a character exactly two of these letters wide, as a Chinese
// console draws it.
const fontFamily = '"DejaVu Sans Mono", "Console CJK", "Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono", monospace';

// The terminal of PAGE: it asks the page whether a program runs, and says
// what is typed by the page's events.
export function makeTerminal(page) {
  const { t } = page;
  const term = new Terminal({
    convertEol: true,
    cursorBlink: true,
    fontSize: narrow.matches ? 13 : 15,
    fontFamily,
    scrollback: 5000,
    screenReaderMode: false,
    theme: { background: '#16181d', foreground: '#e8e6e1', cursor: '#e8e6e1' },
  });
  const fit = new FitAddon();
  term.loadAddon(fit);

  // Columns the terminal draws character CH in: its own width rule, so that
  // Backspace goes back over exactly what was drawn. (xterm.js keeps the rule
  // in its Unicode service, which its public interface does not reach.)
  const columns = (ch) => term._core.unicodeService.wcwidth(ch.codePointAt(0));

  const line = [];  // the characters typed on the current line

  function send(text) {
    page.emit('typed', gbkEncode(text), text);
    line.length = 0;
  }

  function erase(count) {
    for (let i = 0; i < count && line.length > 0; ++i) {
      const ch = line.pop();
      // Back over the character's columns (to the line above when it wrapped)
      // and clear to the end of the line.
      term.write('\b'.repeat(columns(ch)) + '\x1b[K');
    }
  }

  // Keys: DATA as the terminal gives it, the keys typed or the text pasted.
  function keys(data) {
    if (!page.running()) {
      if (data === '\r') page.emit('again');
      return;
    }
    if (data.startsWith('\x1b')) return;  // cursor and function keys
    let echo = '';
    let previous = '';
    for (const ch of data) {
      const after = previous;
      previous = ch;
      if (ch === '\n' && after === '\r') continue;  // one line break, pasted as CR LF
      if (ch === '\r' || ch === '\n') {
        term.write(`${echo}\r\n`);
        echo = '';
        send(`${line.join('')}\n`);
      } else if (ch === '\x7f' || ch === '\b') {
        term.write(echo);
        echo = '';
        erase(1);
      } else if (ch === '\x15') {  // Ctrl-U
        term.write(echo);
        echo = '';
        erase(line.length);
      } else if (ch === '\x04') {  // Ctrl-D
        term.write(echo);
        echo = '';
        send(line.join(''));
      } else if (ch === '\x03') {  // Ctrl-C (the run's end shows it)
        term.write(echo);
        line.length = 0;
        page.emit('interrupt');
        return;
      } else if (takes(ch)) {
        line.push(ch);
        echo += ch;
      }
      // Other control characters, and characters that GBK cannot write, are
      // not taken.
    }
    term.write(echo);
  }

  term.onData(keys);

  return {
    keys,
    // Writes TEXT to the screen (then calls DRAWN, once it is drawn).
    write: (text, drawn) => term.write(text, drawn),
    // Writes TEXT, lines of the page's own, where they can be written again
    // (rewrite): gives a promise of their place on the screen.
    writeOwn(text) {
      return new Promise((resolve) => {
        term.write('', () => {
          const at = { row: term.buffer.active.baseY + term.buffer.active.cursorY, column: term.buffer.active.cursorX };
          term.write(text, () => resolve(at));
        });
      });
    },
    // Writes TEXT over what was written from AT (writeOwn's) to the end.
    rewrite(at, text) {
      const row = term.buffer.active.baseY + term.buffer.active.cursorY;
      term.write(`\r${row > at.row ? `\x1b[${row - at.row}A` : ''}\x1b[${at.column + 1}G\x1b[J${text}`);
    },
    focus: () => term.focus(),
    // Forgets the line being typed.
    clearLine() {
      line.length = 0;
    },
    // Starts the screen afresh for a new run: a full reset (ESC c) written
    // after whatever the terminal has yet to draw of the run before, so that
    // none of it is drawn after the reset; then Backspace at the left margin
    // goes back over a wrapped line.
    resetScreen() {
      line.length = 0;
      term.write('\x1bc\x1b[?45h');
    },
    // Shows the terminal in ELEMENT, sized to it, its input named in the
    // page's language.
    open(element) {
      element.replaceChildren();  // what was drawn before the terminal opened
      term.open(element);
      const label = () => term.textarea?.setAttribute('aria-label', t('terminal-input'));
      label();
      page.on('language', label);
      fit.fit();
      narrow.addEventListener('change', () => {
        term.options.fontSize = narrow.matches ? 13 : 15;
        fit.fit();
      });
      new ResizeObserver(() => fit.fit()).observe(element);
      // On a phone, "Whole lines" makes the terminal 80 columns wide, its
      // box scrolled sideways, so that a wide table (chartab's) is not
      // wrapped; the page around it keeps its width.
      const wide = document.getElementById('wide-lines');
      wide?.addEventListener('click', () => {
        const on = wide.getAttribute('aria-pressed') !== 'true';
        wide.setAttribute('aria-pressed', String(on));
        element.parentElement.classList.toggle('wide', on);
      });
    },
  };
}
