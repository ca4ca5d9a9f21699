// Running programs. Each run is a fresh worker (workers.js) that runs the
// program's WebAssembly once, as every run of a console program is a fresh
// process: the page stays free while it computes, and Ctrl-C or Stop ends
// it at once by ending the worker. The worker's directory starts with the
// program's files and comes back when the run ends; what the program writes
// comes in chunks, decoded from GBK for the screen; the lines typed go to it
// when it asks for a line. What a run's worker says that is not about the
// run itself (its chains' pictures) is passed on as the event 'worker'.
// The run's controls are here too: Run again, Stop, and the run's state on
// the page's root element (data-state, data-exit-status), which the page's
// style sheet reads.

import { $ } from './dom.js';

import { toPage, toWorker } from '../../shared/protocol.js';

// In a grey that keeps a contrast of 5:1 on the terminal's background.
const grey = '\x1b[38;2;150;150;150m';

// The runs of PAGE: their workers from WORKERS (workers.js), their
// directories in FILES (files.js), shown in TERMINAL (terminal.js), told
// on the status line by SAY (status.js).
export function makeRuns(page, { workers, files, terminal, say }) {
  const { t } = page;
  const root = document.documentElement;
  let run = null;      // the run in progress, or null
  let latest = null;   // the run the terminal shows: in progress, or the last
  let state = null;    // the run's state, as data-state shows it
  const entered = [];  // lines entered (as bytes) that the program has not asked for yet

  function setState(now) {
    state = now;
    root.dataset.state = now;
  }

  // Run again and Stop: one or the other, as a run is in progress or not.
  function controls(running) {
    $('again').disabled = running;
    $('stop').disabled = !running;
  }

  // -------------------------------------------------------------------------
  // Output: bytes from the worker, written to the terminal as they come. The
  // first output of a run is marked when it arrives ("NAME:output-received")
  // and once the terminal has drawn it ("NAME:first-output"), so that the
  // time from opening a program's link to its first prompt can be measured.
  const decoder = new TextDecoder('gbk');

  function show(mine, bytes) {
    mine.output.push(bytes);
    const first = !mine.shown;
    mine.shown = true;
    if (first) performance.mark(`${mine.name}:output-received`);
    const text = (mine.decoder ?? decoder).decode(bytes, { stream: true });
    mine.transcript.push(text);
    terminal.write(text, () => {
      // (Unless it was drawn before the terminal opened: early-output.js.)
      const mark = `${mine.name}:first-output`;
      if (first && performance.getEntriesByName(mark).length === 0) performance.mark(mark);
    });
  }

  // Input: the program asks for a line; it gets the first line entered and
  // not yet taken, or waits for the next.
  function asks(mine) {
    setState('waiting');
    if (entered.length > 0) {
      setState('running');
      const bytes = entered.shift();
      // A line typed ahead for a case is shown as it is taken, as if typed.
      if (mine.echoAhead) {
        const text = new TextDecoder(mine.decoder ? 'utf-8' : 'gbk').decode(bytes);
        mine.typed.push(text);
        mine.transcript.push(text);
        terminal.write(text.replace(/\n/g, '\r\n'));
      }
      mine.worker.postMessage({ type: toWorker.input, bytes });
      return;
    }
    mine.reading = true;
    page.emit('waiting', mine.program);
    workers.keepSpare(mine.name, mine.steps);
  }

  // A line typed (or what Ctrl-D sends), for the program when it asks.
  page.on('typed', (typed, text) => {
    if (!run) return;
    // (The person's own program whose literals are UTF-8 reads UTF-8.)
    const bytes = run.decoder ? new TextEncoder().encode(text) : typed;
    run.typed.push(text);
    run.transcript.push(text);
    if (run.reading) {
      run.reading = false;
      setState('running');
      run.worker.postMessage({ type: toWorker.input, bytes });
    } else {
      entered.push(bytes);
    }
  });

  // The person's changes to the files reach the running program's directory,
  // each counted, so that the files a run leaves can be told from changes made
  // after the program last looked.
  page.on('file-set', (name, bytes) => {
    if (!run) return;
    run.changes.push([name, bytes]);
    run.worker.postMessage({ type: toWorker.file, name, bytes, change: run.changes.length });
  });

  // -------------------------------------------------------------------------

  function end(mine) {
    mine.worker.terminate();
    run = null;
    entered.length = 0;
    terminal.clearLine();
    decoder.decode();  // drop an unfinished character
    controls(false);
  }

  // A run's program as the page's words name it now.
  const nameOf = (mine) => (mine.own ? t('own.name', { name: mine.program.name }) : mine.name);

  // The page's own last lines on the screen (how a run ended), written
  // again in the page's new language while nothing comes after them.
  let closing = null;  // { at, text() }, or null
  async function writeClosing(text) {
    const mine = { text, at: null };
    closing = mine;
    mine.at = await terminal.writeOwn(text());
  }
  page.on('language', () => {
    if (closing?.at && !run) terminal.rewrite(closing.at, closing.text());
  });

  function ended(mine, { status, error, files: left, change }) {
    const shown = status ?? 'none';
    // The directory as the run left it, with the changes the person made
    // after the program last saw them.
    const directory = new Map(left);
    for (const [name, bytes] of mine.changes.slice(change)) {
      if (bytes === null) directory.delete(name);
      else directory.set(name, bytes);
    }
    end(mine);
    writeClosing(() => (error !== null ? `\r\n\x1b[31m${t('screen.stopped', { name: nameOf(mine), error })}\x1b[0m\r\n` : '') +
                       `\r\n${grey}${t('screen.ended', { name: nameOf(mine), status: shown })}\r\n` +
                       `${t('screen.again')}\x1b[0m\r\n`);
    // (A program that crashed, or went past a limit, has no exit status: it is said what stopped it.)
    if (error !== null) say('status.fault', { name: mine.name, error });
    else say('status.ended', { name: mine.name, status: shown });
    root.dataset.exitStatus = String(shown);
    setState('ended');
    files.keep(mine.program, directory);
    page.emit('ended', { program: mine.program, status: shown, typed: mine.typed.join(''), output: mine.output });
  }

  // Ctrl-C or Stop: the program ends at once, whatever it is doing. Its
  // directory is as it was before the run, with the person's changes.
  function stop() {
    const mine = run;
    if (!mine) return;
    end(mine);
    terminal.write('^C\r\n');
    writeClosing(() => `${grey}${t('screen.interrupted', { name: nameOf(mine) })}\r\n${t('screen.again')}\x1b[0m\r\n`);
    say('status.stopped', { name: mine.name });
    root.dataset.exitStatus = 'stopped';
    setState('ended');
    page.emit('ended', { program: mine.program, status: null, typed: mine.typed.join(''), output: mine.output });
  }

  function failed(mine, key, error) {
    mine.worker.terminate();
    if (run !== mine) return;
    run = null;
    say(key, { name: mine.name, error });
    setState('failed');
    controls(false);
  }

  // Starts a run of PROGRAM (ending any run in progress), with at most MEMORY
  // bytes (0: the build's most); of its step-giving build with STEPS; or,
  // with OWN ({ wasm, input }), of the person's own program for it, compiled
  // in the page, with INPUT (lines, as bytes) typed ahead.
  async function start(program, memory, steps = false, own = null) {
    if (run) {
      run.worker.terminate();
      run = null;
    }
    entered.length = 0;
    closing = null;
    decoder.decode();
    terminal.resetScreen();
    controls(true);
    delete root.dataset.exitStatus;
    setState('loading');
    page.emit('started', program);
    say('status.loading', { name: program.name });
    const prepared = own ? workers.own(program.name, own.wasm, own.charset, own.steps) : workers.take(program.name, steps);
    const mine = {
      program, name: own ? t('own.name', { name: program.name }) : program.name, steps, own: own !== null,
      worker: prepared.worker, output: [], typed: [], changes: [], transcript: [], reading: false, shown: false,
    };
    if (own?.input?.length) {
      entered.push(...own.input);
      mine.echoAhead = true;
    }
    if (own?.charset === 'utf8') mine.decoder = new TextDecoder('utf-8');
    run = mine;
    latest = mine;
    const heard = (message) => {
      if (run !== mine) return;
      if (message.type === toPage.started || message.type === toPage.output) {
        // (A program that computes before it prints runs all the same.)
        if (state === 'loading') {
          setState('running');
          say('status.running', { name: mine.name });
        }
        if (message.type === toPage.output) show(mine, message.bytes);
      } else if (message.type === toPage.read) {
        if (state === 'loading') say('status.running', { name: mine.name });
        asks(mine);
      } else if (message.type === toPage.ended) {
        ended(mine, message);
      } else if (message.type === toPage.failed) {
        failed(mine, message.stage === 'load' ? 'status.not-loaded' : 'status.not-started', message.error);
      } else if (message.type !== toPage.program) {
        page.emit('worker', message);
      }
    };
    mine.worker.onerror = (event) => {
      event.preventDefault();
      failed(mine, 'status.not-started', event.message || 'the worker stopped');
    };
    try {
      await files.startingFiles(program);
    } catch (error) {
      failed(mine, 'status.not-loaded', error.message);
      return;
    }
    if (run !== mine) return;
    // What the worker has said so far is heard first. One started for the
    // page's address runs already, with the program's starting files.
    prepared.listen(heard);
    if (!prepared.started) {
      mine.worker.postMessage({ type: toWorker.run, files: [...files.directory(program.name)], memory });
    }
  }

  // The program chosen, run again: with the memory its address asks for
  // when it is the address's program, of its step-giving build when the
  // step view is open. Typing goes to it.
  function again() {
    const program = page.current();
    if (!program) return;
    const address = page.address();
    const memory = address.name === program.name ? address.memory : 0;
    // The person's own program again: of a compile with steps or without,
    // as the step view is open or not, which "Your solution" makes.
    if (latest?.own && latest.program === program && ownProgram) {
      if (ownProgram.steps === page.steps()) start(program, memory, false, ownProgram);
      else page.emit('own-again');
    } else {
      start(program, memory, page.steps());
    }
    page.focusInput();
  }

  // The person's own program for the chosen one, compiled in the page
  // (WASM, its module's bytes, its literals in CHARSET, compiled to give
  // its STEPS), run with INPUT (lines as bytes, typed ahead); Run again
  // runs it again until the suite's program is run.
  let ownProgram = null;
  function runOwn(wasm, charset, input = [], steps = false) {
    const program = page.current();
    if (!program) return;
    ownProgram = { wasm, charset, steps };
    start(program, 0, false, { wasm, charset, input, steps });
    page.focusInput();
  }
  page.on('chosen', () => {
    ownProgram = null;
  });

  $('again').addEventListener('click', again);
  $('stop').addEventListener('click', () => {
    stop();
    page.focusInput();
  });
  page.on('interrupt', stop);
  page.on('again', again);

  return {
    again,
    runOwn,
    stop,
    // Whether the run the terminal shows is of the person's own program.
    own: () => latest?.own ?? false,
    running: () => run !== null,
    // What the run the terminal shows printed and what was typed into it, in
    // the order they came, as text.
    transcript: () => (latest ? latest.transcript.join('') : ''),
    // What the run the terminal shows printed, as the chunks of bytes it came
    // in (kept, not copied: the caller only reads them).
    output: () => (latest ? latest.output : []),
  };
}
