// The page's icons, drawn here so that the build needs nothing but node:
// a console prompt (a chevron and a cursor) in light ink on the terminal's
// dark background.
//
//   node icons.js OUT_DIR
//
// writes to OUT_DIR
//   icon.svg               the icon as a drawing, for any size;
//   icon-192.png, icon-512.png
//                          the same in pixels, with rounded corners;
//   icon-maskable-512.png  the background to the edges, for systems that cut
//                          icons to a shape of their own: the prompt lies
//                          well inside the circle of 40% of the width that
//                          such a shape always keeps.
// The drawing is a square of 512 units; the PNGs are written with node:zlib
// and come out the same, byte for byte, on every build.

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const background = [0x16, 0x18, 0x1d];
const chevronInk = [0x6c, 0xb4, 0xff];
const cursorInk = [0xe8, 0xe6, 0xe1];
const corner = 96;     // the radius of the rounded corners
const stroke = 44;     // the width of the prompt's lines
// The prompt, ">" and "_", centred on the square.
const chevron = [[146, 170], [246, 256], [146, 342]];
const cursor = [[276, 342], [366, 342]];

function svg() {
  const points = (line) => line.map(([x, y]) => `${x},${y}`).join(' ');
  const hex = (rgb) => '#' + rgb.map((c) => c.toString(16).padStart(2, '0')).join('');
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">
  <rect width="512" height="512" rx="${corner}" fill="${hex(background)}"/>
  <g fill="none" stroke-width="${stroke}" stroke-linecap="round" stroke-linejoin="round">
    <polyline points="${points(chevron)}" stroke="${hex(chevronInk)}"/>
    <polyline points="${points(cursor)}" stroke="${hex(cursorInk)}"/>
  </g>
</svg>
`;
}

// The distance from (X, Y) to the segment from A to B.
function toSegment(x, y, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const along = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - ax - along * dx, y - ay - along * dy);
}

function onLine(x, y, line) {
  for (let k = 1; k < line.length; ++k) {
    if (toSegment(x, y, line[k - 1], line[k]) <= stroke / 2) return true;
  }
  return false;
}

function inRoundedSquare(x, y, radius) {
  const cx = Math.min(Math.max(x, radius), 512 - radius);
  const cy = Math.min(Math.max(y, radius), 512 - radius);
  return Math.hypot(x - cx, y - cy) <= radius;
}

// SIZE by SIZE pixels, RGBA, each pixel the average of 4 by 4 samples.
function pixels(size, rounded) {
  const out = Buffer.alloc(size * size * 4);
  const samples = 4;
  const unit = 512 / size;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const x = (px + (sx + 0.5) / samples) * unit;
          const y = (py + (sy + 0.5) / samples) * unit;
          if (rounded && !inRoundedSquare(x, y, corner)) continue;
          const ink = onLine(x, y, chevron) ? chevronInk : onLine(x, y, cursor) ? cursorInk : background;
          for (let c = 0; c < 3; ++c) sum[c] += ink[c];
          sum[3] += 1;
        }
      }
      const at = (py * size + px) * 4;
      // Colours weighted by coverage: an edge pixel keeps its colour and
      // fades by its alpha.
      for (let c = 0; c < 3; ++c) out[at + c] = sum[3] ? Math.round(sum[c] / sum[3]) : 0;
      out[at + 3] = Math.round((255 * sum[3]) / (samples * samples));
    }
  }
  return out;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  // Each row starts with its filter: 0, none.
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const [outDir] = process.argv.slice(2);
if (!outDir) {
  process.stderr.write('usage: node icons.js OUT_DIR\n');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
fs.writeFileSync(path.join(outDir, 'icon.svg'), svg());
for (const size of [192, 512]) fs.writeFileSync(path.join(outDir, `icon-${size}.png`), png(size, pixels(size, true)));
fs.writeFileSync(path.join(outDir, 'icon-maskable-512.png'), png(512, pixels(512, false)));
