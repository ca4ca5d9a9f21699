// The table of a program's frames, from its module's debugging entries
// (web/shared/dwarf.js): every function of the program's own files by its
// code's range in the module, and its parameters and locals, each with its
// type, its line and its place in the frame (DW_OP_fbreg), and the ranges
// of the block it is declared in. The build writes it beside each
// step-giving build (web/build/frames-json.js, which adds the basic blocks);
// a page can make it for a module it compiled.
//
//   frameTable(dwarf.entries, own, code)
//     own(file): whether a function declared in FILE (a path) is the program's;
//     code: the module offset of its code section's body (codeOffset(bytes)),
//     from which the entries count their addresses.
//   -> { types: [TYPE, ...], functions: [{ name, file, line, low, high,
//        vars: [{ name, type, at, param, line, scopes? }] }] }
// low and high (the function's code, [low, high)) and scopes (the ranges
// of the block a variable is declared in; none: the whole function) are
// byte offsets in the module, as V8's stack traces give them; at is the
// variable's place from the frame's base; type is an index in types; file
// is the name of the function's file, without its directory. A TYPE is one of
//   { kind: 'int' | 'char', name, size, signed }   { kind: 'bool', name, size }
//   { kind: 'float', name, size }   { kind: 'enum', name, size, signed, values: [[0, 'red'], ...] }
//   { kind: 'pointer', name, to, ref }   (to: a type's index, or null for void, a function or a type shown by name only)
//   { kind: 'array', name, of, count, size }   { kind: 'struct', name, size, fields: [{ name, at, type }] }
//   { kind: 'string', name, size }   (std::string)   { kind: 'other', name, size? }   (shown by name only)
// each named as the program's source writes it ("int", "char[16]",
// "score_node *", "const char *"), typedefs and qualifiers seen through.

import { codeRanges, decodeExpression, encodings, resolveType as resolve, typeName } from './dwarf.js';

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

// An attribute's string, or undefined.
const text = (value) => (typeof value === 'string' ? value : undefined);
// An attribute's number (a constant, an address), or undefined.
const number = (value) => (typeof value === 'number' ? value : undefined);
// The entry an attribute refers to, or undefined.
const reference = (value) => (value && typeof value === 'object' && value.tag ? value : undefined);


// The name of the type a type attribute names, as the source writes it.
const attributeName = (value) => (reference(value) ? sourceName(typeName(value)) : '?');

const isSigned = (encoding) => encoding === encodings.signed || encoding === encodings.signed_char;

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
  constructor(entries) {
    this.list = [];
    this.sizes = [];
    this.indexes = new Map();
    // The structs defined somewhere, for those a file only declares.
    this.definitions = new Map();
    for (const entry of entries) {
      if (!recordTags.includes(entry.tag) || entry.attributes.has('DW_AT_declaration')) continue;
      if (!text(entry.attributes.get('DW_AT_name'))) continue;
      const name = `${entry.tag} ${qualifiedName(entry)}`;
      if (!this.definitions.has(name)) this.definitions.set(name, entry);
    }
  }

  // The index of the type a type attribute VALUE names (undefined: void).
  of(value) {
    if (value === undefined) return this.add({ kind: 'other', name: 'void' }, 0);
    return this.describe(attributeName(value), resolve(value));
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
        const encoding = attributes.get('DW_AT_encoding');
        const signed = isSigned(encoding);
        if (encoding === encodings.boolean) return this.add({ kind: 'bool', name, size }, size);
        if (encoding === encodings.float && [4, 8].includes(size)) return this.add({ kind: 'float', name, size }, size);
        if ((encoding === encodings.signed_char || encoding === encodings.unsigned_char) && size === 1) {
          return this.add({ kind: 'char', name, size, signed }, size);
        }
        if ([encodings.signed, encodings.signed_char, encodings.unsigned, encodings.unsigned_char, encodings.UTF]
          .includes(encoding) && [1, 2, 4, 8].includes(size)) {
          return this.add({ kind: 'int', name, size, signed }, size);
        }
        return other();
      }
      case 'DW_TAG_enumeration_type': {
        if (size === undefined) return other();
        const values = entry.children.filter((child) => child.tag === 'DW_TAG_enumerator').map((child) => [
          number(child.attributes.get('DW_AT_const_value')), text(child.attributes.get('DW_AT_name')) ?? '?']);
        const base = resolve(attributes.get('DW_AT_type'));
        const signed = base ? isSigned(base.attributes.get('DW_AT_encoding'))
          : values.some(([value]) => value < 0);
        return this.add({ kind: 'enum', name, size, signed, values }, size, `enum ${this.place(name, entry)}`);
      }
      case 'DW_TAG_pointer_type':
      case 'DW_TAG_reference_type':
      case 'DW_TAG_rvalue_reference_type': {
        const target = attributes.get('DW_AT_type');
        const seen = resolve(target);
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
  const ranges = codeRanges(entry);
  // A function the link dropped is at 0 (where the code's count of
  // functions is) or at the tombstone 0xffffffff.
  return ranges.filter(([low, high]) => low > 0 && low < high && high < 0xffffffff);
}

// The entry ENTRY's name, file and line come from: itself, or the
// declaration it defines (a member function), or the one it is made from.
function declarationOf(entry, attribute) {
  for (let at = entry, hops = 0; at && hops < 4; hops++) {
    if (at.attributes.has(attribute)) return at;
    at = reference(at.attributes.get('DW_AT_specification') ?? at.attributes.get('DW_AT_abstract_origin'));
  }
  return null;
}

// A function's name as the source writes it: a lambda's call operator by
// the function the lambda is written in ("scan_int (lambda)").
function functionName(entry) {
  const named = declarationOf(entry, 'DW_AT_name');
  const name = text(named?.attributes.get('DW_AT_name')) ?? '?';
  if (name === 'operator()' && named.parent && isLambda(named.parent)) {
    let outer = named.parent.parent;
    while (outer && outer.tag !== 'DW_TAG_subprogram') outer = outer.parent;
    if (outer) return `${functionName(outer)} (lambda)`;
  }
  return name;
}

// The functions of the program's own files (those OWN takes) among
// ENTRIES (a module's debugging entries, in their order: a Map by offset
// or a list), their code at CODE (the module's offset of the code
// section's body, from which the entries count their addresses).
export function frameTable(entries, own, code) {
  const all = entries instanceof Map ? [...entries.values()] : [...entries];
  const types = new Types(all);
  const functions = [];
  const seen = new Set();
  for (const entry of all) {
    if (entry.tag !== 'DW_TAG_subprogram') continue;
    const [range] = rangesOf(entry);
    if (!range || seen.has(range[0])) continue;
    const declared = declarationOf(entry, 'DW_AT_decl_file');
    const file = text(declared?.attributes.get('DW_AT_decl_file'));
    if (!file || !own(file)) continue;
    seen.add(range[0]);
    const line = number(declared.attributes.get('DW_AT_decl_line')) ?? 0;
    const name = functionName(entry);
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
        // Nor is the compiler's own variable of a variable-length array's count.
        if (child.attributes.has('DW_AT_artificial') && (lambda || !param)) continue;
        const location = child.attributes.get('DW_AT_location');
        const ops = location instanceof Uint8Array ? decodeExpression(location, child.unit) : [];
        if (ops.length !== 1 || ops[0].op !== 'DW_OP_fbreg') continue;
        const variableName = text(declarationOf(child, 'DW_AT_name')?.attributes.get('DW_AT_name')) ?? '?';
        // The compiler's own variables of a range-based for (__range1,
        // __begin1, __end1) are none that the source writes.
        if (/^__(range|begin|end)\d+$/.test(variableName)) continue;
        const variable = {
          name: variableName,
          type: types.of(declarationOf(child, 'DW_AT_type')?.attributes.get('DW_AT_type')),
          at: ops[0].args[0],
          param,
          line: number(declarationOf(child, 'DW_AT_decl_line')?.attributes.get('DW_AT_decl_line')) ?? line,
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
      name, file: file.slice(file.lastIndexOf('/') + 1), line,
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
  let at = 8;
  const leb = () => {
    let value = 0;
    for (let scale = 1; ; scale *= 128) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * scale;
      if (byte < 0x80) return value;
    }
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    if (id === 10) return at;
    at += size;
  }
  throw new Error('the module has no code');
}
