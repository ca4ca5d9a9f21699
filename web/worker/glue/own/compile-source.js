// A person's own C or C++ source, made ready for the page's compiler (clang
// for wasm32-wasip1, run by worker/compile-worker.js), and clang's words about
// it read back as diagnostics at the person's own lines and columns. Pure
// functions, the same in a worker and in node.
//
// What is done to the source, every line and column kept where it was:
// - `void main(` becomes `int  main(` (clang refuses a main that returns
//   void; gcc takes it with a warning, and so does the page, with a warning
//   of its own at that line);
// - with the charset 'gbk', the narrow string literals' Chinese characters
//   become the \x escapes of their GBK bytes (shared/gbk-literals.js), as
//   the suite's own programs are built; columns after such a literal are
//   given back as the person's own (see columnOf);
// - notes are added at an #include <conio.h> and at a call of system() or
//   gets(), which the page supplies (glue/own/include/conio.h,
//   glue/own/textbook.c).

import { Refusal, convert } from '../../../shared/gbk-literals.js';
import { gbkBytes } from '../../../shared/gbk.js';

// The language of FILE, by its ending: 'c' or 'c++'.
export const languageOf = (file) => (/\.c$/i.test(file) ? 'c' : 'c++');

// The name the program is linked to in the compiler's file system.
export const outputName = 'program.wasm';

// The page's own files linked into every program and its headers' folder:
// each glue file is given under a name of the program's language, so that
// clang++ does not take a .c file as C++ with a warning.
export function ownFileNames(language) {
  const ending = language === 'c' ? 'c' : 'cpp';
  return {
    start: `own/start.${ending}`, textbook: `own/textbook.${ending}`, heap: `own/heap.${ending}`, include: 'own/include',
  };
}

// The compiler's file system for a compile of TEXT as FILE, with the
// page's own files (GLUE: the text of start.c, textbook.c, heap.c and
// conio.h), as runClang takes it: a folder is an object.
export function fileTree(file, text, glue) {
  const ending = languageOf(file) === 'c' ? 'c' : 'cpp';
  return {
    [file]: text,
    own: {
      [`start.${ending}`]: glue.start, [`textbook.${ending}`]: glue.textbook, [`heap.${ending}`]: glue.heap,
      include: { 'conio.h': glue.conio },
    },
  };
}

// clang's arguments for FILE. -O0: the quickest to compile, and the
// program does what its lines say (an out-of-bounds write or an endless
// loop is not optimized away before the checks below can catch it);
// WebAssembly is compiled again by the browser, so it still runs fast
// enough for a console exercise. -fsanitize=undefined with traps: an
// integer overflow, an index out of an array's bounds, a null pointer used
// stop the program at once (the worker says "the program crashed"), at no
// cost in size worth telling. The stack is 8 MiB, as on Linux, so that a
// large local array works as it does there. With STEPS, the program is
// made to give its steps (worker/own-steps.js): with its DWARF (-g), its
// stack pointer exported, and its heap's functions wrapped
// (glue/own/heap.c).
export function compilerArgs(file, steps = false) {
  const language = languageOf(file);
  const own = ownFileNames(language);
  return [
    language === 'c' ? 'clang' : 'clang++', '--target=wasm32-wasip1',
    ...(language === 'c' ? ['-std=c17'] : ['-std=c++17', '-fno-exceptions']),
    '-Wall', '-O0', '-fsanitize=undefined', '-fsanitize-trap=all', '-fno-color-diagnostics',
    // Textbook C as gcc takes it: warnings, not errors.
    ...(language === 'c'
      ? ['-Wno-error=implicit-int', '-Wno-error=implicit-function-declaration', '-Wno-error=return-mismatch',
         '-Wno-error=int-conversion', '-Wno-error=incompatible-pointer-types']
      : []),
    '-idirafter', `/${own.include}`,
    file, own.start, own.textbook,
    '-Wl,-z,stack-size=8388608',
    ...(steps
      ? ['-g', own.heap, '-Wl,--export=__stack_pointer', '-Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free']
      : []),
    '-o', outputName,
  ];
}

// TEXT with its comments blanked and the insides of its literals too, every
// character where it was (line breaks kept): what is left is the code.
export function codeOnly(text) {
  return text.replace(/\/\/[^\n]*|\/\*[\s\S]*?(?:\*\/|$)|"(?:\\[\s\S]|[^"\\\n])*"|'(?:\\[\s\S]|[^'\\\n])*'/g,
    (token) => {
      if (token[0] === '/') return token.replace(/[^\n]/g, ' ');
      return token[0] + token.slice(1, -1).replace(/[^\n]/g, ' ') + token.slice(-1);
    });
}

// The 1-based line and column (in UTF-16 units, as an editor counts) of
// INDEX in TEXT.
function placeOf(text, index) {
  const before = text.slice(0, index);
  const line = before.split('\n').length;
  return { line, column: index - (before.lastIndexOf('\n') + 1) + 1 };
}

// SOURCE (a JS string), FILE and CHARSET ('gbk' or 'utf8') made ready:
// { text, lines (the person's lines after the same-length changes, to map
// columns with), compiledLines, diagnostics (the page's own, at the
// person's lines), refused (true when the text cannot be compiled) }.
export function prepare(source, file, charset) {
  const diagnostics = [];
  const code = codeOnly(source);
  let text = source;
  for (const match of code.matchAll(/\bvoid(\s+main\s*\()/g)) {
    text = text.slice(0, match.index) + 'int ' + text.slice(match.index + 4);
    diagnostics.push({
      ...placeOf(source, match.index), severity: 'warning',
      message: "'main' should return 'int'; it is compiled as 'int main', as gcc does",
    });
  }
  for (const match of code.matchAll(/^[ \t]*#[ \t]*include[ \t]*[<"]\s*conio\.h\s*[>"]/gm)) {
    diagnostics.push({
      ...placeOf(source, match.index + match[0].indexOf('#')), severity: 'note',
      message: 'conio.h is a Windows header: the page has a small one, in which getch() and getche() ' +
               'read the next character typed, once Enter is pressed',
    });
  }
  for (const match of code.matchAll(/\bsystem\s*\(/g)) {
    const argument = /^\s*("(?:\\.|[^"\\\n])*")/.exec(source.slice(match.index + match[0].length));
    const what = argument ? `system(${argument[1]})` : 'system()';
    diagnostics.push({
      ...placeOf(source, match.index), severity: 'note',
      message: `${what} does nothing in the page, which has no command shell: it gives -1 and the program goes on`,
    });
  }
  for (const match of code.matchAll(/\bgets\s*\(/g)) {
    diagnostics.push({
      ...placeOf(source, match.index), severity: 'note',
      message: 'gets() reads a line however long it is, past the end of its array: the page has it, as older ' +
               'C libraries do, but fgets(s, sizeof s, stdin) stops at the array\'s end',
    });
  }
  const lines = text.split('\n');
  if (charset === 'gbk') {
    try {
      text = convert(text);
    } catch (error) {
      if (!(error instanceof Refusal)) throw error;
      diagnostics.push({ line: error.line, column: 1, severity: 'error',
                         message: `${error.why}: a program compiled for GBK text cannot hold it` });
      return { text, lines, compiledLines: lines, diagnostics, refused: true };
    }
  }
  return { text, lines, compiledLines: text.split('\n'), diagnostics, refused: false };
}

const utf8Length = (ch) => new TextEncoder().encode(ch).length;

// The person's column (1-based, UTF-16 units) of clang's column BYTE_COLUMN
// (1-based, in bytes of the compiled line COMPILED) in their line ORIGINAL:
// the two are the same text but where a literal's character became GBK
// escapes (and a '" "' that parts an escape from a hex digit after it).
export function columnOf(original, compiled, byteColumn) {
  let i = 0;
  let j = 0;
  let bytes = 0;
  const target = byteColumn - 1;
  while (bytes < target && j < compiled.length) {
    const ch = i < original.length ? String.fromCodePoint(original.codePointAt(i)) : '';
    if (ch && compiled.startsWith(ch, j)) {
      i += ch.length;
      j += ch.length;
      bytes += utf8Length(ch);
    } else if (compiled.startsWith('" "', j)) {
      j += 3;
      bytes += 3;
    } else if (ch.codePointAt(0) >= 0x80 && compiled[j] === '\\') {
      const width = 4 * (gbkBytes(ch)?.length ?? 1);
      i += ch.length;
      j += width;
      bytes += width;
    } else {
      return byteColumn;  // not the same text: clang's column as it is
    }
  }
  return i + 1 + Math.max(0, target - bytes);
}

const severities = { 'fatal error': 'error', error: 'error', warning: 'warning', note: 'note' };

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// Clang's text LOG about FILE, read: { diagnostics, log }, each diagnostic
// { line, column, severity, message } at the person's line and column (the
// linker's and the driver's with line and column null), and the log with
// its file names as the person wrote them (no leading '/') and the columns
// of its headings as the diagnostics give them.
export function readLog(log, file, prepared) {
  const heading = new RegExp(`^/?(${escapeRegExp(file)}):(\\d+):(\\d+): (fatal error|error|warning|note): (.*)$`);
  const tool = /^(?:wasm-ld|clang(?:\+\+)?|clang-\d+): (error|warning): (.*)$/;
  const diagnostics = [];
  const lines = log.split('\n').map((line) => {
    const found = heading.exec(line);
    if (found) {
      const number = Number(found[2]);
      const original = prepared.lines[number - 1];
      const compiled = prepared.compiledLines[number - 1];
      const column = original === undefined || compiled === undefined
        ? Number(found[3]) : columnOf(original, compiled, Number(found[3]));
      diagnostics.push({ line: number, column, severity: severities[found[4]], message: found[5] });
      return `${found[1]}:${number}:${column}: ${found[4]}: ${found[5]}`;
    }
    const said = tool.exec(line);
    if (said) diagnostics.push({ line: null, column: null, severity: said[1], message: said[2] });
    return line.replace(/^\/(own\/)/, '$1');
  });
  return { diagnostics, log: lines.join('\n') };
}

// The plain words the page adds to what clang said, one line each: what a
// message means when it comes of the page's C or C++ (no exceptions).
export function plainWords(diagnostics, log) {
  const words = [];
  const thrown = diagnostics.find((d) => /with exceptions disabled/.test(d.message));
  if (thrown) {
    words.push(`Line ${thrown.line}: exceptions (throw, try and catch) are not available in the page's C++; ` +
               'the program must do without them.');
  } else if (/undefined symbol: __cxa_/.test(log)) {
    words.push('A part of the C++ library that this program uses throws exceptions, and exceptions are not ' +
               "available in the page's C++; the program must do without that part.");
  }
  const undefinedMain = diagnostics.some((d) => d.line === null && /undefined symbol: main\b/.test(d.message));
  if (undefinedMain) words.push('The program has no main function.');
  return words;
}
