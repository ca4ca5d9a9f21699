// Keeps, in a step-giving build's source map, the lines of the program's own
// files: each named as in the program's directory (main.cpp, chain.cpp),
// and every other code (the C library, the runtime, the page's glue) kept
// as code of no file, so that a frame in it is never taken for one of the
// program's. The map stays a source map (version 3) of the module's byte
// offsets, as the build wrote it, only smaller.
//
//   node steps-map.js MAP PROGRAM_DIR

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodeValue, segmentsOf } from '../shared/source-map.js';

// The map MAP (parsed) with only the sources that OWN(source) names (a
// name, or null for code of no file of the program's).
export function keepOwn(map, own) {
  const names = map.sources.map(own);
  const files = [...new Set(names.filter((name) => name !== null))];
  // Each segment, absolute: [offset] or [offset, file, line, column].
  const segments = segmentsOf(map.mappings).map(([offset, source, line, column]) => {
    const name = source === undefined ? null : names[source];
    return name === null ? [offset] : [offset, files.indexOf(name), line, column];
  });
  // Written relative again, a run of segments of no file as one.
  const out = [];
  const last = [0, 0, 0, 0];
  let open = true;  // the segment before is one of no file
  for (const segment of segments) {
    if (segment.length === 1 && open) continue;
    open = segment.length === 1;
    out.push(segment.map((value, k) => {
      const delta = value - last[k];
      last[k] = value;
      return encodeValue(delta);
    }).join(''));
  }
  return { version: 3, sources: files, names: [], mappings: out.join(',') };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [mapFile, programDir] = process.argv.slice(2);
  if (!mapFile || !programDir) {
    process.stderr.write('usage: node steps-map.js MAP PROGRAM_DIR\n');
    process.exit(2);
  }
  const map = JSON.parse(fs.readFileSync(mapFile, 'utf8'));
  const top = path.resolve(programDir);
  const own = (source) => {
    const file = path.resolve(path.dirname(mapFile), source);
    return path.dirname(file) === top ? path.basename(file) : null;
  };
  fs.writeFileSync(mapFile, `${JSON.stringify(keepOwn(map, own))}\n`);
}
