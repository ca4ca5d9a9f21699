// Reads DWARF (versions 2 to 5) from the custom sections of a WebAssembly
// module or relocatable object: its debugging entries, with their
// attributes' values decoded, and each unit's line table. No dependency;
// runs in node, in a page and in a worker.
//
//   const dwarf = readDwarf(bytes);       // a module's or an object's bytes
//   for (const unit of dwarf.units) ...   // { version, addressSize, entry, name, compDir, files }
//   dwarf.entries.get(offset)             // an entry by its offset in .debug_info
//   unit.address(index)                   // an address of .debug_addr (DWARF 5's DW_FORM_addrx, DW_OP_addrx)
//   lineRows(dwarf, unit)                 // [{ address, file, line, column, isStmt, endSequence }]
//   codeRanges(entry), typeName(entry), resolveType(value), decodeExpression(bytes, entry.unit)
//
// An entry is { offset, tag, attributes, forms, children, parent, unit }:
// tag a name ('DW_TAG_subprogram'), attributes a Map from a name
// ('DW_AT_name') to its value, forms the same names to their forms' codes.
// A value is
//   a string (DW_FORM_string, strp, line_strp, strx*);
//   a number: a constant (unsigned, but DW_FORM_sdata and implicit_const
//     signed), an address (addr, addrx*), an offset in a section (sec_offset);
//   true (a flag);
//   the entry it refers to (ref*), or null where none is there;
//   a Uint8Array: an expression (exprloc) or a block, data16;
// and, decoded further: DW_AT_decl_file and DW_AT_call_file the file's path
// (as the unit's line table and its directory make it), DW_AT_high_pc the
// address just past the code whatever its form, DW_AT_ranges the list of
// [low, high) address ranges (base addresses applied, those of code the
// link left out, at a tombstone, dropped), and a DW_AT_location or
// DW_AT_frame_base given as a location list a list of { low, high, expression }.
// Addresses are those the DWARF gives: in a module, offsets in the body of
// its code section.
//
// A relocatable object (emscripten's and clang's .o) is read as it is,
// without its relocations (reloc.*): the linker's provisional values,
// written in place, are those of the object linked alone. Offsets into the
// object's own sections (strings, line table, ranges, abbreviations) are
// thus right, and so are the names, types and layouts of its entries;
// addresses are offsets in the object's own code section.

const tags = {
  0x01: 'array_type', 0x02: 'class_type', 0x03: 'entry_point', 0x04: 'enumeration_type', 0x05: 'formal_parameter',
  0x08: 'imported_declaration', 0x0a: 'label', 0x0b: 'lexical_block', 0x0d: 'member', 0x0f: 'pointer_type',
  0x10: 'reference_type', 0x11: 'compile_unit', 0x12: 'string_type', 0x13: 'structure_type', 0x15: 'subroutine_type',
  0x16: 'typedef', 0x17: 'union_type', 0x18: 'unspecified_parameters', 0x19: 'variant', 0x1a: 'common_block',
  0x1b: 'common_inclusion', 0x1c: 'inheritance', 0x1d: 'inlined_subroutine', 0x1e: 'module', 0x1f: 'ptr_to_member_type',
  0x20: 'set_type', 0x21: 'subrange_type', 0x22: 'with_stmt', 0x23: 'access_declaration', 0x24: 'base_type',
  0x25: 'catch_block', 0x26: 'const_type', 0x27: 'constant', 0x28: 'enumerator', 0x29: 'file_type', 0x2a: 'friend',
  0x2b: 'namelist', 0x2c: 'namelist_item', 0x2d: 'packed_type', 0x2e: 'subprogram', 0x2f: 'template_type_parameter',
  0x30: 'template_value_parameter', 0x31: 'thrown_type', 0x32: 'try_block', 0x33: 'variant_part', 0x34: 'variable',
  0x35: 'volatile_type', 0x36: 'dwarf_procedure', 0x37: 'restrict_type', 0x38: 'interface_type', 0x39: 'namespace',
  0x3a: 'imported_module', 0x3b: 'unspecified_type', 0x3c: 'partial_unit', 0x3d: 'imported_unit', 0x3f: 'condition',
  0x40: 'shared_type', 0x41: 'type_unit', 0x42: 'rvalue_reference_type', 0x43: 'template_alias', 0x44: 'coarray_type',
  0x45: 'generic_subrange', 0x46: 'dynamic_type', 0x47: 'atomic_type', 0x48: 'call_site', 0x49: 'call_site_parameter',
  0x4a: 'skeleton_unit', 0x4b: 'immutable_type', 0x4106: 'GNU_template_template_param',
  0x4107: 'GNU_template_parameter_pack', 0x4108: 'GNU_formal_parameter_pack', 0x4109: 'GNU_call_site',
  0x410a: 'GNU_call_site_parameter',
};

const attributeNames = [
  [0x01, 'sibling'], [0x02, 'location'], [0x03, 'name'], [0x09, 'ordering'], [0x0b, 'byte_size'], [0x0c, 'bit_offset'],
  [0x0d, 'bit_size'], [0x10, 'stmt_list'], [0x11, 'low_pc'], [0x12, 'high_pc'], [0x13, 'language'], [0x15, 'discr'],
  [0x16, 'discr_value'], [0x17, 'visibility'], [0x18, 'import'], [0x19, 'string_length'], [0x1a, 'common_reference'],
  [0x1b, 'comp_dir'], [0x1c, 'const_value'], [0x1d, 'containing_type'], [0x1e, 'default_value'], [0x20, 'inline'],
  [0x21, 'is_optional'], [0x22, 'lower_bound'], [0x25, 'producer'], [0x27, 'prototyped'], [0x2a, 'return_addr'],
  [0x2c, 'start_scope'], [0x2e, 'bit_stride'], [0x2f, 'upper_bound'], [0x31, 'abstract_origin'],
  [0x32, 'accessibility'], [0x33, 'address_class'], [0x34, 'artificial'], [0x35, 'base_types'],
  [0x36, 'calling_convention'], [0x37, 'count'], [0x38, 'data_member_location'], [0x39, 'decl_column'],
  [0x3a, 'decl_file'], [0x3b, 'decl_line'], [0x3c, 'declaration'], [0x3d, 'discr_list'], [0x3e, 'encoding'],
  [0x3f, 'external'], [0x40, 'frame_base'], [0x41, 'friend'], [0x42, 'identifier_case'], [0x43, 'macro_info'],
  [0x44, 'namelist_item'], [0x45, 'priority'], [0x46, 'segment'], [0x48, 'static_link'],
  [0x49, 'type'], [0x4a, 'use_location'], [0x4b, 'variable_parameter'], [0x4c, 'virtuality'],
  [0x4d, 'vtable_elem_location'], [0x4e, 'allocated'], [0x4f, 'associated'], [0x50, 'data_location'],
  [0x51, 'byte_stride'], [0x52, 'entry_pc'], [0x53, 'use_UTF8'], [0x54, 'extension'], [0x55, 'ranges'],
  [0x56, 'trampoline'], [0x57, 'call_column'], [0x58, 'call_file'], [0x59, 'call_line'], [0x5a, 'description'],
  [0x5b, 'binary_scale'], [0x5c, 'decimal_scale'], [0x5d, 'small'], [0x5e, 'decimal_sign'], [0x5f, 'digit_count'],
  [0x60, 'picture_string'], [0x61, 'mutable'], [0x62, 'threads_scaled'], [0x63, 'explicit'], [0x64, 'object_pointer'],
  [0x65, 'endianity'], [0x66, 'elemental'], [0x67, 'pure'], [0x68, 'recursive'], [0x69, 'signature'],
  [0x6a, 'main_subprogram'], [0x6b, 'data_bit_offset'], [0x6c, 'const_expr'], [0x6d, 'enum_class'],
  [0x6e, 'linkage_name'], [0x6f, 'string_length_bit_size'], [0x70, 'string_length_byte_size'], [0x71, 'rank'],
  [0x72, 'str_offsets_base'], [0x73, 'addr_base'], [0x74, 'rnglists_base'], [0x76, 'dwo_name'], [0x77, 'reference'],
  [0x78, 'rvalue_reference'], [0x79, 'macros'], [0x7a, 'call_all_calls'], [0x7b, 'call_all_source_calls'],
  [0x7c, 'call_all_tail_calls'], [0x7d, 'call_return_pc'], [0x7e, 'call_value'], [0x7f, 'call_origin'],
  [0x80, 'call_parameter'], [0x81, 'call_pc'], [0x82, 'call_tail_call'], [0x83, 'call_target'],
  [0x84, 'call_target_clobbered'], [0x85, 'call_data_location'], [0x86, 'call_data_value'], [0x87, 'noreturn'],
  [0x88, 'alignment'], [0x89, 'export_symbols'], [0x8a, 'deleted'], [0x8b, 'defaulted'], [0x8c, 'loclists_base'],
  [0x2007, 'MIPS_linkage_name'], [0x3e00, 'LLVM_include_path'], [0x3e01, 'LLVM_config_macros'],
  [0x3e02, 'LLVM_sysroot'], [0x3e03, 'LLVM_tag_offset'], [0x3e05, 'LLVM_apinotes'], [0x3fe1, 'APPLE_optimized'],
  [0x3fe2, 'APPLE_flags'], [0x3fe3, 'APPLE_isa'], [0x3fe4, 'APPLE_block'], [0x3fe5, 'APPLE_major_runtime_vers'],
  [0x3fe6, 'APPLE_runtime_class'], [0x3fe7, 'APPLE_omit_frame_ptr'], [0x3fe8, 'APPLE_property_name'],
  [0x3fed, 'APPLE_objc_complete_type'], [0x3fef, 'APPLE_sdk'],
];
const attributes = new Map([
  ...attributeNames.map(([code, name]) => [code, `DW_AT_${name}`]),
  // (The declaration that a definition out of its class completes.)
  [0x47, 'DW_AT_specification'],
]);
const tagName = (code) => (tags[code] ? `DW_TAG_${tags[code]}` : `DW_TAG_0x${code.toString(16)}`);
const attributeName = (code) => attributes.get(code) ?? `DW_AT_0x${code.toString(16)}`;

// The encodings of base types (DW_AT_encoding).
export const encodings = {
  address: 0x01, boolean: 0x02, complex_float: 0x03, float: 0x04, signed: 0x05, signed_char: 0x06,
  unsigned: 0x07, unsigned_char: 0x08, UTF: 0x10,
};

const utf8 = new TextDecoder();

// A cursor over BYTES (a Uint8Array) from AT.
class Reader {
  constructor(bytes, at = 0) {
    this.bytes = bytes;
    this.at = at;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }
  u8() { return this.bytes[this.at++]; }
  u16() { const value = this.view.getUint16(this.at, true); this.at += 2; return value; }
  u24() { const value = this.u16(); return value + this.u8() * 0x10000; }
  u32() { const value = this.view.getUint32(this.at, true); this.at += 4; return value; }
  u64() { const low = this.u32(); return low + this.u32() * 2 ** 32; }
  i8() { const value = this.view.getInt8(this.at); this.at += 1; return value; }
  sized(size) {
    switch (size) {
      case 1: return this.u8();
      case 2: return this.u16();
      case 3: return this.u24();
      case 4: return this.u32();
      default: return this.u64();
    }
  }
  uleb() {
    let value = 0;
    for (let scale = 1; ; scale *= 128) {
      const byte = this.bytes[this.at++];
      if (byte === undefined) throw new Error('DWARF read past its section');
      value += (byte & 0x7f) * scale;
      if (byte < 0x80) return value;
    }
  }
  sleb() {
    let value = 0;
    let scale = 1;
    for (;;) {
      const byte = this.bytes[this.at++];
      if (byte === undefined) throw new Error('DWARF read past its section');
      value += (byte & 0x7f) * scale;
      scale *= 128;
      if (byte < 0x80) return byte & 0x40 ? value - scale : value;
    }
  }
  cstring() {
    let end = this.at;
    while (end < this.bytes.length && this.bytes[end] !== 0) end++;
    const text = utf8.decode(this.bytes.subarray(this.at, end));
    this.at = end + 1;
    return text;
  }
  take(length) {
    const taken = this.bytes.subarray(this.at, this.at + length);
    this.at += length;
    return taken;
  }
  // A unit's length, and its offsets' size (4, or 8 in 64-bit DWARF).
  unitLength() {
    const length = this.u32();
    return length === 0xffffffff ? [this.u64(), 8] : [length, 4];
  }
}

// The custom sections of WebAssembly module (or object) BYTES, by name.
export function wasmCustomSections(bytes) {
  const found = new Map();
  const reader = new Reader(bytes, 8);
  if (bytes[0] !== 0 || bytes[1] !== 0x61 || bytes[2] !== 0x73 || bytes[3] !== 0x6d) throw new Error('not a WebAssembly module');
  while (reader.at < bytes.length) {
    const id = reader.u8();
    const size = reader.uleb();
    const end = reader.at + size;
    if (id === 0) {
      const name = utf8.decode(reader.take(reader.uleb()));
      found.set(name, bytes.subarray(reader.at, end));
    }
    reader.at = end;
  }
  return found;
}

const toBytes = (input) => (input instanceof Uint8Array ? input
  : input instanceof ArrayBuffer ? new Uint8Array(input) : new Uint8Array(input.buffer, input.byteOffset, input.byteLength));

// A string in SECTION at OFFSET.
const stringAt = (section, offset) => (section ? new Reader(section, offset).cstring() : undefined);

// The tombstone at which the link puts what it left out, for ADDRESS_SIZE.
const tombstone = (addressSize) => (addressSize === 8 ? 2 ** 64 - 1 : 2 ** (addressSize * 8) - 1);

// posix's join of path components, as the line table's names are joined.
function appendPath(base, ...components) {
  let out = base;
  for (const component of components) {
    if (!component) continue;
    if (out.endsWith('/')) out += component.replace(/^\/+/, '');
    else if (out === '' || component.startsWith('/')) out += component;
    else out += `/${component}`;
  }
  return out;
}

// The abbreviations of the table at OFFSET in .debug_abbrev.
function abbreviations(section, offset) {
  const table = new Map();
  const reader = new Reader(section, offset);
  for (;;) {
    const code = reader.uleb();
    if (code === 0) return table;
    const tag = reader.uleb();
    const children = reader.u8() === 1;
    const forms = [];
    for (;;) {
      const name = reader.uleb();
      const form = reader.uleb();
      if (name === 0 && form === 0) break;
      forms.push([name, form, form === 0x21 ? reader.sleb() : undefined]);
    }
    table.set(code, { tag, children, forms });
  }
}

// The value of FORM at READER's place: [kind, value], kind one of 'constant',
// 'signed', 'string', 'strx', 'addr', 'addrx', 'ref' (in the unit), 'refAddr',
// 'offset', 'flag', 'block', 'loclistx', 'rnglistx', 'other'.
function readForm(reader, form, unit, implicit) {
  const offsetSize = unit.offsetSize;
  switch (form) {
    case 0x01: return ['addr', reader.sized(unit.addressSize)];
    case 0x03: return ['block', reader.take(reader.u16())];
    case 0x04: return ['block', reader.take(reader.u32())];
    case 0x05: return ['constant', reader.u16()];
    case 0x06: return ['constant', reader.u32()];
    case 0x07: return ['constant', reader.u64()];
    case 0x08: return ['string', reader.cstring()];
    case 0x09: return ['block', reader.take(reader.uleb())];
    case 0x0a: return ['block', reader.take(reader.u8())];
    case 0x0b: return ['constant', reader.u8()];
    case 0x0c: return ['flag', reader.u8() !== 0];
    case 0x0d: return ['signed', reader.sleb()];
    case 0x0e: return ['strp', reader.sized(offsetSize)];
    case 0x0f: return ['constant', reader.uleb()];
    case 0x10: return ['refAddr', reader.sized(unit.version <= 2 ? unit.addressSize : offsetSize)];
    case 0x11: return ['ref', reader.u8()];
    case 0x12: return ['ref', reader.u16()];
    case 0x13: return ['ref', reader.u32()];
    case 0x14: return ['ref', reader.u64()];
    case 0x15: return ['ref', reader.uleb()];
    case 0x16: return readForm(reader, reader.uleb(), unit, implicit);
    case 0x17: return ['offset', reader.sized(offsetSize)];
    case 0x18: return ['block', reader.take(reader.uleb())];
    case 0x19: return ['flag', true];
    case 0x1a: return ['strx', reader.uleb()];
    case 0x1b: return ['addrx', reader.uleb()];
    case 0x1c: return ['other', reader.u32()];
    case 0x1d: return ['other', reader.sized(offsetSize)];
    case 0x1e: return ['block', reader.take(16)];
    case 0x1f: return ['lineStrp', reader.sized(offsetSize)];
    case 0x20: return ['other', reader.take(8)];
    case 0x21: return ['signed', implicit];
    case 0x22: return ['loclistx', reader.uleb()];
    case 0x23: return ['rnglistx', reader.uleb()];
    case 0x24: return ['other', reader.u64()];
    case 0x25: return ['strx', reader.u8()];
    case 0x26: return ['strx', reader.u16()];
    case 0x27: return ['strx', reader.u24()];
    case 0x28: return ['strx', reader.u32()];
    case 0x29: return ['addrx', reader.u8()];
    case 0x2a: return ['addrx', reader.u16()];
    case 0x2b: return ['addrx', reader.u24()];
    case 0x2c: return ['addrx', reader.u32()];
    case 0x1f01: return ['addrx', reader.uleb()];
    case 0x1f02: return ['strx', reader.uleb()];
    case 0x1f20: case 0x1f21: return ['other', reader.sized(offsetSize)];
    default: throw new Error(`unknown DWARF form 0x${form.toString(16)}`);
  }
}

// The DWARF of INPUT: a WebAssembly module's or object's bytes (a
// Uint8Array, an ArrayBuffer or a Buffer), or a Map of its sections by name
// ('.debug_info', ...). { units, entries }: entries by their offset in
// .debug_info.
export function readDwarf(input) {
  const sections = input instanceof Map ? input : wasmCustomSections(toBytes(input));
  const info = sections.get('.debug_info');
  const dwarf = { sections, units: [], entries: new Map() };
  if (!info) return dwarf;
  const abbrevSection = sections.get('.debug_abbrev');
  const pending = [];  // [entry, name, kind, value]: the values read once the unit's bases are known
  const reader = new Reader(info);
  while (reader.at < info.length) {
    const offset = reader.at;
    const [length, offsetSize] = reader.unitLength();
    const end = reader.at + length;
    const version = reader.u16();
    let unitType = 0x01;
    let addressSize;
    let abbrevOffset;
    if (version >= 5) {
      unitType = reader.u8();
      addressSize = reader.u8();
      abbrevOffset = reader.sized(offsetSize);
      if (unitType === 0x04 || unitType === 0x05) reader.u64();  // a skeleton's or split unit's id
      if (unitType === 0x02 || unitType === 0x06) { reader.u64(); reader.sized(offsetSize); }  // a type unit's
    } else {
      abbrevOffset = reader.sized(offsetSize);
      addressSize = reader.u8();
    }
    const unit = { offset, version, unitType, addressSize, offsetSize, entry: null, files: [], end };
    unit.address = (index) => addressAt(dwarf, unit, index);
    dwarf.units.push(unit);
    const table = abbreviations(abbrevSection, abbrevOffset);
    const stack = [];
    const unitPending = [];
    while (reader.at < end) {
      const at = reader.at;
      const code = reader.uleb();
      if (code === 0) {
        stack.pop();
        continue;
      }
      const abbreviation = table.get(code);
      if (!abbreviation) throw new Error(`no DWARF abbreviation ${code} for the entry at 0x${at.toString(16)}`);
      const parent = stack.at(-1) ?? null;
      const entry = {
        offset: at, tag: tagName(abbreviation.tag), attributes: new Map(), forms: new Map(), children: [], parent, unit,
      };
      for (const [name, form, implicit] of abbreviation.forms) {
        const [kind, value] = readForm(reader, form, unit, implicit);
        const attribute = attributeName(name);
        entry.forms.set(attribute, form);
        unitPending.push([entry, attribute, kind, value]);
      }
      dwarf.entries.set(at, entry);
      if (parent) parent.children.push(entry);
      else unit.entry ??= entry;
      if (abbreviation.children) stack.push(entry);
      if (stack.length === 0 && unit.entry === entry && !abbreviation.children) break;
    }
    reader.at = end;
    // The unit's own values first: its bases, its directory, its line table.
    const own = (name) => unitPending.find(([entry, attribute]) => entry === unit.entry && attribute === name)?.[3];
    unit.strOffsetsBase = own('DW_AT_str_offsets_base') ?? (version >= 5 ? 8 : 0);
    unit.addrBase = own('DW_AT_addr_base') ?? 8;
    unit.rnglistsBase = own('DW_AT_rnglists_base');
    unit.loclistsBase = own('DW_AT_loclists_base');
    for (const item of unitPending) if (item[0] === unit.entry) decode(dwarf, item);
    unit.name = unit.entry?.attributes.get('DW_AT_name');
    unit.compDir = unit.entry?.attributes.get('DW_AT_comp_dir');
    unit.lowPc = unit.entry?.attributes.get('DW_AT_low_pc') ?? 0;
    const stmtList = unit.entry?.attributes.get('DW_AT_stmt_list');
    if (typeof stmtList === 'number' && sections.get('.debug_line')) {
      unit.line = lineHeader(sections, stmtList, unit.compDir ?? '');
      unit.files = unit.line.files;
    }
    for (const item of unitPending) if (item[0] !== unit.entry) pending.push(item);
  }
  for (const item of pending) decode(dwarf, item);
  return dwarf;
}

// An attribute's value decoded from its form's: [entry, name, kind, value].
function decode(dwarf, [entry, name, kind, raw]) {
  const { unit } = entry;
  const { sections } = dwarf;
  let value = raw;
  switch (kind) {
    case 'strp': value = stringAt(sections.get('.debug_str'), raw); break;
    case 'lineStrp': value = stringAt(sections.get('.debug_line_str'), raw); break;
    case 'strx': {
      const offsets = sections.get('.debug_str_offsets');
      value = offsets ? stringAt(sections.get('.debug_str'),
        new Reader(offsets, unit.strOffsetsBase + raw * unit.offsetSize).sized(unit.offsetSize)) : undefined;
      break;
    }
    case 'addrx': {
      const addresses = sections.get('.debug_addr');
      value = addresses ? new Reader(addresses, unit.addrBase + raw * unit.addressSize).sized(unit.addressSize) : undefined;
      break;
    }
    case 'ref': value = dwarf.entries.get(unit.offset + raw) ?? null; break;
    case 'refAddr': value = dwarf.entries.get(raw) ?? null; break;
    default: break;
  }
  if ((name === 'DW_AT_decl_file' || name === 'DW_AT_call_file') && typeof value === 'number') {
    const file = unit.files[value];
    if (file !== undefined) value = file;
  } else if (name === 'DW_AT_high_pc' && (kind === 'constant' || kind === 'signed')) {
    const low = entry.attributes.get('DW_AT_low_pc');
    if (typeof low === 'number') value = low + raw;
    else {
      // Its low_pc may come after it.
      entry.highPcOffset = raw;
    }
  } else if (name === 'DW_AT_low_pc' && entry.highPcOffset !== undefined) {
    entry.attributes.set('DW_AT_high_pc', value + entry.highPcOffset);
  } else if (name === 'DW_AT_ranges' && (kind === 'offset' || kind === 'rnglistx' || kind === 'constant')) {
    value = rangeList(dwarf, unit, kind, raw);
  } else if ((name === 'DW_AT_location' || name === 'DW_AT_frame_base') && kind !== 'block') {
    value = locationList(dwarf, unit, kind, raw);
  }
  entry.attributes.set(name, value);
}

// The offset of list INDEX of a DWARF 5 list section, from BASE.
function listOffset(section, unit, base, index) {
  return base + new Reader(section, base + index * unit.offsetSize).sized(unit.offsetSize);
}

// The address of index INDEX in .debug_addr.
function addressAt(dwarf, unit, index) {
  const addresses = dwarf.sections.get('.debug_addr');
  return addresses ? new Reader(addresses, unit.addrBase + index * unit.addressSize).sized(unit.addressSize) : 0;
}

// The [low, high) ranges of a DW_AT_ranges.
function rangeList(dwarf, unit, kind, raw) {
  const dead = tombstone(unit.addressSize);
  const ranges = [];
  let base = unit.lowPc ?? unit.entry?.attributes.get('DW_AT_low_pc') ?? 0;
  if (unit.version < 5) {
    const section = dwarf.sections.get('.debug_ranges');
    if (!section) return ranges;
    const reader = new Reader(section, raw);
    for (;;) {
      const start = reader.sized(unit.addressSize);
      const end = reader.sized(unit.addressSize);
      if (start === 0 && end === 0) return ranges;
      if (start === dead) {
        base = end;
        continue;
      }
      if (start === dead - 1 || base === dead - 1) continue;
      ranges.push([start + base, end + base]);
    }
  }
  const section = dwarf.sections.get('.debug_rnglists');
  if (!section) return ranges;
  const offset = kind === 'rnglistx' ? listOffset(section, unit, unit.rnglistsBase ?? 12, raw) : raw;
  const reader = new Reader(section, offset);
  const push = (low, high) => {
    if (low !== dead && base !== dead) ranges.push([low, high]);
  };
  for (;;) {
    switch (reader.u8()) {
      case 0: return ranges;
      case 1: base = addressAt(dwarf, unit, reader.uleb()); break;
      case 2: { const low = addressAt(dwarf, unit, reader.uleb()); push(low, addressAt(dwarf, unit, reader.uleb())); break; }
      case 3: { const low = addressAt(dwarf, unit, reader.uleb()); push(low, low + reader.uleb()); break; }
      case 4: { const low = reader.uleb(); push(base + low, base + reader.uleb()); break; }
      case 5: base = reader.sized(unit.addressSize); break;
      case 6: { const low = reader.sized(unit.addressSize); push(low, reader.sized(unit.addressSize)); break; }
      case 7: { const low = reader.sized(unit.addressSize); push(low, low + reader.uleb()); break; }
      default: return ranges;
    }
  }
}

// The { low, high, expression } of a location list.
function locationList(dwarf, unit, kind, raw) {
  const list = [];
  let base = unit.lowPc ?? 0;
  if (unit.version < 5) {
    const section = dwarf.sections.get('.debug_loc');
    if (!section) return list;
    const reader = new Reader(section, raw);
    const dead = tombstone(unit.addressSize);
    for (;;) {
      const start = reader.sized(unit.addressSize);
      const end = reader.sized(unit.addressSize);
      if (start === 0 && end === 0) return list;
      if (start === dead) {
        base = end;
        continue;
      }
      list.push({ low: start + base, high: end + base, expression: reader.take(reader.u16()) });
    }
  }
  const section = dwarf.sections.get('.debug_loclists');
  if (!section) return list;
  const offset = kind === 'loclistx' ? listOffset(section, unit, unit.loclistsBase ?? 12, raw) : raw;
  const reader = new Reader(section, offset);
  const expression = () => reader.take(reader.uleb());
  for (;;) {
    switch (reader.u8()) {
      case 0: return list;
      case 1: base = addressAt(dwarf, unit, reader.uleb()); break;
      case 2: { const low = addressAt(dwarf, unit, reader.uleb()); const high = addressAt(dwarf, unit, reader.uleb()); list.push({ low, high, expression: expression() }); break; }
      case 3: { const low = addressAt(dwarf, unit, reader.uleb()); const high = low + reader.uleb(); list.push({ low, high, expression: expression() }); break; }
      case 4: { const low = base + reader.uleb(); const high = base + reader.uleb(); list.push({ low, high, expression: expression() }); break; }
      case 5: list.push({ low: 0, high: Infinity, expression: expression() }); break;
      case 6: base = reader.sized(unit.addressSize); break;
      case 7: { const low = reader.sized(unit.addressSize); const high = reader.sized(unit.addressSize); list.push({ low, high, expression: expression() }); break; }
      case 8: { const low = reader.sized(unit.addressSize); const high = low + reader.uleb(); list.push({ low, high, expression: expression() }); break; }
      default: return list;
    }
  }
}

// The header of the line table at OFFSET: its files' paths (as
// llvm-dwarfdump makes them: the directory, and the unit's COMP_DIR before
// a relative one) and where its program is.
function lineHeader(sections, offset, compDir) {
  const section = sections.get('.debug_line');
  const reader = new Reader(section, offset);
  const [length, offsetSize] = reader.unitLength();
  const end = reader.at + length;
  const version = reader.u16();
  let addressSize = 4;
  if (version >= 5) {
    addressSize = reader.u8();
    reader.u8();  // the segment selector's size
  }
  const headerLength = reader.sized(offsetSize);
  const program = reader.at + headerLength;
  const header = {
    version, addressSize, program, end,
    minimumInstructionLength: reader.u8(),
    maximumOperations: version >= 4 ? reader.u8() : 1,
    defaultIsStmt: reader.u8() !== 0,
    lineBase: reader.i8(),
    lineRange: reader.u8(),
    opcodeBase: reader.u8(),
  };
  header.opcodeLengths = [...reader.take(header.opcodeBase - 1)];
  const directories = [];
  const names = [];  // [name, directory index]
  if (version >= 5) {
    const unit = { offsetSize, addressSize, version };
    const entries = () => {
      const formats = [];
      for (let count = reader.u8(); count > 0; count--) formats.push([reader.uleb(), reader.uleb()]);
      const found = [];
      for (let count = reader.uleb(); count > 0; count--) {
        const item = {};
        for (const [content, form] of formats) {
          const [kind, value] = readForm(reader, form, unit);
          let decoded = value;
          if (kind === 'strp') decoded = stringAt(sections.get('.debug_str'), value);
          else if (kind === 'lineStrp') decoded = stringAt(sections.get('.debug_line_str'), value);
          if (content === 1) item.path = decoded;
          else if (content === 2) item.directory = decoded;
        }
        found.push(item);
      }
      return found;
    };
    for (const item of entries()) directories.push(item.path ?? '');
    for (const item of entries()) names.push([item.path ?? '', item.directory ?? 0]);
  } else {
    for (let name = reader.cstring(); name !== ''; name = reader.cstring()) directories.push(name);
    for (let name = reader.cstring(); name !== ''; name = reader.cstring()) {
      const directory = reader.uleb();
      reader.uleb();  // its time
      reader.uleb();  // its size
      names.push([name, directory]);
    }
  }
  const absolute = (name) => name.startsWith('/');
  const files = names.map(([name, index]) => {
    if (absolute(name)) return name;
    let directory = '';
    if (version >= 5) directory = directories[index] ?? '';
    else if (index > 0 && index <= directories.length) directory = directories[index - 1];
    const withUnit = (version < 5 || index !== 0) && compDir && !absolute(directory);
    return appendPath(withUnit ? compDir : '', directory, name);
  });
  // DWARF 4 counts its files from 1.
  header.files = version >= 5 ? files : [undefined, ...files];
  return header;
}

// The rows of UNIT's line table, in the order of its program:
// { address, file (a path), line, column, isStmt, endSequence } each.
export function lineRows(dwarf, unit) {
  const header = unit.line;
  if (!header) return [];
  if (unit.rows) return unit.rows;
  const reader = new Reader(dwarf.sections.get('.debug_line'), header.program);
  const rows = [];
  let state;
  const reset = () => {
    state = { address: 0, file: 1, line: 1, column: 0, isStmt: header.defaultIsStmt };
  };
  const emit = (endSequence = false) => rows.push({
    address: state.address, file: header.files[state.file], line: state.line, column: state.column,
    isStmt: state.isStmt, endSequence,
  });
  reset();
  while (reader.at < header.end) {
    const opcode = reader.u8();
    if (opcode >= header.opcodeBase) {
      const adjusted = opcode - header.opcodeBase;
      state.address += Math.floor(adjusted / header.lineRange) * header.minimumInstructionLength;
      state.line += header.lineBase + (adjusted % header.lineRange);
      emit();
      continue;
    }
    switch (opcode) {
      case 0: {
        const length = reader.uleb();
        const next = reader.at + length;
        const extended = reader.u8();
        if (extended === 1) {
          emit(true);
          reset();
        } else if (extended === 2) {
          state.address = reader.sized(length - 1);
        }
        reader.at = next;
        break;
      }
      case 1: emit(); break;
      case 2: state.address += reader.uleb() * header.minimumInstructionLength; break;
      case 3: state.line += reader.sleb(); break;
      case 4: state.file = reader.uleb(); break;
      case 5: state.column = reader.uleb(); break;
      case 6: state.isStmt = !state.isStmt; break;
      case 7: break;
      case 8:
        state.address += Math.floor((255 - header.opcodeBase) / header.lineRange) * header.minimumInstructionLength;
        break;
      case 9: state.address += reader.u16(); break;
      case 10: case 11: break;
      default:
        for (let count = header.opcodeLengths[opcode - 1] ?? 0; count > 0; count--) reader.uleb();
    }
  }
  unit.rows = rows;
  return rows;
}

const simpleOperations = {
  0x06: 'deref', 0x12: 'dup', 0x13: 'drop', 0x14: 'over', 0x16: 'swap', 0x17: 'rot', 0x19: 'abs', 0x1a: 'and',
  0x1b: 'div', 0x1c: 'minus', 0x1d: 'mod', 0x1e: 'mul', 0x1f: 'neg', 0x20: 'not', 0x21: 'or', 0x22: 'plus',
  0x24: 'shl', 0x25: 'shr', 0x26: 'shra', 0x27: 'xor', 0x29: 'eq', 0x2a: 'ge', 0x2b: 'gt', 0x2c: 'le', 0x2d: 'lt',
  0x2e: 'ne', 0x96: 'nop', 0x97: 'push_object_address', 0x9c: 'call_frame_cfa', 0x9f: 'stack_value',
  0xe0: 'GNU_push_tls_address',
};

// The operations of a DWARF expression of UNIT (an entry's unit; none:
// 4-byte addresses): [{ op: 'DW_OP_fbreg', args: [-12] }, ...].
// DW_OP_WASM_location's args: [kind (0 a local, 1 a global, 2 the operand
// stack), index]; DW_OP_addrx's [index, address] (the address from
// .debug_addr, with UNIT). An operation this does not know ends the list
// with { op: 'DW_OP_0x..', args: [] }.
export function decodeExpression(bytes, unit) {
  const addressSize = unit?.addressSize ?? 4;
  const reader = new Reader(bytes);
  const ops = [];
  while (reader.at < bytes.length) {
    const code = reader.u8();
    const push = (op, ...args) => ops.push({ op: `DW_OP_${op}`, args });
    if (code >= 0x30 && code <= 0x4f) push(`lit${code - 0x30}`);
    else if (code >= 0x50 && code <= 0x6f) push(`reg${code - 0x50}`);
    else if (code >= 0x70 && code <= 0x8f) push(`breg${code - 0x70}`, reader.sleb());
    else if (simpleOperations[code]) push(simpleOperations[code]);
    else {
      switch (code) {
        case 0x03: push('addr', reader.sized(addressSize)); break;
        case 0x08: push('const1u', reader.u8()); break;
        case 0x09: push('const1s', reader.i8()); break;
        case 0x0a: push('const2u', reader.u16()); break;
        case 0x0b: { const value = reader.u16(); push('const2s', value >= 0x8000 ? value - 0x10000 : value); break; }
        case 0x0c: push('const4u', reader.u32()); break;
        case 0x0d: { const value = reader.u32(); push('const4s', value >= 2 ** 31 ? value - 2 ** 32 : value); break; }
        case 0x0e: push('const8u', reader.u64()); break;
        case 0x10: push('constu', reader.uleb()); break;
        case 0x11: push('consts', reader.sleb()); break;
        case 0x15: push('pick', reader.u8()); break;
        case 0x23: push('plus_uconst', reader.uleb()); break;
        case 0x2f: { const value = reader.u16(); push('skip', value >= 0x8000 ? value - 0x10000 : value); break; }
        case 0x28: { const value = reader.u16(); push('bra', value >= 0x8000 ? value - 0x10000 : value); break; }
        case 0x90: push('regx', reader.uleb()); break;
        case 0x91: push('fbreg', reader.sleb()); break;
        case 0x92: push('bregx', reader.uleb(), reader.sleb()); break;
        case 0x93: push('piece', reader.uleb()); break;
        case 0x94: push('deref_size', reader.u8()); break;
        case 0x9d: push('bit_piece', reader.uleb(), reader.uleb()); break;
        case 0xa1: { const index = reader.uleb(); push('addrx', index, unit?.address?.(index)); break; }
        case 0xa2: push('constx', reader.uleb()); break;
        case 0xed: {
          const kind = reader.uleb();
          push('WASM_location', kind, kind === 3 ? reader.u32() : reader.uleb());
          break;
        }
        default:
          push(`0x${code.toString(16)}`);
          return ops;
      }
    }
  }
  return ops;
}

// The [low, high) ranges of the code ENTRY covers: its DW_AT_ranges, or
// its low_pc and high_pc.
export function codeRanges(entry) {
  const { attributes } = entry;
  const ranges = attributes.get('DW_AT_ranges');
  if (Array.isArray(ranges)) return ranges;
  const low = attributes.get('DW_AT_low_pc');
  const high = attributes.get('DW_AT_high_pc');
  return typeof low === 'number' && typeof high === 'number' ? [[low, high]] : [];
}

// The entry a type attribute of ENTRY names (DW_AT_type by default), or null.
const typeOf = (entry, attribute = 'DW_AT_type') => {
  const found = entry?.attributes.get(attribute);
  return found && typeof found === 'object' && found.tag ? found : null;
};

// The entry a type attribute's VALUE names, through typedefs and const and
// volatile qualifiers; undefined for none (void).
export function resolveType(value) {
  let entry = value && typeof value === 'object' && value.tag ? value : undefined;
  while (entry && ['DW_TAG_typedef', 'DW_TAG_const_type', 'DW_TAG_volatile_type'].includes(entry.tag)) {
    entry = typeOf(entry) ?? undefined;
  }
  return entry;
}

// The name of type ENTRY (null: void) as llvm-dwarfdump prints it beside a
// DW_AT_type: qualified by its namespaces and types ("std::__2::string"),
// its pointers, references, qualifiers, arrays and functions written as C++
// writes them ("const char *", "int[4][2]", "void (*)(int)").
export function typeName(entry) {
  const printer = new TypePrinter();
  printer.qualified(entry);
  return printer.out;
}

// llvm-dwarfdump's printer of type names, part for part.
class TypePrinter {
  constructor() {
    this.out = '';
    this.word = true;
    this.endedWithTemplate = false;
  }

  qualified(entry) {
    if (entry) this.scopes(entry.parent);
    this.unqualified(entry);
  }

  qualifiedBefore(entry) {
    if (entry) this.scopes(entry.parent);
    return this.before(entry);
  }

  unqualified(entry) {
    const inner = this.before(entry);
    this.after(entry, inner);
  }

  scopes(entry) {
    if (!entry || ['DW_TAG_compile_unit', 'DW_TAG_type_unit', 'DW_TAG_skeleton_unit', 'DW_TAG_subprogram',
      'DW_TAG_lexical_block', 'DW_TAG_partial_unit'].includes(entry.tag)) return;
    this.scopes(entry.parent);
    this.unqualified(entry);
    this.out += '::';
  }

  needsParens(entry) {
    let at = entry;
    while (at && (at.tag === 'DW_TAG_const_type' || at.tag === 'DW_TAG_volatile_type')) at = typeOf(at);
    return !!at && (at.tag === 'DW_TAG_subroutine_type' || at.tag === 'DW_TAG_array_type');
  }

  pointerLikeBefore(inner, symbol) {
    this.qualifiedBefore(inner);
    if (this.word) this.out += ' ';
    if (this.needsParens(inner)) this.out += '(';
    this.out += symbol;
    this.word = false;
    this.endedWithTemplate = false;
  }

  before(entry) {
    this.word = true;
    if (!entry) {
      this.out += 'void';
      return null;
    }
    let inner = null;
    switch (entry.tag) {
      case 'DW_TAG_pointer_type': this.pointerLikeBefore(inner = typeOf(entry), '*'); break;
      case 'DW_TAG_reference_type': this.pointerLikeBefore(inner = typeOf(entry), '&'); break;
      case 'DW_TAG_rvalue_reference_type': this.pointerLikeBefore(inner = typeOf(entry), '&&'); break;
      case 'DW_TAG_subroutine_type':
        this.qualifiedBefore(inner = typeOf(entry));
        if (this.word) this.out += ' ';
        this.word = false;
        break;
      case 'DW_TAG_array_type': this.qualifiedBefore(inner = typeOf(entry)); break;
      case 'DW_TAG_ptr_to_member_type': {
        this.qualifiedBefore(inner = typeOf(entry));
        if (this.needsParens(inner)) this.out += '(';
        else if (this.word) this.out += ' ';
        const container = typeOf(entry, 'DW_AT_containing_type');
        if (container) {
          this.qualified(container);
          this.out += '::';
        }
        this.out += '*';
        this.word = false;
        break;
      }
      case 'DW_TAG_const_type':
      case 'DW_TAG_volatile_type': this.qualifierBefore(entry); break;
      case 'DW_TAG_namespace': {
        const name = entry.attributes.get('DW_AT_name');
        this.out += typeof name === 'string' ? name : '(anonymous namespace)';
        break;
      }
      case 'DW_TAG_unspecified_type': {
        let name = entry.attributes.get('DW_AT_name') ?? '';
        if (name === 'decltype(nullptr)') name = 'std::nullptr_t';
        this.word = true;
        this.out += name;
        this.endedWithTemplate = false;
        break;
      }
      default: {
        let name = entry.attributes.get('DW_AT_name');
        if (typeof name !== 'string') {
          const found = /^DW_TAG_(.*)_type$/.exec(entry.tag);
          if (found) this.out += `${found[1]} `;
          return null;
        }
        this.word = true;
        if (name.startsWith('_STN')) {
          name = name.slice(4);
          name = name.slice(0, name.indexOf('|') < 0 ? name.length : name.indexOf('|'));
        } else {
          this.endedWithTemplate = name.endsWith('>');
        }
        this.out += name;
        if (name.endsWith('>')) break;
        if (!this.templateParameters(entry)) break;
        if (this.endedWithTemplate) this.out += ' ';
        this.out += '>';
        this.endedWithTemplate = true;
        this.word = true;
      }
    }
    return inner;
  }

  after(entry, inner, skipArtificial = false) {
    if (!entry) return;
    switch (entry.tag) {
      case 'DW_TAG_subroutine_type': this.subroutineAfter(entry, inner, skipArtificial, false, false); break;
      case 'DW_TAG_array_type': this.arrayAfter(entry); break;
      case 'DW_TAG_const_type':
      case 'DW_TAG_volatile_type': this.qualifierAfter(entry); break;
      case 'DW_TAG_ptr_to_member_type':
      case 'DW_TAG_reference_type':
      case 'DW_TAG_rvalue_reference_type':
      case 'DW_TAG_pointer_type':
        if (this.needsParens(inner)) this.out += ')';
        this.after(inner, typeOf(inner), entry.tag === 'DW_TAG_ptr_to_member_type');
        break;
      default: break;
    }
  }

  arrayAfter(entry) {
    const language = entry.unit.entry?.attributes.get('DW_AT_language');
    // The languages whose arrays count from 0: C, C++, ... (those llvm knows).
    const fromZero = [0x01, 0x02, 0x04, 0x0c, 0x10, 0x11, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b,
      0x1c, 0x1d, 0x1f, 0x20, 0x21, 0x22, 0x25, 0x26, 0x27, 0x28, 0x2b, 0x2c].includes(language);
    const fromOne = [0x05, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0d, 0x0e, 0x0f, 0x12, 0x13, 0x1e, 0x23].includes(language);
    const defaultLow = fromZero ? 0 : fromOne ? 1 : undefined;
    const constant = (child, name) => {
      const value = child.attributes.get(name);
      return typeof value === 'number' ? value : undefined;
    };
    for (const child of entry.children) {
      if (child.tag !== 'DW_TAG_subrange_type') continue;
      let low = constant(child, 'DW_AT_lower_bound');
      const count = constant(child, 'DW_AT_count');
      const upper = constant(child, 'DW_AT_upper_bound');
      if (defaultLow !== undefined && low === defaultLow) low = undefined;
      if (low === undefined && count === undefined && upper === undefined) this.out += '[]';
      else if (low === undefined && defaultLow !== undefined) this.out += `[${count ?? upper - defaultLow + 1}]`;
      else {
        this.out += `[[${low ?? '?'}, `;
        if (count !== undefined) this.out += low !== undefined ? `${low + count}` : `? + ${count}`;
        else this.out += upper !== undefined ? `${upper + 1}` : '?';
        this.out += ')]';
      }
    }
    this.endedWithTemplate = false;
  }

  templateParameters(entry, first = { value: true }, outer = true) {
    let isTemplate = false;
    const separate = () => {
      this.out += first.value ? '<' : ', ';
      isTemplate = true;
      this.endedWithTemplate = false;
      first.value = false;
    };
    for (const child of entry.children) {
      if (child.tag === 'DW_TAG_GNU_template_parameter_pack') {
        isTemplate = true;
        this.templateParameters(child, first, false);
      }
      if (child.tag === 'DW_TAG_template_value_parameter') {
        const value = child.attributes.get('DW_AT_const_value');
        if (typeof value === 'number') {
          separate();
          this.out += String(value);
        }
      }
      if (child.tag === 'DW_TAG_template_type_parameter') {
        separate();
        this.qualified(typeOf(child));
      }
    }
    if (isTemplate && first.value && outer) {
      this.out += '<';
      this.endedWithTemplate = false;
    }
    return isTemplate;
  }

  // [type, const, volatile] of a const or volatile ENTRY.
  decompose(entry) {
    let isConst = entry.tag === 'DW_TAG_const_type';
    let isVolatile = !isConst;
    let type = typeOf(entry);
    if (type?.tag === 'DW_TAG_const_type') {
      isConst = true;
      type = typeOf(type);
    } else if (type?.tag === 'DW_TAG_volatile_type') {
      isVolatile = true;
      type = typeOf(type);
    }
    return [type, isConst, isVolatile];
  }

  qualifierAfter(entry) {
    const [type, isConst, isVolatile] = this.decompose(entry);
    if (type?.tag === 'DW_TAG_subroutine_type') this.subroutineAfter(type, typeOf(type), false, isConst, isVolatile);
    else this.after(type, typeOf(type));
  }

  qualifierBefore(entry) {
    const [type, isConst, isVolatile] = this.decompose(entry);
    const subroutine = type?.tag === 'DW_TAG_subroutine_type';
    let element = type;
    while (element?.tag === 'DW_TAG_array_type') element = typeOf(element);
    const leading = (!element || (element.tag !== 'DW_TAG_pointer_type' && element.tag !== 'DW_TAG_ptr_to_member_type')) &&
      !subroutine;
    if (leading) {
      if (isConst) this.out += 'const ';
      if (isVolatile) this.out += 'volatile ';
    }
    this.qualifiedBefore(type);
    if (!leading && !subroutine) {
      this.word = true;
      if (isConst) this.out += 'const';
      if (isVolatile) this.out += `${isConst ? ' ' : ''}volatile`;
    }
  }

  subroutineAfter(entry, inner, skipArtificial, isConst, isVolatile) {
    let artificial = null;
    this.out += '(';
    this.endedWithTemplate = false;
    let first = true;
    let realFirst = true;
    for (const child of entry.children) {
      if (child.tag !== 'DW_TAG_formal_parameter' && child.tag !== 'DW_TAG_unspecified_parameters') return;
      const type = typeOf(child);
      if (skipArtificial && realFirst && child.attributes.has('DW_AT_artificial')) {
        artificial = type;
        realFirst = false;
        continue;
      }
      if (!first) this.out += ', ';
      first = false;
      if (child.tag === 'DW_TAG_unspecified_parameters') this.out += '...';
      else this.qualified(type);
    }
    this.endedWithTemplate = false;
    this.out += ')';
    if (artificial) {
      if (artificial.tag === 'DW_TAG_pointer_type') {
        let isC = false;
        let isV = false;
        const step = (at) => {
          const next = typeOf(at);
          if (next?.tag === 'DW_TAG_const_type') { isC = true; return next; }
          if (next?.tag === 'DW_TAG_volatile_type') { isV = true; return next; }
          return null;
        };
        const once = step(artificial);
        if (once) step(once);
        if (isC) this.out += ' const';
        if (isV) this.out += ' volatile';
      }
    } else {
      if (isConst) this.out += ' const';
      if (isVolatile) this.out += ' volatile';
    }
    if (entry.attributes.has('DW_AT_reference')) this.out += ' &';
    if (entry.attributes.has('DW_AT_rvalue_reference')) this.out += ' &&';
    this.after(inner, typeOf(inner));
  }
}
