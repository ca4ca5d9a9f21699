// The list of programs: a link to each, with its summary in the page's
// language, the one the address names marked as the current page.

import { $ } from './dom.js';

// The list of PAGE: gives show(), pick() and programWords() below.
export function makeList(page) {
  const { t } = page;
  let programs = [];

  // On a narrow screen the list of programs comes after the terminal.
  $('to-programs').addEventListener('click', () => {
    $('programs-nav').scrollIntoView({ behavior: 'smooth' });
    document.querySelector('#programs a[aria-current]')?.focus({ preventScroll: true });
  });
  page.on('language', () => programWords(page.current()));

  // A program chosen from the list where the list comes after the terminal
  // (a phone): the chosen program's heading and terminal come into view,
  // where the page would otherwise jump as the run area changes size.
  let clicked = false;
  $('programs').addEventListener('click', (event) => {
    clicked = event.target.closest('a') !== null;
  });
  page.on('chosen', () => {
    const below = $('programs-nav').getBoundingClientRect().top > $('terminal').getBoundingClientRect().top;
    if (clicked && below) $('program-name').scrollIntoView({ block: 'start' });
    clicked = false;
  });

  // Fills the list with PROGRAMS (from programs.json).
  function show(list) {
    programs = list;
    const ul = $('programs');
    for (const program of programs) {
      const item = document.createElement('li');
      const a = document.createElement('a');
      a.href = `#${program.name}`;
      a.dataset.name = program.name;
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = program.name;
      a.append(name);
      if (program.lang === 'zh') {
        const zh = document.createElement('span');
        zh.className = 'zh';
        zh.textContent = '中文';
        zh.lang = 'zh';
        a.append(zh);
      }
      const what = document.createElement('span');
      what.className = 'what';
      a.append(what);
      item.append(a);
      ul.append(item);
    }
    // The English summaries are the list's own; the Chinese ones are words.js's.
    page.addWords({ en: Object.fromEntries(programs.map((p) => [`summary.${p.name}`, p.summary])) });
  }

  // The program that ADDRESS names (the first one when it names none), marked
  // in the list and named in the heading.
  function pick(address) {
    const name = address.name;
    const program = programs.find((p) => p.name === name) ?? programs[0];
    for (const a of document.querySelectorAll('#programs a')) {
      if (a.dataset.name === program.name) a.setAttribute('aria-current', 'page');
      else a.removeAttribute('aria-current');
    }
    $('program-name').textContent = program.name;
    return program;
  }

  // The words that name and describe the programs, in the page's language;
  // CURRENT is the program chosen, or null.
  function programWords(current) {
    for (const a of document.querySelectorAll('#programs a')) {
      a.querySelector('.what').textContent = t(`summary.${a.dataset.name}`);
      a.querySelector('.zh')?.setAttribute('title', t('speaks-chinese.badge'));
    }
    if (current) {
      $('program-summary').textContent =
        t(`summary.${current.name}`) + (current.lang === 'zh' ? t('speaks-chinese') : '');
      document.title = t('title.program', { name: current.name });
    } else {
      $('program-name').textContent = t('choose');
      document.title = t('title');
    }
  }

  return { show, pick, programWords };
}
