// A person's own source made ready for the page's compiler, and clang's
// words read back at the person's lines and columns
// (web/worker/glue/own/compile-source.js).
//
//   node own_source_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = process.argv[2];
const { codeOnly, compilerArgs, prepare, readLog } =
  await import(pathToFileURL(path.join(web, 'worker', 'glue', 'own', 'compile-source.js')).href);

const at = (d) => `${d.line}:${d.column} ${d.severity}`;

test('void main becomes int main in place, with a warning; only in the code, not in comments or literals', () => {
  const source = '/* void main() */\nconst char *s = "void main(";\n// void main()\nvoid  main(void) {\n}\n';
  const ready = prepare(source, 'divscan.c', 'utf8');
  assert.equal(ready.text, source.replace('void  main(void)', 'int   main(void)'));
  assert.equal(ready.text.length, source.length);
  assert.deepEqual(ready.diagnostics.map(at), ['4:1 warning']);
  assert.equal(codeOnly(source).length, source.length);
  assert.equal(codeOnly(source).split('\n').length, source.split('\n').length);
});

test('notes at conio.h, system() and gets() in the code; none where a comment or literal names them', () => {
  const source = [
    '#include <stdio.h>', '  #include <conio.h>', 'int main(void) {', '  char s[9]; gets(s); fgets(s, 9, stdin);',
    '  puts("system(x) gets(s)"); /* system("cls") */', '  system("pause");', '}',
  ].join('\n');
  const notes = prepare(source, 'divscan.c', 'gbk').diagnostics;
  assert.deepEqual(notes.map(at), ['2:3 note', '6:3 note', '4:14 note']);
  assert.match(notes[1].message, /^system\("pause"\) does nothing/);
});

test('clang\'s columns after a GBK literal are the person\'s; its linker\'s words have no line', () => {
  const source = 'int main(void) {\n  puts("数A" "中文"); int x = ;\n  return 0;\n}\n';
  const ready = prepare(source, 'divscan.c', 'gbk');
  assert.match(ready.text, /"\\xca\\xfd" "A" "\\xd6\\xd0\\xce\\xc4"/);
  const clangColumn = ready.compiledLines[1].indexOf('= ;') + 3;  // bytes: the line is ASCII now
  const log = `/divscan.c:2:${clangColumn}: error: expected expression\n` +
              '    2 |   puts(...)\n' +
              'wasm-ld: error: /tmp/divscan-1.o: undefined symbol: twice\n';
  const read = readLog(log, 'divscan.c', ready);
  const column = source.split('\n')[1].indexOf('= ;') + 3;
  assert.deepEqual(read.diagnostics, [
    { line: 2, column, severity: 'error', message: 'expected expression' },
    { line: null, column: null, severity: 'error', message: '/tmp/divscan-1.o: undefined symbol: twice' },
  ]);
  assert.match(read.log, new RegExp(`^divscan\\.c:2:${column}: error: expected expression$`, 'm'));

  // UTF-8: clang counts bytes, the person characters.
  const utf = prepare('int x = "数" + ;\n', 'divscan.c', 'utf8');
  assert.equal(readLog('/divscan.c:1:17: error: e\n', 'divscan.c', utf).diagnostics[0].column, 15);
});

test('a character GBK cannot write is an error at its line; UTF-8 takes it', () => {
  const source = 'int main(void) {\n  return "😀"[0];\n}\n';
  const refused = prepare(source, 'divscan.c', 'gbk');
  assert.equal(refused.refused, true);
  assert.deepEqual(refused.diagnostics.map(at), ['2:1 error']);
  assert.equal(prepare(source, 'divscan.c', 'utf8').refused, false);
});

test('C and C++ by the file\'s ending', () => {
  const c = compilerArgs('divscan.c');
  const cpp = compilerArgs('divscan.cpp');
  assert.deepEqual([c[0], c.includes('-std=c17'), cpp[0], cpp.includes('-std=c++17'), cpp.includes('-fno-exceptions')],
                   ['clang', true, 'clang++', true, true]);
  assert.ok(c.includes('own/start.c') && cpp.includes('own/start.cpp'), 'the page\'s own files in the program\'s language');
});
