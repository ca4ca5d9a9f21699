// Moving through the steps of a run of the step-giving build: where Step
// over, Step out and the functions whose inside is hidden take the step
// view (chain-view.js moves through the steps with these). STEPS is the
// run's steps (length and at(k)), each with WHERE, its frames innermost
// first (frames-model.js), or null where they are not known. The words of
// the view's controls and of its heading are here too: they are in the
// page from its start, though the frames' own code (frames-view.js,
// frames-model.js) comes only with the first run of that build.

import { addWords } from './words.js';

addWords({
  en: {
    'frames.heading': 'Variables',
    'frames.over': 'Step over',
    'frames.out': 'Step out',
    'frames.hide': 'Hide the inside of {fn}',
    'frames.unhide': 'Show every inside again ({count} hidden)',
  },
  zh: {
    'frames.heading': '变量',
    'frames.over': '单步跳过',
    'frames.out': '单步跳出',
    'frames.hide': '隐藏 {fn} 的内部',
    'frames.unhide': '重新显示所有内部（已隐藏 {count} 个）',
  },
});

// How deep STEP's stack is: its frames; null where it is not known.
const depthOf = (step) => (Array.isArray(step?.where) ? step.where.length : null);

// Whether STEP is inside a function of HIDDEN (a set of function names): a
// frame of such a function is on its stack, and the step is not the call
// of that frame or the return from it. A wait for input is never hidden:
// the person is to type.
export function isHidden(step, hidden) {
  if (hidden.size === 0 || !Array.isArray(step?.where) || step.moment === 'waits') return false;
  return step.where.some((frame, k) => hidden.has(frame.fn) &&
    !(k === 0 && (step.moment === 'call' || step.moment === 'return')));
}

// The first step after FROM (DIRECTION 1) or before it (-1) that is not
// hidden and passes KEEP; -1 where there is none.
export function nextShown(steps, from, direction, hidden = new Set(), keep = () => true) {
  for (let k = from + direction; k >= 0 && k < steps.length; k += direction) {
    const step = steps.at(k);
    if (keep(step) && !isHidden(step, hidden)) return k;
  }
  return -1;
}

// Step over: the next step (not hidden) whose stack is no deeper than
// FROM's; -1 where there is none yet. A call is stepped over from its
// caller's frame: past the function called, and its return.
export function stepOver(steps, from, hidden = new Set()) {
  const step = steps.at(from);
  let depth = depthOf(step);
  if (depth === null) return -1;
  if (step.moment === 'call' && depth > 0) depth -= 1;
  return nextShown(steps, from, 1, hidden, (step) => depthOf(step) !== null && depthOf(step) <= depth);
}

// Step out: the next step (not hidden) whose stack is less deep than
// FROM's; -1 where there is none yet.
export function stepOut(steps, from, hidden = new Set()) {
  const depth = depthOf(steps.at(from));
  if (depth === null) return -1;
  return nextShown(steps, from, 1, hidden, (step) => depthOf(step) !== null && depthOf(step) < depth);
}

// Where the slider, moved from FROM to WANTED, takes the view: WANTED if it
// is not hidden, else the nearest step shown beyond it in the direction it
// moved, else the nearest before it; FROM where every one is hidden.
export function sliderStep(steps, from, wanted, hidden = new Set()) {
  if (!isHidden(steps.at(wanted), hidden)) return wanted;
  const direction = wanted >= from ? 1 : -1;
  for (const way of [direction, -direction]) {
    const k = nextShown(steps, wanted, way, hidden);
    if (k >= 0) return k;
  }
  return from;
}
