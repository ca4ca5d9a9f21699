// The page's build of each program held to its node build: random sessions,
// drawn from a seed, typed into the page in Chromium (each line pasted or
// typed when the program asks for it, Enter or Ctrl-D after it), and the
// same bytes given to `node NAME.js` on standard input in a directory that
// holds the files the page's directory held. Every byte the program prints
// (the transcript), its exit status and every file it leaves must be the
// same. The input goes where the readers' limits are: numbers at and past
// the 32-bit range, long digit strings, words and lines about as long as a
// reader takes, Chinese (two GBK bytes a character), empty lines, lines of
// thousands of characters, and Ctrl-D in the middle of a line (what was typed
// goes without a line break, and the program's next read goes on from it)
// or on an empty line (the end of input).
//
//   node sessions_test.mjs SITE_DIR HOST_DIR WEB_DIR SCREENSHOT_DIR NODE_BIN
//
// NODE_BIN holds the node builds (NAME.js). The seed is printed; the
// sessions of another are drawn with PAGE_SESSIONS_SEED=N, and a failure is
// replayed with the seed it names. randsort and tensort draw their numbers
// from the clock, so only the layout of what they print is compared, with
// the numbers drawn checked to be sorted.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs; the typing: drive.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { gbkEncode } from '../../web/shared/gbk.js';
import { assertSameBytes, gbk, programs, runIn, siteDir, siteFiles } from './harness.mjs';
import { Sessions, stdinOf } from './drive.mjs';

const nodeBin = path.resolve(process.argv[6] ?? path.join(siteDir, '..', 'bin'));
const seed = Number(process.env.PAGE_SESSIONS_SEED ?? 7151);
const perProgram = 6;  // sessions for each program that reads standard input
console.log(`# sessions drawn from seed ${seed} (PAGE_SESSIONS_SEED=${seed} draws them again)`);

// ---------------------------------------------------------------------------
// Drawing: a small generator of our own (mulberry32), so that a seed gives
// the same sessions everywhere.

function generator(start) {
  let a = start >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const rnd = generator(seed);
const int = (lo, hi) => lo + Math.floor(rnd() * (hi - lo + 1));
const chance = (p) => rnd() < p;
const pick = (list) => list[int(0, list.length - 1)];
const times = (count, make) => Array.from({ length: count }, make);

const hanzi = [...'你好世界中文字符测试石青峰林晚秋白云生柳如烟赵无痕欧阳远山成绩分数表诗抄本新旧甲乙丙丁，。；、·—…「」《》￥'];
const letters = [...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'];
const chinese = (count) => times(count, () => pick(hanzi)).join('');
const ascii = (count) => times(count, () => pick(letters)).join('');
const digits = (count) => times(count, () => String(int(0, 9))).join('');
const bytes = (text) => gbkEncode(text).length;

// A word of about COUNT bytes: letters, Chinese or both.
function word(count) {
  const kind = int(0, 2);
  if (kind === 0) return ascii(count);
  if (kind === 1) return chinese(Math.ceil(count / 2));
  let text = '';
  while (bytes(text) < count) text += chance(0.5) ? ascii(1) : chinese(1);
  return text;
}

const edges = ['2147483647', '2147483648', '-2147483648', '-2147483649', '+2147483647', '4294967296', '0', '-0',
               '+0', '-1', '1', '99999', '100000', '1000000', '1000001', '-9999', '9999999999'];
const junk = ['abc', '12abc', '+', '-', '--5', '3.5', '1e3', '１２', '五', '-9999x', '0x10', '21474836472147483647'];

// A word where a whole number is asked for.
function number() {
  const r = rnd();
  if (r < 0.3) return String(int(-20, 120));
  if (r < 0.55) return pick(edges);
  if (r < 0.7) return String(int(-2147483648, 2147483647));
  if (r < 0.8) return `${pick(['', '-', '+'])}${'0'.repeat(int(1, 300))}${int(0, 99999)}`;
  if (r < 0.88) return `${pick(['', '-'])}${int(1, 9)}${digits(int(10, 400))}`;
  return pick(junk);
}

// A real coefficient for quadroot: what strtod reads, and what it does not.
function coefficient() {
  const r = rnd();
  if (r < 0.4) return String(int(-9, 9));
  if (r < 0.6) return pick(['0.5', '-2.25', '1e308', '-1e308', '1e-320', '.5', '5.', '0x1p-3', 'inf', '-inf', 'nan',
                            '-nan', '1e', '1,5', '--1', '+0', '-0']);
  if (r < 0.75) return `${int(-99, 99)}.${digits(int(1, 6))}`;
  if (r < 0.9) return `${int(1, 9)}.${'0'.repeat(int(4088, 4100))}`;  // the longest word taken is 4096 bytes
  return number();
}

// Blanks before TEXT, now and then thousands of them.
const spread = (text) => (chance(0.12) ? `${' '.repeat(int(1000, 5000))}${text}` : text);

// The lines of a session of each program that reads standard input.
const lines = {
  nodechain: () => {
    const scores = times(int(0, 14), () => (chance(0.7) ? String(int(0, 100)) : number()));
    const known = () => (scores.length > 0 && chance(0.6) ? pick(scores) : number());
    return [spread(`${scores.join(' ')}${chance(0.8) ? ' -9999' : ''}`), known(), `${known()} ${number()}`];
  },
  intchain: () => times(int(1, 3), () => spread(times(int(0, chance(0.15) ? 900 : 15), number).join(' ')))
    .concat(chance(0.7) ? ['-9999'] : []),
  numkeep: () => [
    spread(times(int(0, chance(0.2) ? 130 : 12), number).join(' ')),
    ...(chance(0.5) ? ['-9999'] : []),
    pick([() => word(int(1, 20)), () => word(int(93, 97)), () => `${word(3)} ${word(3)}`, () => word(int(100, 5000)),
          () => ''])(),
  ],
  copier: () => times(2, () => pick(names)()),
  joiner: () => times(3, () => pick(names)()),
  randsort: () => [spread(pick([() => String(int(-3, 25)), () => pick(['2147483647', '1073741824', '-2147483648',
                                                                       '2147483648', 'ten', '']),
                                () => `${'0'.repeat(int(1, 4000))}${int(0, 30)}`])())],
  binform: () => [spread(number())],
  wordsplit: () => [pick([
    () => times(int(0, 12), () => word(int(1, 8))).map((w) => `${w}${pick([' ', ',', ';', '.', ', ', '..'])}`).join(''),
    () => word(int(998, 1002)),
    () => times(int(200, 800), () => word(int(1, 6))).join(' '),
    () => '',
  ])()],
  subsetchk: () => {
    const s1 = word(pick([int(1, 20), int(98, 102), int(200, 5000)]));
    const chars = [...s1];
    const from = int(0, chars.length - 1);
    const s2 = chance(0.6) ? chars.slice(from, from + int(1, 10)).join('') : word(int(1, pick([5, 101, 3000])));
    return chance(0.3) ? [spread(`${s1} ${s2}`)] : [spread(s1), s2];
  },
  strcut: () => [spread(word(pick([int(1, 20), int(998, 1002), int(2000, 5000)]))), number(), number()],
  divscan: () => [spread(`${number()} ${number()}`)],
  gcdpair: () => [spread(number()), number()],
  quadroot: () => (chance(0.5)
    ? [spread(times(3, coefficient).join(' '))]
    : times(3, coefficient)),
  digitflip: () => [spread(pick([() => String(int(0, 99999)), number])())],
  repsum: () => times(int(1, 4), () => spread(`${pick([() => String(int(-2, 11)), number])()} ${
    pick([() => String(int(-5, 300)), () => pick(['1000001', '2147483647', '2147483648', 'x'])])()}`)),
};

// File names for copier and joiner: the uploaded files, new ones, and names
// too long (more than 9 bytes), empty, or naming a file another way.
const names = [() => 'a.txt', () => 'b.txt', () => '诗.txt', () => 'c.txt', () => '新.txt', () => './a.txt',
               () => 'missing', () => 'abcdefghij', () => '诗词抄本.txt', () => ' b.txt  ', () => '',
               () => `${' '.repeat(int(1000, 5000))}c.txt`];
const uploads = {
  copier: [['a.txt', Buffer.concat([Buffer.from(gbkEncode('第一行 first\r\nsecond\rthird\n')),
                                     Buffer.from([0x00, 0x1a, 0xff, 0x80]), Buffer.from(' end')])],
           ['b.txt', Buffer.from(gbkEncode('床前明月光，\n疑是地上霜。\n'))],
           ['诗.txt', Buffer.from(`${'x'.repeat(70000)}\n`)]],
};
uploads.joiner = uploads.copier;

// The steps of a session: each line, then Enter, or Ctrl-D in the middle
// of the line; now and then an empty line, or Ctrl-D on an empty line.
function steps(texts) {
  const drawn = [];
  for (const text of texts) {
    if (chance(0.06)) drawn.push({ text: '', end: 'enter' });
    const end = text !== '' && chance(0.15) ? 'ctrl-d' : 'enter';
    // A Ctrl-D in the middle of a word: the word goes on in the next line.
    if (end === 'enter' && text.length > 1 && chance(0.08)) {
      const cut = int(1, text.length - 1);
      drawn.push({ text: text.slice(0, cut), end: 'ctrl-d' }, { text: text.slice(cut), end: 'enter' });
    } else {
      drawn.push({ text, end });
    }
    if (chance(0.05)) drawn.push({ text: '', end: 'eof' });
  }
  for (const step of drawn) step.typed = step.text.length <= 24 && chance(0.4);
  return drawn;
}

// Whether the input would make the program compute for long (divscan's and
// gcdpair's search up to the smaller number, a huge sum or sort): the
// session is drawn again. The words are the program's: blank-separated.
function slow(name, input) {
  const words = gbk.decode(input).split(/[ \t\n\v\f\r]+/).filter((w) => w !== '');
  const value = (w) => (/^[+-]?\d+$/.test(w ?? '') ? Number(BigInt(w)) : NaN);
  if (name === 'divscan' || name === 'gcdpair') {
    const [m, n] = words.slice(0, 2).map(value);
    return m > 0 && n > 0 && m <= 2147483647 && n <= 2147483647 && Math.min(m, n) > 20_000_000;
  }
  if (name === 'repsum') return words.some((w) => value(w) > 3000 && value(w) <= 1000000);
  if (name === 'randsort') return value(words[0]) > 1000 && value(words[0]) < 1073741824;
  return false;
}

function describe(drawn) {
  const shown = (text) => (text.length > 40 ? `${JSON.stringify(text.slice(0, 16))}…(${text.length} characters)`
    : JSON.stringify(text));
  return drawn.map((step) => `${shown(step.text)}${step.end === 'enter' ? '⏎' : '^D'}`).join(' ') || 'no input';
}

const sessions = [];
for (const { name } of programs) {
  const reads = name in lines;
  for (let k = 1; k <= (reads ? perProgram : 1); ++k) {
    let drawn;
    do drawn = reads ? steps(lines[name]()) : []; while (slow(name, stdinOf(drawn)));
    sessions.push({ name, k, steps: drawn });
  }
}

// ---------------------------------------------------------------------------

// The node build of NAME, run as runIn runs a program.
const runNode = (name, input, files) =>
  runIn([process.execPath, path.join(nodeBin, `${name}.js`)], input, files, 'utf8');

// What randsort and tensort print, with every drawn number (a field of
// five) made "#": the same for any numbers drawn.
const layout = (text) => text.replace(/\d+ +/g, (field) => (field.length === 5 ? '#    ' : field));

// The numbers of the lines of TEXT that hold only fields of numbers.
const drawnNumbers = (text) => (text.match(/^(?:\d+ +)+$/gm) ?? []).join(' ').split(/ +/)
  .filter((n) => n !== '').map(Number);

function assertSortedDraw(name, text) {
  if (name === 'tensort') {
    const numbers = drawnNumbers(text);
    assert.equal(numbers.length, 10, `ten numbers in:\n${text}`);
    assert.deepEqual(numbers, [...numbers].sort((a, b) => a - b), 'sorted smallest first');
    return;
  }
  const [drawn, sorted = []] = text.split(/^The sorted numbers numbers are:$/m).map(drawnNumbers);
  assert.deepEqual(sorted, [...drawn].sort((a, b) => b - a), 'the numbers drawn, sorted largest first');
}

test(`random sessions (seed ${seed}): the page's build of every program prints and writes what its node build does`,
  async (t) => {
    assert.ok(fs.existsSync(path.join(nodeBin, 'divscan.js')), `the node builds in ${nodeBin}`);
    const runs = new Sessions();
    for (const { name, k, steps: drawn } of sessions) {
      await t.test(`${name}, session ${k}: ${describe(drawn)}`, async () => {
        const upload = runs.ran(name) ? [] : uploads[name] ?? [];
        const { shown, before } = await runs.run(name, drawn, { upload, starting: siteFiles(name), type: (step) => step.typed });
        const node = runNode(name, stdinOf(drawn), before);
        const replay = `seed ${seed}, ${name} session ${k}`;
        assert.equal(shown.state, 'ended', replay);
        assert.equal(shown.exitStatus, String(node.status), `the exit status (${replay})`);
        if (name === 'randsort' || name === 'tensort') {
          const [mine, theirs] = [shown.transcript, node.output].map((b) => gbk.decode(b));
          assert.equal(layout(mine), layout(theirs), `the layout of the transcript (${replay})`);
          assertSortedDraw(name, mine);
        } else {
          assertSameBytes(shown.transcript, node.output, `the transcript (${replay})`);
        }
        assert.deepEqual([...shown.files.keys()].sort(), [...node.files.keys()].sort(), `the files (${replay})`);
        for (const [file, content] of node.files) assertSameBytes(shown.files.get(file), content, `${file} (${replay})`);
      });
    }
    await runs.close();
  });
