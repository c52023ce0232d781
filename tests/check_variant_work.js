// Measures every variant's two forms afresh, in this build, at the ends of a
// shorter curve, and checks that each still earns its label by the rule of
// variants/labels.js; in the build the committed curve was measured in, each
// count must also be the committed one, exactly.
//   node check_variant_work.js WORK_PROGRAM REPOSITORY REFERENCE_BUILD(0|1)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const [program, repository, reference] = process.argv.slice(2);
if (!reference) {
  console.error('usage: node check_variant_work.js WORK_PROGRAM REPOSITORY REFERENCE_BUILD');
  process.exit(2);
}
const labels = require(path.resolve(repository, 'variants/labels.js'));
const expected = path.join(repository, 'expected.sarif');
// Two ends far enough apart for the rule, near enough to count in seconds.
const ENDS = [15, 960];

const ids = spawnSync(program, ['--list'], { encoding: 'utf8' })
  .stdout.trim()
  .split('\n')
  .map((l) => l.split('\t')[0]);
const names = ids.flatMap((id) => ['bad', 'good'].flatMap((role) => ENDS.map((d) => `${id}/${role}/${d}`)));
const measured = spawnSync(path.join(repository, 'study/measure-work'), [program, ...names], { encoding: 'utf8' });
if (measured.status !== 0) {
  console.error(measured.stderr);
  process.exit(1);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'variant work '));
const fresh = path.join(work, 'work.csv');
fs.writeFileSync(fresh, measured.stdout.replace(/^[^\n]*/, 'variant,role,D,instructions_per_query'));

// The baseline comes from the study's committed curve in both, so only the
// variants are compared.
const failures = labels.check(fresh, expected).filter((f) => !f.startsWith(`${labels.BASELINE}/`));
if (reference === '1') {
  const key = (row) => `${row.variant}/${row.role}/${row.D}`;
  const committed = new Map(
    labels
      .readCsv(path.join(repository, 'variants/results/work.csv'))
      .map((row) => [key(row), row.instructions_per_query]),
  );
  for (const row of labels.readCsv(fresh)) {
    if (committed.get(key(row)) !== row.instructions_per_query) {
      failures.push(`${key(row)}: measured ${row.instructions_per_query}, committed ${committed.get(key(row))}`);
    }
  }
}
fs.rmSync(work, { recursive: true, force: true });
for (const failure of failures) console.error(failure);
if (!failures.length)
  console.log(
    `${ids.length} variants, measured at D = ${ENDS.join(' and ')}: every label holds${reference === '1' ? ', and every count is the committed one' : ''}`,
  );
process.exit(failures.length ? 1 : 0);
