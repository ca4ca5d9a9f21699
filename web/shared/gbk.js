// GBK, the code of the programs' Chinese text. Browsers and node decode it
// (TextDecoder) but have no encoder, so the encoder is a table read off the
// decoder: every two-byte code it decodes to one character. The build uses
// it for the programs' string literals and the page for what a person types,
// so both write a character with the same bytes.

let table = null;

// The table: character (one code point, as a string) to its two bytes.
function gbkTable() {
  if (table) return table;
  const decoder = new TextDecoder('gbk');
  const pair = new Uint8Array(2);
  table = new Map();
  for (let lead = 0x81; lead <= 0xfe; ++lead) {
    for (let trail = 0x40; trail <= 0xfe; ++trail) {
      if (trail === 0x7f) continue;
      pair[0] = lead;
      pair[1] = trail;
      const ch = decoder.decode(pair);
      if ([...ch].length === 1 && ch !== '\ufffd' && !table.has(ch)) table.set(ch, [lead, trail]);
    }
  }
  return table;
}

// The GBK bytes of one character, or null where GBK cannot write it. ASCII
// is itself.
export function gbkBytes(ch) {
  const code = ch.codePointAt(0);
  if (code < 0x80) return [code];
  return gbkTable().get(ch) ?? null;
}

// The GBK bytes of a whole text, or null when a character of it has none.
export function gbkEncode(text) {
  const out = [];
  for (const ch of text) {
    const bytes = gbkBytes(ch);
    if (bytes === null) return null;
    out.push(...bytes);
  }
  return Uint8Array.from(out);
}
