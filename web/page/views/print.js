// The page on paper (the browser's print, or the page's Print button): the
// program's name and summary, its source with line numbers, every file of
// it (source.js), the run's transcript, what the program printed and what
// was typed into it, in the order they came, and the chain's picture where
// the program has one; in black on white, without the page's controls
// (print.css). The transcript is kept up to date as the run goes, so that
// it is there whatever starts the printing.

import { $ } from './dom.js';
import { addWords } from './words.js';

addWords({
  en: { 'print.button': 'Print', 'print.run': 'The run' },
  zh: { 'print.button': '打印', 'print.run': '运行记录' },
});

export function initPrint(page) {
  const pre = $('print-transcript');
  const update = () => {
    pre.textContent = page.transcript();
  };
  for (const event of ['started', 'waiting', 'ended']) page.on(event, update);
  window.addEventListener('beforeprint', update);
  $('print').addEventListener('click', () => {
    update();
    window.print();
  });
}
