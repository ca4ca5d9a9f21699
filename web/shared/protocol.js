// What the page (page/views/runs.js) and a program's worker (worker/
// program-worker.js) say to each other, and what both must agree on. Each
// run of a program is a worker of its own; they speak by messages, each an
// object whose `type` is one of the names below, with the fields given.
//
// Page to worker (toWorker):
//   load   { name, steps, script, wasm, map }  program NAME: the text of its
//          script (programs/NAME.js, which defines program_NAME) and its
//          compiled WebAssembly module, which the page keeps for all its
//          runs; or, without them, to be fetched by the worker. With STEPS,
//          the step-giving build (steps/NAME.js and .wasm) and its source
//          map MAP (parsed), whose runs are pictured at every moment
//   run    { files, memory }       run it once, in a working directory that
//          holds FILES ([name, bytes] pairs), with at most MEMORY bytes (0:
//          the build's most)
//   input  { bytes }               the line the program waits for (GBK, with
//          its line break; no bytes: the end of input)
//   file   { name, bytes, change } a file of the working directory written
//          (BYTES) or removed (null) by the person; CHANGE counts these
//
// Worker to page (toPage):
//   program  { name, steps, script, wasm, map }  the program as the worker
//            fetched it, for the page to hand to later runs
//   started  {}           the program has started (its main is about to
//            run): it runs, whether or not it prints
//   output   { bytes }    what the program wrote (standard output and
//            standard error, as they came)
//   read     {}           the program waits for a line
//   layout   { layout }   the program's node types, when it has any: its
//            chains are pictured as it runs
//   steps    {}           the run is of the step-giving build: its pictures
//            are of every moment, each with WHERE, the program's frames
//   pictures { list }     pictures of its chains (worker/chain-pictures.js),
//            sent with its output: each { moment, output, nodes, more, left,
//            node, address, where, heap }. MOMENT is 'made', 'freed',
//            'waits', 'line', 'end', and in the step-giving build 'call',
//            'return' and 'branch' (a basic block of the program's code
//            begins: a branch taken, a turn of a loop); OUTPUT the bytes
//            printed so far; WHERE (step-giving build only) the program's
//            frames, innermost first, each { fn, file, line, depth, vars }
//            (DEPTH 0 for main's; VARS, where the build's table knows the
//            function, its parameters and the locals in scope, each
//            { name, type, value } with VALUE as worker/values.js reads it),
//            or null where the browser tells no lines; HEAP the blocks of
//            the heap (not nodes) that the frames' pointers point into, each
//            { id, address, type, count, cells, from }
//   ended    { status, error, files, change }  the run ended: its exit
//            status (null if it stopped on an ERROR), the working directory's
//            files, and the last of the person's changes that they hold
//   failed   { stage, error }  the program could not be loaded (STAGE
//            'load') or started ('start')

// The step-giving build's own code in the worker (worker/step-code.js,
// the site's step-frames.js): a classic script, which the worker loads with
// importScripts only when a 'load' brings STEPS, and which speaks to it by
// the one global of this name (the build gives the script it), an object
// of { linesOf, mostFrames, makeFrames, makeHeapBlocks }.
export const stepCode = Object.freeze({ script: 'step-frames.js', global: 'programSteps' });

export const toWorker = Object.freeze({
  load: 'load', run: 'run', input: 'input', file: 'file',
});

export const toPage = Object.freeze({
  program: 'program', started: 'started', output: 'output', read: 'read', layout: 'layout', steps: 'steps',
  pictures: 'pictures', ended: 'ended', failed: 'failed',
});

// A person's own program, compiled in the page. The page and the
// compiler's worker (worker/compile-worker.js) speak by these messages; the
// program compiled runs in a worker of its own (worker/own-program-worker.js)
// that speaks toWorker and toPage as a program's worker does: its 'load'
// is { name, wasm, charset }, WASM the compiled module's bytes (or a
// WebAssembly.Module, which runs without the memory cap) and CHARSET the
// one it was compiled with ('gbk' by default), by which the program's file
// names are read and its text values are shown; its 'ended' ERROR says a
// crash in words ("the program crashed: ..."), or output stopped at
// outputLimit. With STEPS in its 'load' (bytes compiled with STEPS), its
// runs are pictured at each step as the step-giving build's are: 'steps'
// {} once at the start, then 'pictures' { list } sent with its output,
// before 'read', at the end and every 8,192 steps while it computes, each
// picture { moment, output, nodes, more, left, where } with MOMENT 'call'
// (a function's entry, after its prologue), 'branch' (a row of its line
// table, or a turn of a loop), 'return', 'line', 'waits' or 'end', NODES
// [] and WHERE the frames, innermost first (at most 64), each { fn, file
// (the person's file's name), line, depth (0 for main's), vars } (worker/
// own-steps.js, worker/own-pictures.js, shared/wasm-steps.js; a pointer
// into the heap reads as 'other'); at most chainLimits.steps are kept, the
// rest counted in LEFT. With STEPS 'raw', the steps themselves are told:
//   steps { list, count }  LIST the steps since the last, each { offset
//          (of the original module's code, as its DWARF gives addresses),
//          kind ('entry', 'statement', 'return'), fn (the function's index
//          in the original module), sp (__stack_pointer), depth (the
//          program's own frames, 1 for main's; not those of the C library
//          between them, as qsort's), base (the frame's base, as
//          DW_AT_frame_base gives it, or null), locals ([[local, value]] of
//          the wasm locals the DWARF names, or undefined) }; at most
//          chainLimits.steps are kept, and COUNT counts them all
// (a 'load' with STEPS whose program has no line table fails at 'load').
// The compiler's files and the cache that keeps them are in
// shared/compiler.js.
//
// Page to compiler (toCompiler):
//   compile  { id, source, file, charset, steps }  compile SOURCE (the
//            text) as FILE ('NAME.c' is C17, 'NAME.cpp' C++17 without
//            exceptions), its narrow string literals written as GBK
//            (CHARSET 'gbk') or left as UTF-8 ('utf8'); with STEPS, with
//            its DWARF (-g) and __stack_pointer exported, for a run that
//            tells its steps; ID is the page's, given back
//
// Compiler to page (fromCompiler):
//   progress { loaded, total }  bytes of the compiler's first download
//   compiled { id, ok, wasm, diagnostics, log, seconds }  the compile of ID:
//            OK with WASM (an ArrayBuffer) the program, or not and WASM
//            null; DIAGNOSTICS each { line, column, severity, message } at
//            the person's line and column (1-based, the column in UTF-16
//            units), SEVERITY 'error', 'warning' or 'note' (the linker's
//            with line and column null); LOG clang's own words, whole, with
//            the page's own notes and plain words; SECONDS the time it took
//   failed   { id, error, offline }  the compiler could not be had: ERROR in
//            words; OFFLINE when the network is not there. A download cut
//            off is kept not at all and tried again at the next compile
export const toCompiler = Object.freeze({ compile: 'compile' });

export const fromCompiler = Object.freeze({ progress: 'progress', compiled: 'compiled', failed: 'failed' });

// The most a person's own program may write (standard output and error
// together), as the command-line checker allows: it is stopped there.
export const outputLimit = 64 * 1024 * 1024;

// What the programs' operator new and delete tell the worker of each block
// (Module.onBlock(event, address, size)), as the numbers that
// worker/glue/new_delete.cpp passes: a block made, a block freed (told
// before it is freed, while it holds what the program left in it), and the
// program's end.
export const blockEvent = Object.freeze({ made: 0, freed: 1, end: 2 });

// What the step-giving build's malloc and free tell the worker of each
// block of the heap (Module.onHeap(event, address, size)), as
// worker/glue/steps.cpp passes them.
export const heapEvent = Object.freeze({ allocated: 0, released: 1 });

// How much of a run's chains is pictured: the most nodes in one picture,
// the most pictures of one run, and the most nodes in all its pictures. A
// run with more is pictured as far as these go, with the count of what is
// left out; the pictures of each wait for input and of the end are always
// taken, so that the drawing still follows what the person types.
// A run of the step-giving build keeps as many steps as STEPS (and so
// does a person's own program's run with steps), and at a
// step that only begins a basic block, the nodes of a chain longer than
// NODES_READ are those of the step before, not read again.
export const chainLimits = Object.freeze({
  nodesPerPicture: 200, pictures: 2000, nodesInAll: 100000, steps: 250000, nodesRead: 50,
});
