// The number of functions module BYTES imports: the index of its first
// function of its own.
export function importedFunctions(bytes) {
  const section = sections(bytes).find((each) => each.id === 2);
  if (!section) return 0;
  let at = section.body;
  const leb = () => {
    let value;
    [value, at] = readLeb(bytes, at);
    return value;
  };
  let functions = 0;
  for (let count = leb(); count > 0; --count) {
    for (let name = 0; name < 2; ++name) {  // the module's name, and the field's
      const length = leb();
      at += length;
    }
    const kind = bytes[at++];
    if (kind === 0) {
      ++functions;
      leb();
    } else if (kind === 1 || kind === 2) {
      if (kind === 1) ++at;  // the table's element type
      const flags = bytes[at++];
      leb();
      if (flags & 1) leb();
    } else {
      at += 2;  // a global's type and mutability
    }
  }
  return functions;
}

// The instructions of llvm-objdump's disassembly TEXT of a module whose
// code's body starts at CODE: [offset, mnemonic, operand] each, in order,
// with null where a function begins, and the functions in order, by name.
export function instructionsOf(text, code) {
  const instructions = [];
  const functions = [];
  for (const line of text.split('\n')) {
    const head = /^[0-9a-f]+ <(.*)>:$/.exec(line);
    if (head) {
      if (head[1] !== 'CODE') functions.push(head[1]);
      instructions.push(null);
      continue;
    }
    const found = /^\s*([0-9a-f]+):(?: [0-9a-f]{2})+\s+(\S+)\s*(\S*)/.exec(line);
    if (found) instructions.push([code + parseInt(found[1], 16), found[2], found[3]]);
  }
  return { instructions, functions };
}

// The basic blocks that call the coverage hook, among INSTRUCTIONS of a
// module that imports IMPORTED functions before FUNCTIONS (instructionsOf):
// each [start, hook], the module offsets of the block's first instruction
// and of its call of the hook, in order. The call comes after a few
// instructions that ready its argument; the block begins after the control
// instruction before them.
export function hookCalls({ instructions, functions }, imported) {
  const hook = functions.indexOf('__sanitizer_cov_trace_pc_guard');
  if (hook < 0) return [];
  const control = new Set(['end', 'br', 'br_if', 'br_table', 'if', 'else', 'loop', 'return', 'unreachable']);
  const blocks = [];
  instructions.forEach((instruction, k) => {
    if (!instruction || instruction[1] !== 'call' || Number(instruction[2]) !== imported + hook) return;
    let first = k;
    while (first > 0 && instructions[first - 1] && !control.has(instructions[first - 1][1])) --first;
    blocks.push([instructions[first][0], instruction[0]]);
  });
  return blocks.sort((a, b) => a[0] - b[0]);
}

// TABLE with each function's blocks (BLOCKS, those of hookCalls in its
// code) and each local's set: just past the first store into the local's
// place in the frame (at -O0, a store at the frame's base plus its place)
// made by code of its declaration's line, among INSTRUCTIONS
// (instructionsOf), as the source map's SEGMENTS ([offset, file, line]
// each, in order; FILES the map's file names) place them.
export function withBlocks(table, blocks, instructions, segments, files) {
  const stores = instructions.filter((each) => each && /^[if](32|64)\.store/.test(each[1]));
  for (const fn of table.functions) {
    fn.blocks = blocks.filter(([start]) => start >= fn.low && start < fn.high);
    const own = segments.filter(([at]) => at >= fn.low && at < fn.high);
    const lineAt = (at) => {
      let found = null;
      for (const [offset, file, line] of own) {
        if (offset > at) break;
        found = files[file] === fn.file ? line + 1 : null;
      }
      return found;
    };
    const mine = stores.filter(([at]) => at >= fn.low && at < fn.high);
    for (const variable of fn.vars) {
      if (variable.param) continue;
      const store = mine.find(([at, , place]) => Number(place) === variable.at && lineAt(at) === variable.line);
      if (store) variable.set = store[0] + 1;
    }
  }
  return table;
}

// Writes the table of a step-giving build's frames: each function of the
// program's own files with the module's offsets of its code, and its
// parameters and locals with their types and their places in the frame,
// for the worker to read each frame's variables from the program's memory.
//
//   node frame-table.js OUT WASM PROGRAM_DIR DWARFDUMP [OBJDUMP MAP]
//
// WASM is the linked module, its debugging information still in it; OUT
// (NAME.frames.json) is one line of JSON:
//   { types: [TYPE, ...], functions: [{ name, file, line, low, high, blocks?,
//     vars: [{ name, type, at, param, line, scopes?, set? }] }] }
// low and high (the function's code, [low, high)) and scopes (the ranges
// of the block a variable is declared in; none: the whole function) are
// byte offsets in the module, as V8's stack traces give them; at is the
// variable's place from the frame's base; type is an index in types. With
// OBJDUMP (llvm-objdump) and MAP (the build's source map, kept to the
// program's files), blocks are the basic blocks that call the coverage
// hook, each [start, hook] (the offsets of its first instruction and of
// that call, where the worker is told it), and a local's set is the offset
// just past the store of its first value: once the frame's code has run
// past it, the local holds a value. A
// TYPE is one of
//   { kind: 'int' | 'char', name, size, signed }   { kind: 'bool', name, size }
//   { kind: 'float', name, size }   { kind: 'enum', name, size, signed, values: [[0, 'red'], ...] }
//   { kind: 'pointer', name, to, ref }   (to: a type's index, or null for void, a function or a type shown by name only)
//   { kind: 'array', name, of, count, size }   { kind: 'struct', name, size, fields: [{ name, at, type }] }
//   { kind: 'string', name, size }   (std::string)   { kind: 'other', name, size? }   (shown by name only)
// each named as the program's source writes it ("int", "char[16]",
// "score_node *", "const char *"), typedefs and qualifiers seen through.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { number, readEntries, reference, resolve, text } from './dwarf.js';
import { readLeb, sections } from './strip-debug.js';
import { segmentsOf } from '../shared/source-map.js';

const pointerSize = 4;  // wasm32
const codeSection = 10;

// A type's name as the source writes it: the standard library's without
// its inline namespace, its string as std::string, a lambda as "(lambda)".
export function sourceName(name) {
  return name.replaceAll('std::__2::', 'std::').replaceAll('(anonymous namespace)::', '')
    .replaceAll('std::basic_string<char, std::char_traits<char>, std::allocator<char> >', 'std::string')
    .replace(/\bclass\s+(?=[*&]|$)/g, '(lambda) ')
    .trim();
}

// The name a type attribute (0x0000003f "int") gives, as the source writes it.
const attributeName = (value) => sourceName(/"(.*)"\s*$/.exec(value ?? '')?.[1] ?? '?');

// A signed constant: DW_AT_const_value, DW_OP_fbreg's offset.
const signedNumber = (value) => {
  const found = /^([+-]?)(0x[0-9a-f]+|\d+)/.exec(value ?? '');
  return found ? (found[1] === '-' ? -1 : 1) * Number(found[2]) : undefined;
};

const isLambda = (entry) => !text(entry.attributes.get('DW_AT_name')) &&
  entry.children.some((child) => child.tag === 'DW_TAG_subprogram' && text(child.attributes.get('DW_AT_name')) === 'operator()');

// A declared entry's name with those of the namespaces and types it is
// declared in ("std::__2::basic_string<...>"), as the definition of a type
// that another file only declares is found by.
function qualifiedName(entry) {
  const names = [];
  for (let at = entry; at && at.tag !== 'DW_TAG_compile_unit'; at = at.parent) {
    names.unshift(text(at.attributes.get('DW_AT_name')) ?? '(anonymous)');
  }
  return names.join('::');
}

// Whether FILE is a header of the compiler's or of its libraries.
const systemFile = (file) => !file || /^\/usr\/|\/(sysroot|emscripten[^/]*|llvm[^/]*|clang)\//.test(file);

const recordTags = ['DW_TAG_structure_type', 'DW_TAG_class_type', 'DW_TAG_union_type'];

// The types of the table: each described once, by its index.
class Types {
  constructor(byOffset) {
    this.byOffset = byOffset;
    this.list = [];
    this.sizes = [];
    this.indexes = new Map();
    // The structs defined somewhere, for those a file only declares.
    this.definitions = new Map();
    for (const entry of byOffset.values()) {
      if (!recordTags.includes(entry.tag) || entry.attributes.has('DW_AT_declaration')) continue;
      if (!text(entry.attributes.get('DW_AT_name'))) continue;
      const name = `${entry.tag} ${qualifiedName(entry)}`;
      if (!this.definitions.has(name)) this.definitions.set(name, entry);
    }
  }

  // The index of the type a type attribute VALUE names (undefined: void).
  of(value) {
    if (value === undefined) return this.add({ kind: 'other', name: 'void' }, 0);
    return this.describe(attributeName(value), resolve(this.byOffset, value));
  }

  add(type, size, key = JSON.stringify(type)) {
    if (!this.indexes.has(key)) {
      this.indexes.set(key, this.list.length);
      this.list.push(type);
      this.sizes.push(size);
    }
    return this.indexes.get(key);
  }

  describe(name, declared) {
    const entry = declared?.attributes.has('DW_AT_declaration') && recordTags.includes(declared.tag)
      ? this.definitions.get(`${declared.tag} ${qualifiedName(declared)}`) ?? declared : declared;
    const attributes = entry?.attributes;
    const size = number(attributes?.get('DW_AT_byte_size'));
    const other = () => this.add(size === undefined ? { kind: 'other', name } : { kind: 'other', name, size }, size ?? 0);
    switch (entry?.tag) {
      case 'DW_TAG_base_type': {
        const encoding = attributes.get('DW_AT_encoding') ?? '';
        const signed = /DW_ATE_signed/.test(encoding);
        if (encoding === 'DW_ATE_boolean') return this.add({ kind: 'bool', name, size }, size);
        if (encoding === 'DW_ATE_float' && [4, 8].includes(size)) return this.add({ kind: 'float', name, size }, size);
        if (/_char$/.test(encoding) && size === 1) return this.add({ kind: 'char', name, size, signed }, size);
        if (/DW_ATE_(un)?signed|DW_ATE_UTF/.test(encoding) && [1, 2, 4, 8].includes(size)) {
          return this.add({ kind: 'int', name, size, signed }, size);
        }
        return other();
      }
      case 'DW_TAG_enumeration_type': {
        if (size === undefined) return other();
        const values = entry.children.filter((child) => child.tag === 'DW_TAG_enumerator').map((child) => [
          signedNumber(child.attributes.get('DW_AT_const_value')), text(child.attributes.get('DW_AT_name')) ?? '?']);
        const base = resolve(this.byOffset, attributes.get('DW_AT_type'));
        const signed = base ? /DW_ATE_signed/.test(base.attributes.get('DW_AT_encoding') ?? '')
          : values.some(([value]) => value < 0);
        return this.add({ kind: 'enum', name, size, signed, values }, size, `enum ${this.place(name, entry)}`);
      }
      case 'DW_TAG_pointer_type':
      case 'DW_TAG_reference_type':
      case 'DW_TAG_rvalue_reference_type': {
        const target = attributes.get('DW_AT_type');
        const seen = resolve(this.byOffset, target);
        let to = null;
        if (target !== undefined && seen && seen.tag !== 'DW_TAG_subroutine_type') {
          to = this.of(target);
          if (this.list[to].kind === 'other') to = null;
        }
        const type = { kind: 'pointer', name, to, ref: entry.tag !== 'DW_TAG_pointer_type' };
        return this.add(type, pointerSize);
      }
      case 'DW_TAG_array_type': {
        const counts = entry.children.filter((child) => child.tag === 'DW_TAG_subrange_type').map((range) => {
          const count = number(range.attributes.get('DW_AT_count'));
          const upper = number(range.attributes.get('DW_AT_upper_bound'));
          return count ?? (upper === undefined ? 0 : upper + 1);
        });
        if (counts.length === 0) return other();
        const elementValue = attributes.get('DW_AT_type');
        const element = attributeName(elementValue);
        // int[3][4]: an array of 3 int[4].
        let of = this.of(elementValue);
        for (let k = counts.length - 1; k >= 0; k--) {
          const arrayName = k === 0 ? name : `${element}[${counts.slice(k).join('][')}]`;
          const arraySize = counts[k] * this.sizes[of];
          of = this.add({ kind: 'array', name: arrayName, of, count: counts[k], size: arraySize }, arraySize);
        }
        return of;
      }
      case 'DW_TAG_structure_type':
      case 'DW_TAG_class_type': {
        const own = text(attributes.get('DW_AT_name')) ?? '';
        if (/^basic_string<char,/.test(own) && entry.parent && text(entry.parent.attributes.get('DW_AT_name')) === '__2') {
          return this.add({ kind: 'string', name, size }, size);
        }
        if (isLambda(entry)) return this.add({ kind: 'other', name: '(lambda)', size }, size);
        // The C and C++ libraries' own types are shown by name only.
        if (size === undefined || attributes.has('DW_AT_declaration') || entry.tag === 'DW_TAG_union_type' ||
            /^(const )?std::/.test(name) || systemFile(text(attributes.get('DW_AT_decl_file')))) {
          return other();
        }
        const key = `struct ${this.place(name, entry)}`;
        if (this.indexes.has(key)) return this.indexes.get(key);
        // Its index first, for the fields that point to it.
        const type = { kind: 'struct', name, size, fields: [] };
        const index = this.add(type, size, key);
        for (const member of entry.children) {
          const inherited = member.tag === 'DW_TAG_inheritance';
          if (member.tag !== 'DW_TAG_member' && !inherited) continue;
          const at = number(member.attributes.get('DW_AT_data_member_location'));
          if (at === undefined || member.attributes.has('DW_AT_bit_size')) continue;
          const memberType = member.attributes.get('DW_AT_type');
          const fieldName = inherited ? attributeName(memberType) : text(member.attributes.get('DW_AT_name')) ?? '?';
          type.fields.push({ name: fieldName, at, type: this.of(memberType) });
        }
        return index;
      }
      default:
        return other();
    }
  }

  // A declared type by its name and where it is declared.
  place(name, entry) {
    const attributes = entry.attributes;
    return `${name} ${text(attributes.get('DW_AT_decl_file')) ?? ''}:${number(attributes.get('DW_AT_decl_line')) ?? ''}`;
  }
}

// The [low, high) ranges of code ENTRY covers (low_pc/high_pc or ranges),
// without those of code the link left out.
function rangesOf(entry) {
  const attributes = entry.attributes;
  let ranges = [];
  if (attributes.has('DW_AT_ranges')) {
    ranges = [...attributes.get('DW_AT_ranges').matchAll(/\[0x([0-9a-f]+), 0x([0-9a-f]+)\)/g)]
      .map((found) => [parseInt(found[1], 16), parseInt(found[2], 16)]);
  } else if (attributes.has('DW_AT_low_pc') && attributes.has('DW_AT_high_pc')) {
    ranges = [[number(attributes.get('DW_AT_low_pc')), number(attributes.get('DW_AT_high_pc'))]];
  }
  // A function the link dropped is at 0 (where the code's count of
  // functions is) or at the tombstone 0xffffffff.
  return ranges.filter(([low, high]) => low > 0 && low < high && high < 0xffffffff);
}

// The entry ENTRY's name, file and line come from: itself, or the
// declaration it defines (a member function), or the one it is made from.
function declarationOf(byOffset, entry, attribute) {
  for (let at = entry, hops = 0; at && hops < 4; hops++) {
    if (at.attributes.has(attribute)) return at;
    at = byOffset.get(reference(at.attributes.get('DW_AT_specification') ?? at.attributes.get('DW_AT_abstract_origin')));
  }
  return null;
}

// A function's name as the source writes it: a lambda's call operator by
// the function the lambda is written in ("scan_int (lambda)").
function functionName(byOffset, entry) {
  const named = declarationOf(byOffset, entry, 'DW_AT_name');
  const name = text(named?.attributes.get('DW_AT_name')) ?? '?';
  if (name === 'operator()' && named.parent && isLambda(named.parent)) {
    let outer = named.parent.parent;
    while (outer && outer.tag !== 'DW_TAG_subprogram') outer = outer.parent;
    if (outer) return `${functionName(byOffset, outer)} (lambda)`;
  }
  return name;
}

// The functions of DIR's files in the module's debugging entries BYOFFSET,
// their code at CODE (the module's offset of the code section's body, from
// which the entries count their addresses).
export function frameTable(byOffset, dir, code) {
  const types = new Types(byOffset);
  const functions = [];
  const seen = new Set();
  for (const entry of byOffset.values()) {
    if (entry.tag !== 'DW_TAG_subprogram') continue;
    const [range] = rangesOf(entry);
    if (!range || seen.has(range[0])) continue;
    const declared = declarationOf(byOffset, entry, 'DW_AT_decl_file');
    const file = text(declared?.attributes.get('DW_AT_decl_file'));
    if (!file || path.dirname(path.resolve(file)) !== dir) continue;
    seen.add(range[0]);
    const line = number(declared.attributes.get('DW_AT_decl_line')) ?? 0;
    const name = functionName(byOffset, entry);
    // A lambda's closure (its this) is none of the variables its source writes.
    const lambda = name.endsWith(' (lambda)');
    const vars = [];
    const collect = (parent, scopes) => {
      for (const child of parent.children) {
        if (child.tag === 'DW_TAG_lexical_block') {
          const inner = rangesOf(child);
          collect(child, inner.length > 0 ? inner.map(([low, high]) => [code + low, code + high]) : scopes);
          continue;
        }
        const param = child.tag === 'DW_TAG_formal_parameter';
        if (!param && child.tag !== 'DW_TAG_variable') continue;
        if (lambda && param && child.attributes.has('DW_AT_artificial')) continue;
        const at = /^DW_OP_fbreg ([+-]?\d+)$/.exec(child.attributes.get('DW_AT_location') ?? '');
        if (!at) continue;
        const variableName = text(declarationOf(byOffset, child, 'DW_AT_name')?.attributes.get('DW_AT_name')) ?? '?';
        // The compiler's own variables of a range-based for (__range1,
        // __begin1, __end1) are none that the source writes.
        if (/^__(range|begin|end)\d+$/.test(variableName)) continue;
        const variable = {
          name: variableName,
          type: types.of(declarationOf(byOffset, child, 'DW_AT_type')?.attributes.get('DW_AT_type')),
          at: signedNumber(at[1]),
          param,
          line: number(declarationOf(byOffset, child, 'DW_AT_decl_line')?.attributes.get('DW_AT_decl_line')) ?? line,
        };
        if (scopes) variable.scopes = scopes;
        vars.push(variable);
      }
    };
    collect(entry, null);
    // In the order they are declared: the parameters, then the locals by
    // their lines (a block's after the lines of those before it).
    const order = (variable) => (variable.param ? -1 : variable.line);
    vars.sort((a, b) => order(a) - order(b));
    functions.push({
      name, file: path.basename(file), line,
      low: code + range[0], high: code + range[1], vars,
    });
  }
  functions.sort((a, b) => a.low - b.low);
  return compacted({ types: types.list, functions });
}

// TABLE with the types no variable needs (those a pointer to a type shown
// by name only was described with) left out, the rest in their order.
function compacted(table) {
  const needed = new Set();
  const need = (index) => {
    if (index === null || needed.has(index)) return;
    needed.add(index);
    const type = table.types[index];
    if (type.to !== undefined) need(type.to);
    if (type.of !== undefined) need(type.of);
    for (const field of type.fields ?? []) need(field.type);
  };
  for (const fn of table.functions) for (const variable of fn.vars) need(variable.type);
  const kept = [...needed].sort((a, b) => a - b);
  const renumbered = new Map(kept.map((index, k) => [index, k]));
  const to = (index) => (index === null ? null : renumbered.get(index));
  const types = kept.map((index) => {
    const type = { ...table.types[index] };
    if (type.to !== undefined) type.to = to(type.to);
    if (type.of !== undefined) type.of = to(type.of);
    if (type.fields) type.fields = type.fields.map((field) => ({ ...field, type: to(field.type) }));
    return type;
  });
  const functions = table.functions.map((fn) => ({
    ...fn, vars: fn.vars.map((variable) => ({ ...variable, type: to(variable.type) })),
  }));
  return { types, functions };
}

// The module offset of the body of module BYTES' code section.
export function codeOffset(bytes) {
  const section = sections(bytes).find((each) => each.id === codeSection);
  if (!section) throw new Error('the module has no code');
  return section.body;
}

function main() {
  const [out, wasm, dir, dwarfdump, objdump, mapFile] = process.argv.slice(2);
  if (!out || !wasm || !dir || !dwarfdump || (objdump && !mapFile)) {
    process.stderr.write('usage: node frame-table.js OUT WASM PROGRAM_DIR DWARFDUMP [OBJDUMP MAP]\n');
    process.exit(2);
  }
  const dump = execFileSync(dwarfdump, ['--debug-info', wasm], { encoding: 'utf8', maxBuffer: 1024 * 1024 * 1024 });
  const [byOffset = new Map()] = readEntries(dump);
  const bytes = fs.readFileSync(wasm);
  const code = codeOffset(bytes);
  let table = frameTable(byOffset, path.resolve(dir), code);
  if (objdump) {
    const text = execFileSync(objdump, ['-d', wasm], { encoding: 'utf8', maxBuffer: 1024 * 1024 * 1024 });
    const map = JSON.parse(fs.readFileSync(mapFile, 'utf8'));
    const segments = segmentsOf(map.mappings).filter((segment) => segment.length >= 3);
    const disassembly = instructionsOf(text, code);
    table = withBlocks(table, hookCalls(disassembly, importedFunctions(bytes)), disassembly.instructions, segments, map.sources);
  }
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, `${JSON.stringify(table)}\n`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
