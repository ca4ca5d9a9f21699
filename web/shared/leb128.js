// LEB128, the variable-length numbers of WebAssembly's binary format: what
// the build's and the workers' readers and writers of modules share.

// The unsigned LEB128 number at AT of BYTES, and the offset after it.
export function readLeb(bytes, at) {
  let value = 0;
  let shift = 0;
  for (;;) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
    if ((byte & 0x80) === 0) return [value, at];
  }
}

// The bytes of VALUE (a whole number from 0) as an unsigned LEB128 number.
export function leb(value) {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value > 0) byte |= 0x80;
    out.push(byte);
  } while (value > 0);
  return out;
}
