// The page's own words, in English and in Chinese. The language is the one
// the person chose with the page's language control (kept in the browser),
// or else the first of the browser's preferred languages that the page
// speaks, or else English. The programs' own output is never translated.
//
// Each part of the page adds its table of words with addWords() when it is
// loaded: that is the page's fixed text, read by every page's words alike.
// The language itself is held by makeWords(), made once by the page's
// start-up (../start), which hands each part its t(KEY, VALUES) through
// `page`; "{name}" in a text is VALUES.name. A part that shows words also
// hears the page's event 'language' (language.js says it) and writes them
// again. An element of the page's HTML with data-words="KEY" gets its text
// from here, one with data-words-label="KEY" its aria-label.

import { languages, preferred, recall, remember, remembered } from './language-choice.js';

export { recall, remember };

// The texts of every part, by language: KEY to text. Filled as the parts are
// loaded, and only read after that.
const tables = { en: new Map(), zh: new Map() };


// Puts WORDS: { en: { KEY: text, ... }, zh: { KEY: text, ... } } into
// INTO, a map by language.
function put(into, words) {
  for (const lang of languages) {
    for (const [key, text] of Object.entries(words[lang] ?? {})) into[lang].set(key, text);
  }
}

// Adds WORDS, as put() takes them, to the page's fixed text.
export function addWords(words) {
  put(tables, words);
}


// The page's words in the language the person prefers: gives t(), add(),
// translatePage() and choose() below.
export function makeWords() {
  let current = preferred();
  // Texts this page learns as it runs (the programs' summaries, from the
  // list of programs), by language.
  const learnt = { en: new Map(), zh: new Map() };

  const find = (lang, key) => learnt[lang].get(key) ?? tables[lang].get(key);

  // The text of KEY in the page's language (in English where it has none).
  function t(key, values = {}) {
    const text = find(current, key) ?? find('en', key);
    if (text === undefined) return key;
    return text.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
  }

  // Adds WORDS, as addWords() takes them, for this page.
  const add = (words) => put(learnt, words);

  // Writes the words of the page's HTML (data-words, data-words-label).
  function translatePage() {
    document.documentElement.lang = current === 'zh' ? 'zh-CN' : 'en';
    document.documentElement.classList?.remove('words-pending');
    showChoice();
    for (const element of document.querySelectorAll('[data-words]')) element.textContent = t(element.dataset.words);
    for (const element of document.querySelectorAll('[data-words-label]')) {
      element.setAttribute('aria-label', t(element.dataset.wordsLabel));
    }
  }

  // The language control of the page's masthead: a button for each language
  // (data-language="en" or "zh"), pressed for the page's own.
  function showChoice() {
    for (const button of document.querySelectorAll('[data-language]')) {
      button.setAttribute('aria-pressed', String(button.dataset.language === current));
    }
  }

  // Changes the page's language to LANG, remembers the choice and writes the
  // page's HTML again; gives whether it changed.
  function choose(lang) {
    if (!languages.includes(lang)) return false;
    const changed = lang !== current;
    current = lang;
    remember(remembered, lang);
    translatePage();
    return changed;
  }

  return { t, add, translatePage, choose };
}

// ---------------------------------------------------------------------------
// The words of the page itself (index.html and app.js). The English summary
// of each program is its line in programs.json; its Chinese one is here.

addWords({
  en: {
    title: 'Console programs in the browser',
    'title.program': '{name}: console programs in the browser',
    heading: 'Twenty-two console programs',
    intro: 'Each runs here as it runs in a console: type your answer and press Enter. ' +
      'Ctrl-D ends the input. Chinese text is shown and typed as the programs read and write it, in GBK.',
    'examples.link': 'Worked examples',
    language: 'Language',
    programs: 'Programs',
    choose: 'Choose a program',
    'other-programs': 'Other programs',
    loading: 'Loading…',
    again: 'Run again',
    stop: 'Stop',
    transcript: 'Download the output',
    files: 'Files',
    'files.about': 'The program\'s working directory, kept in this page until you reload it: ' +
      'download what you want to keep.',
    upload: 'Add files to it',
    'files.caption': 'Files in the working directory',
    'files.name': 'Name',
    'files.size': 'Size',
    'files.actions': 'Actions',
    'no-files': 'No files yet.',
    'size.one': '1 byte',
    'size.many': '{count} bytes',
    remove: 'Remove',
    'remove.label': 'Remove {name}',
    'speaks-chinese': ' (it speaks Chinese)',
    'speaks-chinese.badge': 'speaks Chinese',
    'terminal-input': 'Terminal input',
    'status.loading': 'Loading {name}…',
    'status.running': '{name} is running.',
    'status.ended': '{name} ended with exit status {status}.',
    'status.fault': '{name} stopped: {error}.',
    'status.stopped': '{name} was stopped; its files are as they were before the run.',
    'status.not-loaded': '{name} could not be loaded: {error}',
    'status.not-started': '{name} could not be started: {error}',
    'status.no-list': 'The list of programs could not be loaded.',
    'screen.ended': '[{name} ended with exit status {status}]',
    'screen.again': '[press Enter to run it again]',
    'screen.stopped': '[{name} stopped: {error}]',
    'screen.interrupted': '[{name} stopped]',
    'own.name': 'your {name}',
    'own.toggle': 'Your solution',
    'wide-lines': 'Whole lines',
  },
  zh: {
    title: '浏览器里的控制台程序',
    'title.program': '{name}：浏览器里的控制台程序',
    heading: '二十二个控制台程序',
    intro: '每个程序在这里就像在控制台里一样运行：输入你的回答，再按回车键。' +
      'Ctrl-D 结束输入。中文按程序读写的方式以 GBK 编码显示和输入。',
    'examples.link': '示例',
    language: '语言',
    programs: '程序',
    choose: '请选择一个程序',
    'other-programs': '其他程序',
    loading: '正在加载…',
    again: '再运行一次',
    stop: '停止',
    transcript: '下载输出',
    files: '文件',
    'files.about': '这是程序的工作目录，在重新加载本页之前一直保存在页面里：想保留的文件请下载。',
    upload: '添加文件',
    'files.caption': '工作目录中的文件',
    'files.name': '文件名',
    'files.size': '大小',
    'files.actions': '操作',
    'no-files': '还没有文件。',
    'size.one': '1 字节',
    'size.many': '{count} 字节',
    remove: '删除',
    'remove.label': '删除 {name}',
    'speaks-chinese': '（这个程序说中文）',
    'speaks-chinese.badge': '说中文',
    'terminal-input': '终端输入',
    'status.loading': '正在加载 {name}…',
    'status.running': '{name} 正在运行。',
    'status.ended': '{name} 已结束，退出状态为 {status}。',
    'status.fault': '{name} 意外停止：{error}。',
    'status.stopped': '{name} 已被中止；它的文件仍是这次运行之前的样子。',
    'status.not-loaded': '无法加载 {name}：{error}',
    'status.not-started': '无法启动 {name}：{error}',
    'status.no-list': '无法加载程序列表。',
    'screen.ended': '[{name} 已结束，退出状态为 {status}]',
    'screen.again': '[按回车键再运行一次]',
    'screen.stopped': '[{name} 意外停止：{error}]',
    'screen.interrupted': '[{name} 已中止]',
    'own.name': '你的 {name}',
    'own.toggle': '你的解答',
    'wide-lines': '整行显示',

    'summary.herobook': '从 input.dat 读入英雄名册：查找、排序、删除、保存',
    'summary.nodechain': '成绩链表：删除一个、插入一个、查找一个',
    'summary.intchain': '整数链表，删去其中的偶数',
    'summary.numkeep': '把输入的整数存入文本文件，再读出来',
    'summary.copier': '复制一个文本文件并显示出来，副本以 # 结尾',
    'summary.joiner': '把两个文本文件合并成一个新文件并显示出来',
    'summary.randsort': '按输入的个数生成随机数，从大到小排序',
    'summary.tensort': '把十个随机数从小到大排序',
    'summary.distinct': '删去一个固定数组中重复的值',
    'summary.primetab': '100 以内的素数，每行十个',
    'summary.triangle': '八行二项式系数，排成居中的三角形',
    'summary.binform': '用递归求出输入的数的各位二进制数字',
    'summary.wordsplit': '把输入的一行句子每行一个单词地打印出来',
    'summary.subsetchk': '判断输入的一个单词是否出现在另一个单词中',
    'summary.strcut': '从输入的单词中删去一段字符',
    'summary.divscan': '用逐个试探的办法求两数的最小公倍数和最大公约数',
    'summary.gcdpair': '用函数求两数的最大公约数和最小公倍数',
    'summary.quadroot': '求一元二次方程的实数根',
    'summary.digitflip': '小于 100000 的数的各位数字，以及倒过来的数',
    'summary.repsum': '求 a + aa + aaa + … 共 n 项之和',
    'summary.fowls': '百鸡问题：用一百个钱买一百只鸡',
    'summary.chartab': '把可打印的 ASCII 字符列成一张表',
  },
});
