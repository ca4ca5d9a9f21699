// Source maps' mappings: each segment's numbers, written in base-64 VLQ
// (version 3 of the source map format), read and written. The build keeps
// the program's own lines in a step-giving build's map with them
// (build/steps-map.js), and the worker reads that map (worker/
// source-lines.js).

const digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// The numbers of one segment of a source map's mappings (base-64 VLQ).
export function decodeSegment(text) {
  const values = [];
  let value = 0;
  let shift = 0;
  for (const ch of text) {
    const digit = digits.indexOf(ch);
    if (digit < 0) throw new Error(`a source map's mappings hold '${ch}'`);
    value += (digit & 31) * 2 ** shift;
    if (digit & 32) {
      shift += 5;
    } else {
      values.push(value % 2 === 1 ? -(value - 1) / 2 : value / 2);
      value = 0;
      shift = 0;
    }
  }
  return values;
}

export function encodeValue(number) {
  let value = number < 0 ? -number * 2 + 1 : number * 2;
  let text = '';
  do {
    let digit = value % 32;
    value = Math.floor(value / 32);
    if (value > 0) digit += 32;
    text += digits[digit];
  } while (value > 0);
  return text;
}

// The segments of a map's MAPPINGS (one line of generated code: a
// WebAssembly module's byte offsets), their numbers made absolute: each
// [offset], code of no source, or [offset, source, line, column].
export function segmentsOf(mappings) {
  const segments = [];
  const at = [0, 0, 0, 0];
  for (const text of mappings.split(',')) {
    if (text === '') continue;
    const values = decodeSegment(text);
    values.forEach((value, k) => {
      at[k] += value;
    });
    segments.push(at.slice(0, values.length >= 4 ? 4 : 1));
  }
  return segments;
}
