// What only a run of the step-giving build uses in a program's worker: the
// program's lines from its source map (source-lines.js), its frames and
// their variables' values (step-frames.js, values.js), and the blocks of its
// heap. The build bundles this as a classic script of its own
// (step-frames.js in the site), which the worker loads with importScripts
// when a 'load' brings steps; all it defines is the one global named by
// shared/protocol.js' stepCode.global, an object of what is exported here.
// A first visit, which runs the program's own build, never fetches it.

export { linesOf, mostFrames } from './source-lines.js';
export { makeFrames, makeHeapBlocks } from './step-frames.js';
