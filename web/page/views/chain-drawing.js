// The "Chain" view's drawing: an SVG of one step (chain-model.js), one row
// per node, each node a box of its fields with an arrow from its link to
// the node it points to. A node's row is the one the run gave it, so that
// it stays in place from step to step.

import { hex, readStep } from './chain-model.js';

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
const linkWidth = 36;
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

// The plan of the step's drawing: what it draws from (the node type, the
// step read, the rows), its cells' widths, where its boxes lie, and its
// size, with room on the right for the longest arc.
function planOf(t, step, type, rowOf, headNode) {
  const read = readStep(step, headNode);
  const widths = type.fields.map((field, i) => cellWidth(field, i, step.nodes));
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
  const rowTop = (id) => top + rowOf(id) * rowHeight + 12;
  return { t, type, read, rowOf, rowTop, widths, boxWidth, boxLeft, boxRight, width, height };
}

// The SVG itself, with its title and the arrowheads, and the field names
// over the boxes' cells.
function canvas(plan) {
  const { t, type, widths, width, height } = plan;
  const drawing = svg('svg', { width, height, viewBox: `0 0 ${width} ${height}`, class: 'chain-svg' });
  drawing.append(svg('defs', {}), svg('title', {}, t('chain.drawing')));
  const defs = drawing.firstChild;
  for (const [id, colour] of [['arrow', 'var(--chain-ink)'], ['arrow-fault', 'var(--fault)']]) {
    const marker = svg('marker', { id: `chain-${id}`, viewBox: '0 0 8 8', refX: 7, refY: 4, markerWidth: 7, markerHeight: 7, orient: 'auto-start-reverse' });
    marker.append(svg('path', { d: 'M0,0 L8,4 L0,8 z', fill: colour }));
    defs.append(marker);
  }
  let x = plan.boxLeft;
  type.fields.forEach((field, i) => {
    drawing.append(svg('text', { x: x + widths[i] / 2, y: top - 10, class: 'chain-field', 'text-anchor': 'middle' }, shortName(field.name)));
    x += widths[i];
  });
  drawing.append(svg('text', { x: x + linkWidth / 2, y: top - 10, class: 'chain-field', 'text-anchor': 'middle' }, 'next'));
  return drawing;
}

// The link of NODE, in its box's last cell, which starts at CX: "null", "?"
// for a link not set yet, an arrow to the node it points to, or a mark for
// one that points into freed memory or to a node not pictured.
function drawLink(group, node, y, cx, plan) {
  const { read, rowOf, boxRight } = plan;
  const mid = cx + linkWidth / 2;
  if (node.link === 'null') {
    group.append(svg('text', { x: mid, y: y + 17, 'text-anchor': 'middle', class: 'chain-null' }, 'null'));
  } else if (node.link === undefined) {
    group.append(svg('text', { x: mid, y: y + 17, 'text-anchor': 'middle', class: 'chain-value' }, '?'));
  } else if (node.link === 'node' && read.byId.has(node.target)) {
    const fault = node.target === read.freed && node.id !== read.freed;
    const to = plan.rowTop(node.target);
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
}

// NODE's row: its address, its box of fields and link, and its badge (head,
// new, freed, leak).
function drawNode(node, plan) {
  const { t, type, read, rowOf, widths, boxLeft } = plan;
  const y = plan.rowTop(node.id);
  const state = node.id === read.freed ? 'freed' : node.id === read.made ? 'made' : read.leaks.has(node.id) ? 'leak'
    : read.heads.has(node.id) ? 'head' : '';
  const group = svg('g', { class: `chain-node ${state ? `chain-${state}` : ''}`, 'data-node': node.id, 'data-row': rowOf(node.id) });
  group.append(svg('text', { x: boxLeft, y: y - 3, class: 'chain-address' }, hex(node.address)));
  group.append(svg('rect', { x: boxLeft, y, width: plan.boxWidth, height: boxHeight, rx: 3, class: 'chain-box' }));
  let cx = boxLeft;
  type.fields.forEach((field, i) => {
    if (i > 0) group.append(svg('line', { x1: cx, y1: y, x2: cx, y2: y + boxHeight, class: 'chain-rule' }));
    let value = node.values ? node.values[i] : '?';
    if (node.id === 1 && node.values && read.headNode) value = '';
    if (field.kind === 'pointer' && typeof value === 'number') value = hex(value);
    group.append(svg('text', { x: cx + widths[i] / 2, y: y + 17, 'text-anchor': 'middle', class: 'chain-value' }, String(value)));
    cx += widths[i];
  });
  group.append(svg('line', { x1: cx, y1: y, x2: cx, y2: y + boxHeight, class: 'chain-rule' }));
  drawLink(group, node, y, cx, plan);
  if (state) {
    group.append(svg('text', { x: boxLeft - 6, y: y + 17, 'text-anchor': 'end', class: 'chain-badge' }, t(`chain.badge.${state}`)));
  }
  return group;
}

// Draws STEP, whose nodes are of TYPE (the program's node type), into
// ELEMENT, its words written by T; ROW_OF gives a node's row; HEAD_NODE as
// chain-model.js' readStep's.
export function drawStep(t, step, type, rowOf, element, headNode = true) {
  const plan = planOf(t, step, type, rowOf, headNode);
  const drawing = canvas(plan);
  for (const node of step.nodes) drawing.append(drawNode(node, plan));
  element.replaceChildren(drawing);
}

// The box of node ID in the drawing in ELEMENT, or null.
export const nodeBox = (element, id) => element.querySelector(`g[data-node="${id}"] .chain-box`);
