// Rewrites a UTF-8 C++ source so that its narrow string literals hold their
// characters as GBK bytes, for a compiler that cannot be told to do it
// itself: each character beyond ASCII becomes the \x escapes of its two GBK
// bytes. The result is ASCII in its literals, compiles to the same bytes on
// any compiler, and names the original file in its messages (#line).
//
//   node gbk_literals.js SOURCE_ROOT OUTPUT_ROOT FILE...
//
// rewrites each FILE (a path relative to SOURCE_ROOT) to the same path under
// OUTPUT_ROOT.
// A character that GBK cannot write, or one where no narrow literal can take
// it (a character literal, a raw literal, the code itself), is
// refused: the message names the file and line, and no output is written.
// Prefixed literals (u8, u, U, L) are kept as they are.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Refusal, convert } from '../shared/gbk-literals.js';

export { convert };

// Rewrites one file; returns the refusal's message, or null.
function rewrite(source, output) {
  let bytes, text;
  try {
    bytes = fs.readFileSync(source);
  } catch (e) {
    return `${source}: ${e.message}`;
  }
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return `${source}: not UTF-8`;
  }
  let converted;
  try {
    converted = convert(text);
  } catch (e) {
    if (!(e instanceof Refusal)) throw e;
    return `${source}:${e.message}`;
  }
  const name = path.resolve(source).replaceAll('\\', '\\\\').replaceAll('"', '\\"');
  fs.mkdirSync(path.dirname(output), { recursive: true });
  fs.writeFileSync(output, `#line 1 "${name}"\n${converted}`);
  return null;
}

function main(argv) {
  if (argv.length < 2) {
    process.stderr.write('usage: node gbk_literals.js SOURCE_ROOT OUTPUT_ROOT FILE...\n');
    return 2;
  }
  const [sourceRoot, outputRoot, ...files] = argv;
  let status = 0;
  for (const file of files) {
    const refusal = rewrite(path.join(sourceRoot, file), path.join(outputRoot, file));
    if (refusal !== null) {
      process.stderr.write(refusal + '\n');
      fs.rmSync(path.join(outputRoot, file), { force: true });
      status = 1;
    }
  }
  return status;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exitCode = main(process.argv.slice(2));
}
