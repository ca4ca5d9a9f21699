// The roster tool's client, for herobook's roster table (roster.js): the
// tool (tools/heroroster.mjs and .wasm, the tool that packs the sample
// roster, built for the page) reads and writes the data files; "unpack"
// gives the rows of one and "pack" turns the rows, as a text roster, back
// into the records, so the bytes written are the tool's. Every use is a
// fresh instance of the tool, as every run of a console program is a
// process. The tool's C library has no GBK; the page hands it the
// conversion (convertText below), from the GBK table that the terminal
// types with. What the text roster cannot carry is found here, before the
// tool sees it.

import { gbkEncode } from '../../shared/gbk.js';
import { makeOnce } from '../../shared/fetch-once.js';
import { compileWasm } from '../../shared/wasm.js';

// A hero's fields, in the order of the records.
export const fields = ['name', 'sex', 'qinggong', 'wugong'];

const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const gbk = new TextDecoder('gbk', { fatal: true, ignoreBOM: true });
const encoder = new TextEncoder();

export function sameBytes(a, b) {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  return a.every((x, k) => x === b[k]);
}

// The tool's conversion: UTF-8 to GBK (toGbk) or back; null where the text
// is not valid in its code or has no form in the other. GBK is read as GBK
// alone: bytes that only the wider GB 18030 decodes (which the browser's
// decoder accepts too) are refused, as the tool refuses them elsewhere.
function convertText(toGbk, bytes) {
  try {
    if (toGbk) return gbkEncode(utf8.decode(bytes));
    const text = gbk.decode(bytes);
    return sameBytes(gbkEncode(text), bytes) ? encoder.encode(text) : null;
  } catch {
    return null;
  }
}

// What the text roster cannot carry, found before the tool sees it: a name
// it would take for a comment or a blank line, or lose blanks of; a number
// that would split into two fields or none.
export function cannotCarry(field, value) {
  if (field === 'name') {
    if (value === '') return 'roster.nameEmpty';
    if (/[\u0000-\u001f\u007f]/.test(value)) return 'roster.nameControl';
    if (value.trim() !== value) return 'roster.nameBlank';
    if (value.startsWith('#')) return 'roster.nameHash';
  } else if (value === '' || /\s/.test(value)) {
    return 'roster.number';
  }
  return null;
}

function rosterText(rows) {
  return rows.map((r) => `${r.name} ${r.sex} ${r.qinggong} ${r.wugong}\n`).join('');
}

const mostHeroes = 2000;  // the most heroes a table shows

// The tool, loaded when first needed (a failed load is forgotten, so that
// a later use tries again): gives unpack() and pack(), whose problems are
// written by T (the page's words).
export function makeRosterTool(t) {
  const once = makeOnce();
  const loadTool = () => once('tool', () => Promise.all([
    import(new URL('tools/heroroster.mjs', document.baseURI).href).then((module) => module.default),
    compileWasm('tools/heroroster.wasm'),
  ]));

  // Runs the tool with ARGS in a directory holding FILES (name to bytes); gives
  // its exit status, its lines on standard error and the file WANTED
  // afterwards (or null).
  async function runTool(args, files, wanted) {
    const [make, wasm] = await loadTool();
    const errors = [];
    const module = await new Promise((resolve, reject) => {
      make({
        print: () => {},
        printErr: (text) => errors.push(text),
        convertText,
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm), reject);
          return {};
        },
      }).then(resolve, reject);
    });
    module.FS.mkdir('/work');
    module.FS.chdir('/work');
    for (const [name, bytes] of files) module.FS.writeFile(name, bytes);
    const status = module.callMain(args);
    const made = module.FS.analyzePath(wanted).exists ? module.FS.readFile(wanted) : null;
    return { status, errors, made };
  }

  // The rows of data file FILE's BYTES, or { problem } when they are not a
  // roster (not whole records, a name that is not GBK).
  async function unpack(file, bytes) {
    // A larger roster would take the page a long while to lay out as a table,
    // and is no roster to edit by hand.
    if (bytes.length > mostHeroes * 32) {
      return { problem: t('roster.tooMany', { file, most: mostHeroes.toLocaleString('en') }) };
    }
    const { status, errors, made } = await runTool(['unpack', file, 'roster.txt'], [[file, bytes]], 'roster.txt');
    if (status !== 0 || errors.length > 0 || !made) {
      const why = (errors[0] ?? '').replace(/^heroroster: /, '').replace(`${file}: `, '');
      return { problem: t('roster.unreadable', { file, why }) };
    }
    // The first line is the tool's comment; each further line is a hero,
    // NAME SEX QINGGONG WUGONG, with the name as it is.
    const lines = utf8.decode(made).split('\n').slice(1, -1);
    if (lines.length !== Math.floor(bytes.length / 32)) {
      return { problem: t('roster.unreadable', { file, why: t('roster.lineBreak') }) };
    }
    return {
      rows: lines.map((line) => {
        const [, name, sex, qinggong, wugong] = line.match(/^([^]*) (\S+) (\S+) (\S+)$/);
        return { name, sex, qinggong, wugong, problems: {} };
      }),
    };
  }

  // CANDIDATE (rows) packed into data file FILE: { made }, its bytes; or
  // { index, field, text }, the cell at fault and the tool's words, when it
  // refuses them. EDITED ({ row, field }) is the cell edited, if one was.
  async function pack(file, candidate, edited) {
    const text = encoder.encode(rosterText(candidate));
    const { status, errors, made } = await runTool(['pack', 'roster.txt', file], [['roster.txt', text]], file);
    if (status === 0 && made) return { made };
    const message = errors[0] ?? '';
    const at = message.match(/^heroroster: roster\.txt:(\d+): ([^]*)$/);
    const i = at ? Number(at[1]) - 1 : candidate.indexOf(edited?.row);
    const why = at ? at[2] : message.replace(/^heroroster: /, '');
    const field = /^SEX /.test(why) ? 'sex' : /^QINGGONG /.test(why) ? 'qinggong'
      : /^WUGONG /.test(why) ? 'wugong' : at ? 'name' : edited?.field ?? 'name';
    const row = candidate[i] ?? edited?.row;
    return { index: row ? candidate.indexOf(row) : -1, field, text: why };
  }

  return { unpack, pack };
}
