// The page's languages, and which one a visit starts in: the one the person
// chose (kept in the browser), or else the first of the browser's
// preferred languages that the page speaks, or else English. A module of its
// own, so that the page's first script (start/boot.js) knows it before the
// page's words (words.js) have come.

export const languages = ['en', 'zh'];

// Where the language chosen is kept.
export const remembered = 'console-suite-language';

// A choice of the person's kept in the browser under KEY (the language,
// the source folded), or null; the browser may refuse to keep it, and the
// choice then holds for this page only.
export function recall(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function remember(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // not kept
  }
}

export function preferred() {
  const chosen = recall(remembered);
  if (languages.includes(chosen)) return chosen;
  for (const tag of navigator.languages ?? [navigator.language]) {
    const lang = String(tag).toLowerCase().split('-')[0];
    if (languages.includes(lang)) return lang;
  }
  return 'en';
}
