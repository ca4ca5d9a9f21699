// The page's events: how its parts speak. The wiring (app.js) makes the
// page's bus and hands each part the object `page`, whose on() and emit()
// are the bus's; no part makes one of its own.
//
// The events, each with its values:
//   chosen    (program)  a program was chosen, before its first run starts
//   started   (program)  a run starts (the first, or one run again)
//   waiting   (program)  the running program waits for a line
//   ended     ({ program, status, typed, output })  a run ended (STATUS null when it
//             was stopped); typed is the text that was typed into it (lines
//             with their line breaks), output what it printed (chunks of bytes)
//   files     (program)  the program's files changed
//   file-set  (name, bytes)  the person put a file into the chosen program's
//             directory (BYTES null: removed it), for the running program's
//   typed     (bytes, text)  the terminal sends a line typed (or what Ctrl-D
//             sends) to the running program, as GBK and as text
//   interrupt ()         Ctrl-C in the terminal: the run is stopped
//   again     ()         Enter with no program running: run it again
//   worker    (message)  what a run's worker says beyond the run itself: its
//             node types (layout) and its chains' pictures (pictures)
//   language  (lang)     the page's language changed (language.js)
//   steps     (on)       the step view was opened or closed: the program
//             runs again, of its step-giving build or not
//   compile-progress ({ loaded, total })  bytes of the compiler's first
//             download, for "Your solution" (own-compile.js)
//   compiled  ()         the person's own program compiled: the compiler is
//             kept in the browser from then on
//   own-again ()         the person's own program is to run again, compiled
//             with its steps or without as the step view is now (runs.js
//             asks it of "Your solution")
//   step      (step, before)  the step view shows STEP (a picture, with its
//             WHERE), or null: the source view marks its lines, the frames'
//             view shows its variables, marking those that changed since
//             BEFORE (the step before it in the run, or null)

// A bus: on(EVENT, CALLBACK) and emit(EVENT, ...VALUES).
export function makeEvents() {
  const listeners = new Map();
  return {
    on(event, callback) {
      if (!listeners.has(event)) listeners.set(event, []);
      listeners.get(event).push(callback);
    },
    emit(event, ...values) {
      for (const callback of listeners.get(event) ?? []) callback(...values);
    },
  };
}
