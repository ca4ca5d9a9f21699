// The "Chain" view's model (and the "Steps" view's, which is the same view
// of a run of the step-giving build, with where in the program each step
// is): the steps of a run, from the pictures that its worker takes
// (worker/chain-pictures.js), and each step read and said in words. Nothing here touches the page; the drawing
// (chain-drawing.js) and the view's controls (chain-view.js) build on it.
//
// Every picture of the run is a step, but a printed line or a wait for
// input just after a printed line of the same nodes is counted into that
// step. A node keeps its row from step to step (rows go by the order the
// nodes were made in), so that a change shows as a change. The same step is
// written as text, for a screen reader: each chain as "head → 85 → 60 →
// 78", and the faults named.
//
// The view's words are all here, those of its controls with those of its
// text, so that a step read alone is said in full.

import { addWords } from './words.js';
import { chainLimits } from '../../shared/protocol.js';

addWords({
  en: {
    'chain.heading': 'Chain',
    'chain.intro': 'The program’s nodes as they lie in its memory while it runs: each box a node, each arrow a link.',
    'chain.previous': 'Previous',
    'chain.next': 'Next',
    'chain.slider': 'Step',
    'chain.count': 'Step {n} of {total}',
    'chain.none': 'The chain is drawn as the program runs.',
    'chain.made': 'Node made at {address}: its fields are not set yet.',
    'chain.freed': 'Node {label} freed (at {address}).',
    'chain.waits': 'Waits for input.',
    'chain.line': 'Printed a line.',
    'chain.lines': 'Printed {count} lines.',
    'chain.lineWaits': 'Printed a line; waits for input.',
    'chain.linesWaits': 'Printed {count} lines; waits for input.',
    'chain.end': 'The program ended.',
    'chain.fault': 'Stopped at this step: {fault}.',
    'chain.call': 'Calls {fn}.',
    'chain.return': 'Returns from {fn}.',
    'chain.branch': 'Goes on at line {line}.',
    'chain.at': 'Line {line} of {file}, in {fn}',
    'chain.calledFrom': 'called from line {line} of {file}, in {fn}',
    'chain.then': '; ',
    'chain.outside': 'Outside the program’s own code.',
    'chain.noLines': 'This browser does not tell where in the program a step is: the lines are not available.',
    'steps.heading': 'Steps',
    'steps.intro': 'Each moment of the run (each call of the program’s functions and each return, each branch taken and each turn of a loop, each line printed, each wait for input) with the line of the program that made it, marked in the source, and the variables of every frame.',
    'steps.show': 'Show the steps',
    'steps.hide': 'Hide the steps',
    'chain.head': 'head',
    'chain.empty': 'No nodes.',
    'chain.notLinked': 'The new node at {address} is not linked yet.',
    'chain.freedFree': 'Nothing points to the freed node any more.',
    'chain.freedHeld': 'Fault: {from} still points to the freed node.',
    'chain.dangling': 'Fault: {from} points into freed memory (node {to}’s).',
    'chain.leak': 'Fault: a leak: nothing points to node {label} at {address}.',
    'chain.leakEnd': 'Fault: a leak: node {label} at {address} was never freed.',
    'chain.more': '{count} more nodes are not drawn.',
    'chain.left': '{count} further moments were not kept: a run keeps at most {most} of them, and {nodes} nodes in all.',
    'chain.drawing': 'The chain at this step, drawn; the text under it says the same.',
    'chain.text': 'This step in words',
    'chain.output': 'Output up to this step',
    'chain.badge.head': 'head',
    'chain.badge.made': 'new',
    'chain.badge.freed': 'freed',
    'chain.badge.leak': 'leak',
  },
  zh: {
    'chain.heading': '链表',
    'chain.intro': '程序运行时内存中的结点：每个方框是一个结点，每个箭头是一个链接。',
    'chain.previous': '上一步',
    'chain.next': '下一步',
    'chain.slider': '步骤',
    'chain.count': '第 {n} 步，共 {total} 步',
    'chain.none': '程序运行时在这里画出链表。',
    'chain.made': '在 {address} 新建结点：字段尚未赋值。',
    'chain.freed': '释放结点 {label}（{address}）。',
    'chain.waits': '等待输入。',
    'chain.line': '输出一行。',
    'chain.lines': '输出 {count} 行。',
    'chain.lineWaits': '输出一行，等待输入。',
    'chain.linesWaits': '输出 {count} 行，等待输入。',
    'chain.end': '程序结束。',
    'chain.fault': '在这一步意外停止：{fault}。',
    'chain.call': '调用 {fn}。',
    'chain.return': '从 {fn} 返回。',
    'chain.branch': '执行到第 {line} 行。',
    'chain.at': '{file} 第 {line} 行，在 {fn} 中',
    'chain.calledFrom': '由 {file} 第 {line} 行（{fn} 中）调用',
    'chain.then': '；',
    'chain.outside': '在程序自己的代码之外。',
    'chain.noLines': '这个浏览器不提供程序每一步所在的位置：无法显示行号。',
    'steps.heading': '步骤',
    'steps.intro': '运行中的每个时刻（每次调用程序的函数和每次返回、每次分支和每轮循环、每输出一行、每次等待输入），以及产生它的那一行程序，在源代码中标出，并列出每一层函数的变量。',
    'steps.show': '显示步骤',
    'steps.hide': '隐藏步骤',
    'chain.head': '头结点',
    'chain.empty': '没有结点。',
    'chain.notLinked': '{address} 处的新结点尚未链入。',
    'chain.freedFree': '已没有指针指向被释放的结点。',
    'chain.freedHeld': '错误：{from} 仍指向被释放的结点。',
    'chain.dangling': '错误：{from} 指向已释放的内存（结点 {to} 的）。',
    'chain.leak': '错误：内存泄漏：没有指针指向 {address} 处的结点 {label}。',
    'chain.leakEnd': '错误：内存泄漏：{address} 处的结点 {label} 始终没有释放。',
    'chain.more': '还有 {count} 个结点未画出。',
    'chain.left': '其后还有 {count} 个时刻未记录：每次运行最多记录 {most} 个时刻，共 {nodes} 个结点。',
    'chain.drawing': '这一步的链表图；下面的文字内容相同。',
    'chain.text': '这一步的文字说明',
    'chain.output': '到这一步为止的输出',
    'chain.badge.head': '头',
    'chain.badge.made': '新',
    'chain.badge.freed': '已释放',
    'chain.badge.leak': '泄漏',
  },
});

export const hex = (address) => `0x${address.toString(16).padStart(8, '0')}`;

// ---------------------------------------------------------------------------
// The steps of a run, and the rows their nodes keep.

function sameNodes(a, b) {
  return a.length === b.length && JSON.stringify(a) === JSON.stringify(b);
}

// A run's steps so far, the first at(0).
export class Steps {
  #list = [];
  #rows = new Map();  // node id to its row
  #lastId = 0;        // the newest node with a row

  get length() {
    return this.#list.length;
  }

  at(index) {
    return this.#list.at(index);
  }

  // Takes PICTURE as the run's next step, or into its last step: a printed
  // line of the same nodes as the line before it, or the wait for input
  // that follows it.
  add(picture) {
    const last = this.#list.at(-1);
    if (last && last.moment === 'line' && (picture.moment === 'line' || picture.moment === 'waits') &&
        sameNodes(last.nodes, picture.nodes) && picture.where === undefined) {
      last.output = picture.output;
      if (picture.moment === 'line') last.lines += 1;
      else last.moment = 'waits';
      return;
    }
    picture.lines = picture.moment === 'line' ? 1 : 0;
    this.#addRows(picture);
    this.#list.push(picture);
  }

  // The step that printed the line ending at byte END of the output: the
  // first printed line whose output reaches END; -1 if none.
  printing(end) {
    const list = this.#list;
    for (let k = 0; k < list.length; ++k) {
      if ((list[k].moment === 'line' || list[k].lines > 0) && list[k].output >= end) return k;
    }
    return -1;
  }

  // Rows go by the order the nodes were made in, over the whole run so far,
  // so that a node keeps its row. A node made later comes below.
  rowOf(id) {
    return this.#rows.get(id) ?? 0;
  }

  #addRows(step) {
    for (const node of step.nodes) {
      if (this.#rows.has(node.id)) continue;
      if (node.id > this.#lastId) {
        // The usual case: a node newer than every node seen.
        this.#rows.set(node.id, this.#rows.size);
        this.#lastId = node.id;
        continue;
      }
      const ids = [...this.#rows.keys(), node.id].sort((a, b) => a - b);
      this.#rows.clear();
      ids.forEach((each, i) => this.#rows.set(each, i));
    }
  }
}

// ---------------------------------------------------------------------------
// A step read: its chains, from the nodes that nothing points to, and its
// faults. The head node is the first node the run made, while it lives.

// A node's name in the text: its first field's value (the head node's is
// "head"; a node whose fields are not set yet, "?"), written by T. HEAD_NODE
// (false for a person's own program): the first node made is the chain's
// head node, whose fields hold nothing.
function label(t, node, headNode = true) {
  if (node.id === 1 && headNode) return t('chain.head');
  if (!node.values) return '?';
  return String(node.values[0]);
}

// The chains of the step: from each root (a live node that nothing points
// to, save the node just made), in the order the nodes were made, and then
// the nodes of a loop that nothing outside it points to. A chain ends at
// null, at a link not set ("unset"), at the freed node, at a node not
// pictured ("more"), or where it comes back to a node ("loop").
function chainsOf(step, byId, roots, made, freed) {
  const chains = [];
  const reached = new Set();
  function walk(start) {
    const nodes = [];
    let node = start;
    let end = 'null';
    while (node) {
      if (reached.has(node.id)) {
        end = 'loop';
        break;
      }
      reached.add(node.id);
      nodes.push(node);
      if (node.link !== 'node') {
        end = node.link ?? 'unset';
        break;
      }
      const next = byId.get(node.target);
      if (!next) {
        end = 'more';
        break;
      }
      if (next.id === freed) {
        end = 'freed';
        break;
      }
      node = next;
    }
    return { nodes, end };
  }
  for (const root of roots) chains.push(walk(root));
  // Nodes in a loop that nothing outside it points to.
  for (const node of step.nodes) {
    if (!reached.has(node.id) && node.id !== freed && node.id !== made) chains.push(walk(node));
  }
  return chains;
}

// The leaks of the step: at the end, every node left; before it, every
// root but the head (or, once the head is gone, but the first root). A
// person's own program (HEAD_NODE false) may hold its chain in a global
// variable, which the steps do not show: only the nodes left at the end are
// said.
function leaksOf(step, roots, headLives, headNode) {
  const leaks = new Set();
  if (step.moment === 'end') {
    for (const node of step.nodes) leaks.add(node.id);
  } else if (headNode) {
    const held = headLives ? roots.filter((root) => root.id !== 1) : roots.slice(1);
    for (const root of held) leaks.add(root.id);
  }
  return leaks;
}

// The faults of the step, each [key, values] of its words, nodes named by
// T: the links into freed memory, then the leaks.
function faultsOf(t, step, freed, leaks, headNode) {
  const faults = [];
  for (const node of step.nodes) {
    if (node.id === freed) continue;
    if (node.link === 'freed') faults.push(['chain.dangling', { from: label(t, node, headNode), to: node.target }]);
  }
  for (const node of step.nodes) {
    if (leaks.has(node.id)) {
      faults.push([step.moment === 'end' ? 'chain.leakEnd' : 'chain.leak',
                   { label: label(t, node, headNode), address: hex(node.address) }]);
    }
  }
  return faults;
}

// The nodes that a variable of the step's frames points to (a pointer, or
// a struct's pointer field).
function heldByFrames(step) {
  const held = new Set();
  const look = (value) => {
    if (value?.pointer === 'node') held.add(value.node);
    for (const field of value?.fields ?? []) look(field.value);
  };
  for (const frame of step.where ?? []) for (const variable of frame.vars ?? []) look(variable.value);
  return held;
}

// STEP read: its nodes by id, the node made or freed at it, the nodes that
// point to each, its chains and leaks, and its heads (the chains' first
// nodes that mark as heads: the head node, or, with HEAD_NODE false, a
// chain's first node that a frame's variable points to).
export function readStep(step, headNode = true) {
  const byId = new Map(step.nodes.map((node) => [node.id, node]));
  const made = step.moment === 'made' ? step.node : null;
  const freed = step.moment === 'freed' ? step.node : null;
  const pointers = new Map();  // id to the ids of the live nodes that point to it
  for (const node of step.nodes) {
    if (node.id === freed || node.link !== 'node') continue;
    if (!pointers.has(node.target)) pointers.set(node.target, []);
    pointers.get(node.target).push(node.id);
  }
  const headLives = headNode && byId.has(1) && freed !== 1;
  const roots = step.nodes.filter((node) => node.id !== freed && node.id !== made && !pointers.has(node.id))
    .sort((a, b) => a.id - b.id);
  const chains = chainsOf(step, byId, roots, made, freed);
  const leaks = leaksOf(step, roots, headLives, headNode);
  const held = headNode ? null : heldByFrames(step);
  const heads = new Set(headNode ? (headLives ? [1] : []) : roots.filter((root) => held.has(root.id)).map((root) => root.id));
  return { byId, made, freed, pointers, chains, leaks, heads, headNode };
}

// The step in words, written by T: its lines, each { text, fault }; CHAINS
// whether the program has any; HEAD_NODE as readStep's.
export function stepText(t, step, chains = true, headNode = true) {
  const read = readStep(step, headNode);
  const lines = [];
  const where = whereText(t, step);
  if (where !== null) lines.push({ text: where, fault: false });
  if (!chains) return lines;
  for (const chain of read.chains) {
    const names = chain.nodes.map((node) => label(t, node, headNode));
    if (chain.end === 'freed' || chain.end === 'more') names.push(chain.end === 'freed' ? `✕ ${t('chain.badge.freed')}` : '…');
    if (chain.end === 'other') names.push('?');
    if (chain.end === 'loop') names.push('↺');
    lines.push({ text: names.join(' → '), fault: false });
  }
  const say = (key, values = {}, fault = false) => lines.push({ text: t(key, values), fault });
  if (read.chains.length === 0 && read.made === null && read.freed === null) say('chain.empty');
  if (read.made !== null) say('chain.notLinked', { address: hex(step.address) });
  if (read.freed !== null) {
    const from = read.pointers.get(read.freed);
    if (from) say('chain.freedHeld', { from: from.map((id) => label(t, read.byId.get(id), headNode)).join(', ') }, true);
    else say('chain.freedFree');
  }
  for (const [key, values] of faultsOf(t, step, read.freed, read.leaks, headNode)) say(key, values, true);
  if (step.more > 0) say('chain.more', { count: step.more.toLocaleString('en-US') });
  if ((step.moment === 'end' || step.moment === 'waits') && step.left > 0) {
    say('chain.left', {
      count: step.left.toLocaleString('en-US'),
      most: (step.where === undefined ? chainLimits.pictures : chainLimits.steps).toLocaleString('en-US'),
      nodes: chainLimits.nodesInAll.toLocaleString('en-US'),
    });
  }
  return lines;
}

// Where in the program a step of the step-giving build is, in words: its
// innermost line, then the lines that called it, innermost first; null for
// a step of the ordinary build.
function whereText(t, step) {
  if (step.where === undefined) return null;
  if (step.where === null) return t('chain.noLines');
  if (step.where.length === 0) return t('chain.outside');
  const [inner, ...callers] = step.where;
  return [t('chain.at', inner), ...callers.map((frame) => t('chain.calledFrom', frame))].join(t('chain.then'));
}

// The same, short, as the view shows it over the drawing:
// "delete_score · chain.cpp:183 ← main · main.cpp:40".
export function whereLine(t, step) {
  if (!step.where) return step.where === null ? t('chain.noLines') : '';
  return step.where.map((frame) => `${frame.fn} · ${frame.file}:${frame.line}`).join(' ← ');
}

// What happened at STEP, in words written by T; HEAD_NODE as readStep's.
export function momentText(t, step, headNode = true) {
  if (step.moment === 'made') return t('chain.made', { address: hex(step.address) });
  if (step.moment === 'freed') {
    const node = step.nodes.find((each) => each.id === step.node);
    return t('chain.freed', { label: node ? label(t, node, headNode) : '?', address: hex(step.address) });
  }
  if (step.moment === 'end') return step.fault ? t('chain.fault', { fault: step.fault }) : t('chain.end');
  if (step.moment === 'call' || step.moment === 'return') {
    return t(`chain.${step.moment}`, { fn: step.where?.[0]?.fn ?? '?' });
  }
  if (step.moment === 'branch') return t('chain.branch', { line: step.where?.[0]?.line ?? '?' });
  const lines = step.lines ?? 0;
  if (step.moment === 'waits') {
    if (lines === 0) return t('chain.waits');
    return lines === 1 ? t('chain.lineWaits') : t('chain.linesWaits', { count: lines });
  }
  return lines === 1 ? t('chain.line') : t('chain.lines', { count: lines });
}
