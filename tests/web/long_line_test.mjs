// Long lines pasted into the page: a line of some 5,000 characters (or
// 10,000 GBK bytes of Chinese) is more than a program's read of standard
// input takes at once (its C library reads 1 KiB at a time), so the page
// answers that read with the line's start and the reads after it with the
// rest. Every program that reads standard input is given such lines, where
// its reader has a limit (a line, a word or a name of at most so many
// bytes, a number within 32 bits, at most 100 numbers), on both sides of
// the limit; what the page shows must be what the Linux program prints and
// writes for the same bytes: the refusal where it refuses, the result where
// it takes the line.
//
// How it is run, and what it shares with the page's other browser tests:
// harness.mjs; the pasting: drive.mjs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gbkEncode } from '../../web/shared/gbk.js';
import { assertEnded, assertSameBytes, runNative, siteFiles } from './harness.mjs';
import { Sessions, stdinOf } from './drive.mjs';

const zeros = (count) => '0'.repeat(count);
const blanks = (count) => ' '.repeat(count);
// TEXT repeated, and cut, to COUNT characters.
const fill = (text, count) => text.repeat(Math.ceil(count / text.length)).slice(0, count);
// The numbers FROM to TO, each padded with zeros to WIDTH digits, one blank between.
const padded = (from, to, width) =>
  Array.from({ length: to - from + 1 }, (_, k) => String(from + k).padStart(width, '0')).join(' ');

const sentence = 'I am a student, and you are a teacher. ';
const s1 = fill('石青峰林晚秋白云生', 50);  // 100 GBK bytes: the longest word subsetchk takes

// Each case: the program, the lines pasted into it (each then Enter), the
// files uploaded before the first line, and what it shows.
const cases = [
  { name: 'wordsplit', lines: [fill(sentence, 5000)], what: 'a sentence of 5,000 characters is refused' },
  { name: 'wordsplit', lines: [fill('中文,', 2500)], what: '2,500 Chinese characters (5,000 bytes) are refused' },
  { name: 'wordsplit', lines: ['中文,'.repeat(200)], what: '1,000 bytes of Chinese and commas are taken' },
  { name: 'wordsplit', lines: [`${'中文,'.repeat(200)}字`], what: 'a Chinese character past byte 1,000 is refused' },
  { name: 'subsetchk', lines: [fill('abcdefg', 5000)], what: 's1 of 5,000 characters is refused' },
  { name: 'subsetchk', lines: [`${blanks(4800)}${s1} 秋白云生石`], what: 's1 of 100 bytes after 4,800 blanks is taken, and holds s2' },
  { name: 'subsetchk', lines: [s1, fill('云', 2500)], what: 's2 of 5,000 bytes is refused' },
  { name: 'strcut', lines: [fill('abcdefgh', 5000)], what: 'a word of 5,000 characters is refused' },
  { name: 'strcut', lines: [`${blanks(3000)}${fill('床前明月光', 500)} 3 2`], what: 'a word of 1,000 bytes after 3,000 blanks is taken' },
  { name: 'strcut', lines: ['abcdefgh', `+${zeros(5000)}3`, '9'.repeat(5000)], what: 'k with 5,000 zeros is taken, n of 5,000 nines is refused' },
  { name: 'divscan', lines: [`${zeros(4990)}12 ${zeros(100)}18`], what: 'numbers after 4,990 zeros are taken' },
  { name: 'divscan', lines: [`${'9'.repeat(5000)} 5`], what: 'a number of 5,000 digits is refused' },
  { name: 'gcdpair', lines: [`12 ${fill('x', 5000)}`], what: 'a word of 5,000 letters is refused' },
  { name: 'digitflip', lines: [`${zeros(4996)}1005`], what: '1005 after 4,996 zeros is taken' },
  { name: 'digitflip', lines: ['1'.repeat(5000)], what: 'a number of 5,000 digits is out of range' },
  { name: 'binform', lines: [`+${zeros(5000)}6`], what: '+6 with 5,000 zeros is taken' },
  { name: 'binform', lines: [`-${'2'.repeat(5000)}`], what: 'a negative number of 5,000 digits is refused' },
  { name: 'randsort', lines: [`-${zeros(5000)}3`], what: 'a count of -3 with 5,000 zeros gives empty lists' },
  { name: 'repsum', lines: [`${fill('x', 5000)} 9 10`, `9 ${zeros(5000)}10`], what: 'a refused word drops the rest of its 5,000-character line; then the sum' },
  { name: 'quadroot', lines: [`1.${zeros(4094)} -3 2`], what: 'a coefficient of 4,096 characters is taken' },
  { name: 'quadroot', lines: [`1${zeros(4096)} -3 2`], what: 'a coefficient of 4,097 characters is refused' },
  { name: 'intchain', lines: [`${Array.from({ length: 1100 }, (_, k) => k - 50).join(' ')} -9999`], what: '1,100 numbers on one line' },
  { name: 'intchain', lines: [`a${fill('中', 2500)} 7 -${'9'.repeat(5000)} 8 -9999`], what: 'long words skipped, named by their first 63 or 64 bytes' },
  { name: 'nodechain', lines: [`${padded(50, 1000, 4)} -9999`, fill('分数', 2500), `70 ${zeros(5000)}95`], what: 'scores, a long word where a score is asked for, and the insertion' },
  { name: 'numkeep', lines: [`${padded(1, 150, 32)}`], what: '150 numbers on one line: after the 100th, the rest of the line is a name too long' },
  { name: 'numkeep', lines: [`${padded(1, 99, 48)} -9999`, fill('n', 95)], what: '99 numbers on a line of 4,900 characters, and a name of 95 characters, are taken' },
  { name: 'numkeep', lines: ['1 2 3 -9999', fill('n', 5000)], what: 'a name of 5,000 characters is refused' },
  { name: 'numkeep', lines: [`5 -6 2147483647 -2147483648 2147483648 ${fill('中', 2500)} -9999`, `${fill('成绩', 46)}表`], what: 'a Chinese name of 94 bytes is taken' },
  { name: 'copier', lines: [fill('poem.txt', 5000)], what: 'a name of 5,000 characters is refused' },
  { name: 'copier', lines: [`${blanks(4990)}poem.txt`, '抄本.txt'], upload: { 'poem.txt': '床前明月光\nRoses are red,\n' }, what: 'a name after 4,990 blanks is taken' },
  { name: 'joiner', lines: ['a.txt', 'b.txt', fill('新', 2500)], upload: { 'a.txt': 'first\n', 'b.txt': '第二\n' }, what: 'a new file\'s name of 5,000 bytes is refused' },
];

test('lines of thousands of characters pasted into the page give what the Linux programs give for them', async (t) => {
  const runs = new Sessions();
  for (const { name, lines, upload = {}, what } of cases) {
    await t.test(`${name}: ${what}`, async () => {
      const steps = lines.map((text) => ({ text, end: 'enter' }));
      const uploads = Object.entries(upload).map(([file, text]) => [file, Buffer.from(text)]);
      const { shown, before } = await runs.run(name, steps, { upload: uploads, starting: siteFiles(name) });
      assertEnded(shown, name);
      // Each line the program took came to it whole, in one answer.
      const sizes = lines.map((line) => gbkEncode(line).length + 1);
      assert.deepEqual(shown.sent.slice(0, shown.taken), sizes.slice(0, shown.taken), 'the sizes of the lines sent');
      const native = runNative(name, stdinOf(steps), before);
      assert.equal(native.status, 0, `the Linux ${name}'s exit status`);
      assertSameBytes(shown.transcript, native.output, 'the transcript');
      assert.deepEqual([...shown.files.keys()].sort(), [...native.files.keys()].sort(), 'the files');
      for (const [file, bytes] of native.files) assertSameBytes(shown.files.get(file), bytes, file);
    });
  }
  await runs.close();
});
