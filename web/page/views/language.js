// The language control of the masthead: a button for each language
// (data-language="en" or "zh"); a press changes the page's language
// (CHOOSE, the page's words' choose(), words.js), and the page hears
// 'language'.

export function initLanguage(page, choose) {
  document.addEventListener('click', (event) => {
    const button = event.target.closest?.('[data-language]');
    if (button && choose(button.dataset.language)) page.emit('language', button.dataset.language);
  });
}
