// The page: the list of programs, a terminal that runs the chosen one, and
// its working directory. A program is the WebAssembly build of the console
// program (programs/NAME.js and .wasm), run in a worker of its own; it
// prints GBK bytes, which are decoded for the screen, and what a person
// types is sent to it as GBK. boot.js starts the page: it hands main() the
// address it read, what it fetches (loads.js) and the workers it started
// (workers.js). The page's parts are modules of their own, each started with
// the object `page` below, through which they ask what they need and hear
// the page's events (events.js).

import { t, translatePage } from './words.js';
import { keys, openTerminal, takes, term } from './terminal.js';
import { directory, initFiles, initUpload, setFile, showFiles } from './files.js';
import { initRuns, output, running, start, stop, transcript } from './runs.js';
import { pick, showList, showProgramWords } from './list.js';
import { emit, on } from './events.js';
import { say } from './status.js';
import { readAddress } from './address.js';
import { initDownload } from './download.js';
import { initLinks } from './links.js';
import { initSource } from './source.js';
import { initRoster } from './roster.js';
import { initChain } from './chain-view.js';
import { initPrint } from './print.js';
import { initEmbed } from './embed.js';
import { initOffline } from './offline.js';
import { initInputLine } from './inputline.js';

const $ = (id) => document.getElementById(id);

let current = null;  // the program chosen
let address = null;  // what the page's address asks for (address.js)
let steps = false;   // whether runs are of the step-giving build

// What the page's parts can ask of it.
const page = {
  on,
  current: () => current,
  // What the page's address asks for: { name, fields, memory }.
  address: () => address,
  // Whether runs are of the step-giving build (the step view is open), and
  // opening or closing that view, which runs the program again.
  steps: () => steps,
  setSteps(on) {
    steps = on;
    emit('steps', steps);
    runAgain();
  },
  running,
  // The working directory of program NAME: file name to bytes.
  files: directory,
  // Puts a file into the chosen program's working directory (and into the
  // running program's, if one runs) and shows the files anew.
  setFile,
  // Types TEXT into the terminal, as if from the keyboard ("\r" is Enter).
  type: keys,
  // Whether the terminal takes character CH as typed text.
  takes,
  // The step of the chain's drawing that the person chose, for a link to
  // it, or null.
  step: () => chosenStep(),
  // What the run the terminal shows printed and what was typed into it;
  // what it printed, as bytes.
  transcript,
  output,
  // Whether the page is a program alone, embedded in another page
  // (embed.html).
  embedded: document.documentElement.hasAttribute('data-embed'),
};
let chosenStep = () => null;

// Where typing goes: the input line under the terminal where it is shown
// (on a touch screen), or else the terminal itself.
function focusInput() {
  const field = $('input-line').hidden ? null : $('input-line').querySelector('input');
  if (field) field.focus({ preventScroll: true });
  else term.focus();
}

function runAgain() {
  if (current) {
    start(current, address.name === current.name ? address.memory : 0, steps);
    focusInput();
  }
}

function choose() {
  current = pick(address);
  steps = address.fields.has('steps');
  showProgramWords(current);
  showFiles(current);
  emit('chosen', current);
  runAgain();
}

// Starts the page with what boot.js started: ADDRESS, the address read;
// LOADS, what it fetches; WORKERS, the workers of the runs.
export async function main(started) {
  performance.mark('page-scripts');
  address = started.address;
  initFiles(started.loads);
  initRuns(started.workers);
  translatePage();
  showProgramWords(null);
  say('loading');
  on('language', () => {
    showProgramWords(current);
    showFiles();
  });
  for (const init of [initDownload, initLinks, initSource, initRoster, initOffline, initInputLine, initPrint, initEmbed]) {
    init(page);
  }
  chosenStep = initChain(page);
  openTerminal($('terminal'), t('terminal-input'));
  performance.mark('terminal-open');
  on('again', runAgain);
  $('again').addEventListener('click', runAgain);
  $('stop').addEventListener('click', () => {
    stop();
    focusInput();
  });
  initUpload(focusInput);
  let programs;
  try {
    programs = await started.loads.programs();
  } catch {
    say('status.no-list');
    return;
  }
  showList(programs);
  showProgramWords(null);
  window.addEventListener('hashchange', () => {
    address = readAddress(location.hash);
    choose();
  });
  choose();
}
