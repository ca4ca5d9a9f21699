// The "Chain" view: a program's chains of nodes, drawn as boxes and arrows
// from its own memory as it runs (chain-model.js reads the pictures that
// its worker takes, chain-drawing.js draws them), for the programs whose
// build found node types in them. Every picture of the run is a step: a
// slider, with Previous and Next (and the arrow keys), goes through them,
// each with its moment in words and the output up to it. Under the drawing
// the same step is written as text, for a screen reader.
//
// For a run of the step-giving build, Step over goes to the next step whose
// stack is no deeper than the shown step's, Step out to the next one less
// deep, and the inside of the innermost frame's function can be hidden:
// Previous, Next, the slider and those two then pass over the steps inside
// it (step-moves.js). The shown step's frames and variables are
// frames-view.js's, which hears 'step' and asks, when it comes, for the
// step shown by then (shownStep()).
//
// #NAME?...&step=N opens the run at step N, once the run gets there.

import { $ } from './dom.js';
import { Steps, momentText, stepText, whereLine } from './chain-model.js';
import { drawStep } from './chain-drawing.js';
import { nextShown, sliderStep, stepOut, stepOver } from './step-moves.js';
import { toPage } from '../../shared/protocol.js';

// The step that ADDRESS asks for, or null.
function stepAsked(address) {
  const field = address.fields.get('step');
  return /^[1-9][0-9]{0,6}$/.test(field ?? '') ? Number(field) : null;
}

// The run's output, OUTPUT() (its chunks of bytes), read up to a step: the
// chunks are joined anew only once more of them came.
class OutputUpTo {
  #output;
  #bytes = null;  // the chunks, joined
  #joined = 0;    // ... from that many

  constructor(output) {
    this.#output = output;
  }

  forget() {
    this.#bytes = null;
  }

  // The run's output so far, joined.
  #joinedBytes() {
    const output = this.#output();
    if (this.#bytes === null || this.#joined !== output.length) {
      this.#joined = output.length;
      let total = 0;
      for (const chunk of output) total += chunk.length;
      this.#bytes = new Uint8Array(total);
      let at = 0;
      for (const chunk of output) {
        this.#bytes.set(chunk, at);
        at += chunk.length;
      }
    }
    return this.#bytes;
  }

  // The last twelve lines up to byte END, each { text, end }: its text (its
  // line break with it) and the byte after it.
  lines(end) {
    const bytes = this.#joinedBytes();
    end = Math.min(end, bytes.length);
    let start = end;
    let count = 0;
    while (start > 0) {
      if (bytes[start - 1] === 10 && start !== end && ++count === 12) break;
      --start;
    }
    const decoder = new TextDecoder('gbk');
    const lines = [];
    for (let at = start; at < end;) {
      let stop = bytes.indexOf(10, at);
      stop = stop < 0 || stop >= end ? end : stop + 1;
      lines.push({ text: decoder.decode(bytes.subarray(at, stop)), end: stop });
      at = stop;
    }
    return lines;
  }

  // The same, as text.
  text(end) {
    return this.lines(end).map((line) => line.text).join('');
  }
}

function elements() {
  return {
    section: $('chain'),
    slider: $('chain-slider'),
    previous: $('chain-previous'),
    next: $('chain-next'),
    over: $('chain-over'),
    out: $('chain-out'),
    hide: $('chain-hide'),
    unhide: $('chain-unhide'),
    count: $('chain-count'),
    moment: $('chain-moment'),
    where: $('chain-where'),
    heading: $('chain-heading'),
    intro: $('chain').querySelector('.chain-intro'),
    toggle: $('steps-toggle'),
    drawing: $('chain-drawing'),
    text: $('chain-text'),
    output: $('chain-output'),
  };
}

// The view of a run with no step yet, its words written by T.
function showNone(t, view) {
  view.count.textContent = '';
  view.moment.textContent = t('chain.none');
  view.drawing.replaceChildren();
  view.text.replaceChildren();
  view.output.textContent = '';
  view.previous.disabled = view.next.disabled = view.over.disabled = view.out.disabled = true;
  view.section.dataset.step = '0';
}

// The step's text, a line of the list each, its faults marked; CHAINS
// whether the program has any, HEAD_NODE whether its first node is a head
// node (chain-model.js' readStep); written by T.
function textItems(t, step, chains, headNode) {
  return stepText(t, step, chains, headNode).map((line) => {
    const item = document.createElement('li');
    item.textContent = line.text;
    if (line.fault) item.className = 'chain-fault-line';
    return item;
  });
}

class ChainView {
  constructor(page) {
    this.page = page;
    this.view = elements();
    this.printed = new OutputUpTo(page.output);
    this.layout = null;   // the running program's node types
    this.wanted = null;   // the step the address asks for
    this.stepsRun = false; // the run is of the step-giving build
    this.pending = false; // a drawing is due
    this.drawn = 0;       // when the view was last drawn
    this.hidden = new Set(); // the functions whose inside is hidden
    this.told = { step: null, before: null };  // the last 'step' said
    this.reset();
  }

  // Says 'step': the view shows STEP, BEFORE the step before it in the run
  // (null, null: none).
  tell(step, before) {
    this.told = { step, before };
    this.page.emit('step', step, before);
  }

  reset() {
    this.steps = new Steps();
    this.shown = -1;        // the step shown
    this.following = true;  // the view follows the run's last step
    this.printed.forget();
  }

  // Whether the view shows: for a program with chains, or a run of the
  // step-giving build.
  get open() {
    return this.layout !== null || this.stepsRun;
  }

  draw() {
    const { t } = this.page;
    const { section, slider, previous, next, count, moment, where, drawing, text, output } = this.view;
    this.pending = false;
    section.hidden = !this.open;
    if (!this.open) return;
    this.heading();
    drawing.hidden = this.layout === null;
    where.hidden = !this.stepsRun;
    this.stepControls();
    const total = this.steps.length;
    slider.max = String(Math.max(total, 1));
    slider.min = '1';
    slider.disabled = total === 0;
    if (total === 0) {
      showNone(t, this.view);
      where.textContent = '';
      this.tell(null, null);
      return;
    }
    if (this.following || this.shown >= total) this.shown = total - 1;
    const shown = this.shown;
    const step = this.steps.at(shown);
    slider.value = String(shown + 1);
    slider.setAttribute('aria-valuetext', t('chain.count', { n: shown + 1, total }));
    previous.disabled = this.move(-1) < 0;
    next.disabled = this.move(1) < 0;
    this.view.over.disabled = stepOver(this.steps, shown, this.hidden) < 0;
    this.view.out.disabled = stepOut(this.steps, shown, this.hidden) < 0;
    this.hideControl(step);
    count.textContent = t('chain.count', { n: shown + 1, total });
    // (A person's own program's layout says that its first node is none.)
    const headNode = this.layout?.headNode !== false;
    moment.textContent = momentText(t, step, headNode);
    where.textContent = whereLine(t, step);
    if (this.layout !== null) drawStep(t, step, this.layout.types[0], (id) => this.steps.rowOf(id), drawing, headNode);
    text.replaceChildren(...textItems(t, step, this.layout !== null, headNode));
    this.showOutput(step);
    this.tell(step, shown > 0 ? this.steps.at(shown - 1) : null);
    section.dataset.step = String(shown + 1);
    section.dataset.steps = String(total);
    // Every step of a run that has ended is in the view.
    section.dataset.complete = String(!this.page.running());
  }

  // The step a press of Previous (DIRECTION -1) or Next (1) goes to: the
  // nearest not hidden; -1 where there is none.
  move(direction) {
    return nextShown(this.steps, this.shown, direction, this.hidden);
  }

  // Step over, Step out and the hiding of a function's inside are for the
  // step-giving build's runs.
  stepControls() {
    const { over, out, hide, unhide } = this.view;
    over.hidden = out.hidden = !this.stepsRun;
    if (!this.stepsRun) hide.hidden = unhide.hidden = true;
    over.textContent = this.page.t('frames.over');
    out.textContent = this.page.t('frames.out');
  }

  // "Hide the inside of FN", FN the innermost frame's function of STEP,
  // pressed while its inside is hidden; and, while any is, the button that
  // shows them all again.
  hideControl(step) {
    const { t } = this.page;
    const { hide, unhide } = this.view;
    // (main's inside is the whole run: it is not offered.)
    const fn = this.stepsRun && step.where?.length > 1 ? step.where[0].fn : undefined;
    hide.hidden = fn === undefined;
    if (fn !== undefined) {
      hide.dataset.fn = fn;
      hide.textContent = t('frames.hide', { fn });
      hide.setAttribute('aria-pressed', String(this.hidden.has(fn)));
    }
    unhide.hidden = !this.stepsRun || this.hidden.size === 0;
    unhide.textContent = t('frames.unhide', { count: this.hidden.size });
  }

  // Hides the inside of function FN, or shows it again (ON false); the step
  // shown stays, even where it is now inside.
  hideInside(fn, on) {
    if (on) this.hidden.add(fn);
    else this.hidden.delete(fn);
    this.draw();
  }

  // The heading and its words: "Chain" for a program with chains, "Steps"
  // for the others.
  heading() {
    const { t } = this.page;
    const { heading, intro } = this.view;
    const kind = this.layout !== null ? 'chain' : 'steps';
    heading.dataset.words = `${kind}.heading`;
    intro.dataset.words = `${kind}.intro`;
    heading.textContent = t(heading.dataset.words);
    intro.textContent = t(intro.dataset.words);
  }

  // The output up to STEP, each line of the step-giving build's run a
  // button that goes to the step that printed it.
  showOutput(step) {
    const { output } = this.view;
    if (!this.stepsRun) {
      output.textContent = this.printed.text(step.output);
      return;
    }
    output.replaceChildren(...this.printed.lines(step.output).map(({ text, end }) => {
      const printed = this.steps.printing(end);
      if (printed < 0) return text;
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'chain-output-line';
      button.textContent = text;
      button.addEventListener('click', () => this.show(printed));
      return button;
    }));
  }

  // The view is drawn anew at the next frame when the program waits for
  // input or ends (or when the person asks); while it computes, at most
  // four times a second, so that a run that makes many nodes is not held up
  // by drawing each of them.
  later(soon = true) {
    if (this.pending) return;
    this.pending = true;
    const wait = soon ? 0 : Math.max(0, this.drawn + 250 - performance.now());
    setTimeout(() => requestAnimationFrame(() => {
      this.drawn = performance.now();
      this.draw();
    }), wait);
  }

  show(index) {
    if (this.steps.length === 0 || index < 0) return;
    this.shown = Math.max(0, Math.min(this.steps.length - 1, index));
    this.following = false;
    this.draw();
  }

  // Shows the step the address asked for, once the run has got there (or
  // has ended short of it).
  takeWanted() {
    if (this.wanted !== null && (this.steps.length >= this.wanted || !this.page.running())) {
      const index = this.wanted - 1;
      this.wanted = null;
      this.show(index);
    }
  }

  // The step the person chose, for a link to it; null while the view
  // follows the run.
  chosenStep() {
    return this.open && !this.following && this.shown >= 0 ? this.shown + 1 : null;
  }
}

// The slider, Previous and Next, and the arrow keys anywhere in the view
// but on the slider (which has its own).
function listenToControls(chain) {
  const { section, slider, previous, next } = chain.view;
  const { over, out, hide, unhide } = chain.view;
  slider.addEventListener('input', () => {
    const wanted = Math.min(chain.steps.length - 1, Number(slider.value) - 1);
    chain.show(sliderStep(chain.steps, chain.shown, wanted, chain.hidden));
  });
  previous.addEventListener('click', () => chain.show(chain.move(-1)));
  next.addEventListener('click', () => chain.show(chain.move(1)));
  over.addEventListener('click', () => chain.show(stepOver(chain.steps, chain.shown, chain.hidden)));
  out.addEventListener('click', () => chain.show(stepOut(chain.steps, chain.shown, chain.hidden)));
  hide.addEventListener('click', () => chain.hideInside(hide.dataset.fn, hide.getAttribute('aria-pressed') !== 'true'));
  unhide.addEventListener('click', () => {
    chain.hidden.clear();
    chain.draw();
    chain.view.hide.focus();
  });
  // The arrow keys go to the step before and after; O steps over, U out.
  section.addEventListener('keydown', (event) => {
    if (event.target === slider || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'ArrowLeft') chain.show(chain.move(-1));
    else if (event.key === 'ArrowRight') chain.show(chain.move(1));
    else if ((event.key === 'o' || event.key === 'O') && chain.stepsRun) over.click();
    else if ((event.key === 'u' || event.key === 'U') && chain.stepsRun) out.click();
    else return;
    event.preventDefault();
  });
}

function listenToRuns(chain, page) {
  page.on('chosen', () => {
    chain.wanted = stepAsked(page.address());
    chain.layout = null;
    chain.stepsRun = false;
    chain.hidden.clear();
    chain.reset();
    chain.draw();
    chain.tell(null, null);
  });
  page.on('started', () => {
    delete chain.view.section.dataset.complete;
    // (Each run tells its node types again.)
    chain.layout = null;
    chain.stepsRun = false;
    chain.reset();
    chain.later();
    chain.tell(null, null);
  });
  page.on('worker', (message) => {
    if (message.type === toPage.steps) {
      chain.stepsRun = true;
      chain.later();
    } else if (message.type === toPage.layout) {
      chain.layout = message.layout;
      chain.later();
    } else if (message.type === toPage.pictures) {
      for (const picture of message.list) chain.steps.add(picture);
      chain.takeWanted();
      chain.later(page.running() === false || chain.steps.at(-1)?.moment === 'waits');
    }
  });
  page.on('ended', () => {
    chain.takeWanted();
    chain.later();
  });
  page.on('language', () => {
    if (chain.open) chain.draw();
    toggleWords(chain, page);
  });
}

// "Show the steps" (or "Hide the steps"): the program runs again, of its
// step-giving build or of its own.
function toggleWords(chain, page) {
  const { toggle } = chain.view;
  toggle.setAttribute('aria-pressed', String(page.steps()));
  toggle.textContent = page.t(page.steps() ? 'steps.hide' : 'steps.show');
}

function listenToToggle(chain, page) {
  chain.view.toggle.addEventListener('click', () => page.setSteps(!page.steps()));
  page.on('chosen', () => toggleWords(chain, page));
  page.on('steps', () => toggleWords(chain, page));
}

// Sets up the view of PAGE; gives chosenStep(), the step the person chose
// (null while the view follows the run), and shownStep(), the step the view
// shows and the one before it, as 'step' last said them: { step, before }.
export function initChain(page) {
  const chain = new ChainView(page);
  listenToControls(chain);
  listenToRuns(chain, page);
  listenToToggle(chain, page);
  return { chosenStep: () => chain.chosenStep(), shownStep: () => chain.told };
}
