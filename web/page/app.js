// The page: the list of programs, a terminal that runs the chosen one, and
// its working directory. A program is the WebAssembly build of the console
// program (programs/NAME.js and .wasm), run in a worker of its own; it
// prints GBK bytes, which are decoded for the screen, and what a person
// types is sent to it as GBK. The page's parts are modules of their own:
// the terminal (terminal.js), the files (files.js), the runs (runs.js), the
// list (list.js), and those that hear the page's events (parts.js).

import { t, translatePage } from './words.js';
import { keys, openTerminal, takes, term } from './terminal.js';
import { directory, initUpload, setFile, showFiles } from './files.js';
import { onAgain, output, running, say, sayAgain, start, stop, transcript } from './runs.js';
import { pick, showList, showProgramWords } from './list.js';
import { emit, on } from './events.js';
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

// What the page's parts can ask of it.
const parts = {
  on,
  current: () => current,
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
    start(current);
    focusInput();
  }
}

function choose() {
  current = pick();
  showProgramWords(current);
  showFiles(current);
  emit('chosen', current);
  runAgain();
}

async function main() {
  performance.mark('page-scripts');
  translatePage();
  showProgramWords(null);
  say('loading');
  on('language', () => {
    showProgramWords(current);
    showFiles();
    sayAgain();
  });
  for (const init of [initLinks, initSource, initRoster, initOffline, initInputLine, initPrint, initEmbed]) init(parts);
  chosenStep = initChain(parts);
  openTerminal($('terminal'), t('terminal-input'));
  performance.mark('terminal-open');
  onAgain(runAgain);
  $('again').addEventListener('click', runAgain);
  $('stop').addEventListener('click', () => {
    stop();
    focusInput();
  });
  initUpload(focusInput);
  let programs;
  try {
    programs = await window.boot.programs;
  } catch {
    say('status.no-list');
    return;
  }
  showList(programs);
  showProgramWords(null);
  window.addEventListener('hashchange', choose);
  choose();
}

main();
