// Takes the debugging information (the custom sections named .debug_*) out
// of a WebAssembly module, once the source map and the table of variables
// have been read from it, and names its source map in a sourceMappingURL
// section, as a build with a source map does. Every other section, the
// code's among them, is kept byte for byte, so that the offsets the map and
// the table give stay the module's.
//
//   node strip-debug.js WASM MAP_URL

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { leb, readLeb } from '../shared/leb128.js';

export { readLeb };

const text = (value) => new TextEncoder().encode(value);

// The sections of module BYTES: [{ id, name, start, end }], each from its id
// to its end; NAME for a custom section.
export function sections(bytes) {
  const found = [];
  for (let at = 8; at < bytes.length;) {
    const start = at;
    const id = bytes[at++];
    let size;
    [size, at] = readLeb(bytes, at);
    const end = at + size;
    let name = null;
    if (id === 0) {
      const [length, from] = readLeb(bytes, at);
      name = new TextDecoder().decode(bytes.subarray(from, from + length));
    }
    found.push({ id, name, start, body: at, end });
    at = end;
  }
  return found;
}

// Module BYTES without its .debug_* sections, and with a sourceMappingURL
// section naming MAP_URL.
export function stripped(bytes, mapUrl) {
  const parts = [bytes.subarray(0, 8)];
  for (const section of sections(bytes)) {
    if (section.id === 0 && (section.name.startsWith('.debug_') || section.name === 'sourceMappingURL')) continue;
    parts.push(bytes.subarray(section.start, section.end));
  }
  const name = text('sourceMappingURL');
  const url = text(mapUrl);
  const body = [...leb(name.length), ...name, ...leb(url.length), ...url];
  parts.push(Uint8Array.from([0, ...leb(body.length), ...body]));
  return Buffer.concat(parts);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [file, mapUrl] = process.argv.slice(2);
  if (!file || !mapUrl) {
    process.stderr.write('usage: node strip-debug.js WASM MAP_URL\n');
    process.exit(2);
  }
  fs.writeFileSync(file, stripped(fs.readFileSync(file), mapUrl));
}
