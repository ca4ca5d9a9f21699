// The status line under the terminal: what say() writes there is written
// anew in the page's new language when it changes.

import { on } from './events.js';
import { t } from './words.js';

let said = null;

export function say(key, values = {}) {
  document.getElementById('status').textContent = t(key, values);
  said = [key, values];
}

on('language', () => {
  if (said) say(...said);
});
