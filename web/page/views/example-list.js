// The list of examples.html: every session of the README's Manual
// (examples.json, made by the build from the README, whose sessions the
// tests run) as a link that runs it in the page, under its program's name
// and summary, with what it types and the files it needs. The programs'
// output is never translated; the page's own words are.

import { $, el } from './dom.js';
import { addWords } from './words.js';

addWords({
  en: {
    'examples.heading': 'Worked examples',
    'examples.intro': 'Every session of the manual, as a link that runs it: the program opens and the input is typed for it, with no key pressed.',
    'examples.back': 'All programs',
    'examples.loading': 'Loading…',
    'examples.failed': 'The examples could not be loaded: {why}',
    'examples.run': 'Run it',
    'examples.runLabel': 'Run it: {name}, example {n}',
    'examples.types': 'It types:',
    'examples.typesNothing': 'It types nothing.',
    'examples.file': 'With the file {file} in its working directory:',
    'examples.none': 'No example yet.',
    'examples.roster': 'It reads the sample roster it starts with, input.dat.',
  },
  zh: {
    'examples.heading': '示例',
    'examples.intro': '手册中的每段会话都是一个链接：打开程序并自动输入，无需按键。',
    'examples.back': '全部程序',
    'examples.loading': '正在载入…',
    'examples.failed': '无法载入示例：{why}',
    'examples.run': '运行',
    'examples.runLabel': '运行：{name} 的示例 {n}',
    'examples.types': '输入：',
    'examples.typesNothing': '无需输入。',
    'examples.file': '工作目录中有文件 {file}，内容为：',
    'examples.none': '还没有示例。',
    'examples.roster': '它读取自带的示例名册 input.dat。',
  },
});

// The page's link that runs EXAMPLE.
function exampleLink(example) {
  const fields = [];
  const input = example.input.replace(/\n$/, '');
  if (input !== '') fields.push(`in=${encodeURIComponent(input)}`);
  for (const [file, text] of example.files) fields.push(`file.${encodeURIComponent(file)}=${encodeURIComponent(text)}`);
  return `index.html#${example.program}${fields.length > 0 ? `?${fields.join('&')}` : ''}`;
}

// Draws PROGRAMS' EXAMPLES in the words of PAGE, and draws them again in
// the page's language when it changes.
export function showExamples(page, programs, examples) {
  page.addWords({ en: Object.fromEntries(programs.map((p) => [`summary.${p.name}`, p.summary])) });
  render(page.t, programs, examples);
  page.on('language', () => render(page.t, programs, examples));
}

// What stopped the examples from loading: ERROR.
export function showExamplesFailed(page, error) {
  $('examples-status').textContent = page.t('examples.failed', { why: error.message });
}

function render(t, programs, examples) {
  document.title = `${t('examples.heading')}: ${t('title')}`;
  const sections = programs.map((program) => {
    const own = examples.filter((example) => example.program === program.name);
    const items = own.map((example, i) => {
      const link = el('a', { href: exampleLink(example), className: 'example-run', textContent: t('examples.run') });
      link.setAttribute('aria-label', t('examples.runLabel', { name: program.name, n: i + 1 }));
      const items = [link];
      for (const [file, text] of example.files) {
        items.push(el('p', { textContent: t('examples.file', { file }) }), el('pre', { className: 'example-text console-text', textContent: text }));
      }
      if (example.sampleRoster) items.push(el('p', { textContent: t('examples.roster') }));
      if (example.input === '') {
        items.push(el('p', { textContent: t('examples.typesNothing') }));
      } else {
        items.push(el('p', { textContent: t('examples.types') }), el('pre', { className: 'example-text console-text', textContent: example.input }));
      }
      return el('li', { className: 'example' }, ...items);
    });
    const heading = el('h2', { id: `example-${program.name}`, textContent: program.name });
    return el('section', { className: 'example-program' },
      heading,
      el('p', { className: 'summary', textContent: t(`summary.${program.name}`) }),
      items.length > 0 ? el('ol', { className: 'example-list' }, ...items) : el('p', { textContent: t('examples.none') }));
  });
  $('examples').replaceChildren(...sections);
}

