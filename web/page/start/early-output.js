// The first output of the run that boot.js starts for the page's address,
// drawn plainly in the terminal's place as soon as it comes, so that the
// program's prompt shows before the page's module and its terminal are
// loaded; the terminal takes the same output over when it opens. Loading
// the page's module works the page's thread hard, and the program's worker
// then waits on it for what it fetches, so the module is loaded only once
// the program has shown something, asked for input or ended (or after a
// second and a half, whatever it does).

import { toPage } from '../../shared/protocol.js';

const shown = new Set([toPage.output, toPage.read, toPage.ended, toPage.failed]);

// Draws what PREPARED's worker (workers.js) prints while the page's module
// loads; gives { settled, stop }: SETTLED a promise kept once it is time to
// load the module, STOP to end the drawing when the module takes over.
export function drawEarlyOutput(prepared, parsed) {
  const decoder = new TextDecoder('gbk');
  let text = '';
  let pre = null;
  let stopped = false;
  let marked = false;
  const draw = () => {
    if (stopped || text === '') return;
    if (pre === null) {
      const terminal = document.getElementById('terminal');
      if (!terminal) return;
      pre = document.createElement('pre');
      pre.className = 'console-early';
      terminal.append(pre);
      // The program has printed, so it is one: the heading names it.
      const heading = document.getElementById('program-name');
      if (heading) heading.textContent = prepared.name;
    }
    pre.textContent = text;
    if (!marked) {
      marked = true;
      performance.mark(`${prepared.name}:first-output`);
    }
  };
  parsed.then(draw);
  let settle;
  const settled = new Promise((resolve) => {
    settle = resolve;
  });
  setTimeout(settle, 1500);
  prepared.watch = (data) => {
    if (data.type === toPage.output) {
      text += decoder.decode(data.bytes, { stream: true });
      draw();
    }
    if (shown.has(data.type)) settle();
  };
  return {
    settled,
    stop() {
      stopped = true;
      prepared.watch = null;
    },
  };
}
