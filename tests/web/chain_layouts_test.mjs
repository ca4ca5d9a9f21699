// The node types that the build finds in the programs' debugging
// information and gives to their page builds, and the page builds and the
// step-giving builds as shipped: without that debugging information.
//
//   node chain_layouts_test.mjs SITE_DIR

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'web');
const { sections } = await import(pathToFileURL(path.join(web, 'build', 'strip-debug.js')).href);

const programsDir = path.join(process.argv[2], 'programs');
const names = fs.readdirSync(programsDir).filter((file) => file.endsWith('.wasm')).map((file) => file.slice(0, -5));

function layoutOf(name) {
  const script = fs.readFileSync(path.join(programsDir, `${name}.js`), 'utf8');
  const found = /Module\["chainLayout"\]=(\{.*?\});/.exec(script);
  return found ? JSON.parse(found[1]) : null;
}

// The names of a WebAssembly module's custom sections.
const customSections = (bytes) => sections(bytes).filter((section) => section.id === 0).map((section) => section.name);

const int = (name, offset) => ({ name, offset, size: 4, kind: 'int' });

test('the node types of nodechain, intchain and herobook are found, with their fields; no other program has one', () => {
  assert.ok(names.length >= 22, `the programs: ${names.join(' ')}`);
  const expected = {
    nodechain: { types: [{ name: 'score_node', size: 8, link: 4, fields: [int('data', 0)] }] },
    intchain: { types: [{ name: 'int_node', size: 8, link: 4, fields: [int('data', 0)] }] },
    herobook: {
      types: [{
        name: 'hero_node', size: 36, link: 32,
        fields: [{ name: 'data.name', offset: 0, size: 20, kind: 'text' }, int('data.sex', 20),
          int('data.qinggong', 24), int('data.wugong', 28)],
      }],
    },
  };
  for (const name of names) assert.deepEqual(layoutOf(name), expected[name] ?? null, name);
});

test('the programs are shipped without debugging information; their step-giving builds name their source maps instead', () => {
  const stepsDir = path.join(programsDir, '..', 'steps');
  for (const name of names) {
    const own = customSections(fs.readFileSync(path.join(programsDir, `${name}.wasm`)));
    assert.deepEqual(own.filter((section) => section.startsWith('.debug') || section === 'sourceMappingURL'), [], name);
    const steps = customSections(fs.readFileSync(path.join(stepsDir, `${name}.wasm`)));
    assert.deepEqual(steps.filter((section) => section.startsWith('.debug') || section === 'sourceMappingURL'),
                     ['sourceMappingURL'], `${name}'s step-giving build`);
  }
});
