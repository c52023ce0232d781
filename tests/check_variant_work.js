// Measures a fixed sample of the suite afresh, in this build, and checks that
// each form of it still earns its label by the growth rule of
// variants/labels.js: one pair of each family, the one whose committed curve
// costs least to count, at the sizes its exponent is fitted on. In the build
// the committed curve was measured in, each count must also be the committed
// one, exactly.
//   node check_variant_work.js WORK_PROGRAM REPOSITORY REFERENCE_BUILD(0|1)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const usage = 'usage: node check_variant_work.js WORK_PROGRAM REPOSITORY REFERENCE_BUILD(0|1)';
const [program, repository, reference] = process.argv.slice(2);
if (process.argv[2] === '--help') {
  console.log(usage);
  process.exit(0);
}
if (!['0', '1'].includes(reference) || process.argv.length !== 5) {
  console.error(usage);
  process.exit(2);
}
const labels = require(path.resolve(repository, 'variants/labels.js'));
const expected = path.join(repository, 'expected.sarif');
const committedCsv = path.join(repository, 'variants/results/work.csv');
const committed = labels.readCsv(committedCsv);
const fitted = new Map(labels.fit(committedCsv).map((r) => [`${r.variant}/${r.role}`, r]));

// The rows of the committed curve that each form's exponent is fitted on.
const fittedRows = (row) => Number(row.size) >= fitted.get(`${row.variant}/${row.role}`).fittedFrom;
const cost = new Map();
for (const row of committed.filter(fittedRows))
  cost.set(row.variant, (cost.get(row.variant) || 0) + Number(row.instructions));
// A build may leave a family out (the regular expressions, without RE2 for
// its containers); the sample is of the families this program holds.
const listed = spawnSync(program, ['--families'], { encoding: 'utf8' });
if (listed.status !== 0) {
  console.error(`${program} --families: ${listed.stderr}`);
  process.exit(1);
}
const built = new Set(listed.stdout.split('\n').map((l) => l.split('\t')[0]));
const sample = new Map();
for (const row of committed) {
  if (!built.has(row.family)) continue;
  const chosen = sample.get(row.family);
  if (!chosen || cost.get(row.variant) < cost.get(chosen)) sample.set(row.family, row.variant);
}
const sampled = new Set(sample.values());
const rows = committed.filter((row) => sampled.has(row.variant) && fittedRows(row));
const names = rows.map((r) => [r.variant, r.role, r.size, ...(r.regions ? [r.regions] : [])].join('/'));

const measured = spawnSync(path.join(repository, 'variants/count-work'), ['--jobs', '2', program, ...names], {
  encoding: 'utf8',
});
if (measured.status !== 0) {
  console.error(measured.stderr);
  process.exit(1);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'variant work '));
const fresh = path.join(work, 'work.csv');
fs.writeFileSync(fresh, measured.stdout);

const failures = labels
  .check(fresh, expected)
  .filter((f) => [...sampled].some((id) => f.startsWith(`${id}/`) || f.startsWith(`${id}:`)))
  .filter((f) => !/has no measured curve/.test(f));
const inFresh = new Set(labels.readCsv(fresh).map((r) => `${r.variant}/${r.role}`));
for (const id of sampled)
  for (const role of ['bad', 'good'])
    if (!inFresh.has(`${id}/${role}`)) failures.push(`${id}/${role} was not measured`);
if (reference === '1') {
  const key = (row) => `${row.variant}/${row.role}/${row.regions}/${row.size}`;
  const counts = new Map(committed.map((row) => [key(row), row.instructions]));
  for (const row of labels.readCsv(fresh)) {
    if (counts.get(key(row)) !== row.instructions) {
      failures.push(`${key(row)}: measured ${row.instructions}, committed ${counts.get(key(row))}`);
    }
  }
}
fs.rmSync(work, { recursive: true, force: true });
for (const failure of failures) console.error(failure);
const left = [...new Set(committed.map((r) => r.family))].filter((f) => !built.has(f));
if (left.length) console.log(`this build leaves out ${left.join(', ')}`);
if (!failures.length)
  console.log(
    `${[...sampled].join(', ')}, measured at the sizes of their fits: every label holds${reference === '1' ? ', and every count is the committed one' : ''}`,
  );
process.exit(failures.length ? 1 : 0);
