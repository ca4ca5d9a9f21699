// The status line under the terminal: what say() writes there is written
// anew in the page's new language when it changes.

import { $ } from './dom.js';

// The status line of PAGE: gives say(KEY, VALUES).
export function makeStatus(page) {
  const { t } = page;
  let said = null;
  const say = (key, values = {}) => {
    $('status').textContent = t(key, values);
    said = [key, values];
  };
  page.on('language', () => {
    if (said) say(...said);
  });
  return say;
}
