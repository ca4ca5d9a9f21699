// What the page fetches from the site, each once a visit: the list of
// programs, each program's starting files, and each program as the first
// run's worker fetched it (the text of its script and its compiled
// WebAssembly; the step-giving build with its source map too), which every
// later run of it is handed. A fetch that fails is forgotten, so that a
// later use tries again (shared/fetch-once.js).

import { fetchOk, makeOnce } from '../../shared/fetch-once.js';

export function makeLoads() {
  const once = makeOnce();
  const kept = new Map();

  // The list of programs (programs.json): a promise of [{ name, lang,
  // summary, files }].
  const programs = () => once('programs', async () =>
    (await fetchOk('programs.json')).json());

  return {
    programs,
    // The files program NAME starts with, as the site serves them
    // (files/NAME/FILE): a promise of [name, bytes] pairs.
    startingFiles: (name) => once(`files/${name}`, async () => {
      const program = (await programs()).find((p) => p.name === name);
      return Promise.all((program?.files ?? []).map(async (file) => {
        const response = await fetchOk(`files/${name}/${encodeURIComponent(file)}`, file);
        return [file, new Uint8Array(await response.arrayBuffer())];
      }));
    }),
    // Program NAME (its step-giving build, with STEPS) as a worker fetched
    // it: { script, wasm, map }, or undefined.
    program: (name, steps) => kept.get(`${steps ? 'steps/' : ''}${name}`),
    keepProgram: (name, steps, program) => kept.set(`${steps ? 'steps/' : ''}${name}`, program),
  };
}
