// The page's wiring: the list of programs, a terminal that runs the chosen
// one, and its working directory. A program is the WebAssembly build of the
// console program (programs/NAME.js and .wasm), run in a worker of its own;
// it prints GBK bytes, which are decoded for the screen, and what a person
// types is sent to it as GBK. boot.js starts the page: it hands main() the
// address it read, what it fetches (loads.js) and the workers it started
// (workers.js).
//
// Here, and only here, the page's parts (../views) are made and joined:
// each is handed the object `page` below, through which it asks what it
// needs and hears and says the page's events (events.js), and some hand
// back what the others ask of them through `page`.

import { makeEvents } from './events.js';
import { readAddress } from './address.js';
import { $, addSheet } from '../views/dom.js';
import { makeWords } from '../views/words.js';
import { initLanguage } from '../views/language.js';
import { makeStatus } from '../views/status.js';
import { makeTerminal, takes } from '../views/terminal.js';
import { makeFiles } from '../views/files.js';
import { makeRuns } from '../views/runs.js';
import { makeList } from '../views/list.js';
import { initDownload } from '../views/download.js';
import { initLinks } from '../views/links.js';
import { initSource } from '../views/source.js';
import { makeSourceFiles } from '../views/source-files.js';
import { initRoster } from '../views/roster.js';
import { makeRosterTool } from '../views/roster-tool.js';
import { initChain } from '../views/chain-view.js';
import { initPrint } from '../views/print.js';
import { initEmbed } from '../views/embed.js';
import { initOffline } from '../views/offline.js';
import { initInputLine } from '../views/inputline.js';

// Starts the page with what boot.js started: ADDRESS, the address read;
// LOADS, what it fetches; WORKERS, the workers of the runs.
export async function main({ address: first, loads, workers }) {
  performance.mark('page-scripts');
  const { on, emit } = makeEvents();
  const words = makeWords();
  let current = null;    // the program chosen
  let address = first;   // what the page's address asks for (address.js)
  let steps = false;     // whether runs are of the step-giving build
  // The parts that others ask of, once made.
  let terminal = null;
  let files = null;
  let runs = null;
  let chain = null;
  let inputLine = null;

  // The step view's frames (frames-view.js, with frames-model.js, and their
  // sheet frames.css) are files of their own, which most visits never need:
  // they are fetched when runs are first of the step-giving build (the
  // address asks for the steps, or the person opens them), and the module
  // again at the next such run if it failed. The view it makes, once both
  // have come, hears the steps from then on, starting with the one shown by
  // then.
  let frames = null;
  function loadFrames() {
    frames ??= Promise.all([import('../views/frames-view.js'), addSheet('frames.css')])
      .then(([{ initFrames }]) => initFrames(page), () => {
        frames = null;
      });
  }

  // "Your solution" (solution.js, with the editor, the compiler's client
  // and the check, and their sheet solution.css) is fetched when the person
  // first opens it, or a link brings a source: a promise of the view.
  let solution = null;
  function loadSolution() {
    solution ??= Promise.all([import('../views/solution.js'), addSheet('solution.css')])
      .then(([module]) => ({ module, view: module.initSolution(page, { runs, loads }) }), (error) => {
        solution = null;
        throw error;
      });
    return solution;
  }
  async function openSolution(fields = new Map()) {
    const { module, view } = await loadSolution();
    $('solution-toggle').setAttribute('aria-pressed', 'true');
    const source = await module.linkedSource(fields);
    await view.open(current, { source, fields });
  }
  $('solution-toggle').addEventListener('click', async () => {
    const toggle = $('solution-toggle');
    if (toggle.getAttribute('aria-pressed') === 'true') {
      toggle.setAttribute('aria-pressed', 'false');
      (await solution)?.view.close();
    } else {
      await openSolution();
      $('solution').scrollIntoView({ block: 'start' });
    }
  });

  // What the page's parts can ask of it.
  const page = {
    on,
    emit,
    // The page's words: the text of a key in the page's language (words.js),
    // which changes on the event 'language'; and words learnt as the page
    // runs, in the form addWords() takes.
    t: words.t,
    addWords: words.add,
    current: () => current,
    // What the page's address asks for: { name, fields, memory }.
    address: () => address,
    // Whether runs are of the step-giving build (the step view is open), and
    // opening or closing that view, which runs the program again.
    steps: () => steps,
    setSteps(on) {
      steps = on;
      if (steps) loadFrames();
      emit('steps', steps);
      runs.again();
    },
    running: () => runs?.running() ?? false,
    // The working directory of program NAME: file name to bytes.
    files: (name) => files.directory(name),
    // Puts a file into the chosen program's working directory (and into the
    // running program's, if one runs) and shows the files anew.
    setFile: (name, bytes) => files.setFile(name, bytes),
    // Types TEXT into the terminal, as if from the keyboard ("\r" is Enter).
    type: (text) => terminal.keys(text),
    // Whether the terminal takes character CH as typed text.
    takes,
    // Puts the focus where typing goes: the input line under the terminal
    // where it is shown (on a touch screen), or else the terminal itself.
    focusInput() {
      if (!inputLine?.focus()) terminal.focus();
    },
    // The step of the chain's drawing that the person chose, for a link to
    // it, or null.
    step: () => chain?.chosenStep() ?? null,
    // The step the step view shows and the one before it, as the event
    // 'step' last said them: { step, before }.
    shownStep: () => chain?.shownStep() ?? { step: null, before: null },
    // What the run the terminal shows printed and what was typed into it;
    // what it printed, as bytes.
    transcript: () => runs.transcript(),
    output: () => runs.output(),
    // Whether the page is a program alone, embedded in another page
    // (embed.html).
    embedded: document.documentElement.hasAttribute('data-embed'),
  };

  words.translatePage();
  initLanguage(page, words.choose);
  const say = makeStatus(page);
  const list = makeList(page);
  terminal = makeTerminal(page);
  files = makeFiles(page, loads);
  runs = makeRuns(page, { workers, files, terminal, say });
  list.programWords(null);
  say('loading');
  initDownload(page);
  initLinks(page);
  initSource(page, makeSourceFiles());
  initRoster(page, makeRosterTool(words.t));
  initOffline(page);
  inputLine = initInputLine(page);
  initPrint(page);
  initEmbed(page);
  chain = initChain(page);
  terminal.open($('terminal'));
  performance.mark('terminal-open');

  let programs;
  try {
    programs = await loads.programs();
  } catch {
    say('status.no-list');
    return;
  }
  list.show(programs);
  list.programWords(null);

  // The program the address names is chosen, and runs.
  const choose = () => {
    current = list.pick(address);
    steps = address.fields.has('steps');
    if (steps) loadFrames();
    list.programWords(current);
    files.show(current);
    emit('chosen', current);
    runs.again();
    if (address.fields.has('source') || address.fields.has('sourcez')) openSolution(address.fields);
  };
  window.addEventListener('hashchange', () => {
    address = readAddress(location.hash);
    choose();
  });
  choose();
}
