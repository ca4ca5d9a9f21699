// The checker's judge for the page: the command line's plan and judgement of
// a check (tools/check, built as site/judge/judge.mjs and judge.wasm), so
// that a check run in the page's workers gives the report that
// `./run --check` prints, word for word. The page runs the programs; the
// judge says what to run and what came of it.
//
//   const judge = await loadJudge(moduleUrl);   // the URL of judge.mjs
//   const check = judge.start({
//     name,             // the exercise: "divscan"
//     seed,             // the random sessions' seed, a decimal string (a u64); absent, a new one
//                       // is drawn (check.seed tells it)
//     random,           // how many random sessions (default 30)
//     utf8,             // the program's Chinese is UTF-8 (--utf8)
//     strict,           // the suite's choices count too (--strict)
//     only,             // only the cases whose label holds it (--only), or ""
//     maxFailures,      // stop after that many failures (--max-failures), 0: never
//     timeout,          // seconds a case may take on top of the suite's time (--timeout, default 10)
//     referenceTimeout, // seconds the suite's program may take (default 120)
//     command,          // how the report's first line names the program: "divscan.c"
//     as,               // how the report names the checker (default "./run --check")
//     readable,         // Chinese shown as itself (default true), else as \xHH
//   });                 // throws an Error for options it cannot plan from (no such exercise, say)
//   check.seed          // the seed, a decimal string
//   check.header        // "Checking divscan.c against the suite's divscan: 1 session from the README, ..."
//   check.cases         // [{ label, rule: 'exercise'|'open'|'mends', why, limitOurs, ours: Setup, theirs: Setup }]
//     // Setup = { input: Uint8Array, files: [[name, Uint8Array]], dirs: [name], links: [[name, target]] }:
//     // what the case's fresh directory holds before the run, herobook's sample roster already placed as
//     // input.dat where the case asks for it. Names and targets are binary strings (a character a byte:
//     // in GBK for a Chinese program's, unless utf8).
//   For each case i, in order: run `ours` (the suite's program, at most limitOurs seconds), giving `want`;
//   when check.suiteFinished(want), run `theirs` (the checked program, at most check.limitTheirs(i,
//   want.seconds) seconds), giving `got`; when got.signal, run it once more as unbuffered as can be (at
//   most check.limitUnbuffered() seconds) and put its standard output in got.beforeCrash. Then
//   check.judge(i, want, got)    // got null when the suite's program did not finish
//     // want/got = { status, out: Uint8Array, err: Uint8Array, timedOut, tooMuch, signal,
//     //              execError /* "" or why it could not be run (a string, or its UTF-8 bytes) */, seconds,
//     //              left: [[name, Uint8Array (a file's bytes, or the text "(directory)", "-> TARGET")]],
//     //              beforeCrash: Uint8Array /* got only */ }
//     // returns { verdict: 'ok'|'fail'|'not checked', text, details: [string], stop }: `text` is the
//     // report's lines for the case (the heading of its group before it; "stopped: ..." after the case
//     // that stops the check), `stop` true when nothing after this case is to be run. Cases are judged
//     // in order, each once (check.next is the next one); another order throws.
//   check.closing()     // the closing lines: "It does not do what ...", "The same random sessions again: ...",
//                       // the counts; the report is header + each case's text + closing().
//   check.result()      // { exercise: {passed, failed}, choices: {passed, failed}, notChecked,
//                       //   stoppedEarly, stoppedWhy, meets }
//   check.dispose()     // frees it in the module

// A new seed, as the command line draws one when none is given.
function newSeed() {
  const words = new Uint32Array(2);
  globalThis.crypto.getRandomValues(words);
  return ((BigInt(words[0]) << 32n) | BigInt(words[1])).toString();
}

// A run as the module takes it: its error as UTF-8 bytes.
function runOf(run) {
  if (run == null || typeof run.execError !== 'string') return run;
  return { ...run, execError: new TextEncoder().encode(run.execError) };
}

export async function loadJudge(moduleUrl) {
  const { default: judgeModule } = await import(moduleUrl);
  const module = await judgeModule();
  return {
    start(options = {}) {
      const o = {
        name: String(options.name ?? ''),
        seed: String(options.seed ?? newSeed()),
        random: options.random ?? 30,
        utf8: !!options.utf8,
        strict: !!options.strict,
        only: String(options.only ?? ''),
        maxFailures: options.maxFailures ?? 0,
        timeout: options.timeout ?? 10,
        referenceTimeout: options.referenceTimeout ?? 120,
        command: String(options.command ?? ''),
        as: String(options.as ?? './run --check'),
        readable: options.readable ?? true,
      };
      const c = new module.Check(o);
      const error = c.error();
      if (error) {
        c.delete();
        throw new Error(error);
      }
      let cases = null;
      return {
        seed: o.seed,
        header: c.header(),
        get cases() {
          cases ??= c.cases();
          return cases;
        },
        get next() {
          return c.next();
        },
        get over() {
          return c.over();
        },
        suiteFinished: (want) => c.suiteFinished(runOf(want)),
        limitTheirs: (i, wantSeconds) => c.limitTheirs(wantSeconds),
        limitUnbuffered: () => c.limitUnbuffered(),
        judge(i, want, got) {
          const r = c.judge(i, runOf(want), runOf(got) ?? null);
          if (typeof r === 'string') throw new Error(r);
          return r;
        },
        closing: () => c.closing(),
        result: () => c.result(),
        dispose: () => c.delete(),
      };
    },
  };
}
