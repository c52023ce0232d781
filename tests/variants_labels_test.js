// The label check (variants/labels.js) on the committed curves: every label
// of expected.sarif holds, and a copy of expected.sarif with one label
// flipped, or with a form that has no curve, fails it and names the form.
//   node --test tests/variants_labels_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const labels = require('../variants/labels.js');

const repository = path.resolve(__dirname, '..');
const expected = path.join(repository, 'expected.sarif');
const curve = path.join(repository, 'variants/results/work.csv');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'labels test '));
test.after(() => fs.rmSync(work, { recursive: true, force: true }));

// A copy of expected.sarif with the result of one form changed.
function changed(key, change) {
  const sarif = JSON.parse(fs.readFileSync(expected, 'utf8'));
  const result = sarif.runs[0].results.find((r) => `${r.properties.variant.id}/${r.properties.variant.role}` === key);
  change(result);
  const file = path.join(work, `${key.replace('/', '-')}.sarif`);
  fs.writeFileSync(file, JSON.stringify(sarif));
  return file;
}

test('every committed label holds on its committed curve', () => {
  assert.deepStrictEqual(labels.check(curve, expected), []);
});

const faults = [
  [
    'a bad form labelled pass',
    'CWE407_vector_find__41/bad',
    (r) => {
      r.kind = 'pass';
    },
    /labelled pass, but its curve gains [\d.]+ instructions per value per test, which makes it fail/,
  ],
  [
    'a good twin labelled fail',
    'CWE407_index_loop__31/good',
    (r) => {
      r.kind = 'fail';
    },
    /labelled fail, but its curve gains [\d.]+ instructions per value per test, which makes it pass/,
  ],
  [
    "the baseline's defect labelled pass",
    'CWE407_list_loop__01/bad',
    (r) => {
      r.kind = 'pass';
    },
    /labelled pass/,
  ],
  [
    'a form with no curve',
    'CWE407_map_walk__32/good',
    (r) => {
      r.properties.variant.id = 'CWE407_unmeasured__41';
    },
    /CWE407_unmeasured__41\/good is labelled pass but has no measured curve/,
  ],
];
for (const [name, key, change, message] of faults) {
  test(`fails on ${name}`, () => {
    const failures = labels.check(curve, changed(key, change));
    assert.ok(
      failures.some((f) => message.test(f)),
      `expected a failure matching ${message}, got ${JSON.stringify(failures)}`,
    );
  });
}

test('the rule is the one expected.sarif states: the gain per value per test against its threshold', () => {
  const rows = labels.fit(curve, expected);
  const { threshold } = JSON.parse(fs.readFileSync(expected, 'utf8')).runs[0].properties.matchingPolicy.labels;
  for (const row of rows)
    assert.strictEqual(row.kind, row.perValuePerTest >= threshold ? 'fail' : 'pass', `${row.variant}/${row.role}`);
  assert.ok(rows.length >= 2 * 17, `expected the suite's forms, got ${rows.length}`);
});
