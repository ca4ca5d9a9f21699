// What the page's parts (links.js, source.js, roster.js, chain.js,
// offline.js, inputline.js) hear of it: events, each with its values.
//   chosen   (program)  a program was chosen, before its first run starts
//   started  (program)  a run starts (the first, or one run again)
//   waiting  (program)  the running program waits for a line
//   ended    ({ program, status, typed })  a run ended (STATUS null when it
//            was stopped); typed is the text that was typed into it (lines
//            with their line breaks)
//   files    (program)  the program's files changed
//   layout   (layout)   the running program has node types (chain.js)
//   pictures (list)     pictures of the running program's chains
//   language (lang)     the page's language changed (words.js)
// What they can ask of it is the object that app.js hands them.

const listeners = new Map();

export function on(event, callback) {
  if (!listeners.has(event)) listeners.set(event, []);
  listeners.get(event).push(callback);
}

export function emit(event, ...values) {
  for (const callback of listeners.get(event) ?? []) callback(...values);
}
