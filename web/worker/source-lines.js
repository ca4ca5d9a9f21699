// Where in the program's source a moment of its run is: the step-giving
// build's source map (built by web/build/steps-map.js: the lines of the
// program's own files, every other code of no file) read once, and the call
// stack read at the moment. V8 names each WebAssembly frame of a stack with
// its function and its byte offset in the module ("at chain.cpp's
// delete_score(…) (…wasm-function[12]:0x1a2b)"), the call's offset for a
// caller; the map gives the file and line of an offset. Frames of no file
// of the program's (the C library, the runtime, the page's glue) are left
// out.

import { segmentsOf } from '../shared/source-map.js';

// The most frames a moment names, innermost first.
export const mostFrames = 64;

// The lines of MAP (a source map, parsed, with TEXTS, the text of each of
// its sources, where it has them): a function from a byte offset to { file,
// line } (LINE counting from 1), or null where the offset is in no file of
// the program's; its TEXT(file, line) gives a line's text ('' unknown), its
// COUNT(file) the file's lines.
export function linesOf(map) {
  const segments = segmentsOf(map.mappings);
  const offsets = segments.map(([offset]) => offset);
  const places = segments.map(([, source, line]) =>
    (source === undefined ? null : { file: map.sources[source], line: line + 1 }));
  const texts = new Map(map.sources.map((file, k) => [file, (map.texts?.[k] ?? '').split('\n')]));
  const place = (at) => {
    let low = 0;
    let high = offsets.length - 1;
    let found = -1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (offsets[middle] <= at) {
        found = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    if (found < 0 || places[found] === null) return null;
    // The line of the next code of the same file, which a call placed too
    // early comes before.
    let until = places[found].line;
    for (let next = found + 1; next < places.length; ++next) {
      if (places[next] === null || places[next].file !== places[found].file) continue;
      if (places[next].line > until) until = places[next].line;
      break;
    }
    return { ...places[found], until };
  };
  place.text = (file, line) => texts.get(file)?.[line - 1] ?? '';
  place.count = (file) => texts.get(file)?.length ?? 0;
  return place;
}

// A call's line. Where a call is the first of its line's code, the map
// places it with the code before it (the line before, or the head of the
// loop before it), as the build's changes for waiting on input leave it
// without a line of its own; the line that writes the call, up to the line
// of the code after it (UNTIL), is its line.
// Failing that (the code before it of another function), the one line of
// the file that calls it, where only one does (CALLEE_AT, the callee's own
// frame, is its definition, not a call).
function callLine(place, frame, until, callee, calleeAt) {
  if (callee.endsWith(' (lambda)')) return frame.line;
  const call = `${callee}(`;
  if (place.text(frame.file, frame.line).includes(call)) return frame.line;
  for (let line = frame.line + 1; line <= Math.min(until, frame.line + 60); ++line) {
    if (place.text(frame.file, line).includes(call)) return line;
  }
  const calls = [];
  for (let line = 1; line <= place.count(frame.file); ++line) {
    const text = place.text(frame.file, line);
    if (text.includes(call) && !(frame.file === calleeAt.file && line === calleeAt.line)) calls.push(line);
  }
  return calls.length === 1 ? calls[0] : frame.line;
}

const wasmFrame = /^\s*at (?:(.*) \()?.*wasm-function\[\d+\]:0x([0-9a-f]+)\)?$/;

// A function's name as the program's source writes it: without its
// namespace and its parameters ("(anonymous namespace)::to_binary(int*,
// int)" is "to_binary"). A lambda, which has none, is named by the function
// it is written in ("scan_int (lambda)").
function shortName(name) {
  if (!name) return '?';
  let text = name;
  const lambda = /\)(?: const)?::\$_\d+::operator\(\)/.exec(text);
  if (lambda) return `${shortName(text.slice(0, lambda.index + 1))} (lambda)`;
  const open = text.indexOf('(', text.startsWith('(anonymous namespace)') ? 21 : 0);
  if (open > 0) text = text.slice(0, open);
  return text.replace(/^.*::/, '') || text;
}

// Where the function that called one of the step-giving build's hooks (the
// second WebAssembly frame of STACK, an Error's stack text read in the
// hook's call; the first is the hook's own) is, as PLACE (linesOf) places
// its code: { file, line, at } (AT its offset in the module), or null for
// code of no file of the program's, such as the standard library's
// templates that the program's objects hold.
export function placeOfHook(stack, place) {
  let seen = 0;
  for (const text of stack.split('\n')) {
    const found = wasmFrame.exec(text);
    if (!found || ++seen < 2) continue;
    const at = parseInt(found[2], 16);
    const where = place(at);
    return where === null ? null : { file: where.file, line: where.line, at };
  }
  return null;
}

// Whether that function is written in one of the program's files.
export function calledFromOwn(stack, place) {
  return placeOfHook(stack, place) !== null;
}

// The program's frames of the stack STACK (an Error's stack text), innermost
// first: [{ fn, file, line, at }], as PLACE (linesOf) places them (AT the
// frame's offset in the module).
export function framesOf(stack, place) {
  const frames = [];
  for (const text of stack.split('\n')) {
    const found = wasmFrame.exec(text);
    if (!found) continue;
    const at = parseInt(found[2], 16);
    const where = place(at);
    if (where === null) continue;
    // The program's main is __original_main to the linker, which calls it
    // from a main of its own, made without lines, that would be taken for
    // the line before it.
    const fn = found[1] === '__original_main' ? 'main' : shortName(found[1]);
    if (found[1] === 'main' && frames.some((frame) => frame.fn === 'main')) continue;
    const frame = { fn, file: where.file, line: where.line, at };
    if (frames.length > 0) frame.line = callLine(place, frame, where.until, frames.at(-1).fn, frames.at(-1));
    frames.push(frame);
    if (frames.length === mostFrames) break;
  }
  return frames;
}
