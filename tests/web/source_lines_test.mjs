// Where a step of the step-giving build is: the build's source map kept to
// the program's own lines (web/build/steps-map.js), and the frames of a
// stack as V8 writes it placed by that map (web/worker/source-lines.js).
//
//   node source_lines_test.mjs WEB_DIR

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = path.resolve(process.argv[2]);
const load = (file) => import(pathToFileURL(path.join(web, file)).href);
const { keepOwn } = await load('build/steps-map.js');
const { decodeSegment, encodeValue } = await load('shared/source-map.js');
const { calledFromOwn, framesOf, linesOf, placeOfHook } = await load('worker/source-lines.js');

// A map of SEGMENTS, each [offset] or [offset, source, line, column], all
// absolute.
function mapOf(sources, segments) {
  const last = [0, 0, 0, 0];
  const mappings = segments.map((segment) => segment.map((value, k) => {
    const delta = value - last[k];
    last[k] = value;
    return encodeValue(delta);
  }).join('')).join(',');
  return { version: 3, sources, names: [], mappings };
}

test('segments are read as written, large and negative numbers included', () => {
  for (const values of [[0], [1, -1, 15, -16], [123456, 0, -789, 2 ** 20]]) {
    assert.deepEqual(decodeSegment(values.map(encodeValue).join('')), values);
  }
});

test('the map keeps the program\'s files only, and the code of others stays code of no file', () => {
  const map = mapOf(['../../p/main.cpp', 'system/lib/libc/printf.c', '../../p/chain.cpp'], [
    [10, 0, 4, 2], [20, 1, 99, 0], [30, 1, 100, 0], [40, 2, 7, 1], [50, 0, 5, 2]]);
  const kept = keepOwn(map, (source) => (source.startsWith('../../p/') ? source.slice(8) : null));
  assert.deepEqual(kept.sources, ['main.cpp', 'chain.cpp']);
  const place = linesOf(kept);
  assert.deepEqual([5, 10, 19, 20, 35, 40, 60].map((at) => place(at) && [place(at).file, place(at).line]),
                   [null, ['main.cpp', 5], ['main.cpp', 5], null, null, ['chain.cpp', 8], ['main.cpp', 6]]);
});

test('a stack\'s frames: the program\'s own, innermost first, named as its source names them, each call on the line that writes it', () => {
  const texts = ['int main() {', '  int n = 0;', '  n = read();', '  show(n);', '  return finish();', '}',
                 'int read() {', '  return 1;', '}'].join('\n');
  const map = { ...mapOf(['main.cpp'], [[100, 0, 0, 0], [110, 0, 1, 2], [130, 0, 2, 2], [150, 0, 3, 2],
                                        [170, 0, 6, 0], [200]]), texts: [texts] };
  const place = linesOf(map);
  const stack = (...frames) => ['Error', ...frames.map(([name, at]) =>
    `    at ${name} (wasm://wasm/0123abcd:wasm-function[7]:0x${at.toString(16)})`)].join('\n');
  // Inside the C library's printf (no file of the program's), called from
  // read, called from main; the wrapper main of no lines left out.
  assert.deepEqual(framesOf(stack(['printf', 250], ['(anonymous namespace)::read()', 172],
                                   ['__original_main', 135], ['main', 20]), place),
                   [{ fn: 'read', file: 'main.cpp', line: 7, at: 172 }, { fn: 'main', file: 'main.cpp', line: 3, at: 135 }]);
  // A call that the map places with the code before it is on the line that
  // writes it, up to the next code's line.
  assert.equal(framesOf(stack(['read()', 172], ['__original_main', 120]), place)[1].line, 3);
  assert.equal(framesOf(stack(['finish()', 172], ['__original_main', 155]), place)[1].line, 5);
  assert.equal(framesOf(stack(['scan(int&)::$_0::operator()(int) const', 172]), place)[0].fn, 'scan (lambda)');
  assert.deepEqual(framesOf('Error\n    at f (worker.js:1:2)', place), []);
  // The hook's caller: one of the program's functions, or a function of the
  // standard library's (no file of the program's) called from one.
  const hook = ['__cyg_profile_func_enter', 300];
  assert.equal(calledFromOwn(stack(hook, ['read()', 172], ['__original_main', 135]), place), true);
  assert.equal(calledFromOwn(stack(hook, ['std::string::clear()', 250], ['read()', 172]), place), false);
  assert.deepEqual(placeOfHook(stack(hook, ['read()', 172], ['__original_main', 135]), place),
                   { file: 'main.cpp', line: 7, at: 172 });
});
