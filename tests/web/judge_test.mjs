// The checker's judge built for the page (site/judge/judge.mjs, through
// web/shared/judge.js), fed the runs of a check made on the command line
// (suite-check's --record FILE writes each case's runs as the judgement
// took them), gives that check's report word for word: for a right
// solution, a right one in UTF-8, wrong ones, one that crashes, one that
// hangs and one stopped by --max-failures.
//
// node judge_test.mjs SITE_DIR HOST_DIR SOURCE_DIR: the judge in SITE_DIR,
// the checker and the suite's programs built for this machine in HOST_DIR.
// Skipped (77) when either is not built.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [siteDir, hostDir, sourceDir] = process.argv.slice(2);
const moduleFile = path.join(siteDir ?? '', 'judge', 'judge.mjs');
const suiteCheck = path.join(hostDir ?? '', 'bin', 'suite-check');
if (!siteDir || !fs.existsSync(moduleFile) || !fs.existsSync(suiteCheck)) {
  console.log(`skipped: no ${moduleFile} or ${suiteCheck}`);
  process.exit(77);
}
const { loadJudge } = await import(pathToFileURL(path.join(sourceDir, 'web', 'shared', 'judge.js')).href);
const judge = await loadJudge(pathToFileURL(moduleFile).href);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'judge-test-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
const divscan = path.join(hostDir, 'bin', 'divscan');
// Solutions of divscan, as scripts around the suite's own.
const script = (name, body) => {
  const file = path.join(scratch, name);
  fs.writeFileSync(file, `#!/bin/sh\n${body}\n`, { mode: 0o755 });
  return file;
};
const solutions = {
  right: divscan,
  utf8: script('utf8.sh', `iconv -f UTF-8 -t GBK | ${divscan} | iconv -f GBK -t UTF-8`),
  prompt: script('prompt.sh', `${divscan} | sed 's/please input two numbers/please input two number/'`),
  crash: script('crash.sh', `${divscan}; kill -SEGV $$`),
  fpe: script('fpe.sh', `${divscan}; kill -FPE $$`),
  hangs: script('hangs.sh', 'exec sleep 60'),
};

// The command line's report and runs of a check.
function commandLine(name, options, program) {
  const record = path.join(scratch, `record-${Math.random().toString(36).slice(2)}.json`);
  const run = spawnSync(suiteCheck, [
    '--reference', path.join(hostDir, 'bin', name), '--lists', path.join(sourceDir, 'tests', 'cases'),
    '--readme', path.join(sourceDir, 'README.md'), '--programs', path.join(sourceDir, 'programs'),
    '--sample', path.join(hostDir, 'lists', 'herobook', 'herobook-sample.dat'), '--as', 'suite-check',
    name, ...options, '--record', record, program,
  ], { env: { ...process.env, LC_ALL: 'C.UTF-8' }, encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.equal(run.stderr, '');
  const { cases } = JSON.parse(fs.readFileSync(record, 'utf8'));
  return { report: run.stdout, status: run.status, cases };
}

const bytes = (b64) => new Uint8Array(Buffer.from(b64, 'base64'));
const binary = (b64) => Buffer.from(b64, 'base64').toString('latin1');
const runOf = (r) => r && {
  status: r.status, signal: r.signal, timedOut: r.timedOut, tooMuch: r.tooMuch, execError: bytes(r.execError),
  out: bytes(r.out), err: bytes(r.err), seconds: r.seconds,
  left: r.left.map(([name, content]) => [binary(name), bytes(content)]),
  ...(r.beforeCrash !== undefined ? { beforeCrash: bytes(r.beforeCrash) } : {}),
};

// The page's report of the same check, from the command line's runs.
function page(name, start, runs, program) {
  const check = judge.start({ name, as: 'suite-check', command: program, ...start });
  try {
    let report = check.header;
    let stopped = false;
    for (const [i, r] of runs.entries()) {
      assert.ok(!stopped, 'no case is run after the one that stops the check');
      const want = runOf(r.want);
      assert.equal(check.suiteFinished(want), r.got !== null);
      const judged = check.judge(i, want, runOf(r.got));
      report += judged.text;
      stopped = judged.stop;
      assert.equal(judged.verdict === 'ok', judged.details.length === 0);
    }
    report += check.closing();
    return { report, check: { cases: check.cases, result: check.result(), over: check.over } };
  } finally {
    check.dispose();
  }
}

const checks = [
  ['a right solution', 'right', [], {}],
  ['a right solution in UTF-8', 'utf8', ['--utf8'], { utf8: true }],
  ['a solution in UTF-8 checked as GBK', 'utf8', [], {}],
  ['a wrong prompt', 'prompt', ['--strict'], { strict: true }],
  ['a crash', 'crash', ['--cases', '5'], { random: 5 }],
  ['a crash named as Linux names it', 'fpe', ['--cases', '0', '--only', 'pair'], { random: 0, only: 'pair' }],
  ['a program that hangs', 'hangs', ['--timeout', '0.5'], { timeout: 0.5 }],
  ['--max-failures', 'prompt', ['--max-failures', '4', '--cases', '3'], { maxFailures: 4, random: 3 }],
];
for (const [title, solution, options, start] of checks) {
  test(`${title}: the page's report is the command line's`, () => {
    const seed = '4242';
    const cli = commandLine('divscan', ['--seed', seed, ...options], solutions[solution]);
    const web = page('divscan', { seed, ...start }, cli.cases, solutions[solution]);
    assert.equal(web.report, cli.report);
    assert.equal(web.check.result.meets, cli.status === 0);
    assert.ok(web.check.over);
    if (web.check.result.stoppedEarly) assert.ok(cli.cases.length < web.check.cases.length);
    else assert.equal(cli.cases.length, web.check.cases.length);
  });
}

test('a case takes its input and files as the command line gives them', () => {
  const check = judge.start({ name: 'herobook', seed: '1', random: 0, utf8: true, command: 'x' });
  try {
    const withRoster = check.cases.filter((c) => c.ours.files.some(([name]) => name === 'input.dat'));
    assert.ok(withRoster.length > 0);
    const sample = fs.readFileSync(path.join(hostDir, 'lists', 'herobook', 'herobook-sample.dat'));
    const roster = withRoster.find((c) => /sample|README/.test(c.label)) ?? withRoster[0];
    const ours = roster.ours.files.find(([name]) => name === 'input.dat')[1];
    const theirs = roster.theirs.files.find(([name]) => name === 'input.dat')[1];
    if (roster.label.startsWith('manual:')) assert.deepEqual(Buffer.from(ours), sample);
    assert.equal(theirs.length, ours.length);
    assert.notDeepEqual(Buffer.from(theirs), Buffer.from(ours), 'its names in UTF-8');
    assert.throws(() => check.judge(1, { out: new Uint8Array() }, null), /in order/);
  } finally {
    check.dispose();
  }
  assert.throws(() => judge.start({ name: 'nosuch' }), /no program named 'nosuch'/);
});
