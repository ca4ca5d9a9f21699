// herobook's roster as a table, under its run: the working directory's
// input.dat, one hero a row, every cell a control of its own. The file is
// read and written by the roster tool (roster-tool.js), so the bytes
// written are the tool's.
//
// An edit that passes its check is saved to input.dat at once; one that
// does not is refused at its cell, with the tool's message (or the page's,
// for what the text roster cannot carry), and nothing is written. After a
// run, output.dat, which herobook writes, is shown beneath, read-only.

import { $, el } from './dom.js';
import { addWords } from './words.js';
import { cannotCarry, fields, sameBytes } from './roster-tool.js';

addWords({
  en: {
    'roster.heading': 'Heroes in input.dat',
    'roster.intro': 'herobook reads its heroes from input.dat. Change them here: each change that passes its check is saved to input.dat at once. Run herobook again to see it read them.',
    'roster.caption': 'input.dat, one hero a row',
    'roster.name': 'Name',
    'roster.sex': 'Sex',
    'roster.qinggong': 'Qinggong (轻功)',
    'roster.wugong': 'Wugong (武功)',
    'roster.actions': 'Actions',
    'roster.nameLabel': 'name, row {row}',
    'roster.sexLabel': 'sex, row {row}',
    'roster.qinggongLabel': 'qinggong, row {row}',
    'roster.wugongLabel': 'wugong, row {row}',
    'roster.remove': 'Remove',
    'roster.removeLabel': 'Remove row {row}',
    'roster.add': 'Add a hero',
    'roster.newName': 'New hero',
    'roster.loading': 'Reading input.dat…',
    'roster.empty': 'input.dat holds no heroes yet: add one.',
    'roster.none': 'There is no input.dat in the working directory: add a hero to write one.',
    'roster.unreadable': '{file} cannot be read as a roster: {why}',
    'roster.tooMany': '{file} holds more than {most} heroes: too many to show as a table here. herobook reads it as it is.',
    'roster.lineBreak': 'a name holds a line break.',
    'roster.toolFailed': 'The roster tool could not be loaded: {why}',
    'roster.saved': 'Saved input.dat: {count} heroes.',
    'roster.saved1': 'Saved input.dat: 1 hero.',
    'roster.blocked': 'input.dat was not saved: row {row} needs a change first.',
    'roster.nameEmpty': 'A hero needs a name.',
    'roster.nameHash': 'A name cannot start with #: the roster would take the line for a comment.',
    'roster.nameBlank': 'A name cannot start or end with a space.',
    'roster.nameControl': 'A name cannot hold tabs, line breaks or other control characters.',
    'roster.number': 'Write a whole number, without spaces.',
    'roster.outputHeading': 'output.dat, as herobook saved it',
    'roster.outputCaption': 'output.dat, one hero a row (read-only)',
  },
  zh: {
    'roster.heading': 'input.dat 中的英雄',
    'roster.intro': 'herobook 从 input.dat 读取英雄。可在此修改：每项修改通过检查后立即存入 input.dat。再次运行 herobook，即可看到它读取的结果。',
    'roster.caption': 'input.dat，每行一位英雄',
    'roster.name': '姓名',
    'roster.sex': '性别',
    'roster.qinggong': '轻功',
    'roster.wugong': '武功',
    'roster.actions': '操作',
    'roster.nameLabel': '姓名，第 {row} 行',
    'roster.sexLabel': '性别，第 {row} 行',
    'roster.qinggongLabel': '轻功，第 {row} 行',
    'roster.wugongLabel': '武功，第 {row} 行',
    'roster.remove': '删除',
    'roster.removeLabel': '删除第 {row} 行',
    'roster.add': '添加英雄',
    'roster.newName': '新英雄',
    'roster.loading': '正在读取 input.dat…',
    'roster.empty': 'input.dat 中还没有英雄：请添加一位。',
    'roster.none': '工作目录中没有 input.dat：添加一位英雄即可写入。',
    'roster.unreadable': '{file} 无法作为名册读取：{why}',
    'roster.tooMany': '{file} 里的英雄超过 {most} 个，太多了，这里不以表格显示。herobook 照样读取它。',
    'roster.lineBreak': '有姓名含换行符。',
    'roster.toolFailed': '无法载入名册工具：{why}',
    'roster.saved': '已保存 input.dat：{count} 位英雄。',
    'roster.saved1': '已保存 input.dat：1 位英雄。',
    'roster.blocked': '未保存 input.dat：请先修改第 {row} 行。',
    'roster.nameEmpty': '英雄须有姓名。',
    'roster.nameHash': '姓名不能以 # 开头：名册会把这一行当作注释。',
    'roster.nameBlank': '姓名的开头和结尾不能是空格。',
    'roster.nameControl': '姓名不能含制表符、换行符等控制字符。',
    'roster.number': '请写一个整数，不带空格。',
    'roster.outputHeading': 'herobook 保存的 output.dat',
    'roster.outputCaption': 'output.dat，每行一位英雄（只读）',
  },
});

const input = 'input.dat';
const output = 'output.dat';

// The table of PAGE, read and written by TOOL (roster-tool.js).
export function initRoster(page, tool) {
  const { t } = page;
  const section = $('roster');
  let rows = [];          // the heroes as input.dat holds them; row.problems: field to { draft, key | text }
  let inputBytes;         // the input.dat the table shows (undefined: none read yet)
  let outputBytes;        // the output.dat shown
  let state = 'loading';  // 'loading', 'table', 'none' or 'problem'
  let problem = '';       // the line shown instead of the table
  let outputRows = null;
  let outputProblem = '';
  let ranOnce = false;    // herobook has ended once: a missing input.dat is missing
  let work = Promise.resolve();

  // One piece of work with the tool at a time, in the order asked.
  function queue(job) {
    work = work.then(job).catch((error) => {
      state = 'problem';
      problem = t('roster.toolFailed', { why: error.message ?? String(error) });
      render();
    });
    return work;
  }

  const cellId = (i, field) => `roster-${field}-${i + 1}`;

  function control(i, field) {
    return $(cellId(i, field));
  }

  function problemText(found) {
    return found.key ? t(found.key) : found.text;
  }

  function showProblem(i, field) {
    const found = rows[i].problems[field];
    const box = control(i, field);
    const note = $(`${cellId(i, field)}-problem`);
    if (!box || !note) return;
    if (found) {
      box.setAttribute('aria-invalid', 'true');
      box.setAttribute('aria-describedby', note.id);
      note.textContent = problemText(found);
      note.hidden = false;
    } else {
      box.removeAttribute('aria-invalid');
      box.removeAttribute('aria-describedby');
      note.textContent = '';
      note.hidden = true;
    }
  }

  function announce(text) {
    section.querySelector('.roster-saved').textContent = text;
  }

  function rowCells(row, i) {
    const tr = el('tr');
    for (const field of fields) {
      const id = cellId(i, field);
      const value = row.problems[field]?.draft ?? row[field];
      let box;
      if (field === 'sex') {
        // 男 is 0; 女 is any other number, and keeps the one stored.
        const female = value !== '0' ? value : '1';
        box = el('select', { id },
          el('option', { value: '0', lang: 'zh-CN', textContent: '男' }),
          el('option', { value: female, lang: 'zh-CN', textContent: '女' }));
        box.value = value === '0' ? '0' : female;
      } else {
        box = el('input', { id, type: 'text', value, autocomplete: 'off', spellcheck: false });
        box.className = field === 'name' ? 'roster-name' : 'roster-number';
      }
      box.setAttribute('aria-label', t(`roster.${field}Label`, { row: i + 1 }));
      box.addEventListener('change', () => queue(() => edit(row, field, box.value)));
      const note = el('p', { id: `${id}-problem`, className: 'roster-problem', hidden: true });
      tr.append(el('td', {}, box, note));
    }
    const remove = el('button', { type: 'button', textContent: t('roster.remove') });
    remove.setAttribute('aria-label', t('roster.removeLabel', { row: i + 1 }));
    remove.addEventListener('click', () => queue(() => removeRow(row)));
    tr.append(el('td', {}, remove));
    return tr;
  }

  function render() {
    if (!section) return;
    const herobook = page.current()?.name === 'herobook';
    section.hidden = !herobook;
    if (!herobook) return;
    section.querySelector('h2').textContent = t('roster.heading');
    section.querySelector('.roster-intro').textContent = t('roster.intro');
    const line = section.querySelector('.roster-line');
    const table = section.querySelector('.roster-table');
    const add = section.querySelector('.roster-add');
    const texts = { loading: t('roster.loading'), none: t('roster.none'), problem };
    if (state === 'table' && rows.length === 0) texts.table = t('roster.empty');
    line.textContent = texts[state] ?? '';
    line.hidden = line.textContent === '';
    table.hidden = state !== 'table' || rows.length === 0;
    add.hidden = state !== 'table' && state !== 'none';
    add.textContent = t('roster.add');
    table.caption.textContent = t('roster.caption');
    table.tHead.replaceChildren(el('tr', {},
      ...fields.map((field) => el('th', { scope: 'col', textContent: t(`roster.${field}`) })),
      el('th', { scope: 'col' }, el('span', { className: 'visually-hidden', textContent: t('roster.actions') }))));
    table.tBodies[0].replaceChildren(...rows.map(rowCells));
    rows.forEach((row, i) => fields.forEach((field) => showProblem(i, field)));

    const out = section.querySelector('.roster-output');
    out.hidden = outputRows === null && outputProblem === '';
    out.querySelector('h3').textContent = t('roster.outputHeading');
    const outLine = out.querySelector('.roster-line');
    outLine.textContent = outputProblem;
    outLine.hidden = outputProblem === '';
    const outTable = out.querySelector('table');
    outTable.hidden = outputRows === null;
    outTable.caption.textContent = t('roster.outputCaption');
    outTable.tHead.replaceChildren(el('tr', {},
      ...fields.map((field) => el('th', { scope: 'col', textContent: t(`roster.${field}`) }))));
    outTable.tBodies[0].replaceChildren(...(outputRows ?? []).map((row) => el('tr', {},
      el('td', { textContent: row.name }),
      el('td', { lang: 'zh-CN', textContent: row.sex === '0' ? '男' : '女' }),
      el('td', { className: 'number', textContent: row.qinggong }),
      el('td', { className: 'number', textContent: row.wugong }))));
  }

  // Packs CANDIDATE (the rows as they would be) into input.dat. On success the
  // rows are the candidate and the file is saved; otherwise the cell at fault
  // shows why, and nothing is written. EDITED ({ row, field }) is the cell
  // edited, if one was: a refusal in another row is also told as a whole.
  async function save(candidate, edited) {
    const fault = (i, field, found) => {
      candidate[i].problems[field] = found;
      const shown = rows.findIndex((row) => row.problems === candidate[i].problems);
      if (shown >= 0) showProblem(shown, field);
      if (candidate[i] !== edited?.row) announce(t('roster.blocked', { row: i + 1 }));
      return false;
    };
    for (const [i, row] of candidate.entries()) {
      for (const field of fields) {
        const key = cannotCarry(field, row[field]);
        if (key) return fault(i, field, { draft: row[field], key });
      }
    }
    const packed = await tool.pack(input, candidate, edited);
    if (!packed.made) {
      if (packed.index < 0) return false;
      const row = candidate[packed.index];
      return fault(packed.index, packed.field, { draft: row[packed.field], text: packed.text });
    }
    const { made } = packed;
    rows = candidate;
    inputBytes = made;
    state = 'table';
    page.setFile(input, made);
    announce(rows.length === 1 ? t('roster.saved1') : t('roster.saved', { count: rows.length }));
    return true;
  }

  async function edit(row, field, value) {
    const i = rows.indexOf(row);
    if (i < 0) return;
    const changed = { ...row, [field]: value };  // the same problems: the same row
    if (await save([...rows.slice(0, i), changed, ...rows.slice(i + 1)], { row: changed, field })) {
      row[field] = value;
      delete row.problems[field];
      rows[i] = row;
      showProblem(i, field);
    }
  }

  async function addRow() {
    const row = { name: t('roster.newName'), sex: '0', qinggong: '0', wugong: '0', problems: {} };
    if (!(await save([...rows, row], null))) return;
    render();
    const name = control(rows.length - 1, 'name');
    name.focus();
    name.select();
  }

  async function removeRow(row) {
    const i = rows.indexOf(row);
    if (i < 0) return;
    if (!(await save(rows.filter((r) => r !== row), null))) return;
    render();
    const next = section.querySelectorAll('.roster-table tbody button')[Math.min(i, rows.length - 1)];
    (next ?? section.querySelector('.roster-add')).focus();
  }

  // The working directory changed (a run ended, a file was uploaded, saved or
  // removed): the tables show its input.dat and output.dat anew, when those
  // are not the bytes already shown.
  async function filesChanged() {
    if (page.current()?.name !== 'herobook') return;
    const files = page.files('herobook');
    const inputNow = files.get(input);
    if (!sameBytes(inputNow, inputBytes)) {
      inputBytes = inputNow;
      if (!inputNow) {
        rows = [];
        state = ranOnce ? 'none' : 'loading';
      } else {
        const read = await tool.unpack(input, inputNow);
        rows = read.rows ?? [];
        state = read.rows ? 'table' : 'problem';
        problem = read.problem ?? '';
        // A name that the text roster cannot carry is shown as refused from
        // the start: it has to change before input.dat can be saved again.
        for (const row of rows) {
          const key = cannotCarry('name', row.name);
          if (key) row.problems.name = { draft: row.name, key };
        }
      }
      render();
    }
    const outputNow = files.get(output);
    if (!sameBytes(outputNow, outputBytes)) {
      outputBytes = outputNow;
      const read = outputNow ? await tool.unpack(output, outputNow) : { rows: null };
      outputRows = read.rows ?? null;
      outputProblem = read.problem ?? '';
      render();
    }
  }

  section.setAttribute('aria-labelledby', 'roster-heading');
  section.append(
    el('h2', { id: 'roster-heading' }),
    el('p', { className: 'roster-intro' }),
    el('p', { className: 'roster-line', hidden: true }),
    el('div', { className: 'roster-scroll' },
      el('table', { className: 'roster-table', hidden: true }, el('caption'), el('thead'), el('tbody'))),
    el('button', { type: 'button', className: 'roster-add', hidden: true }),
    el('p', { className: 'roster-saved' }),
    el('div', { className: 'roster-output', hidden: true },
      el('h3'),
      el('p', { className: 'roster-line', hidden: true }),
      el('table', { className: 'roster-view' }, el('caption'), el('thead'), el('tbody'))));
  section.querySelector('.roster-saved').setAttribute('role', 'status');
  section.querySelector('.roster-add').addEventListener('click', () => queue(addRow));
  page.on('chosen', () => render());
  page.on('ended', ({ program }) => {
    if (program?.name === 'herobook') ranOnce = true;
  });
  page.on('files', () => queue(filesChanged));
  page.on('language', () => render());
  render();
}
