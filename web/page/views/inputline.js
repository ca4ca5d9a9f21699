// The input line under the terminal, on a touch screen. A phone's on-screen
// keyboard composes its text (a Chinese input method always does) in a way
// that the terminal's hidden text field may never pass on, so there the
// page offers a text field of its own: what is sent from it reaches the
// program as if typed into the terminal, Enter and all. With a mouse and a
// keyboard the line stays hidden and the terminal takes the keys itself.

import { $ } from './dom.js';
import { addWords } from './words.js';

addWords({
  en: {
    'input.label': 'Input line',
    'input.send': 'Send',
    'input.end': 'Ctrl-D',
    'input.end.label': 'Ctrl-D: end the input',
    'input.refused': 'Not typed: {chars}. The programs read GBK, which cannot write it.',
  },
  zh: {
    'input.label': '输入行',
    'input.send': '发送',
    'input.end': 'Ctrl-D',
    'input.end.label': 'Ctrl-D：结束输入',
    'input.refused': '没有输入 {chars}：程序读的是 GBK 编码，它写不出这些字符。',
  },
});

// A touch screen as the pointer: a phone or a tablet. (A screen with no
// pointer at all, and so none that hovers, is not one: a browser driven by
// a program, say, has a keyboard.)
const touch = matchMedia('(pointer: coarse)');

// The input line of PAGE: gives focus(), which puts the focus in the field
// where the line is shown and says whether it did.
export function initInputLine(page) {
  const { t } = page;
  const form = $('input-line');
  const label = document.createElement('label');
  label.htmlFor = 'input-line-text';
  const field = document.createElement('input');
  field.id = 'input-line-text';
  field.type = 'text';
  field.autocomplete = 'off';
  field.spellcheck = false;
  field.setAttribute('autocapitalize', 'off');
  field.setAttribute('autocorrect', 'off');
  field.setAttribute('enterkeyhint', 'send');
  const send = document.createElement('button');
  send.type = 'submit';
  const end = document.createElement('button');
  end.type = 'button';
  end.className = 'end-input';
  const refused = document.createElement('p');
  refused.className = 'input-refused';
  refused.setAttribute('role', 'status');
  form.replaceChildren(label, field, send, end, refused);
  // A tap on a button leaves the focus (and the on-screen keyboard) in the
  // field.
  for (const button of [send, end]) button.addEventListener('mousedown', (event) => event.preventDefault());

  let refusedChars = [];
  function showWords() {
    label.textContent = t('input.label');
    send.textContent = t('input.send');
    end.textContent = t('input.end');
    end.setAttribute('aria-label', t('input.end.label'));
    refused.textContent = refusedChars.length > 0 ? t('input.refused', { chars: refusedChars.join(' ') }) : '';
  }
  showWords();
  page.on('language', showWords);

  function show() {
    form.hidden = !touch.matches;
  }
  show();
  touch.addEventListener('change', show);

  // Characters the programs cannot read are taken out as they are typed
  // (once an input method has finished composing them), and named.
  let composing = false;
  field.addEventListener('compositionstart', () => { composing = true; });
  field.addEventListener('compositionend', () => {
    composing = false;
    refuse();
  });
  field.addEventListener('input', () => {
    if (!composing) refuse();
  });
  function refuse() {
    // The characters that the terminal would not take: control characters
    // and those that GBK cannot write.
    const found = [...new Set([...field.value].filter((ch) => !page.takes(ch)))];
    if (found.length === 0) return;
    const caret = field.selectionStart ?? field.value.length;
    const before = [...field.value.slice(0, caret)].filter((ch) => !found.includes(ch)).join('');
    const afterCaret = [...field.value.slice(caret)].filter((ch) => !found.includes(ch)).join('');
    field.value = before + afterCaret;
    field.setSelectionRange(before.length, before.length);
    refusedChars = found;
    showWords();
  }

  // Enter or Send: the line and its line break, as Enter in the terminal.
  // When no program runs, Enter runs the program again, and what is in the
  // field waits there for it.
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (composing) return;
    refuse();
    if (page.running()) {
      page.type(`${field.value}\r`);
      field.value = '';
    } else {
      page.type('\r');
    }
    refusedChars = [];
    showWords();
    field.focus({ preventScroll: true });
  });

  // Ctrl-D: what is in the field without a line break; on an empty field,
  // the end of the input.
  function endInput() {
    refuse();
    if (page.running()) {
      page.type(`${field.value}\x04`);
      field.value = '';
    }
    field.focus({ preventScroll: true });
  }
  end.addEventListener('click', endInput);

  // Ctrl-D and Ctrl-C typed in the field (a keyboard joined to the phone or
  // tablet) do what they do in the terminal.
  field.addEventListener('keydown', (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    const key = event.key.toLowerCase();
    if (key === 'd') {
      event.preventDefault();
      endInput();
    } else if (key === 'c' && field.selectionStart === field.selectionEnd && page.running()) {
      event.preventDefault();
      page.type('\x03');
      field.value = '';
    }
  });

  // A tap on the terminal is a tap on the input line, where the keyboard's
  // text arrives whole.
  $('terminal').addEventListener('click', () => {
    if (touch.matches) field.focus({ preventScroll: true });
  });

  return {
    focus() {
      if (!touch.matches) return false;
      field.focus({ preventScroll: true });
      return true;
    },
  };
}
