// The step view's frames and variables, read: what each value of a step of
// the step-giving build says in words, and which values changed since the
// step before. Nothing here touches the page: frames-view.js draws the
// frames. The two come in a file of their own, fetched when runs are first
// of the step-giving build (app.js); where Step over, Step out and the
// hiding of a function's inside take the view is step-moves.js's, part of
// the page from its start.
//
// A step's WHERE is its frames, innermost first, each { fn, file, line,
// depth, vars }, VARS each { name, type, value }; a VALUE is one of
//   { text }                      a scalar as the program prints it
//   { unset: true }               not set yet
//   { chars, length, size }       a char array or a std::string
//   { cells, count, from }        an array, FROM each cell's index
//   { fields: [{ name, value }] } a struct
//   { pointer: 'null' | 'var' | 'node' | 'freed' | 'heap' | 'other', ... }
//                                 a pointer by what it points at (a
//                                 reference with REF and DEREF, its target's
//                                 value; a char pointer with CHARS, the text)
//   { other: TYPE NAME }          a value of a type not described
// and a step may carry HEAP, the blocks of the heap that a pointer points
// into, each { address, id, type, count, cells, from }.

import { addWords } from './words.js';
import { hex } from './chain-model.js';

addWords({
  en: {
    'frames.line': 'line {line}',
    'frames.name': 'Name',
    'frames.type': 'Type',
    'frames.value': 'Value',
    'frames.none': 'No variables.',
    'frames.unknown': 'Its variables are not known.',
    'frames.unset': 'not set',
    'frames.changed': '(changed)',
    'frames.length': '{length} of {size} characters',
    'frames.stringLength': '{length} characters',
    'frames.more': '… {count} more …',
    'frames.cells': '{count} elements',
    'frames.null': 'null',
    'frames.toNode': '→ node {node}',
    'frames.toFreed': '→ freed node {node}',
    'frames.toFreedBlock': '→ freed block {block}',
    'frames.toVar': '→ {target}',
    'frames.toVarIn': '→ {target} in {fn}',
    'frames.toHeap': '→ block {block}[{index}]',
    'frames.toOther': '→ {address}',
    'frames.heap': 'Block {id} of the heap: {type}[{count}] at {address}',
    'frames.heapHeading': 'Heap',
    'frames.frame': '{fn}, line {line}, depth {depth}',
    'frames.vars': 'The variables of {fn}, line {line}, depth {depth}',
  },
  zh: {
    'frames.line': '第 {line} 行',
    'frames.name': '名称',
    'frames.type': '类型',
    'frames.value': '值',
    'frames.none': '没有变量。',
    'frames.unknown': '不知道它的变量。',
    'frames.unset': '尚未赋值',
    'frames.changed': '（已改变）',
    'frames.length': '{length} 个字符，共 {size} 个',
    'frames.stringLength': '{length} 个字符',
    'frames.more': '… 另有 {count} 个 …',
    'frames.cells': '{count} 个元素',
    'frames.null': 'null',
    'frames.toNode': '→ 结点 {node}',
    'frames.toFreed': '→ 已释放的结点 {node}',
    'frames.toFreedBlock': '→ 已释放的堆块 {block}',
    'frames.toVar': '→ {target}',
    'frames.toVarIn': '→ {fn} 中的 {target}',
    'frames.toHeap': '→ 堆块 {block}[{index}]',
    'frames.toOther': '→ {address}',
    'frames.heap': '堆块 {id}：{type}[{count}]，位于 {address}',
    'frames.heapHeading': '堆',
    'frames.frame': '{fn}，第 {line} 行，第 {depth} 层',
    'frames.vars': '{fn} 的变量（第 {line} 行，第 {depth} 层）',
  },
});

// ---------------------------------------------------------------------------
// Values in words.

// The frame of STEP at DEPTH, or undefined.
const frameAt = (step, depth) => step.where?.find((frame) => frame.depth === depth);

// A pointer's target in words, written by T, the pointer being in the
// frame at depth FROM of STEP: "null", "→ a[3]", "→ n in main", "→ node 2",
// "→ freed node 3", "→ block 1[0]", "→ freed block 4".
export function pointerText(t, value, step, from) {
  switch (value.pointer) {
    case 'null': return t('frames.null');
    case 'node': return t('frames.toNode', { node: value.node });
    case 'freed':
      if (value.node === undefined) return t('frames.toFreedBlock', { block: value.block });
      return t('frames.toFreed', { node: value.node });
    case 'heap': return t('frames.toHeap', { block: value.block, index: value.index ?? 0 });
    case 'var': {
      const target = value.index === undefined ? value.name : `${value.name}[${value.index}]`;
      if (value.depth === from) return t('frames.toVar', { target });
      return t('frames.toVarIn', { target, fn: frameAt(step, value.depth)?.fn ?? '?' });
    }
    default: return t('frames.toOther', { address: hex(value.address ?? 0) });
  }
}

// Heap block BLOCK's cells, as an array's value.
export const blockCells = (block) => ({ cells: block.cells ?? [], count: block.count, from: block.from });

// The array's cells in order, with the gaps where it is elided: each
// { index, value } or { gap: N } (N cells left out).
export function cellsOf(value) {
  const out = [];
  const from = value.from ?? value.cells.map((cell, k) => k);
  let next = 0;
  value.cells.forEach((cell, k) => {
    if (from[k] > next) out.push({ gap: from[k] - next });
    out.push({ index: from[k], value: cell });
    next = from[k] + 1;
  });
  const count = value.count ?? next;
  if (count > next) out.push({ gap: count - next });
  return out;
}

// VALUE in words, written by T, in the frame at depth FROM of STEP: what a
// screen reader reads, and what the print shows.
export function valueText(t, value, step = {}, from = 0) {
  if (value === undefined || value === null) return '?';
  if (value.unset) return t('frames.unset');
  if (value.text !== undefined) return value.text;
  if (value.pointer !== undefined) {
    const target = pointerText(t, value, step, from);
    if (value.ref && value.deref !== undefined) return `${valueText(t, value.deref, step, from)} (${target})`;
    if (value.chars !== undefined) return value.pointer === 'other' ? `→ "${value.chars}"` : `${target} "${value.chars}"`;
    return target;
  }
  if (value.chars !== undefined) {
    const length = value.size === undefined
      ? t('frames.stringLength', { length: value.length })
      : t('frames.length', { length: value.length, size: value.size });
    return `"${value.chars}" (${length})`;
  }
  if (value.cells !== undefined) {
    const items = cellsOf(value).map((cell) =>
      (cell.gap !== undefined ? t('frames.more', { count: cell.gap }) : `[${cell.index}] ${valueText(t, cell.value, step, from)}`));
    return `${t('frames.cells', { count: value.count ?? value.cells.length })}: ${items.join(', ')}`;
  }
  if (value.fields !== undefined) {
    return `{ ${value.fields.map((field) => `${field.name}: ${valueText(t, field.value, step, from)}`).join(', ')} }`;
  }
  if (value.other !== undefined) return value.other;
  return '?';
}

// ---------------------------------------------------------------------------
// What changed since the step before.

// The variables of STEP whose value differs from BEFORE's (the step before
// it in the run): the same variable is the one of the same name in the
// frame of the same depth and the same function. A set of "DEPTH NAME".
export function changedVars(step, before) {
  const changed = new Set();
  if (!Array.isArray(step?.where) || !Array.isArray(before?.where)) return changed;
  for (const frame of step.where) {
    const old = frameAt(before, frame.depth);
    if (!old || old.fn !== frame.fn || !frame.vars || !old.vars) continue;
    for (const variable of frame.vars) {
      const was = old.vars.find((each) => each.name === variable.name);
      if (was && JSON.stringify(was.value) !== JSON.stringify(variable.value)) changed.add(`${frame.depth} ${variable.name}`);
    }
  }
  return changed;
}
