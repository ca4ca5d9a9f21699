// A compiled program's memory capped: the module's bytes with the maximum
// of its memory (the memory section's one memory, which wasm-ld makes and
// exports) set, so that the program's memory.grow fails beyond it and its
// malloc gives NULL, as on a machine out of memory.

import { leb, readLeb } from '../../../shared/leb128.js';

const page = 65536;

// The most a person's own program may take (as the suite's programs in the
// page): 2 GiB.
export const mostBytes = 2 * 1024 * 1024 * 1024;

// BYTES (a module's) with its memory's maximum at most MEMORY bytes (0:
// mostBytes), and never below its first size: a Uint8Array. A module with
// no memory section of its own is given back as it was.
export function cappedModule(bytes, memory) {
  const input = new Uint8Array(bytes);
  let at = 8;
  while (at < input.length) {
    const id = input[at];
    const [size, body] = readLeb(input, at + 1);
    const end = body + size;
    if (id === 5) {
      const [count, flagsAt] = readLeb(input, body);
      if (count !== 1) return input;
      const flags = input[flagsAt];
      if (flags & ~1) return input;  // shared or 64-bit memory: not ours
      const [min] = readLeb(input, flagsAt + 1);
      const pages = Math.floor((memory > 0 ? Math.min(memory, mostBytes) : mostBytes) / page);
      const content = [1, 1, ...leb(min), ...leb(Math.max(min, pages))];
      const section = [5, ...leb(content.length), ...content];
      const out = new Uint8Array(at + section.length + input.length - end);
      out.set(input.subarray(0, at));
      out.set(section, at);
      out.set(input.subarray(end), at + section.length);
      return out;
    }
    at = end;
  }
  return input;
}
