// examples.html's wiring: it fetches the list of programs and the
// examples, and hands them to the page's list of examples
// (../views/example-list.js).

import { makeEvents } from './events.js';
import { fetchOk } from '../../shared/fetch-once.js';
import { makeWords } from '../views/words.js';
import { initLanguage } from '../views/language.js';
import { showExamples, showExamplesFailed } from '../views/example-list.js';

async function main() {
  const words = makeWords();
  const page = { ...makeEvents(), t: words.t, addWords: words.add };
  words.translatePage();
  initLanguage(page, words.choose);
  let programs;
  let examples;
  try {
    [programs, examples] = await Promise.all([
      fetchOk('programs.json').then((response) => response.json()),
      fetchOk('examples.json').then((response) => response.json()),
    ]);
  } catch (error) {
    showExamplesFailed(page, error);
    return;
  }
  showExamples(page, programs, examples);
}

main();
