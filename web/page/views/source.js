// The chosen program's source, under its run: the C++ files its page build
// is compiled from (source-files.js fetches and colours them), one at a
// time behind a tab each, coloured as C++ and numbered. The numbers are
// drawn by the style sheet from each line's data-line, so selecting and
// copying the code copies the code alone. The section folds away; that choice holds for every
// program and is kept in the browser.

import { $ } from './dom.js';
import { addWords, recall, remember } from './words.js';

addWords({
  en: {
    'source.heading': 'Source',
    'source.intro': 'The C++ files {name} is compiled from, as they are written.',
    'source.files': 'Files of {name}',
    'source.region': '{file}, {count} lines',
    'source.region1': '{file}, 1 line',
    'source.loading': 'Loading the source…',
    'source.failed': 'The source of {name} could not be loaded.',
  },
  zh: {
    'source.heading': '源代码',
    'source.intro': '编译 {name} 所用的 C++ 文件，照原样显示。',
    'source.files': '{name} 的文件',
    'source.region': '{file}，共 {count} 行',
    'source.region1': '{file}，共 1 行',
    'source.loading': '正在载入源代码…',
    'source.failed': '无法载入 {name} 的源代码。',
  },
});

const remembered = 'console-suite-source-folded';

// The source view of PAGE, its files from SOURCE_FILES (source-files.js).
export function initSource(page, sourceFiles) {
  const { t } = page;
  let folded = recall(remembered) === 'yes';
  // The program shown: { name, files: [{ file, html, lines }], selected }, or
  // { name, files: null, failed } while its files load or when they failed.
  let shown = null;
  let chosen = 0;     // counts the programs chosen, so that a late answer for an earlier one is dropped

  // -------------------------------------------------------------------------
  // The section: a heading that is the fold button, then the files' tabs and
  // the code of the selected one.

  let section;
  let toggle;
  let label;
  let body;

  function build() {
    section = $('source');
    section.setAttribute('aria-labelledby', 'source-heading');
    const heading = document.createElement('h2');
    heading.id = 'source-heading';
    heading.className = 'source-heading';
    toggle = document.createElement('button');
    toggle.type = 'button';
    toggle.id = 'source-toggle';
    toggle.className = 'source-toggle';
    toggle.setAttribute('aria-controls', 'source-body');
    const chevron = document.createElement('span');
    chevron.className = 'source-chevron';
    chevron.setAttribute('aria-hidden', 'true');
    label = document.createElement('span');
    toggle.append(chevron, label);
    heading.append(toggle);
    body = document.createElement('div');
    body.id = 'source-body';
    body.className = 'source-body';
    section.append(heading, body);
    toggle.addEventListener('click', () => {
      folded = !folded;
      remember(remembered, folded ? 'yes' : 'no');
      showFold();
    });
    showFold();
  }

  function showFold() {
    toggle.setAttribute('aria-expanded', String(!folded));
    body.hidden = folded;
    section.classList.toggle('folded', folded);
  }

  function select(k, focus = false) {
    if (!shown?.files) return;
    shown.selected = k;
    const tabs = body.querySelectorAll('[role="tab"]');
    tabs.forEach((tab, i) => {
      tab.setAttribute('aria-selected', String(i === k));
      tab.tabIndex = i === k ? 0 : -1;
    });
    if (focus) tabs[k].focus();
    const { file, html, lines } = shown.files[k];
    const panel = $('source-panel');
    panel.dataset.file = file;
    const code = panel.querySelector('code');
    code.innerHTML = html;
    code.style.setProperty('--digits', String(String(lines).length));
    panel.scrollTo(0, 0);
    markLines();
    words();
  }

  // The lines of the step that the step view shows (its WHERE: the program's
  // frames, innermost first): the innermost line marked, in its file's tab,
  // and the lines that called it more faintly, where they are in the file
  // shown. Moving through the steps moves the marks.
  let marked = null;

  function markLines() {
    const panel = $('source-panel');
    if (!panel) return null;
    for (const line of panel.querySelectorAll('.line.marked, .line.caller')) {
      line.classList.remove('marked', 'caller');
      line.removeAttribute('aria-current');
    }
    let inner = null;
    const file = shown?.files?.[shown.selected]?.file;
    const done = new Set();  // the lines marked, each once
    for (const [k, frame] of (marked ?? []).entries()) {
      if (frame.file !== file || done.has(frame.line)) continue;
      const line = panel.querySelector(`.line[data-line="${frame.line}"]`);
      if (!line) continue;
      done.add(frame.line);
      line.classList.add(k === 0 ? 'marked' : 'caller');
      if (k === 0) {
        line.setAttribute('aria-current', 'step');
        inner = line;
      }
    }
    return inner;
  }

  function mark(where) {
    marked = where?.length > 0 ? where : null;
    if (!shown?.files) return;
    if (marked) {
      const k = shown.files.findIndex((each) => each.file === marked[0].file);
      if (k >= 0 && k !== shown.selected) select(k);
    }
    const inner = markLines();
    if (inner) {
      const panel = $('source-panel');
      const top = inner.getBoundingClientRect().top - panel.getBoundingClientRect().top + panel.scrollTop;
      panel.scrollTo(0, Math.max(0, top - panel.clientHeight / 2));
    }
  }

  function render() {
    body.replaceChildren();
    const intro = document.createElement('p');
    intro.className = 'source-intro';
    body.append(intro);
    if (!shown.files) {
      intro.setAttribute('role', 'status');
      words();
      return;
    }
    const tablist = document.createElement('div');
    tablist.className = 'source-tabs';
    tablist.setAttribute('role', 'tablist');
    shown.files.forEach(({ file }, k) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.id = `source-tab-${k}`;
      tab.className = 'source-tab';
      tab.setAttribute('role', 'tab');
      tab.setAttribute('aria-controls', 'source-panel');
      tab.textContent = file;
      tab.addEventListener('click', () => select(k));
      tablist.append(tab);
    });
    // The arrow keys, Home and End go from tab to tab.
    tablist.addEventListener('keydown', (event) => {
      const count = shown.files.length;
      const moves = { ArrowRight: shown.selected + 1, ArrowLeft: shown.selected - 1, Home: 0, End: count - 1 };
      if (!(event.key in moves)) return;
      event.preventDefault();
      select((moves[event.key] + count) % count, true);
    });
    const panel = document.createElement('div');
    panel.id = 'source-panel';
    panel.className = 'source-code';
    panel.setAttribute('role', 'tabpanel');
    panel.tabIndex = 0;  // it scrolls, so the keyboard can reach it
    const pre = document.createElement('pre');
    const code = document.createElement('code');
    code.className = 'hljs language-cpp';
    pre.append(code);
    panel.append(pre);
    // On paper every file is printed, one after the other, in place of the
    // tabs (print.css).
    const paper = document.createElement('div');
    paper.className = 'source-print';
    for (const { file, html, lines } of shown.files) {
      const name = document.createElement('h3');
      name.textContent = file;
      const printed = document.createElement('pre');
      const printedCode = document.createElement('code');
      printedCode.className = 'hljs language-cpp';
      // Each line's number as text of its own, so that the paper (and a PDF
      // of it) holds it.
      printedCode.innerHTML = html.replace(/<span class="line" data-line="(\d+)">/g,
        (line, number) => `${line}<span class="number">${number}</span>`);
      printedCode.style.setProperty('--digits', String(String(lines).length));
      printed.append(printedCode);
      paper.append(name, printed);
    }
    body.append(tablist, panel, paper);
    select(shown.selected);
  }

  // The words of the section, in the page's language.
  function words() {
    label.textContent = t('source.heading');
    if (!shown) return;
    const intro = body.querySelector('.source-intro');
    if (!shown.files) {
      intro.textContent = t(shown.failed ? 'source.failed' : 'source.loading', { name: shown.name });
      return;
    }
    intro.textContent = t('source.intro', { name: shown.name });
    body.querySelector('[role="tablist"]').setAttribute('aria-label', t('source.files', { name: shown.name }));
    const { file, lines } = shown.files[shown.selected];
    $('source-panel').setAttribute('aria-label', t(lines === 1 ? 'source.region1' : 'source.region', { file, count: lines }));
  }

  // The section of PROGRAM, its files still to come.
  function announce(program) {
    ++chosen;
    shown = { name: program.name, files: null, failed: false };
    section.hidden = false;
    render();
  }

  // Reads and colours PROGRAM's files, and shows them.
  async function show(program) {
    const mine = chosen;
    let files;
    try {
      files = await sourceFiles.load(program.name);
    } catch {
      files = undefined;
    }
    if (mine !== chosen) return;
    if (files === null) {
      // A program with no sources in the list: nothing to show.
      section.hidden = true;
      shown = null;
      return;
    }
    shown = files ? { name: program.name, files, selected: 0 } : { name: program.name, files: null, failed: true };
    render();
    mark(marked);
  }

  // The source of the program chosen is read and coloured once the program
  // has had its start (it asks for input, or has ended, or half a second has
  // passed), after the terminal has drawn its output: done at once, it would
  // hold up the program's first prompt.
  let waiting = null;  // the program whose source is still to be shown
  let timer = 0;

  function showWaiting() {
    if (!waiting) return;
    const program = waiting;
    waiting = null;
    clearTimeout(timer);
    requestAnimationFrame(() => setTimeout(() => show(program)));
  }

  build();
  page.on('chosen', (program) => {
    announce(program);
    waiting = program;
    clearTimeout(timer);
    timer = setTimeout(showWaiting, 500);
  });
  page.on('waiting', showWaiting);
  page.on('ended', showWaiting);
  page.on('language', words);
  page.on('step', (step) => mark(step?.where));
}
