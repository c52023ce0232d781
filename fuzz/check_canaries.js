// Runs each canary on the committed inputs and checks when it fires:
//   a "yes" question's canary aborts, with one line naming the question,
//   its top rung and the ratio, on every input that callgrind measured at or
//   past the threshold (fuzz/input-costs.csv, and the witnesses of
//   fuzz/results/time-to-find.csv), and on nothing else: not on the report's
//   own input, the small fitting inputs or the fuzzers' starting file;
//   a "no" question's canary never fires, on any committed input; and no
//   canary fires on an input one value longer than a question allows.
// The cost-fed builds of each canary are held to the same. With --sample,
// of each question's witnesses only the two nearest its top rung, one on
// either side, and the costliest: a build whose every run builds each flood
// slowly (a sanitized or libFuzzer build) checks the sharpest cases, the
// default build every one.
//   node check_canaries.js FUZZ_BINARY_DIR REPOSITORY [--sample]
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const usage = 'usage: node check_canaries.js FUZZ_BINARY_DIR REPOSITORY [--sample]';
if (process.argv[2] === '--help' || process.argv[2] === '-h') {
  console.log(usage);
  process.exit(0);
}
const sample = process.argv[4] === '--sample';
const args = process.argv.slice(2).filter((a, i) => !(sample && i === 2));
if (args.length !== 2 || args.some((a) => a.startsWith('-'))) {
  console.error(usage);
  process.exit(2);
}
const [binaries, repository] = args.map((a) => path.resolve(a));
const sarif = JSON.parse(fs.readFileSync(path.join(repository, 'expected.sarif'), 'utf8'));
const questions = sarif.runs[0].results[0].properties.resourceQuestions;
const files = (dir) => (fs.existsSync(dir) ? fs.readdirSync(dir).map((f) => path.join(dir, f)) : []);

// Ratios that callgrind measured, by input and form.
const costs = new Map();
for (const line of fs
  .readFileSync(path.join(repository, 'fuzz', 'input-costs.csv'), 'utf8')
  .trim()
  .split('\n')
  .slice(1)) {
  const [input, form, instructions] = line.split(',');
  costs.set(`${input}/${form}`, Number(instructions));
}
const witnesses = new Map(); // file -> {question, ratio}
const table = path.join(repository, 'fuzz', 'results', 'time-to-find.csv');
if (fs.existsSync(table)) {
  for (const line of fs.readFileSync(table, 'utf8').trim().split('\n').slice(1)) {
    const [, question, , , , , witness, ratio] = line.split(',');
    if (witness) witnesses.set(`${question}\0${path.join(repository, witness)}`, Number(ratio));
  }
}

const scratch = fs.mkdtempSync(path.join(require('os').tmpdir(), 'canaries-'));
const oversized = path.join(scratch, 'one-value-too-many.bin');
fs.writeFileSync(
  oversized,
  Buffer.concat([
    fs.readFileSync(path.join(repository, 'fuzz', 'inputs', 'adversarial-15360.bin')),
    Buffer.from([1, 2, 3, 4]),
  ]),
);

const failures = [];
let runs = 0;
for (const q of questions) {
  const top = q.rungs[q.rungs.length - 1];
  const expectations = []; // [file, fires]
  for (const file of files(path.join(repository, 'fuzz', 'inputs')).filter((f) => f.endsWith('.bin'))) {
    const name = path.basename(file);
    const ratio = costs.get(`${name}/${q.form}`) / costs.get(`empty.bin/${q.form}`);
    expectations.push([file, q.answer === 'yes' && ratio >= top]);
  }
  for (const file of [
    ...files(path.join(repository, 'fuzz', 'inputs', 'fit')),
    ...files(path.join(repository, 'fuzz', 'corpus', 'cost')),
  ]) {
    expectations.push([file, false]);
  }
  // One value past what a question allows can't answer it, however costly.
  expectations.push([oversized, false]);
  const measured = [];
  for (const file of files(path.join(repository, 'fuzz', 'results', 'witnesses'))) {
    const ratio = witnesses.get(`${q.id}\0${file}`);
    if (q.answer === 'no') expectations.push([file, false]);
    else if (ratio !== undefined) measured.push({ file, ratio });
  }
  const past = measured.filter((w) => w.ratio >= top).sort((a, b) => a.ratio - b.ratio);
  const short = measured.filter((w) => w.ratio < top).sort((a, b) => b.ratio - a.ratio);
  const nearest = new Set([past[0], short[0], past[past.length - 1]].filter(Boolean));
  for (const w of sample ? nearest : measured) expectations.push([w.file, w.ratio >= top]);
  for (const target of [`quibrel-0002-fuzz-canary-${q.id}`, `quibrel-0002-fuzz-canary-${q.id}-cost-fed`]) {
    const run = (inputs) => {
      runs += 1;
      const result = spawnSync(
        path.resolve(binaries, target),
        inputs.map((f) => path.resolve(f)),
        { encoding: 'utf8', cwd: scratch },
      );
      result.fired =
        result.signal === 'SIGABRT' || result.status === 134 || /deadly signal|ERROR: libFuzzer/.test(result.stderr);
      return result;
    };
    const line = new RegExp(
      `^quibrel-0002-fuzz-canary-${q.id}: rung ${top}x met: ratio [0-9.]+ \\([0-9]+ of [0-9]+ instructions\\)$`,
      'm',
    );
    for (const [file] of expectations.filter(([, fires]) => fires)) {
      const result = run([file]);
      if (!(result.fired && line.test(result.stderr))) {
        failures.push(
          `expected ${target} to fire on ${path.relative(repository, file)}, naming the question, the rung and the ratio; got status ${result.status} ${result.signal || ''}\n${result.stderr}`,
        );
      }
    }
    // The quiet ones in one run, which the file runner allows; one at a
    // time only to name an input that made it fire.
    const quiet = expectations.filter(([, fires]) => !fires).map(([file]) => file);
    const together = run(quiet);
    if (together.fired || together.status !== 0) {
      for (const file of quiet) {
        const result = run([file]);
        if (result.fired || result.status !== 0) {
          failures.push(
            `expected ${target} not to fire on ${path.relative(repository, file)}; got status ${result.status} ${result.signal || ''}\n${result.stderr}`,
          );
        }
      }
    }
  }
}
fs.rmSync(scratch, { recursive: true, force: true });
for (const failure of failures) console.error(failure);
console.log(`${runs} canary runs, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
