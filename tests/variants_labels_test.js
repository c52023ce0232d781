// The label check (variants/labels.js) on the committed curves of every
// build: every label of expected.sarif holds on each by the growth rule, and
// a copy of expected.sarif with one label flipped, or with a form that has
// no curve, fails it and names the form; so does a curve whose bad form
// grows no faster than its twin.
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
const results = path.join(repository, 'variants/results');
const buildsDir = path.join(results, 'builds');
const curves = [
  path.join(results, 'work.csv'),
  ...(fs.existsSync(buildsDir)
    ? fs
        .readdirSync(buildsDir)
        .filter((f) => f.endsWith('.csv'))
        .sort()
        .map((f) => path.join(buildsDir, f))
    : []),
];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'labels test '));
test.after(() => fs.rmSync(work, { recursive: true, force: true }));

const sarif = () => JSON.parse(fs.readFileSync(expected, 'utf8'));
const keyOf = (r) => `${r.properties.variant.id}/${r.properties.variant.role}`;

// A copy of expected.sarif with the result of one form changed.
function changed(key, change) {
  const copy = sarif();
  const result = copy.runs[0].results.find((r) => keyOf(r) === key);
  change(result);
  const file = path.join(work, `${key.replace('/', '-')}.sarif`);
  fs.writeFileSync(file, JSON.stringify(copy));
  return file;
}

test('the committed curves are those of the reference build and of GCC and Clang at -O0, -O2 and -O3', () => {
  const names = curves.map((c) => path.relative(results, c)).sort();
  for (const build of ['gcc-O0', 'gcc-O2', 'gcc-O3', 'clang-O0', 'clang-O2', 'clang-O3'])
    assert.ok(names.includes(`builds/${build}.csv`), `expected a committed curve of ${build}, got ${names}`);
});

for (const curve of curves) {
  const name = path.relative(results, curve);
  test(`every committed label holds on ${name}`, () => {
    assert.deepStrictEqual(labels.check(curve, expected), []);
  });
}

// One form of each kind of fault, flipped in expected.sarif, fails on every
// build's curve: the label is a fact of each build, not of one.
const faults = [
  [
    'a bad membership form labelled pass',
    'CWE407_vector_find__41/bad',
    'pass',
    /labelled pass, but its cost grows as D\^[\d.]+ against a threshold of 0\.5, which makes it fail/,
  ],
  [
    'a twin that scans once per query labelled fail',
    'CWE407_index_loop__31/good',
    'fail',
    /labelled fail, but its cost grows as D\^-?[\d.]+ against a threshold of 0\.5, which makes it pass/,
  ],
  ["the baseline's defect labelled pass", 'CWE407_list_loop__01/bad', 'pass', /labelled pass/],
  [
    'a bad string-building form labelled pass',
    'CWE407_string_concat__31/bad',
    'pass',
    /labelled pass, but its cost grows as n\^[\d.]+ against a threshold of 1\.5, which makes it fail/,
  ],
  [
    'a trap twin labelled fail',
    'CWE407_string_concat__32/good',
    'fail',
    /labelled fail, but its cost grows as n\^[\d.]+ against a threshold of 1\.5, which makes it pass/,
  ],
];
for (const [name, key, kind, message] of faults) {
  test(`fails on ${name}, on every build's curve`, () => {
    const flipped = changed(key, (r) => {
      r.kind = kind;
    });
    for (const curve of curves) {
      const failures = labels.check(curve, flipped);
      assert.ok(
        failures.some((f) => f.startsWith(`${key} `) && message.test(f)),
        `expected ${path.basename(curve)} to fail with ${message}, got ${JSON.stringify(failures)}`,
      );
    }
  });
}

test('fails on a form with no curve', () => {
  const file = changed('CWE407_map_walk__32/good', (r) => {
    r.properties.variant.id = 'CWE407_unmeasured__41';
  });
  const failures = labels.check(curves[0], file);
  assert.ok(failures.some((f) => /CWE407_unmeasured__41\/good is labelled pass but has no measured curve/.test(f)));
  assert.ok(failures.some((f) => /CWE407_map_walk__32\/good has a curve but no expected result/.test(f)));
});

test('fails on a bad form that grows no faster than its twin by the margin', () => {
  // The twin's curve made the bad form's, halved: the same exponent.
  const rows = labels.readCsv(curves[0]);
  const bad = new Map(
    rows
      .filter((r) => r.variant === 'CWE407_string_concat__41' && r.role === 'bad')
      .map((r) => [r.size, r.instructions]),
  );
  const lines = ['family,variant,role,regions,size,instructions'];
  for (const r of rows) {
    const instructions =
      r.variant === 'CWE407_string_concat__41' && r.role === 'good' ? Math.round(bad.get(r.size) / 2) : r.instructions;
    lines.push([r.family, r.variant, r.role, r.regions, r.size, instructions].join(','));
  }
  const curve = path.join(work, 'work.csv');
  fs.writeFileSync(curve, `${lines.join('\n')}\n`);
  const failures = labels.check(curve, expected);
  assert.ok(
    failures.some((f) =>
      /^CWE407_string_concat__41: its bad form grows as n\^[\d.]+, less than 0\.5 faster than its twin's/.test(f),
    ),
    `expected the pair's margin to fail, got ${JSON.stringify(failures)}`,
  );
});

test('the rule is the growth exponent against its family need plus the margin, as expected.sarif states it', () => {
  const policy = sarif().runs[0].properties.matchingPolicy.labels;
  assert.strictEqual(policy.margin, labels.MARGIN);
  for (const row of labels.fit(curves[0])) {
    const threshold = policy.needs[row.family] + policy.margin;
    assert.strictEqual(row.kind, row.exponent >= threshold ? 'fail' : 'pass', `${row.variant}/${row.role}`);
  }
});

test("a membership twin that pays O(D) once per query is good by its complexity, whatever that cost's constant", () => {
  // Its cost per query grows by several instructions per added value, but
  // the cost of each further test doesn't grow with D at all.
  for (const curve of curves) {
    const row = labels.fit(curve).find((r) => r.variant === 'CWE407_index_loop__31' && r.role === 'good');
    assert.ok(row.kind === 'pass' && Math.abs(row.exponent) < 0.1, `${path.basename(curve)}: ${JSON.stringify(row)}`);
  }
});
