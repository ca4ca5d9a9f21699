// The page's own words, in English and in Chinese. The language is the one
// the person chose with the page's language control (kept in the browser),
// or else the first of the browser's preferred languages that the page
// speaks, or else English. The programs' own output is never translated.
//
// Each part of the page adds its words with addWords() and writes them with
// t(KEY, VALUES); "{name}" in a text is VALUES.name. A part that shows words
// also listens with onLanguage() and writes them again on a change. An
// element of the page's HTML with data-words="KEY" gets its text from here,
// one with data-words-label="KEY" its aria-label.

const tables = { en: new Map(), zh: new Map() };
const listeners = [];
const remembered = 'console-suite-language';

export const languages = ['en', 'zh'];

// Adds WORDS: { en: { KEY: text, ... }, zh: { KEY: text, ... } }.
export function addWords(words) {
  for (const lang of languages) {
    for (const [key, text] of Object.entries(words[lang] ?? {})) tables[lang].set(key, text);
  }
}

function preferred() {
  try {
    const chosen = localStorage.getItem(remembered);
    if (languages.includes(chosen)) return chosen;
  } catch {
    // storage may be refused; the browser's languages decide then
  }
  for (const tag of navigator.languages ?? [navigator.language]) {
    const lang = String(tag).toLowerCase().split('-')[0];
    if (languages.includes(lang)) return lang;
  }
  return 'en';
}

let current = preferred();

export function language() {
  return current;
}

// The text of KEY in the page's language (in English where it has none).
export function t(key, values = {}) {
  const text = tables[current].get(key) ?? tables.en.get(key);
  if (text === undefined) return key;
  return text.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}

// Writes the words of the page's HTML (data-words, data-words-label).
export function translatePage(root = document) {
  document.documentElement.lang = current === 'zh' ? 'zh-CN' : 'en';
  for (const element of root.querySelectorAll('[data-words]')) element.textContent = t(element.dataset.words);
  for (const element of root.querySelectorAll('[data-words-label]')) {
    element.setAttribute('aria-label', t(element.dataset.wordsLabel));
  }
}

// CALLBACK(lang) after every change of language.
export function onLanguage(callback) {
  listeners.push(callback);
}

// Changes the page's language and remembers the choice.
export function setLanguage(lang) {
  if (!languages.includes(lang)) return;
  current = lang;
  try {
    localStorage.setItem(remembered, lang);
  } catch {
    // not remembered; the page still changes
  }
  translatePage();
  for (const callback of listeners) callback(lang);
}
