// The step view's "Variables": for the step shown of a run of the
// step-giving build, its frames stacked as a debugger stacks them (the
// innermost on top), each headed by its function and line, with a table of
// its variables (name, type, value), and the blocks of the heap that its
// pointers point into. A value that changed since the step before is
// marked; a pointer says its target in words and, for the eye, an arrow
// goes from it to its target: a variable, an element, a node of the
// chain's drawing or a block of the heap.
//
// It hears the step view's 'step' (the step shown, and the step before it
// in the run), which the step view says again when the language changes;
// frames-model.js reads the values. The page
// fetches this file (and frames-model.js with it) when runs are first of
// the step-giving build (app.js): it starts with the step shown by then.

import { $, el } from './dom.js';
import { blockCells, cellsOf, changedVars, valueText } from './frames-model.js';
import { hex } from './chain-model.js';
import { nodeBox } from './chain-drawing.js';

const svgNS = 'http://www.w3.org/2000/svg';

function svg(name, attributes = {}) {
  const element = document.createElementNS(svgNS, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  return element;
}

function elements() {
  return {
    section: $('chain'),
    panel: $('frames-panel'),
    frames: $('frames'),
    drawing: $('chain-drawing'),
  };
}

// Words for a screen reader, not shown.
const hiddenWords = (text) => el('span', { className: 'visually-hidden', textContent: text });

// The key of a place a pointer may point to: a variable of the frame at
// DEPTH, or its element INDEX; a heap block's element.
const varKey = (depth, name, index) => (index === undefined ? `${depth} ${name}` : `${depth} ${name} ${index}`);
const heapKey = (block, index) => (index === undefined ? `heap ${block}` : `heap ${block} ${index}`);

// Where a pointer VALUE points to, as a key (above, or "node ID").
function pointsTo(value) {
  if (value.pointer === 'var') return varKey(value.depth, value.name, value.index);
  if (value.pointer === 'heap') return heapKey(value.block, value.index);
  if ((value.pointer === 'node' || value.pointer === 'freed') && value.node !== undefined) return `node ${value.node}`;
  return null;
}

// VALUE drawn, in the frame at depth FROM of STEP, written by T; CELL_KEY
// (k) gives the key of its element k where it is a variable's array.
function drawValue(t, value, step, from, cellKey = null) {
  if (value === undefined || value === null) return el('span', {}, '?');
  if (value.unset) return el('span', { className: 'frames-unset' }, t('frames.unset'));
  if (value.text !== undefined) return el('span', { className: 'frames-scalar' }, value.text);
  if (value.pointer !== undefined) {
    const plain = { ...value, chars: undefined, deref: undefined };
    const marker = el('span', { className: `frames-pointer frames-pointer-${value.pointer}` }, valueText(t, plain, step, from));
    const target = pointsTo(value);
    if (target !== null) marker.dataset.points = target;
    // A reference shows the value it refers to; a char pointer, its text.
    if (value.ref && value.deref !== undefined) {
      return el('span', { className: 'frames-ref' }, drawValue(t, value.deref, step, from), ' ', marker);
    }
    if (value.chars !== undefined) {
      const text = el('span', { className: 'frames-text' }, `"${value.chars}"`);
      return value.pointer === 'other' ? el('span', {}, '→ ', text) : el('span', {}, marker, ' ', text);
    }
    return marker;
  }
  if (value.chars !== undefined) {
    const length = value.size === undefined ? t('frames.stringLength', { length: value.length })
      : t('frames.length', { length: value.length, size: value.size });
    return el('span', { className: 'frames-chars' }, el('span', { className: 'frames-text' }, `"${value.chars}"`), ' ',
              el('span', { className: 'frames-length' }, `(${length})`));
  }
  if (value.cells !== undefined) {
    const row = el('span', { className: 'frames-cells' });
    for (const cell of cellsOf(value)) {
      if (cell.gap !== undefined) {
        row.append(el('span', { className: 'frames-gap' }, t('frames.more', { count: cell.gap })));
        continue;
      }
      const box = el('span', { className: 'frames-cell' },
                     el('span', { className: 'frames-index' }, String(cell.index)),
                     el('span', { className: 'frames-cell-value' }, drawValue(t, cell.value, step, from)));
      if (cellKey) box.dataset.target = cellKey(cell.index);
      row.append(box);
    }
    return row;
  }
  if (value.fields !== undefined) {
    const list = el('span', { className: 'frames-fields' });
    for (const field of value.fields) {
      list.append(el('span', { className: 'frames-field' }, el('span', { className: 'frames-field-name' }, field.name),
                     drawValue(t, field.value, step, from)));
    }
    return list;
  }
  if (value.other !== undefined) return el('span', { className: 'frames-other' }, value.other);
  return el('span', {}, '?');
}

// A value's cell: what the eye sees, and for a composite value the same in
// words for a screen reader (the drawn cells hidden from it).
function valueCell(t, value, step, from, cellKey, changed) {
  const drawn = drawValue(t, value, step, from, cellKey);
  const cell = el('td', { className: 'frames-value' });
  if (value && (value.cells !== undefined || value.fields !== undefined)) {
    drawn.setAttribute('aria-hidden', 'true');
    cell.append(drawn, hiddenWords(valueText(t, value, step, from)));
  } else {
    cell.append(drawn);
  }
  if (changed) cell.append(hiddenWords(` ${t('frames.changed')}`));
  return cell;
}

// A type's name, broken nowhere before its * or &.
const typeName = (name) => (name ?? '').replace(/ (?=[*&])/g, '\u00a0');

// FRAME of STEP: its head and its table of variables; CHANGED the set of
// the step's changed variables.
function drawFrame(t, frame, step, changed, innermost) {
  // (Each frame's landmark and its table's are named apart, a recursion's
  // frames at the same line by their depth.)
  const named = { fn: frame.fn, line: frame.line, depth: frame.depth };
  const label = t('frames.frame', named);
  const box = el('section', { className: innermost ? 'frame frame-inner' : 'frame' });
  box.setAttribute('aria-label', label);
  box.append(el('h4', { className: 'frame-head' }, el('span', { className: 'frame-fn' }, frame.fn), ` — ${t('frames.line', { line: frame.line })}`,
                el('span', { className: 'frame-file' }, frame.file)));
  if (!frame.vars || frame.vars.length === 0) {
    box.append(el('p', { className: 'frame-none' }, t(frame.vars ? 'frames.none' : 'frames.unknown')));
    return box;
  }
  const body = el('tbody');
  for (const variable of frame.vars) {
    const key = varKey(frame.depth, variable.name);
    const isChanged = changed.has(key);
    const cellKey = variable.value?.cells ? (index) => varKey(frame.depth, variable.name, index) : null;
    const value = valueCell(t, variable.value, step, frame.depth, cellKey, isChanged);
    // (An arrow to the variable ends at its value drawn.)
    value.firstChild.dataset.target = key;
    const row = el('tr', { className: isChanged ? 'frames-changed' : '' },
                   el('th', { scope: 'row', className: 'frames-name' }, variable.name),
                   el('td', { className: 'frames-type' }, typeName(variable.type)), value);
    body.append(row);
  }
  const head = el('thead', {}, el('tr', {}, ...['frames.name', 'frames.type', 'frames.value'].map((key) =>
    el('th', { scope: 'col' }, t(key)))));
  // A wide table scrolls within its own box: keys reach it.
  const scroll = el('div', { className: 'frame-scroll', tabIndex: 0 }, el('table', { className: 'frame-vars' }, head, body));
  scroll.setAttribute('role', 'region');
  scroll.setAttribute('aria-label', t('frames.vars', named));
  box.append(scroll);
  return box;
}

// The heap's blocks that the step's pointers point into, each as its cells.
function drawHeap(t, step) {
  const box = el('section', { className: 'frame frames-heap' });
  box.setAttribute('aria-label', t('frames.heapHeading'));
  box.append(el('h4', { className: 'frame-head' }, t('frames.heapHeading')));
  for (const block of step.heap) {
    const words = t('frames.heap', { id: block.id, type: block.type, count: block.count, address: hex(block.address ?? 0) });
    const cells = blockCells(block);
    const drawn = drawValue(t, cells, step, -1, (index) => heapKey(block.id, index));
    drawn.setAttribute('aria-hidden', 'true');
    const scroll = el('div', { className: 'frame-scroll', tabIndex: 0 },
                      el('p', { className: 'frames-block-head' }, words), drawn, hiddenWords(valueText(t, cells, step, -1)));
    scroll.dataset.target = heapKey(block.id);
    scroll.setAttribute('role', 'region');
    scroll.setAttribute('aria-label', words);
    box.append(scroll);
  }
  return box;
}

// The part of ELEMENT in sight within the boxes that scroll around it up to
// STOP, as { left, right, top, bottom }; null where none is (a target
// scrolled out of sight gets no arrow).
function inSight(element, stop) {
  const rect = element.getBoundingClientRect();
  let { left, right, top, bottom } = rect;
  for (let box = element.parentElement; box && box !== stop; box = box.parentElement) {
    const style = getComputedStyle(box);
    if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
    const r = box.getBoundingClientRect();
    left = Math.max(left, r.left);
    right = Math.min(right, r.right);
    top = Math.max(top, r.top);
    bottom = Math.min(bottom, r.bottom);
  }
  return right > left && bottom > top ? { left, right, top, bottom } : null;
}

class FramesView {
  constructor(page) {
    this.page = page;
    this.view = elements();
    this.step = null;
    this.before = null;
    this.pending = false;
    this.arrows = svg('svg', { class: 'frames-arrows', 'aria-hidden': 'true' });
    const marker = svg('marker', { id: 'frames-arrowhead', viewBox: '0 0 8 8', refX: 7, refY: 4, markerWidth: 7, markerHeight: 7, orient: 'auto-start-reverse' });
    marker.append(svg('path', { d: 'M0,0 L8,4 L0,8 z', class: 'frames-arrowhead' }));
    this.defs = svg('defs');
    this.defs.append(marker);
    this.view.section.append(this.arrows);
  }

  show(step, before) {
    this.step = step;
    this.before = before;
    this.draw();
  }

  draw() {
    const { t } = this.page;
    const { panel, frames } = this.view;
    const step = this.step;
    const open = Array.isArray(step?.where) && step.where.length > 0;
    panel.hidden = !open;
    if (!open) {
      frames.replaceChildren();
      this.arrows.replaceChildren();
      return;
    }
    const changed = changedVars(step, this.before);
    const boxes = step.where.map((frame, k) => drawFrame(t, frame, step, changed, k === 0));
    if (step.heap?.length) boxes.push(drawHeap(t, step));
    frames.replaceChildren(...boxes);
    this.arrowsLater();
  }

  arrowsLater() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.drawArrows();
    });
  }

  // The place a pointer's KEY names: a variable or an element (a variable
  // where its element is not drawn), a heap block's element or the block,
  // or a node's box in the chain's drawing.
  target(key) {
    const { frames, drawing } = this.view;
    if (key.startsWith('node ')) return drawing.hidden ? null : nodeBox(drawing, Number(key.slice(5)));
    const find = (k) => frames.querySelector(`[data-target="${CSS.escape(k)}"]`);
    return find(key) ?? find(key.split(' ').slice(0, 2).join(' '));
  }

  // An arrow from each pointer in sight to its target in sight, over the
  // step view.
  drawArrows() {
    const { section, panel, frames } = this.view;
    this.arrows.replaceChildren(this.defs);
    if (panel.hidden) return;
    const base = section.getBoundingClientRect();
    this.arrows.setAttribute('width', String(section.offsetWidth));
    this.arrows.setAttribute('height', String(section.offsetHeight));
    for (const source of frames.querySelectorAll('[data-points]')) {
      const target = this.target(source.dataset.points);
      if (!target) continue;
      const from = inSight(source, section);
      const to = inSight(target, section);
      if (!from || !to) continue;
      const sx = from.right - base.left + 2;
      const sy = (from.top + from.bottom) / 2 - base.top;
      // Into an element's cell from above (its neighbours lie beside it);
      // into anything else from its right.
      const cell = target.classList.contains('frames-cell');
      const ex = cell ? (to.left + to.right) / 2 - base.left : to.right - base.left + 1;
      const ey = cell ? to.top - base.top - 1 : (to.top + to.bottom) / 2 - base.top;
      const bend = Math.min(section.offsetWidth - 4, Math.max(sx, ex) + 18 + Math.min(40, Math.abs(ey - sy) / 6));
      const last = cell ? `${ex},${ey - 28} ${ex},${ey}` : `${bend},${ey} ${ex},${ey}`;
      this.arrows.append(svg('circle', { cx: sx, cy: sy, r: 2.5, class: 'frames-arrow-dot' }));
      this.arrows.append(svg('path', {
        d: `M${sx},${sy} C${bend},${sy} ${last}`,
        class: 'frames-arrow', 'marker-end': 'url(#frames-arrowhead)',
      }));
    }
  }
}

// Sets up the frames of the step view of PAGE, showing the step it shows
// now (page.shownStep()).
export function initFrames(page) {
  const view = new FramesView(page);
  page.on('step', (step, before) => view.show(step ?? null, before ?? null));
  const { step, before } = page.shownStep();
  view.show(step ?? null, before ?? null);
  // The arrows follow the boxes as they scroll or the page's width changes.
  view.view.section.addEventListener('scroll', () => view.arrowsLater(), true);
  new ResizeObserver(() => view.arrowsLater()).observe(view.view.section);
}
