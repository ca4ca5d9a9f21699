// herobook's roster as a table on the page: input.dat read and written by
// the roster tool's page build, compared with the native tool's bytes and
// messages; refused cells; rows added and removed; an uploaded roster;
// output.dat after a run; the cells' labels; axe and screenshots at the
// desktop and phone sizes.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  address, assertNoSideways, assertSameBytes, axeViolations, describe, desktop, filesToUpload, hostDir, launch, newPage,
  phone, prefersChinese, run, scratchDir, serious, shotDir, siteFiles, wait, waitFor,
} from './harness.mjs';

// ---------------------------------------------------------------------------
// The native roster tool.

const tool = [path.join(hostDir, 'tools', 'heroroster', 'heroroster'), path.join(hostDir, 'bin', 'heroroster')]
  .find((file) => fs.existsSync(file));

function native(args, files) {
  const dir = scratchDir();
  for (const [name, bytes] of files) fs.writeFileSync(path.join(dir, name), bytes);
  const result = spawnSync(tool, args, { cwd: dir, timeout: wait });
  if (result.error) throw result.error;
  const file = args.at(-1);
  return {
    status: result.status,
    stderr: result.stderr.toString('utf8'),
    bytes: fs.existsSync(path.join(dir, file)) ? fs.readFileSync(path.join(dir, file)) : null,
  };
}

// ROWS (arrays NAME SEX QINGGONG WUGONG) as the native tool packs them.
function nativePack(rows) {
  const text = rows.map((row) => `${row.join(' ')}\n`).join('');
  return native(['pack', 'roster.txt', 'input.dat'], [['roster.txt', Buffer.from(text)]]);
}

function nativeRows(bytes) {
  const { status, bytes: text } = native(['unpack', 'input.dat', 'roster.txt'], [['input.dat', bytes]]);
  assert.equal(status, 0);
  return text.toString('utf8').split('\n').slice(1, -1).map((line) => line.match(/^(.*) (\S+) (\S+) (\S+)$/).slice(1));
}

const sample = new Map(siteFiles('herobook')).get('input.dat');
const sampleRows = nativeRows(sample);

// ---------------------------------------------------------------------------
// The page.

// A page with herobook run once, its roster shown.
async function herobookPage(viewport = desktop) {
  const page = await newPage(viewport);
  await run(page, 'herobook');
  await waitFor(page, 'the roster table', () =>
    document.querySelectorAll('.roster-table tbody tr').length > 0 && !document.querySelector('.roster-table').hidden);
  return page;
}

const cell = (row, field) => `#roster-${field}-${row}`;

// The table as the person sees it: each row's four values.
function tableRows(page) {
  return page.$$eval('.roster-table tbody tr', (trs) => trs.map((tr) =>
    [...tr.querySelectorAll('input, select')].map((box) => box.value)));
}

// The input.dat that the files table offers for download, and its link.
function inputDat(page) {
  return page.evaluate(async () => {
    const link = [...document.querySelectorAll('#files tbody a')].find((a) => a.download === 'input.dat');
    if (!link) return { href: null, bytes: null };
    return { href: link.href, bytes: [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())] };
  }).then(({ href, bytes }) => ({ href, bytes: bytes && Buffer.from(bytes) }));
}

// Waits until input.dat has been written again (its link is new).
function written(page, before) {
  return waitFor(page, 'input.dat to be written', (href) =>
    [...document.querySelectorAll('#files tbody a')].find((a) => a.download === 'input.dat')?.href !== href,
  before.href);
}

// Types VALUE over the cell's text and leaves the cell, as a person does.
async function setCell(page, row, field, value) {
  const selector = cell(row, field);
  if (field === 'sex') {
    await page.select(selector, value);
    return;
  }
  await page.focus(selector);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (value !== '') await page.keyboard.type(value);
  await page.keyboard.press('Tab');
}

// The cell's state: whether it is marked invalid, and the text it is
// described by.
function cellState(page, row, field) {
  return page.$eval(cell(row, field), (box) => ({
    invalid: box.getAttribute('aria-invalid') === 'true',
    problem: box.getAttribute('aria-describedby')
      ? document.getElementById(box.getAttribute('aria-describedby'))?.textContent : null,
  }));
}

function flatten(node, out = []) {
  if (!node) return out;
  out.push({ role: node.role, name: node.name });
  for (const child of node.children ?? []) flatten(child, out);
  return out;
}

// ---------------------------------------------------------------------------

test('an edited name is saved as the native tool packs it, herobook prints it, and output.dat is shown', async () => {
  const page = await herobookPage();
  assert.deepEqual(await tableRows(page), sampleRows, 'the table shows the sample roster');
  // 柳如烟 is stored as 2: shown as 女, and 2 stays.
  const liu = sampleRows.findIndex((row) => row[0] === '柳如烟') + 1;
  assert.equal(sampleRows[liu - 1][1], '2');
  assert.equal(await page.$eval(cell(liu, 'sex'), (s) => s.selectedOptions[0].textContent), '女');

  const before = await inputDat(page);
  await setCell(page, 1, 'name', '石青山');
  await written(page, before);
  const expected = sampleRows.map((row, i) => (i === 0 ? ['石青山', ...row.slice(1)] : row));
  const packed = nativePack(expected);
  assert.equal(packed.status, 0);
  assertSameBytes((await inputDat(page)).bytes, packed.bytes, 'input.dat after the edit');

  const shown = await run(page, 'herobook', { again: true });
  assert.match(shown.screen, /石青山/);
  assertSameBytes(shown.files.get('input.dat'), packed.bytes, 'input.dat offered after the run');

  // output.dat, read-only, as the native tool reads it.
  const saved = nativeRows(shown.files.get('output.dat'));
  await waitFor(page, 'the output.dat table', (n) =>
    !document.querySelector('.roster-output').hidden &&
    document.querySelectorAll('.roster-view tbody tr').length === n, saved.length);
  const viewed = await page.$$eval('.roster-view tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  assert.deepEqual(viewed, saved.map(([name, sex, q, w]) => [name, sex === '0' ? '男' : '女', q, w]));
  assert.equal(await page.$$eval('.roster-output input, .roster-output select, .roster-output button', (e) => e.length), 0);
  await page.close();
});

test('refused cells show the tool\'s message (or why the roster cannot carry them) and write nothing', async () => {
  const page = await herobookPage();
  const cases = [
    { row: 1, field: 'name', value: '一二三四五六七八九十' },  // 20 bytes in GBK
    { row: 2, field: 'name', value: '林😀' },                  // no GBK for it
    { row: 3, field: 'qinggong', value: 'abc' },
    { row: 4, field: 'wugong', value: '2147483648' },
    { row: 5, field: 'wugong', value: '-2147483649' },
    // What the text roster cannot carry: the page's own words.
    { row: 1, field: 'name', value: '#石青峰', own: /start with #/ },
    { row: 2, field: 'name', value: '', own: /needs a name/ },
    { row: 3, field: 'name', value: ' 白云生', own: /start or end with a space/ },
    { row: 4, field: 'qinggong', value: '7 2', own: /without spaces/ },
  ];
  const fieldIndex = { name: 0, sex: 1, qinggong: 2, wugong: 3 };
  for (const c of cases) {
    const what = `${c.field} "${c.value}" in row ${c.row}`;
    const start = await inputDat(page);
    await setCell(page, c.row, c.field, c.value);
    await waitFor(page, `${what} to be refused`, (selector) =>
      document.querySelector(selector).getAttribute('aria-invalid') === 'true', cell(c.row, c.field));
    const state = await cellState(page, c.row, c.field);
    if (c.own) {
      assert.match(state.problem, c.own, what);
    } else {
      const rows = sampleRows.map((row, i) => (i === c.row - 1 ? row.with(fieldIndex[c.field], c.value) : row));
      const packed = nativePack(rows);
      assert.equal(packed.status, 1, what);
      assert.equal(state.problem, packed.stderr.trim().replace(/^heroroster: roster\.txt:\d+: /, ''), what);
    }
    const now = await inputDat(page);
    assert.equal(now.href, start.href, `${what}: input.dat is not written`);
    assert.ok(now.bytes.equals(start.bytes), `${what}: input.dat keeps its bytes`);

    // Put back, the cell is accepted again.
    await setCell(page, c.row, c.field, sampleRows[c.row - 1][fieldIndex[c.field]]);
    await waitFor(page, `${what} to be put back`, (selector) =>
      !document.querySelector(selector).hasAttribute('aria-invalid'), cell(c.row, c.field));
    assert.equal((await cellState(page, c.row, c.field)).problem, null);
  }
  assertSameBytes((await inputDat(page)).bytes, sample, 'input.dat, every refused cell put back');
  await page.close();
});

test('rows are added and removed, and the labels follow the rows', async () => {
  const page = await herobookPage();
  let before = await inputDat(page);
  await page.click('.roster-add');
  await written(page, before);
  assert.equal((await tableRows(page)).length, sampleRows.length + 1);
  // The new hero's name has the focus, selected, ready to be typed over.
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
               `name, row ${sampleRows.length + 1}`);
  before = await inputDat(page);
  await page.keyboard.type('新人');
  await page.keyboard.press('Tab');
  await written(page, before);
  before = await inputDat(page);
  await setCell(page, sampleRows.length + 1, 'sex', '1');
  await written(page, before);
  before = await inputDat(page);
  await setCell(page, sampleRows.length + 1, 'qinggong', '77');
  await written(page, before);

  before = await inputDat(page);
  await page.click('[aria-label="Remove row 2"]');
  await written(page, before);
  const expected = [...sampleRows.filter((row, i) => i !== 1), ['新人', '1', '77', '0']];
  assert.deepEqual(await tableRows(page), expected);
  assertSameBytes((await inputDat(page)).bytes, nativePack(expected).bytes, 'input.dat after adding and removing');
  assert.equal(await page.$eval(cell(2, 'name'), (box) => [box.value, box.getAttribute('aria-label')].join('|')),
               `${sampleRows[2][0]}|name, row 2`);
  // The focus stays in the table, on the row that took the removed one's place.
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Remove row 2');

  // Every row removed: the file is empty, and a hero can be added again.
  for (let n = expected.length; n > 0; --n) {
    before = await inputDat(page);
    await page.click('[aria-label="Remove row 1"]');
    await written(page, before);
  }
  assert.equal((await inputDat(page)).bytes.length, 0);
  assert.equal(await page.$eval('.roster-table', (table) => table.hidden), true);
  assert.equal(await page.$eval('.roster-add', (button) => button.hidden), false);
  await page.close();
});

test('an uploaded input.dat appears in the table, or one line says why it cannot', async () => {
  const page = await herobookPage();
  const upload = async (bytes) => {
    const [file] = filesToUpload(new Map([['input.dat', bytes]]));
    await (await page.$('#upload')).uploadFile(file);
  };
  const roster = [['甲', '0', '1', '2'], ['乙 丙', '5', '-3', '2147483647']];
  await upload(nativePack(roster).bytes);
  await waitFor(page, 'the uploaded roster in the table', () =>
    document.querySelectorAll('.roster-table tbody tr').length === 2);
  assert.deepEqual(await tableRows(page), roster);
  assert.equal(await page.$eval(cell(2, 'sex'), (s) => s.selectedOptions[0].textContent), '女');

  const bad = [
    { bytes: Buffer.concat([sample, Buffer.from([1])]), why: 'the last 1 bytes are not a whole record; skipped' },
    { bytes: Buffer.concat([Buffer.from([0xff, 0xff]), Buffer.alloc(30)]), why: 'record 1: the name is not GBK text' },
  ];
  for (const { bytes, why } of bad) {
    // The line the upload before left is not taken for this one's.
    const before = await page.$eval('.roster-line', (line) => (line.hidden ? '' : line.textContent));
    await upload(bytes);
    const line = await waitFor(page, `the line about ${why}`, (previous) => {
      const line = document.querySelector('.roster-line');
      return !line.hidden && document.querySelector('.roster-table').hidden &&
        line.textContent !== previous && line.textContent;
    }, before);
    assert.equal(line, `input.dat cannot be read as a roster: ${why}`);
  }
  await page.close();
});

test('the cells are labelled for a screen reader, in English and in Chinese', async () => {
  const page = await herobookPage();
  const nodes = flatten(await page.accessibility.snapshot());
  for (const [role, name] of [['textbox', 'name, row 1'], ['combobox', 'sex, row 1'], ['textbox', 'qinggong, row 1'],
                              ['textbox', 'wugong, row 1'], ['button', 'Remove row 1'], ['textbox', 'name, row 12']]) {
    assert.ok(nodes.some((n) => n.role === role && n.name === name), `a ${role} "${name}"`);
  }
  assert.equal(await page.$eval('.roster-table caption', (c) => c.textContent), 'input.dat, one hero a row');
  await page.close();

  // A browser of its own that prefers Chinese: the language is remembered
  // in the browser, and the other tests' pages speak English.
  const other = await launch(prefersChinese);
  try {
    const zh = await newPage(desktop, other);
    await zh.goto(`${address}#herobook`, { timeout: wait });
    await waitFor(zh, 'the Chinese roster table', () =>
      document.documentElement.lang === 'zh-CN' && document.querySelector('#roster-name-1'));
    const labels = await zh.$$eval('.roster-table tbody tr:first-child [aria-label]', (boxes) => boxes.map((b) => b.getAttribute('aria-label')));
    assert.deepEqual(labels, ['姓名，第 1 行', '性别，第 1 行', '轻功，第 1 行', '武功，第 1 行', '删除第 1 行']);
    assert.equal(await zh.$eval('.roster-table caption', (c) => c.textContent), 'input.dat，每行一位英雄');
  } finally {
    await other.close();
  }
});

test('axe finds nothing serious with the tables shown, and the phone does not scroll sideways', async () => {
  fs.mkdirSync(shotDir, { recursive: true });
  const found = [];
  for (const [size, viewport] of [['desktop', desktop], ['phone', phone]]) {
    const page = await herobookPage(viewport);
    await run(page, 'herobook', { again: true });
    await waitFor(page, 'the output.dat table', () => !document.querySelector('.roster-output').hidden);
    // A refused cell, so that its message is checked too.
    await setCell(page, 2, 'qinggong', 'abc');
    await waitFor(page, 'the refused cell', () => document.querySelector('#roster-qinggong-2').getAttribute('aria-invalid'));
    const faults = serious(await axeViolations(page));
    if (faults.length > 0) found.push(`at the ${size} size:\n${describe(faults)}`);
    await assertNoSideways(page, `at the ${size} size`);
    // The table itself fits, its Remove buttons whole, in either language;
    // and the files table's sizes and buttons ("31 字节", 删除) are one line
    // each, beside a name long enough to squeeze them.
    const long = path.join(scratchDir(), `${'a-learners-file-with-a-long-name-'.repeat(2)}成绩.txt`);
    fs.writeFileSync(long, 'x'.repeat(31));
    await (await page.$('#upload')).uploadFile(long);
    await waitFor(page, 'the long name listed', () => document.querySelectorAll('#files tbody tr').length >= 3);
    for (const lang of ['zh', 'en']) {
      await page.click(`.languages [data-language="${lang}"]`);
      const [scroll, box] = await page.$eval('.roster-scroll', (s) => [s.scrollWidth, s.clientWidth]);
      assert.ok(scroll <= box, `the roster's table is ${scroll} px wide in its ${box} px at the ${size} size (${lang})`);
      const lines = await page.$$eval('#files tbody td:not(:first-child)', (cells) => cells.map((cell) => {
        const range = document.createRange();
        range.selectNodeContents(cell.querySelector('button') ?? cell);
        return [cell.textContent, new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size];
      }));
      assert.ok(lines.length > 0 && lines.every(([, n]) => n === 1), `${size} (${lang}): ${JSON.stringify(lines)}`);
    }
    await page.$eval('#roster', (section) => section.scrollIntoView());
    await page.screenshot({ path: path.join(shotDir, `roster-${size}.png`) });
    await page.close();
  }
  if (found.length > 0) assert.fail(`axe-core found accessibility violations:\n\n${found.join('\n\n')}`);
});
