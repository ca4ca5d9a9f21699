// The narrow string literals of a UTF-8 C or C++ source rewritten so that
// they hold their characters as GBK bytes, for a compiler that cannot be
// told to do it itself: each character beyond ASCII becomes the \x escapes
// of its two GBK bytes. The result is ASCII in its literals and compiles to
// the same bytes on any compiler. Every line stays where it was (only a
// literal's characters change, within their line). The build uses it for
// the programs' sources (build/gbk_literals.js), and the compiler's worker
// for a person's own (worker/compile-worker.js).
//
// A character that GBK cannot write, or one where no narrow literal can take
// it (a character literal, a raw literal, the code itself), is refused: a
// Refusal whose message starts with its line ("12: ..."), and whose LINE is
// that number. Prefixed literals (u8, u, U, L) are kept as they are.

import { gbkBytes } from './gbk.js';

export class Refusal extends Error {
  constructor(line, why) {
    super(`${line}: ${why}`);
    this.line = line;
    this.why = why;
  }
}

function hex(byte) {
  return '\\x' + byte.toString(16).padStart(2, '0');
}

// The text with every narrow string literal's characters beyond ASCII
// written as GBK escapes. Comments are kept as they are.
export function convert(text) {
  let out = '';
  let line = 1;
  let i = 0;
  const n = text.length;
  const refuse = (why) => {
    throw new Refusal(line, why);
  };

  while (i < n) {
    const c = text[i];
    if (c === '\n') {
      ++line;
      out += c;
      ++i;
    } else if (c === '/' && text[i + 1] === '/') {
      const end = text.indexOf('\n', i);
      const stop = end < 0 ? n : end;
      out += text.slice(i, stop);
      i = stop;
    } else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      if (end < 0) refuse('a comment that does not end');
      const comment = text.slice(i, end + 2);
      line += comment.split('\n').length - 1;
      out += comment;
      i = end + 2;
    } else if (c === '"' || c === "'") {
      // The literal's prefix, if any, is the identifier just before it.
      const prefix = /([A-Za-z0-9_]*)$/.exec(out)[1];
      if (c === "'" && /^[0-9]/.test(prefix)) {
        out += c;  // a digit separator, as in 1'000
        ++i;
        continue;
      }
      const raw = /^(u8|u|U|L)?R$/.test(prefix);
      if (raw) {
        const open = text.indexOf('(', i);
        const delimiter = text.slice(i + 1, open);
        const close = text.indexOf(')' + delimiter + '"', open);
        if (open < 0 || close < 0) refuse('a raw string literal that does not end');
        const literal = text.slice(i, close + delimiter.length + 2);
        if (/[^\x00-\x7f]/.test(literal)) refuse('a raw string literal holds a character beyond ASCII');
        line += literal.split('\n').length - 1;
        out += literal;
        i += literal.length;
        continue;
      }
      // u8, u, U and L literals are not in the narrow character set: they
      // are kept as they are, as every compiler reads them alike.
      const narrow = !/^(u8|u|U|L)$/.test(prefix);
      out += c;
      ++i;
      let last = '';  // the last thing written into the literal: 'escape' after a \x escape
      while (i < n && text[i] !== c) {
        const d = text[i];
        if (d === '\n') refuse('a literal that does not end on its line');
        if (d === '\\') {
          out += d + text[i + 1];
          i += 2;
          last = '';
          continue;
        }
        const ch = String.fromCodePoint(text.codePointAt(i));
        i += ch.length;
        if (ch.codePointAt(0) < 0x80) {
          // A hex digit right after an escape would continue it: split the literal.
          if (last === 'escape' && /[0-9A-Fa-f]/.test(ch)) out += '" "';
          out += ch;
          last = '';
          continue;
        }
        if (!narrow) {
          out += ch;
          continue;
        }
        if (c === "'") refuse(`a character literal holds '${ch}', which is more than one byte`);
        const bytes = gbkBytes(ch);
        if (bytes === null) refuse(`'${ch}' (U+${ch.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}) has no GBK code`);
        out += bytes.map(hex).join('');
        last = 'escape';
      }
      if (i >= n) refuse('a literal that does not end');
      out += c;
      ++i;
    } else {
      const ch = String.fromCodePoint(text.codePointAt(i));
      if (ch.codePointAt(0) >= 0x80) refuse(`'${ch}' outside a literal or comment`);
      out += ch;
      i += ch.length;
    }
  }
  return out;
}
