// The "Chain" view: a program's chains of nodes, drawn as boxes and arrows
// from its own memory as it runs (the pictures that its worker takes,
// chain-memory.js), for the programs whose build found node types in them.
// Every picture of the run is a step: a slider, with Previous and Next,
// goes through them, each with its moment in words and the output up to
// it. A node keeps its row from step to step (rows go by the order the
// nodes were made in), so that a change shows as a change. Under the
// drawing the same step is written as text, for a screen reader: each
// chain as "head → 85 → 60 → 78", and the faults named.
//
// #NAME?...&step=N opens the run at step N, once the run gets there.

import { addWords, t } from './words.js';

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

const hex = (address) => `0x${address.toString(16).padStart(8, '0')}`;
const most = 2000;         // pictures a run keeps (chain-memory.js)
const mostInAll = 100000;  // and nodes in all of them

// ---------------------------------------------------------------------------
// A step read: its chains, from the nodes that nothing points to, and its
// faults. The head node is the first node the run made, while it lives.

function sameNodes(a, b) {
  return a.length === b.length && JSON.stringify(a) === JSON.stringify(b);
}

// A node's name in the text: its first field's value (the head node's is
// "head"; a node whose fields are not set yet, "?").
function label(node) {
  if (node.id === 1) return t('chain.head');
  if (!node.values) return '?';
  return String(node.values[0]);
}

export function readStep(step) {
  const byId = new Map(step.nodes.map((node) => [node.id, node]));
  const made = step.moment === 'made' ? step.node : null;
  const freed = step.moment === 'freed' ? step.node : null;
  const pointers = new Map();  // id to the ids of the live nodes that point to it
  for (const node of step.nodes) {
    if (node.id === freed || node.link !== 'node') continue;
    if (!pointers.has(node.target)) pointers.set(node.target, []);
    pointers.get(node.target).push(node.id);
  }
  const headLives = byId.has(1) && freed !== 1;
  const roots = step.nodes.filter((node) => node.id !== freed && node.id !== made && !pointers.has(node.id))
    .sort((a, b) => a.id - b.id);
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
  const faults = [];
  for (const node of step.nodes) {
    if (node.id === freed) continue;
    if (node.link === 'freed') faults.push(['chain.dangling', { from: label(node), to: node.target }]);
  }
  const leaks = new Set();
  if (step.moment === 'end') {
    for (const node of step.nodes) leaks.add(node.id);
  } else {
    const held = headLives ? roots.filter((root) => root.id !== 1) : roots.slice(1);
    for (const root of held) leaks.add(root.id);
  }
  for (const node of step.nodes) {
    if (leaks.has(node.id)) {
      faults.push([step.moment === 'end' ? 'chain.leakEnd' : 'chain.leak', { label: label(node), address: hex(node.address) }]);
    }
  }
  return { byId, made, freed, pointers, chains, faults, leaks };
}

// The step in words: its lines, each { text, fault }.
export function stepText(step) {
  const read = readStep(step);
  const lines = [];
  for (const chain of read.chains) {
    const names = chain.nodes.map(label);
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
    if (from) say('chain.freedHeld', { from: from.map((id) => label(read.byId.get(id))).join(', ') }, true);
    else say('chain.freedFree');
  }
  for (const [key, values] of read.faults) say(key, values, true);
  if (step.more > 0) say('chain.more', { count: step.more.toLocaleString('en-US') });
  if ((step.moment === 'end' || step.moment === 'waits') && step.left > 0) {
    say('chain.left', {
      count: step.left.toLocaleString('en-US'), most: most.toLocaleString('en-US'),
      nodes: mostInAll.toLocaleString('en-US'),
    });
  }
  return lines;
}

export function momentText(step) {
  if (step.moment === 'made') return t('chain.made', { address: hex(step.address) });
  if (step.moment === 'freed') {
    const node = step.nodes.find((each) => each.id === step.node);
    return t('chain.freed', { label: node ? label(node) : '?', address: hex(step.address) });
  }
  if (step.moment === 'end') return t('chain.end');
  const lines = step.lines ?? 0;
  if (step.moment === 'waits') {
    if (lines === 0) return t('chain.waits');
    return lines === 1 ? t('chain.lineWaits') : t('chain.linesWaits', { count: lines });
  }
  return lines === 1 ? t('chain.line') : t('chain.lines', { count: lines });
}

// ---------------------------------------------------------------------------
// The drawing: an SVG of the step, one row per node.

const svgNS = 'http://www.w3.org/2000/svg';

function svg(name, attributes = {}, text = null) {
  const element = document.createElementNS(svgNS, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (text !== null) element.textContent = text;
  return element;
}

const badgeWidth = 52;
const rowHeight = 46;
const boxHeight = 26;
const top = 30;  // room for the field names

const shortName = (name) => name.split('.').at(-1);

// A cell as wide as the widest value of its field in the step (7 px a
// column, a Chinese character two).
function cellWidth(field, i, nodes) {
  if (field.kind === 'pointer') return 84;
  let columns = shortName(field.name).length;
  for (const node of nodes) {
    if (!node.values) continue;
    let width = 0;
    for (const ch of String(node.values[i])) width += ch.codePointAt(0) > 0x2e7f ? 2 : 1;
    columns = Math.max(columns, width);
  }
  return Math.max(36, columns * 7 + 14);
}


function drawStep(step, type, rowOf, element) {
  const read = readStep(step);
  const widths = type.fields.map((field, i) => cellWidth(field, i, step.nodes));
  const linkWidth = 36;
  const boxWidth = widths.reduce((a, b) => a + b, 0) + linkWidth;
  const boxLeft = badgeWidth;
  const boxRight = boxLeft + boxWidth;
  let rows = 0;
  let farthest = 1;  // the most rows a link goes across
  for (const node of step.nodes) {
    rows = Math.max(rows, rowOf(node.id) + 1);
    if (node.link === 'node' && read.byId.has(node.target)) {
      farthest = Math.max(farthest, Math.abs(rowOf(node.target) - rowOf(node.id)));
    }
  }
  const arcRoom = 24 + 9 * Math.min(12, farthest);
  const width = boxRight + arcRoom;
  const height = top + Math.max(1, rows) * rowHeight;
  const drawing = svg('svg', { width, height, viewBox: `0 0 ${width} ${height}`, class: 'chain-svg' });
  drawing.append(svg('defs', {}), svg('title', {}, t('chain.drawing')));
  const defs = drawing.firstChild;
  for (const [id, colour] of [['arrow', 'var(--chain-ink)'], ['arrow-fault', 'var(--fault)']]) {
    const marker = svg('marker', { id: `chain-${id}`, viewBox: '0 0 8 8', refX: 7, refY: 4, markerWidth: 7, markerHeight: 7, orient: 'auto-start-reverse' });
    marker.append(svg('path', { d: 'M0,0 L8,4 L0,8 z', fill: colour }));
    defs.append(marker);
  }
  // The field names, over the boxes' cells.
  let x = boxLeft;
  type.fields.forEach((field, i) => {
    drawing.append(svg('text', { x: x + widths[i] / 2, y: top - 10, class: 'chain-field', 'text-anchor': 'middle' }, shortName(field.name)));
    x += widths[i];
  });
  drawing.append(svg('text', { x: x + linkWidth / 2, y: top - 10, class: 'chain-field', 'text-anchor': 'middle' }, 'next'));

  const rowTop = (id) => top + rowOf(id) * rowHeight + 12;
  for (const node of step.nodes) {
    const y = rowTop(node.id);
    const state = node.id === read.freed ? 'freed' : node.id === read.made ? 'made' : read.leaks.has(node.id) ? 'leak' : node.id === 1 ? 'head' : '';
    const group = svg('g', { class: `chain-node ${state ? `chain-${state}` : ''}`, 'data-node': node.id, 'data-row': rowOf(node.id) });
    group.append(svg('text', { x: boxLeft, y: y - 3, class: 'chain-address' }, hex(node.address)));
    group.append(svg('rect', { x: boxLeft, y, width: boxWidth, height: boxHeight, rx: 3, class: 'chain-box' }));
    let cx = boxLeft;
    type.fields.forEach((field, i) => {
      if (i > 0) group.append(svg('line', { x1: cx, y1: y, x2: cx, y2: y + boxHeight, class: 'chain-rule' }));
      let value = node.values ? node.values[i] : '?';
      if (node.id === 1 && node.values) value = '';
      if (field.kind === 'pointer' && typeof value === 'number') value = hex(value);
      group.append(svg('text', { x: cx + widths[i] / 2, y: y + 17, 'text-anchor': 'middle', class: 'chain-value' }, String(value)));
      cx += widths[i];
    });
    group.append(svg('line', { x1: cx, y1: y, x2: cx, y2: y + boxHeight, class: 'chain-rule' }));
    const mid = cx + linkWidth / 2;
    if (node.link === 'null') {
      group.append(svg('text', { x: mid, y: y + 17, 'text-anchor': 'middle', class: 'chain-null' }, 'null'));
    } else if (node.link === undefined) {
      group.append(svg('text', { x: mid, y: y + 17, 'text-anchor': 'middle', class: 'chain-value' }, '?'));
    } else if (node.link === 'node' && read.byId.has(node.target)) {
      const fault = node.target === read.freed && node.id !== read.freed;
      const to = rowTop(node.target);
      const y1 = y + boxHeight / 2 + 4;
      const y2 = to + 7;
      const reach = 14 + 9 * Math.min(12, Math.abs(rowOf(node.target) - rowOf(node.id)));
      group.append(svg('circle', { cx: mid, cy: y1, r: 2.5, class: fault ? 'chain-dot chain-fault' : 'chain-dot' }));
      group.append(svg('path', {
        d: `M${mid},${y1} L${boxRight},${y1} C${boxRight + reach},${y1} ${boxRight + reach},${y2} ${boxRight + 2},${y2}`,
        class: fault ? 'chain-link chain-fault' : 'chain-link',
        'marker-end': `url(#chain-${fault ? 'arrow-fault' : 'arrow'})`,
      }));
    } else {
      const mark = node.link === 'freed' ? '✕' : node.link === 'node' ? '…' : '?';
      group.append(svg('text', { x: mid, y: y + 17, 'text-anchor': 'middle', class: node.link === 'freed' ? 'chain-null chain-fault-text' : 'chain-null' }, mark));
    }
    if (state) {
      group.append(svg('text', { x: boxLeft - 6, y: y + 17, 'text-anchor': 'end', class: 'chain-badge' }, t(`chain.badge.${state}`)));
    }
    drawing.append(group);
  }
  element.replaceChildren(drawing);
}

// ---------------------------------------------------------------------------

export function initChain(parts) {
  const $ = (id) => document.getElementById(id);
  const section = $('chain');
  const slider = $('chain-slider');
  const previous = $('chain-previous');
  const next = $('chain-next');
  const count = $('chain-count');
  const moment = $('chain-moment');
  const drawing = $('chain-drawing');
  const text = $('chain-text');
  const outputView = $('chain-output');

  let layout = null;      // the running program's node types
  let steps = [];
  let shown = -1;         // the step shown
  let following = true;  // the view follows the run's last step
  let wanted = null;      // the step the address asks for
  const rows = new Map(); // node id to its row
  let lastId = 0;         // the newest node with a row
  let outputBytes = null; // the run's output (parts.output()), joined
  let joined = 0;         // ... from that many chunks
  let pending = false;

  function reset() {
    steps = [];
    shown = -1;
    following = true;
    rows.clear();
    lastId = 0;
    outputBytes = null;
  }

  // Rows go by the order the nodes were made in, over the whole run so far,
  // so that a node keeps its row. A node made later comes below.
  function rowOf(id) {
    return rows.get(id) ?? 0;
  }

  function addRows(step) {
    for (const node of step.nodes) {
      if (rows.has(node.id)) continue;
      if (node.id > lastId) {
        // The usual case: a node newer than every node seen.
        rows.set(node.id, rows.size);
        lastId = node.id;
        continue;
      }
      const ids = [...rows.keys(), node.id].sort((a, b) => a - b);
      rows.clear();
      ids.forEach((each, i) => rows.set(each, i));
    }
  }

  function add(picture) {
    const last = steps.at(-1);
    if (last && last.moment === 'line' && (picture.moment === 'line' || picture.moment === 'waits') &&
        sameNodes(last.nodes, picture.nodes)) {
      last.output = picture.output;
      if (picture.moment === 'line') last.lines += 1;
      else last.moment = 'waits';
      return;
    }
    picture.lines = picture.moment === 'line' ? 1 : 0;
    addRows(picture);
    steps.push(picture);
  }

  function outputUpTo(end) {
    const output = parts.output();
    if (outputBytes === null || joined !== output.length) {
      joined = output.length;
      let total = 0;
      for (const chunk of output) total += chunk.length;
      outputBytes = new Uint8Array(total);
      let at = 0;
      for (const chunk of output) {
        outputBytes.set(chunk, at);
        at += chunk.length;
      }
    }
    end = Math.min(end, outputBytes.length);
    // The last twelve lines up to END.
    let start = end;
    let lines = 0;
    while (start > 0) {
      if (outputBytes[start - 1] === 10 && start !== end && ++lines === 12) break;
      --start;
    }
    return new TextDecoder('gbk').decode(outputBytes.subarray(start, end));
  }

  function draw() {
    pending = false;
    section.hidden = layout === null;
    if (layout === null) return;
    const total = steps.length;
    slider.max = String(Math.max(total, 1));
    slider.min = '1';
    slider.disabled = total === 0;
    if (total === 0) {
      count.textContent = '';
      moment.textContent = t('chain.none');
      drawing.replaceChildren();
      text.replaceChildren();
      outputView.textContent = '';
      previous.disabled = next.disabled = true;
      section.dataset.step = '0';
      return;
    }
    if (following || shown >= total) shown = total - 1;
    const step = steps[shown];
    slider.value = String(shown + 1);
    slider.setAttribute('aria-valuetext', t('chain.count', { n: shown + 1, total }));
    previous.disabled = shown === 0;
    next.disabled = shown === total - 1;
    count.textContent = t('chain.count', { n: shown + 1, total });
    moment.textContent = momentText(step);
    drawStep(step, layout.types[0], rowOf, drawing);
    text.replaceChildren(...stepText(step).map((line) => {
      const item = document.createElement('li');
      item.textContent = line.text;
      if (line.fault) item.className = 'chain-fault-line';
      return item;
    }));
    outputView.textContent = outputUpTo(step.output);
    section.dataset.step = String(shown + 1);
    section.dataset.steps = String(total);
    // Every step of a run that has ended is in the view.
    section.dataset.complete = String(!parts.running());
  }

  // The view is drawn anew at the next frame when the program waits for
  // input or ends (or when the person asks); while it computes, at most
  // four times a second, so that a run that makes many nodes is not held up
  // by drawing each of them.
  let drawn = 0;  // when the view was last drawn
  function later(soon = true) {
    if (pending) return;
    pending = true;
    const wait = soon ? 0 : Math.max(0, drawn + 250 - performance.now());
    setTimeout(() => requestAnimationFrame(() => {
      drawn = performance.now();
      draw();
    }), wait);
  }

  function show(index) {
    if (steps.length === 0) return;
    shown = Math.max(0, Math.min(steps.length - 1, index));
    following = false;
    draw();
  }

  slider.addEventListener('input', () => show(Number(slider.value) - 1));
  previous.addEventListener('click', () => show(shown - 1));
  next.addEventListener('click', () => show(shown + 1));
  section.addEventListener('keydown', (event) => {
    if (event.target === slider || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'ArrowLeft') show(shown - 1);
    else if (event.key === 'ArrowRight') show(shown + 1);
    else return;
    event.preventDefault();
  });

  function takeWanted() {
    if (wanted !== null && (steps.length >= wanted || !parts.running())) {
      const index = wanted - 1;
      wanted = null;
      show(index);
    }
  }

  parts.on('chosen', () => {
    const field = window.boot.address(location.hash).fields.get('step');
    wanted = /^[1-9][0-9]{0,6}$/.test(field ?? '') ? Number(field) : null;
    layout = null;
    reset();
    draw();
  });
  parts.on('started', () => {
    delete section.dataset.complete;
    reset();
    later();
  });
  parts.on('layout', (found) => {
    layout = found;
    later();
  });
  parts.on('pictures', (list) => {
    for (const picture of list) add(picture);
    takeWanted();
    later(parts.running() === false || steps.at(-1)?.moment === 'waits');
  });
  parts.on('ended', () => {
    takeWanted();
    later();
  });
  parts.on('language', () => {
    if (layout !== null) draw();
  });

  // The step the person chose, for a link to it; null while the view
  // follows the run.
  return () => (layout !== null && !following && shown >= 0 ? shown + 1 : null);
}
