// Each form's label, from its measured curve, by the growth rule (which
// expected.sarif's matchingPolicy.labels states): a label says how a form's
// cost grows, not what its constants are.
//   - A family other than membership: the exponent of the form's cost
//     against n, the least-squares slope of log(instructions) against log(n)
//     over the larger half of the sizes measured.
//   - The membership family: the exponent, against D, of the instructions
//     that each membership test finding nothing adds to a query. Each D is
//     measured on two graphs (the report's 30 regions and a larger one),
//     whose queries make regions / 2 - 1 such tests; the difference of the
//     two costs over the difference of the two counts is the cost of one
//     test, whatever the query pays once per value (O(D + T) has a cost per
//     test that doesn't grow with D; O(D * T) has one that grows as D).
// A form whose exponent is at least the growth its family's workload needs
// plus the policy's margin is bad (kind fail); one below is good (kind pass);
// and a bad form must grow faster than its own twin by the margin too.
//   node variants/labels.js --csv WORK_CSV                   one row per form
//   node variants/labels.js --markdown WORK_CSV              the same, for people
//   node variants/labels.js --families WORK_CSV              a row per family
//   node variants/labels.js --check WORK_CSV... [--expected EXPECTED]
//                                      every label in EXPECTED holds on each curve
'use strict';
const fs = require('fs');
const path = require('path');

const repository = path.resolve(__dirname, '..');
const BASELINE = 'CWE407_list_loop__01';
const MEMBERSHIP = 'membership';

function readCsv(file) {
  const [header, ...rows] = fs
    .readFileSync(file, 'utf8')
    .trim()
    .split('\n')
    .map((l) => l.split(','));
  return rows.map((r) => Object.fromEntries(header.map((h, i) => [h, r[i]])));
}

function slope(points) {
  const n = points.length;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return sxx === 0 ? 0 : sxy / sxx;
}

// The exponent of a curve: the least-squares slope of log(cost) against
// log(size) over its larger half (at least four sizes), where the largest
// term of the cost has taken over from what every run pays once.
function loglog(points) {
  const sorted = [...points].sort((a, b) => a[0] - b[0]);
  const upper = sorted.slice(-Math.max(4, Math.ceil(sorted.length / 2)));
  return slope(upper.map(([x, y]) => [Math.log(x), Math.log(Math.max(y, 1))]));
}

// How much faster than its family's workload needs a form must grow to be
// bad, as an exponent of its size; and a bad form faster than its twin.
const MARGIN = 0.5;

// The rule's figures: the margin, and the growth each family's workload
// needs, as the work program states it in the families.csv measured with
// the curve (beside it, or in the committed results).
function rule(workCsv) {
  const beside = [path.dirname(workCsv), path.dirname(path.dirname(workCsv))].map((d) => path.join(d, 'families.csv'));
  const file = beside.find((f) => fs.existsSync(f)) || path.join(repository, 'variants/results/families.csv');
  const needs = Object.fromEntries(readCsv(file).map((row) => [row.family, Number(row.needs)]));
  return { margin: MARGIN, needs };
}

// The forms of a curve file: "variant/role" -> { family, points: [[regions, size, instructions]] }.
function forms(workCsv) {
  const byForm = new Map();
  for (const row of readCsv(workCsv)) {
    const key = `${row.variant}/${row.role}`;
    if (!byForm.has(key)) byForm.set(key, { family: row.family, variant: row.variant, role: row.role, points: [] });
    byForm.get(key).points.push([Number(row.regions) || 0, Number(row.size), Number(row.instructions)]);
  }
  return byForm;
}

// One form's growth: the exponent of its rule, and the points it was fitted on.
function growth(form) {
  if (form.family !== MEMBERSHIP) {
    const points = form.points.map(([, n, instructions]) => [n, instructions]);
    return { axis: 'n', points, exponent: loglog(points) };
  }
  const graphs = [...new Set(form.points.map(([regions]) => regions))].sort((a, b) => a - b);
  if (graphs.length !== 2) throw new Error(`${form.variant}/${form.role}: expected two graphs, found ${graphs.length}`);
  const [small, large] = graphs;
  const tests = (regions) => regions / 2 - 1;
  const at = (regions) => new Map(form.points.filter(([r]) => r === regions).map(([, d, i]) => [d, i]));
  const smaller = at(small);
  const points = [];
  for (const [d, instructions] of at(large)) {
    if (smaller.has(d)) points.push([d, (instructions - smaller.get(d)) / (tests(large) - tests(small))]);
  }
  return { axis: 'D', points, exponent: loglog(points) };
}

const round = (x, places) => Number(x.toFixed(places));

// One row per form: its curve's ends, its exponent, and the kind it proves.
function fit(workCsv) {
  const { margin, needs } = rule(workCsv);
  const rows = [];
  for (const form of forms(workCsv).values()) {
    if (!(form.family in needs)) throw new Error(`${form.variant}: family ${form.family} has no growth in the policy`);
    const { axis, points, exponent } = growth(form);
    const threshold = needs[form.family] + margin;
    rows.push({
      family: form.family,
      variant: form.variant,
      role: form.role,
      axis,
      from: points[0][0],
      to: points.at(-1)[0],
      first: round(points[0][1], 2),
      last: round(points.at(-1)[1], 2),
      fittedFrom: [...points].sort((a, b) => a[0] - b[0]).slice(-Math.max(4, Math.ceil(points.length / 2)))[0][0],
      exponent: round(exponent, 3),
      threshold,
      margin: round(Math.abs(exponent - threshold), 3),
      kind: exponent >= threshold ? 'fail' : 'pass',
    });
  }
  return rows.sort((a, b) =>
    a.family !== b.family ? a.family.localeCompare(b.family) : (a.variant + a.role).localeCompare(b.variant + b.role),
  );
}

const COLUMNS = [
  'family',
  'variant',
  'role',
  'axis',
  'from',
  'to',
  'first',
  'last',
  'fittedFrom',
  'exponent',
  'threshold',
  'margin',
  'kind',
];

// Every expected result that names a variant, against the kind its curve
// proves; and each bad form against its twin.
function check(workCsv, expectedFile) {
  const sarif = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));
  const { margin } = rule(workCsv);
  const rows = fit(workCsv);
  const proven = new Map(rows.map((r) => [`${r.variant}/${r.role}`, r]));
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
        `${key} is labelled ${result.kind}, but its cost grows as ${row.axis}^${row.exponent} against a threshold of ${row.threshold}, which makes it ${row.kind}`,
      );
    }
    if ((variant.role === 'bad') !== (result.kind === 'fail'))
      failures.push(`${key}: a ${variant.role} form labelled ${result.kind}`);
  }
  for (const key of proven.keys()) if (!labelled.has(key)) failures.push(`${key} has a curve but no expected result`);
  for (const bad of rows.filter((r) => r.role === 'bad')) {
    const good = proven.get(`${bad.variant}/good`);
    if (good && bad.exponent - good.exponent < margin)
      failures.push(
        `${bad.variant}: its bad form grows as ${bad.axis}^${bad.exponent}, less than ${margin} faster than its twin's ${good.exponent}`,
      );
  }
  return failures;
}

function markdown(rows) {
  const n = (x) => x.toLocaleString('en-US');
  return [
    '| family | variant | form | sizes (fitted from) | cost at the ends | exponent | threshold | margin | label |',
    '|---|---|---|---|---:|---:|---:|---:|---|',
    ...rows.map(
      (r) =>
        `| ${r.family} | \`${r.variant}\` | ${r.role} | ${r.axis} = ${n(r.from)}–${n(r.to)} (${n(r.fittedFrom)}) | ${n(r.first)} → ${n(r.last)} | ${r.exponent} | ${r.threshold} | ${r.margin} | ${r.kind} |`,
    ),
  ].join('\n');
}

// One row per family: its name, the growth its workload needs, the
// threshold of its bad forms, and its variants, from a curve file.
function familiesTable(workCsv) {
  const { needs } = rule(workCsv);
  const rows = fit(workCsv);
  const namesFile = [path.dirname(workCsv), path.join(repository, 'variants/results')]
    .map((d) => path.join(d, 'families.csv'))
    .find((f) => fs.existsSync(f));
  const names = new Map(readCsv(namesFile).map((r) => [r.family, r.name]));
  const lines = [
    '| family | folder | CWE | needs | threshold | variants | traps among the twins |',
    '|---|---|---|---:|---:|---:|---:|',
  ];
  for (const family of [...new Set(rows.map((r) => r.family))]) {
    const bad = rows.filter((r) => r.family === family && r.role === 'bad');
    const cwes = [...new Set(bad.map((r) => (r.variant.startsWith('CWE1333_') ? 'CWE-1333' : 'CWE-407')))];
    lines.push(
      `| ${names.get(family) || family} | [\`${family}/\`](${family}/) | ${cwes.join(', ')} | ${needs[family]} | ${needs[family] + MARGIN} | ${bad.length} | ${traps(family)} |`,
    );
  }
  return lines.join('\n');
}

// The twins of a family's folder that say they are a trap: a form that
// looks like the defect, on a size that can't grow.
function traps(family) {
  const folder = path.join(repository, 'variants', family);
  if (!fs.existsSync(folder)) return 0;
  return fs
    .readdirSync(folder)
    .filter((f) => f.endsWith('.cpp'))
    .filter((f) => /^\/\/ Good.*\btrap\b/ms.test(fs.readFileSync(path.join(folder, f), 'utf8').split('\n\n')[0]))
    .length;
}

module.exports = { fit, check, rule, readCsv, growth, forms, markdown, COLUMNS, BASELINE, MARGIN };

if (require.main === module) {
  const usage =
    'usage: node variants/labels.js --csv|--markdown|--families WORK_CSV\n' +
    '       node variants/labels.js --check WORK_CSV... [--expected EXPECTED]';
  const [mode, ...rest] = process.argv.slice(2);
  if (mode === '--help' || mode === '-h') {
    console.log(usage);
    process.exit(0);
  }
  let expectedFile = path.join(repository, 'expected.sarif');
  const files = [];
  for (let i = 0; i < rest.length; i++) {
    if (rest[i] === '--expected' && mode === '--check' && i + 1 < rest.length) expectedFile = rest[++i];
    else files.push(rest[i]);
  }
  const known = ['--csv', '--markdown', '--families', '--check'].includes(mode);
  if (!known || !files.length || (mode !== '--check' && files.length !== 1) || files.some((f) => f.startsWith('-'))) {
    console.error(usage);
    process.exit(2);
  }
  try {
    if (mode === '--check') {
      let failed = 0;
      for (const file of files) {
        const failures = check(file, expectedFile);
        for (const failure of failures) console.error(`${file}: ${failure}`);
        failed += failures.length;
      }
      if (!failed)
        console.log(`every label in ${path.basename(expectedFile)} holds on ${files.length} measured curve file(s)`);
      process.exit(failed ? 1 : 0);
    }
    if (mode === '--families') {
      console.log(familiesTable(files[0]));
      process.exit(0);
    }
    const rows = fit(files[0]);
    if (mode === '--csv')
      console.log([COLUMNS.join(','), ...rows.map((r) => COLUMNS.map((c) => r[c]).join(','))].join('\n'));
    else console.log(markdown(rows));
  } catch (error) {
    console.error(`variants/labels.js: ${error.message}`);
    process.exit(2);
  }
}
