// Each form's label, from its measured curve: how many instructions one
// query gains per value added to the disabled list, fitted by least squares
// over every D measured, and divided by the number of the query's membership
// tests that find nothing (a test that finds its region may stop early; one
// that finds nothing must rule out every value). A form that gains at least
// the policy's threshold, one instruction per value for each such test, is
// bad (kind fail); one that gains less, a logarithm or a cost paid once per
// value per query, is good (kind pass). expected.sarif's matchingPolicy.labels
// holds the rule's two numbers; the baseline's forms are read from the
// study's curve of the program's two routers.
//   node variants/labels.js --csv WORK_CSV [EXPECTED]        one row per form
//   node variants/labels.js --markdown WORK_CSV [EXPECTED]   the same, for people
//   node variants/labels.js --check WORK_CSV [EXPECTED]      every label in EXPECTED
//                                                            holds on its curve
'use strict';
const fs = require('fs');
const path = require('path');

const repository = path.resolve(__dirname, '..');
const BASELINE = 'CWE407_list_loop__01';

function readCsv(file) {
  const [header, ...rows] = fs
    .readFileSync(file, 'utf8')
    .trim()
    .split('\n')
    .map((l) => l.split(','));
  return rows.map((r) => Object.fromEntries(header.map((h, i) => [h, r[i]])));
}

// Curves by "variant/role": [[D, instructions], ...] in the order measured.
function curves(workCsv) {
  const byForm = new Map();
  const add = (key, d, instructions) => {
    if (!byForm.has(key)) byForm.set(key, []);
    byForm.get(key).push([Number(d), Number(instructions)]);
  };
  for (const row of readCsv(workCsv)) add(`${row.variant}/${row.role}`, row.D, row.instructions_per_query);
  // The program's own pair, under ordinary values, from the study.
  for (const row of readCsv(path.join(repository, 'study/results/work.csv'))) {
    if (row.padding !== 'benign' || !['defect', 'fixed'].includes(row.form)) continue;
    add(`${BASELINE}/${row.form === 'defect' ? 'bad' : 'good'}`, row.D, row.instructions_per_query);
  }
  return byForm;
}

function slope(points) {
  const n = points.length;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return sxx === 0 ? 0 : sxy / sxx;
}

function rule(expectedFile) {
  const sarif = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));
  const labels = sarif.runs[0].properties.matchingPolicy.labels;
  if (!labels || !(labels.testsThatFindNothing > 0) || !(labels.threshold > 0)) {
    throw new Error(`${expectedFile}: no label rule (matchingPolicy.labels)`);
  }
  return { sarif, tests: labels.testsThatFindNothing, threshold: labels.threshold };
}

// One row per form: its curve's ends, its growth, and the kind it proves.
function fit(workCsv, expectedFile) {
  const { tests, threshold } = rule(expectedFile);
  const rows = [];
  for (const [key, points] of curves(workCsv)) {
    const [variant, role] = key.split('/');
    const perValue = slope(points);
    const perValuePerTest = perValue / tests;
    rows.push({
      variant,
      role,
      fromD: points[0][0],
      toD: points.at(-1)[0],
      from: points[0][1],
      to: points.at(-1)[1],
      perValue: Number(perValue.toFixed(2)),
      perValuePerTest: Number(perValuePerTest.toFixed(3)),
      kind: perValuePerTest >= threshold ? 'fail' : 'pass',
    });
  }
  return rows.sort((a, b) => (a.variant + a.role).localeCompare(b.variant + b.role));
}

const COLUMNS = ['variant', 'role', 'fromD', 'toD', 'from', 'to', 'perValue', 'perValuePerTest', 'kind'];

// Every expected result that names a variant, against the kind its curve proves.
function check(workCsv, expectedFile) {
  const { sarif } = rule(expectedFile);
  const proven = new Map(fit(workCsv, expectedFile).map((r) => [`${r.variant}/${r.role}`, r]));
  const failures = [];
  const labelled = new Set();
  for (const result of sarif.runs[0].results) {
    const variant = result.properties && result.properties.variant;
    if (!variant) continue;
    const key = `${variant.id}/${variant.role}`;
    labelled.add(key);
    const row = proven.get(key);
    if (!row) failures.push(`${key} is labelled ${result.kind} but has no measured curve`);
    else if (row.kind !== result.kind) {
      failures.push(
        `${key} is labelled ${result.kind}, but its curve gains ${row.perValuePerTest} instructions per value per test, which makes it ${row.kind}`,
      );
    }
    if ((variant.role === 'bad') !== (result.kind === 'fail'))
      failures.push(`${key}: a ${variant.role} form labelled ${result.kind}`);
  }
  for (const key of proven.keys()) if (!labelled.has(key)) failures.push(`${key} has a curve but no expected result`);
  return failures;
}

module.exports = { fit, check, readCsv, COLUMNS, BASELINE };

if (require.main === module) {
  const usage = 'usage: node variants/labels.js --csv|--markdown|--check WORK_CSV [EXPECTED]';
  const [mode, workCsv, expectedFile = path.join(repository, 'expected.sarif')] = process.argv.slice(2);
  if (mode === '--help' || mode === '-h') {
    console.log(usage);
    process.exit(0);
  }
  if (!['--csv', '--markdown', '--check'].includes(mode) || !workCsv || process.argv.length > 5) {
    console.error(usage);
    process.exit(2);
  }
  if (mode === '--check') {
    const failures = check(workCsv, expectedFile);
    for (const failure of failures) console.error(failure);
    if (!failures.length) console.log(`every label in ${path.basename(expectedFile)} holds on its measured curve`);
    process.exit(failures.length ? 1 : 0);
  }
  const rows = fit(workCsv, expectedFile);
  if (mode === '--csv') {
    console.log([COLUMNS.join(','), ...rows.map((r) => COLUMNS.map((c) => r[c]).join(','))].join('\n'));
  } else {
    const { tests } = rule(expectedFile);
    const n = (x) => x.toLocaleString('en-US');
    console.log(
      [
        `| variant | form | D | instructions per query | per added value | per value and test (of ${tests}) | label |`,
        '|---|---|---|---:|---:|---:|---|',
        ...rows.map(
          (r) =>
            `| \`${r.variant}\` | ${r.role} | ${n(r.fromD)}–${n(r.toD)} | ${n(r.from)} → ${n(r.to)} | ${r.perValue} | ${r.perValuePerTest} | ${r.kind} |`,
        ),
      ].join('\n'),
    );
  }
}
