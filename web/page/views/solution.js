// "Your solution": the person's own program for the chosen exercise,
// written in an editor beside the exercise's statement, compiled in the
// page (a worker running clang, own-compile.js), run in the page's terminal
// as the suite's programs run, and checked by the exercise as
// `./run --check` checks it (own-check.js). This module, the editor and
// what they import are fetched only when the person opens "Your solution"
// (or a link brings a source): app.js imports it then.
//
// The source is kept in the browser for each exercise (not in the embedded
// page), can be downloaded and uploaded, and travels in a link:
// #NAME?source=TEXT (percent-encoded UTF-8) or sourcez=DATA (the same,
// deflated, in base64url), with check (checks it at once), seed=N,
// strict, utf8 and timeout=S as the command line's --seed, --strict, --utf8
// and --timeout.

import { $, el } from './dom.js';
import { addWords, recall, remember } from './words.js';
import { makeEditor } from './editor.js';
import { makeCompiler } from './own-compile.js';
import { runCheck } from './own-check.js';

addWords({
  en: {
    'own.heading': 'Your solution for {name}',
    'own.intro': 'Write your own {name} here, compile it and run it in the terminal above, then check it by the exercise. It is kept in this browser.',
    'own.embedded': 'Write your own {name} here, compile it and run it in the terminal above, then check it by the exercise. Nothing is kept.',
    'own.editor': 'Your program',
    'own.language': 'Language',
    'own.charset': 'Chinese in string literals',
    'own.gbk': 'GBK, as the exercise\'s console',
    'own.utf8': 'UTF-8 (checked as --utf8)',
    'own.run': 'Compile and run',
    'own.check': 'Check',
    'own.stop': 'Stop',
    'own.download': 'Download',
    'own.upload': 'Open a file',
    'own.link': 'Copy a link to it',
    'own.link-check': 'Copy a link with its check',
    'own.copied': 'The link is copied.',
    'own.copy-failed': 'The link: {link}',
    'own.strict': 'Hold the suite\'s own choices too (--strict)',
    'own.seed': 'Seed of the random sessions',
    'own.exercise': 'The exercise',
    'own.session': 'A session',
    'own.differs': 'Where the suite\'s own program differs (the suite\'s choice: a solution need not follow it)',
    'own.messages': 'The compiler\'s messages',
    'own.no-messages': 'No errors or warnings.',
    'own.fetching': 'Fetching the compiler: {loaded} of {total} MB (once; it is kept for use offline).',
    'own.compiling': 'Compiling…',
    'own.compiled': 'Compiled in {seconds} s.',
    'own.errors': 'It does not compile: {count} errors. They are marked in the editor and listed below.',
    'own.error': 'It does not compile. Its error is marked in the editor and listed below.',
    'own.stopped': 'Stopped.',
    'own.fetch-failed': 'The compiler could not be fetched: {error}. Press again to try again.',
    'own.offline': 'The compiler has not been fetched yet, and this browser is offline: connect once to fetch it (about 27 MB); it is kept for use offline from then on.',
    'own.checking': 'Checking: {done} of {count} cases…',
    'own.report': 'The report as text (as ./run --check prints it)',
    'own.run-case': 'Run this case in the terminal',
    'own.case-input': 'Input',
    'own.meets': 'It does what the exercise asks in every case checked.',
    'own.fails': 'It does not do what the exercise asks.',
    'own.case-expected': 'The suite\'s program printed',
    'own.case-got': 'Yours printed',
    'own.case-difference': 'The difference',
    'own.choice': 'the suite\'s choice',
    'own.unreadable': 'That file is not text.',
    'own.too-long': 'That file is larger than a solution can be (1 MB).',
    'own.editing-locked': 'Your program is read-only while it is stepped.',
  },
  zh: {
    'own.heading': '你的 {name} 解答',
    'own.intro': '在这里写你自己的 {name}，编译后在上面的终端里运行，再按题目检查。它保存在本浏览器中。',
    'own.embedded': '在这里写你自己的 {name}，编译后在上面的终端里运行，再按题目检查。不会保存。',
    'own.editor': '你的程序',
    'own.language': '语言',
    'own.charset': '字符串中的中文',
    'own.gbk': 'GBK，与题目的控制台相同',
    'own.utf8': 'UTF-8（按 --utf8 检查）',
    'own.run': '编译并运行',
    'own.check': '检查',
    'own.stop': '中止',
    'own.download': '下载',
    'own.upload': '打开文件',
    'own.link': '复制它的链接',
    'own.link-check': '复制带检查的链接',
    'own.copied': '链接已复制。',
    'own.copy-failed': '链接：{link}',
    'own.strict': '也按本套程序自己的选择检查（--strict）',
    'own.seed': '随机会话的种子',
    'own.exercise': '题目',
    'own.session': '一次运行',
    'own.differs': '本套程序与题目不同之处（本套程序的选择：解答不必照做）',
    'own.messages': '编译器的消息',
    'own.no-messages': '没有错误或警告。',
    'own.fetching': '正在获取编译器：{loaded} / {total} MB（只需一次，之后可离线使用）。',
    'own.compiling': '正在编译…',
    'own.compiled': '编译用时 {seconds} 秒。',
    'own.errors': '无法编译：{count} 个错误。已在编辑器中标出，并列在下面。',
    'own.error': '无法编译。错误已在编辑器中标出，并列在下面。',
    'own.stopped': '已中止。',
    'own.fetch-failed': '无法获取编译器：{error}。再按一次即可重试。',
    'own.offline': '编译器还没有获取过，而本浏览器现在离线：请联网一次以获取它（约 27 MB），之后即可离线使用。',
    'own.checking': '正在检查：{done} / {count} 个用例…',
    'own.report': '文字报告（与 ./run --check 的输出相同）',
    'own.run-case': '在终端中运行这个用例',
    'own.case-input': '输入',
    'own.meets': '在检查的每个用例中，它都做到了题目的要求。',
    'own.fails': '它没有做到题目的要求。',
    'own.case-expected': '本套程序的输出',
    'own.case-got': '你的程序的输出',
    'own.case-difference': '不同之处',
    'own.choice': '本套程序的选择',
    'own.unreadable': '这个文件不是文本。',
    'own.too-long': '这个文件太大，不像是一份解答（1 MB）。',
    'own.editing-locked': '单步执行时你的程序是只读的。',
  },
});

// The most a source may be: larger is refused when opened, and cut nowhere.
export const mostSource = 1 << 20;

const kept = (name) => `console-suite-solution:${name}`;

// base64url of BYTES, and back.
const toBase64url = (bytes) => btoa(String.fromCharCode(...bytes))
  .replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const fromBase64url = (text) => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));

async function through(stream, bytes) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
}

// The source a link's FIELDS bring (source=, or sourcez=), or null.
export async function linkedSource(fields) {
  try {
    if (fields.has('sourcez') && typeof DecompressionStream === 'function') {
      const bytes = await through(new DecompressionStream('deflate-raw'), fromBase64url(fields.get('sourcez')));
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    }
    if (fields.has('source')) return decodeURIComponent(fields.get('source'));
  } catch {
    return null;
  }
  return null;
}

// The link's field that carries SOURCE: the shorter of the two forms.
async function sourceField(source) {
  const plain = `source=${encodeURIComponent(source)}`;
  if (typeof CompressionStream !== 'function') return plain;
  const packed = `sourcez=${toBase64url(await through(new CompressionStream('deflate-raw'), new TextEncoder().encode(source)))}`;
  return packed.length < plain.length ? packed : plain;
}

// The view of PAGE, with RUNS (runs.js) to run the program in the terminal
// and LOADS (loads.js) to fetch the suite's programs for the check.
export function initSolution(page, { runs, loads }) {
  const { t } = page;
  const section = $('solution');
  let program = null;       // the exercise shown
  let editor = null;
  let state = null;         // { source, file: 'c' | 'cpp', charset: 'gbk' | 'utf8' } of the exercise shown
  let compiled = null;      // { key, wasm } of the last compile that worked
  let busy = null;          // 'compile' or 'check' while one runs
  let checking = null;      // the check in progress: { stop() }
  let exercises = null;     // exercises.json, once fetched
  let timeout = null;       // seconds more than the suite's program a case may take, as a link's timeout=S asks
  const compiler = makeCompiler(page);

  // -------------------------------------------------------------------------
  // The markup, made once.
  const heading = el('h2', { id: 'solution-heading' });
  const intro = el('p', { className: 'solution-intro' });
  const editorBox = el('div', { className: 'solution-editor' });
  const language = el('select', { id: 'solution-language' },
    el('option', { value: 'c', textContent: 'C (C17)' }), el('option', { value: 'cpp', textContent: 'C++ (C++17)' }));
  const languageLabel = el('label', { htmlFor: 'solution-language' });
  const charset = el('select', { id: 'solution-charset' }, el('option', { value: 'gbk' }), el('option', { value: 'utf8' }));
  const charsetLabel = el('label', { htmlFor: 'solution-charset' });
  const charsetBox = el('span', { className: 'solution-choice' }, charsetLabel, charset);
  const runButton = el('button', { type: 'button', id: 'solution-run' });
  const checkButton = el('button', { type: 'button', id: 'solution-check' });
  const stopButton = el('button', { type: 'button', id: 'solution-stop', disabled: true });
  const download = el('a', { id: 'solution-download', className: 'solution-action' });
  const uploadText = el('span');
  const upload = el('input', { type: 'file', id: 'solution-upload', className: 'visually-hidden', accept: '.c,.cpp,.cc,.h,.txt' });
  const uploadLabel = el('label', { className: 'solution-action solution-upload' }, uploadText, upload);
  const linkButton = el('button', { type: 'button', id: 'solution-link' });
  const linkCheckButton = el('button', { type: 'button', id: 'solution-link-check' });
  const strict = el('input', { type: 'checkbox', id: 'solution-strict' });
  const strictLabel = el('label', { htmlFor: 'solution-strict' });
  const seed = el('input', { type: 'text', id: 'solution-seed', inputMode: 'numeric', size: 20, autocomplete: 'off' });
  const seedLabel = el('label', { htmlFor: 'solution-seed' });
  const status = el('p', { id: 'solution-status', className: 'solution-status', role: 'status' });
  // The compiler's first download: bytes of the total.
  const fetching = el('progress', { id: 'solution-progress', className: 'solution-progress', max: 1, value: 0, hidden: true });
  const messagesHeading = el('h3');
  const messages = el('pre', { id: 'solution-messages', className: 'solution-messages', tabIndex: 0 });
  const report = el('div', { id: 'solution-report', className: 'solution-report' });
  const exercise = el('div', { id: 'solution-exercise', className: 'solution-exercise' });

  section.append(heading, intro, el('div', { className: 'solution-columns' },
    el('div', { className: 'solution-work' },
      el('div', { className: 'solution-bar' },
        el('span', { className: 'solution-choice' }, languageLabel, language), charsetBox),
      editorBox,
      el('div', { className: 'solution-bar' }, runButton, checkButton, stopButton, download,
        el('span', { className: 'upload' }, uploadLabel),
        linkButton, linkCheckButton),
      el('div', { className: 'solution-bar solution-options' },
        el('span', { className: 'solution-choice' }, strict, strictLabel),
        el('span', { className: 'solution-choice' }, seedLabel, seed)),
      status, fetching, messagesHeading, messages, report),
    exercise));

  let said = null;
  const say = (key, values = {}) => {
    said = key ? [key, values] : null;
    status.textContent = key ? t(key, values) : '';
  };

  function words() {
    const name = program?.name ?? '';
    heading.textContent = t('own.heading', { name });
    intro.textContent = t(page.embedded ? 'own.embedded' : 'own.intro', { name });
    languageLabel.textContent = t('own.language');
    charsetLabel.textContent = t('own.charset');
    charset.options[0].textContent = t('own.gbk');
    charset.options[1].textContent = t('own.utf8');
    runButton.textContent = t('own.run');
    checkButton.textContent = t('own.check');
    stopButton.textContent = t('own.stop');
    download.textContent = t('own.download');
    uploadText.textContent = t('own.upload');
    linkButton.textContent = t('own.link');
    linkCheckButton.textContent = t('own.link-check');
    strictLabel.textContent = t('own.strict');
    seedLabel.textContent = t('own.seed');
    messagesHeading.textContent = t('own.messages');
    if (said) say(...said);
    showExercise();
  }

  // -------------------------------------------------------------------------
  // The source of each exercise: kept in the browser, and what the editor
  // shows.

  const fileName = () => `${program.name}.${state.file}`;

  function keep() {
    if (page.embedded || !program) return;
    remember(kept(program.name), JSON.stringify(state));
  }

  function recalled(name) {
    try {
      const found = JSON.parse(recall(kept(name)) ?? 'null');
      if (typeof found?.source === 'string') {
        return { source: found.source, file: found.file === 'cpp' ? 'cpp' : 'c', charset: found.charset === 'utf8' ? 'utf8' : 'gbk' };
      }
    } catch {
      // kept by another version, or not at all
    }
    return { source: '', file: 'c', charset: 'gbk' };
  }

  function changed(text) {
    state.source = text;
    compiled = null;
    // A check's report is of the source it checked.
    if (busy !== 'check') report.replaceChildren();
    keep();
    showDownload();
  }

  let downloadUrl = null;
  function showDownload() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = URL.createObjectURL(new Blob([state.source], { type: 'text/plain;charset=utf-8' }));
    download.href = downloadUrl;
    download.download = fileName();
  }

  function show(chosen, source = null) {
    program = chosen;
    state = recalled(chosen.name);
    if (source !== null) state.source = source;
    compiled = null;
    language.value = state.file;
    charset.value = state.charset;
    charsetBox.hidden = chosen.lang !== 'zh';
    if (editor) editor.setText(state.source);
    else editor = makeEditor(editorBox, { text: state.source, label: t('own.editor'), changed });
    editor.mark([]);
    messages.textContent = '';
    report.replaceChildren();
    say(null);
    showDownload();
    words();
    if (source !== null) keep();
  }

  language.addEventListener('change', () => {
    state.file = language.value;
    compiled = null;
    keep();
    showDownload();
  });
  charset.addEventListener('change', () => {
    state.charset = charset.value;
    compiled = null;
    keep();
  });

  upload.addEventListener('change', async () => {
    const file = upload.files?.[0];
    upload.value = '';
    if (!file) return;
    if (file.size > mostSource) {
      say('own.too-long');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text;
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      text = new TextDecoder('gbk').decode(bytes);
    }
    if (text.includes('\0')) {
      say('own.unreadable');
      return;
    }
    if (/\.(cpp|cc|cxx)$/i.test(file.name)) state.file = 'cpp';
    else if (/\.c$/i.test(file.name)) state.file = 'c';
    language.value = state.file;
    editor.setText(text);
  });

  // -------------------------------------------------------------------------
  // Links.

  function options() {
    return {
      seed: /^[0-9]{1,20}$/.test(seed.value.trim()) ? seed.value.trim() : null,
      strict: strict.checked,
      utf8: program.lang === 'zh' && state.charset === 'utf8',
      ...(timeout ? { timeout } : {}),
    };
  }

  async function link(withCheck) {
    const o = options();
    const fields = [await sourceField(state.source)];
    if (state.file === 'cpp') fields.push('lang=cpp');
    if (o.utf8) fields.push('utf8');
    if (o.seed) fields.push(`seed=${o.seed}`);
    if (o.strict) fields.push('strict');
    if (o.timeout) fields.push(`timeout=${o.timeout}`);
    if (withCheck) fields.push('check');
    const address = `${location.href.replace(/#.*$/, '')}#${program.name}?${fields.join('&')}`;
    try {
      await navigator.clipboard.writeText(address);
      say('own.copied');
    } catch {
      say('own.copy-failed', { link: address });
    }
  }
  linkButton.addEventListener('click', () => link(false));
  linkCheckButton.addEventListener('click', () => link(true));

  // -------------------------------------------------------------------------
  // The exercise, beside the editor.

  async function showExercise() {
    if (!program) return;
    if (!exercises) {
      try {
        exercises = await (await fetch('exercises.json')).json();
      } catch {
        exercises = {};
      }
    }
    const found = exercises[program.name];
    const paragraph = (text) => {
      const p = el('p');
      text.split(/(`[^`]*`)/).forEach((part, i) => {
        p.append(i % 2 ? el('code', { textContent: part.slice(1, -1) }) : part);
      });
      return p;
    };
    exercise.replaceChildren(el('h3', { textContent: t('own.exercise') }));
    if (!found) return;
    exercise.append(...found.text.map(paragraph));
    for (const session of found.sessions) {
      exercise.append(el('h4', { textContent: t('own.session') }),
        el('pre', { className: 'console-text solution-session', textContent: session }));
    }
    if (found.differs.length > 0) {
      exercise.append(el('h4', { textContent: t('own.differs') }), ...found.differs.map((text) => {
        const p = paragraph(text);
        p.className = 'solution-differs';
        return p;
      }));
    }
  }

  // -------------------------------------------------------------------------
  // Compiling, running and checking.

  function working(now) {
    busy = now;
    runButton.disabled = now !== null;
    checkButton.disabled = now !== null;
    stopButton.disabled = now === null;
  }

  // The compiled program for the source as it stands, made to give its
  // steps with STEPS: a promise of its module's bytes, or null where it did
  // not compile (said).
  async function compile(steps = page.steps()) {
    const key = JSON.stringify({ ...state, steps });
    if (compiled?.key === key) return compiled.wasm;
    working('compile');
    say('own.compiling');
    const result = await compiler.compile({ source: state.source, file: fileName(), charset: ownCharset(), steps });
    working(null);
    fetching.hidden = true;
    if (result.stopped) {
      say('own.stopped');
      return null;
    }
    if (result.failed) {
      say(result.offline ? 'own.offline' : 'own.fetch-failed', { error: result.error });
      return null;
    }
    editor.mark(result.diagnostics);
    messages.textContent = result.log.trim() === '' ? t('own.no-messages') : result.log;
    if (!result.ok) {
      const count = result.diagnostics.filter((d) => d.severity === 'error').length;
      say(count > 1 ? 'own.errors' : 'own.error', { count });
      return null;
    }
    say('own.compiled', { seconds: result.seconds.toFixed(2) });
    page.emit('compiled');
    compiled = { key, wasm: result.wasm, steps };
    return result.wasm;
  }

  page.on('compile-progress', ({ loaded, total }) => {
    if (busy === 'compile') {
      say('own.fetching', { loaded: (loaded / 1e6).toFixed(1), total: (total / 1e6).toFixed(1) });
      fetching.hidden = loaded >= total;
      fetching.max = Math.max(total, 1);
      fetching.value = loaded;
      fetching.setAttribute('aria-label', status.textContent);
    }
  });

  const ownCharset = () => (program.lang === 'zh' ? state.charset : 'utf8');

  async function run(input = []) {
    if (busy) return;
    const wasm = await compile();
    if (!wasm) return;
    runs.runOwn(wasm, ownCharset(), input, compiled.steps);
    // The run is in the terminal, which comes into view.
    $('terminal').scrollIntoView({ block: 'nearest' });
  }

  async function check() {
    if (busy) return;
    // (Checked as compiled for a run, whether or not the steps are shown.)
    const wasm = await compile(false);
    if (!wasm) return;
    working('check');
    report.replaceChildren();
    const o = options();
    checking = runCheck(page, {
      program, wasm, loads, options: { ...o, command: fileName() }, charset: state.charset,
      progress: (done, count) => say('own.checking', { done, count }),
      runCase: (input) => run(input),
      into: report,
    });
    const outcome = await checking.done;
    checking = null;
    working(null);
    say(outcome ? null : 'own.stopped');
    if (outcome) status.textContent = outcome.summary;
  }

  runButton.addEventListener('click', () => run());
  // "Show the steps" (or hiding them) while the terminal shows the person's
  // own run: it is compiled again, with its steps or without, and run.
  page.on('own-again', () => run());
  // The step the step view shows, marked in the editor, which is read-only
  // while the steps are shown.
  page.on('step', (step) => {
    if (!runs.own()) return;
    const line = step?.where?.[0]?.file === fileName() ? step.where[0].line : 0;
    editor?.markLine(line);
  });
  page.on('steps', (on) => {
    editor?.readOnly(on);
    if (!on) editor?.markLine(0);
    if (on) say('own.editing-locked');
    else if (said?.[0] === 'own.editing-locked') say(null);
  });
  checkButton.addEventListener('click', () => check());
  stopButton.addEventListener('click', () => {
    if (busy === 'compile') compiler.stop();
    if (busy === 'check') checking?.stop();
  });

  page.on('language', words);
  page.on('chosen', (chosen) => show(chosen));

  return {
    // Shows the solution of PROGRAM, with SOURCE (from a link) in place of
    // the one kept, and runs OPTIONS' check at once where it asks.
    async open(chosen, { source = null, fields = new Map() } = {}) {
      section.hidden = false;
      show(chosen, source);
      if (fields.get('lang') === 'cpp') {
        state.file = 'cpp';
        language.value = 'cpp';
      }
      if (fields.has('utf8') && chosen.lang === 'zh') {
        state.charset = 'utf8';
        charset.value = 'utf8';
      }
      if (/^[0-9]{1,20}$/.test(fields.get('seed') ?? '')) seed.value = fields.get('seed');
      strict.checked = fields.has('strict');
      timeout = /^[1-9][0-9]{0,3}$/.test(fields.get('timeout') ?? '') ? Number(fields.get('timeout')) : null;
      if (fields.has('check')) await check();
    },
    close() {
      section.hidden = true;
      if (busy === 'check') checking?.stop();
    },
    readOnly: (on) => editor?.readOnly(on),
  };
}
