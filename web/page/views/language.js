// The language control of the masthead: a button for each language
// (data-language="en" or "zh"); a press changes the page's language
// (words.js), and the page hears 'language'.

import { setLanguage } from './words.js';

export function initLanguage(page) {
  document.addEventListener('click', (event) => {
    const button = event.target.closest?.('[data-language]');
    if (button && setLanguage(button.dataset.language)) page.emit('language', button.dataset.language);
  });
}
