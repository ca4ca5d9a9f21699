// embed.html: one program alone, sized to an <iframe> in a page of the
// person's own (a lesson, say): its terminal, Run again and Stop, its files
// when it has any, and a link to open it in the full page. The address is
// the full page's (#NAME?in=...), and &view=source or &view=chain shows
// that view beside the terminal (embed.css). links.js gives the markup.

import { $ } from './dom.js';
import { addWords } from './words.js';

addWords({
  en: {
    'embed.full': 'Open in the full page',
    'embed.copy': 'Embed',
    'embed.copied': 'The markup that embeds this program in a page of yours is on the clipboard:',
    'embed.select': 'Copy this markup to embed the program in a page of yours (it is selected):',
    'embed.label': 'Markup that embeds this program',
  },
  zh: {
    'embed.full': '在完整页面中打开',
    'embed.copy': '嵌入',
    'embed.copied': '把这个程序嵌入你的网页的代码已复制到剪贴板：',
    'embed.select': '请复制这段代码，把程序嵌入你的网页（已选中）：',
    'embed.label': '嵌入这个程序的代码',
  },
});

const views = ['source', 'chain'];

export function initEmbed(page) {
  if (!page.embedded) return;
  const full = $('full-page');
  full.hidden = false;
  const root = document.documentElement;
  page.on('chosen', () => {
    const address = page.address();
    const view = address.fields.get('view');
    root.dataset.view = views.includes(view) ? view : 'none';
    full.href = `index.html${address.hash}`;
  });
}
