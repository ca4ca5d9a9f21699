// The rewriting of the programs' sources for a compiler without
// -fexec-charset: each Chinese character of a narrow string literal becomes
// its GBK bytes, and whatever cannot be written so is refused.
//
//   node gbk_literals_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = process.argv[2];
const { convert } = await import(pathToFileURL(path.join(web, 'build', 'gbk_literals.js')).href);

test('a Chinese literal becomes the escapes of its GBK bytes', () => {
  const cases = [
    ['printf("这两个数\\n");', 'printf("\\xd5\\xe2\\xc1\\xbd\\xb8\\xf6\\xca\\xfd\\n");'],
    // A hex digit after an escape would lengthen it: the literal is split.
    ['"数A" "数g"', '"\\xca\\xfd" "A" "\\xca\\xfdg"'],
    ['"“x”不是整数"', '"\\xa1\\xb0x\\xa1\\xb1\\xb2\\xbb\\xca\\xc7\\xd5\\xfb\\xca\\xfd"'],
    // Escapes already there are kept whole, an escaped quote included.
    ['"\\"数\\"\\x41"', '"\\"\\xca\\xfd\\"\\x41"'],
    // A name ending in R before a literal is no raw-literal prefix.
    ['STR"数"', 'STR"\\xca\\xfd"'],
  ];
  for (const [source, expected] of cases) assert.equal(convert(source), expected, source);
});

test('comments, prefixed literals and digit separators are kept as they are', () => {
  const kept = [
    '// 注释 "数"\nint a;',
    '/* 多行\n注释 */',
    'auto s = u8"数"; auto w = L"数"; auto u = u"数"; auto U = U"数";',
    "int n = 1'000'000; char c = 'x';",
    'auto r = R"x(plain "text")x";',
  ];
  for (const source of kept) assert.equal(convert(source), source, source);
});

test('what no narrow literal can hold is refused with its line', () => {
  const refused = [
    ['int a;\n"€";', /^2: '€' \(U\+20AC\) has no GBK code/],
    ['char c = \'数\';', /^1: a character literal holds '数'/],
    ['auto r = R"(数)";', /^1: a raw string literal holds a character beyond ASCII/],
    ['int 数 = 1;', /^1: '数' outside a literal or comment/],
    ['"unended\n";', /^1: a literal that does not end on its line/],
  ];
  for (const [source, message] of refused) {
    assert.throws(() => convert(source), (e) => message.test(e.message), source);
  }
});
