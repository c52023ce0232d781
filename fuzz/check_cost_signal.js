// Checks the cost signal of the cost-fed target on the committed inputs:
// each form's lit counter is the level of its work (eight levels per power
// of two of the instructions the measure predicts), so the levels rise with
// the measure, and the crafted inputs light a higher level of the fixed
// form's counters than the ordinary inputs of the same size.
//   node check_cost_signal.js FUZZ_BINARY_DIR REPOSITORY
// FUZZ_BINARY_DIR holds the default build's quibrel-0002-fuzz-cost-fed and
// quibrel-0002-work-counts.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const usage = 'usage: node check_cost_signal.js FUZZ_BINARY_DIR REPOSITORY';
if (process.argv[2] === '--help' || process.argv[2] === '-h') {
  console.log(usage);
  process.exit(0);
}
const args = process.argv.slice(2);
if (args.length !== 2 || args.some((a) => a.startsWith('-'))) {
  console.error(usage);
  process.exit(2);
}
const [binaries, repository] = args.map((a) => path.resolve(a));
const FORMS = ['defect', 'fixed', 'hardened'];
const LEVELS = 8 * 24;
const dir = path.join(repository, 'fuzz', 'inputs');
const inputs = [
  ...fs
    .readdirSync(dir)
    .filter((f) => f.endsWith('.bin'))
    .map((f) => path.join(dir, f)),
  ...fs.readdirSync(path.join(dir, 'fit')).map((f) => path.join(dir, 'fit', f)),
];
const shown = execFileSync(path.join(binaries, 'quibrel-0002-fuzz-cost-fed'), inputs, {
  encoding: 'utf8',
  env: { ...process.env, QUIBREL_SHOW_COUNTERS: '1' },
});
const levels = new Map(); // "file/form" -> level
for (const line of shown
  .trim()
  .split('\n')
  .filter((l) => l.startsWith('/'))) {
  const at = line.lastIndexOf(':');
  const counters = line
    .slice(at + 1)
    .trim()
    .split(/\s+/)
    .map(Number);
  for (const c of counters)
    levels.set(`${path.basename(line.slice(0, at))}/${FORMS[Math.floor(c / LEVELS)]}`, c % LEVELS);
}
const predicted = new Map();
for (const line of execFileSync(path.join(binaries, 'quibrel-0002-work-counts'), inputs, { encoding: 'utf8' })
  .trim()
  .split('\n')
  .slice(1)) {
  const f = line.split(',');
  predicted.set(`${f[0]}/${f[1]}`, Number(f[9]));
}

const failures = [];
for (const form of FORMS) {
  const keys = inputs.map((i) => `${path.basename(i)}/${form}`);
  for (const key of keys) {
    if (!levels.has(key)) failures.push(`expected ${key} to light one counter`);
    const expected = Math.min(LEVELS - 1, Math.floor(8 * Math.log2(predicted.get(key))));
    if (levels.get(key) !== expected)
      failures.push(
        `expected ${key} at level ${expected} of its ${predicted.get(key)} instructions, got ${levels.get(key)}`,
      );
  }
  const sorted = [...keys].sort((a, b) => predicted.get(a) - predicted.get(b));
  for (let i = 1; i < sorted.length; i++) {
    if (levels.get(sorted[i]) < levels.get(sorted[i - 1]))
      failures.push(`expected ${sorted[i]} at no lower level than ${sorted[i - 1]}, which costs less`);
  }
}
for (const size of [960, 15360]) {
  const crafted = levels.get(`adversarial-${size}.bin/fixed`);
  const ordinary = levels.get(`benign-${size}.bin/fixed`);
  if (!(crafted > ordinary))
    failures.push(
      `expected adversarial-${size}.bin to light a higher level of the fixed form than benign-${size}.bin: ${crafted} against ${ordinary}`,
    );
}
for (const failure of failures) console.error(failure);
console.log(`${inputs.length} inputs, ${failures.length} failures`);
process.exit(failures.length ? 1 : 0);
