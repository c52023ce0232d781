// Fits each form's instructions per query to the counts of work_measure.h,
// exactly, and prints the model as CSV: form,term,instructions. The terms
// are one intercept per number of calls ("calls=15"), since each length of
// the query's chain of calls has a cost of its own, and one coefficient per
// count that the form's lookups walk. Fails, naming the inputs, unless every
// coefficient is a whole number and the fit leaves no residual at all.
//   node fit_work_model.js COUNTS_CSV INSTRUCTIONS_CSV
//     COUNTS_CSV        quibrel-0002-work-counts' output
//     INSTRUCTIONS_CSV  fuzz/measure-inputs' output for the same inputs
'use strict';
const fs = require('fs');

const WALKS = { defect: ['elements'], fixed: ['nodes', 'empty', 'ends'], hardened: [] };

function readCsv(file) {
  const [header, ...lines] = fs.readFileSync(file, 'utf8').trim().split('\n');
  const names = header.split(',');
  return lines.map((line) => Object.fromEntries(line.split(',').map((v, i) => [names[i], v])));
}

// Least squares by the normal equations, solved by Gaussian elimination
// with partial pivoting; the systems here have a handful of unknowns.
function solve(rows, targets) {
  const n = rows[0].length;
  const a = Array.from({ length: n }, (_, i) => {
    const row = Array.from({ length: n }, (_, j) => rows.reduce((s, r) => s + r[i] * r[j], 0));
    row.push(rows.reduce((s, r, k) => s + r[i] * targets[k], 0));
    return row;
  });
  for (let col = 0; col < n; col++) {
    let pivot = col;
    for (let r = col + 1; r < n; r++) if (Math.abs(a[r][col]) > Math.abs(a[pivot][col])) pivot = r;
    if (Math.abs(a[pivot][col]) < 1e-9) throw new Error(`term ${col} is not determined by these inputs`);
    [a[col], a[pivot]] = [a[pivot], a[col]];
    for (let r = 0; r < n; r++) {
      if (r === col) continue;
      const f = a[r][col] / a[col][col];
      for (let c = col; c <= n; c++) a[r][c] -= f * a[col][c];
    }
  }
  return a.map((row, i) => row[n] / row[i]);
}

function fit(counts, instructions) {
  const measured = new Map(instructions.map((r) => [`${r.input}/${r.form}`, Number(r.instructions)]));
  const out = ['form,term,instructions'];
  const problems = [];
  for (const [form, walks] of Object.entries(WALKS)) {
    const rows = counts.filter((r) => r.form === form && measured.has(`${r.input}/${form}`));
    const calls = [...new Set(rows.map((r) => Number(r.calls)))].sort((x, y) => x - y);
    const terms = [...calls.map((c) => `calls=${c}`), ...walks];
    const design = rows.map((r) => [
      ...calls.map((c) => (Number(r.calls) === c ? 1 : 0)),
      ...walks.map((w) => Number(r[w])),
    ]);
    const targets = rows.map((r) => measured.get(`${r.input}/${form}`));
    const coefficients = solve(design, targets).map(Math.round);
    rows.forEach((r, k) => {
      const predicted = design[k].reduce((s, x, i) => s + x * coefficients[i], 0);
      if (predicted !== targets[k])
        problems.push(`${form} on ${r.input}: predicted ${predicted}, measured ${targets[k]}`);
    });
    terms.forEach((t, i) => out.push(`${form},${t},${coefficients[i]}`));
  }
  return { model: out.join('\n'), problems };
}

const usage = 'usage: node fit_work_model.js COUNTS_CSV INSTRUCTIONS_CSV';
if (process.argv[2] === '--help' || process.argv[2] === '-h') {
  console.log(usage);
  process.exit(0);
}
const args = process.argv.slice(2);
if (args.length !== 2 || args.some((a) => a.startsWith('-'))) {
  console.error(usage);
  process.exit(2);
}
const [countsFile, instructionsFile] = args;
const { model, problems } = fit(readCsv(countsFile), readCsv(instructionsFile));
if (problems.length) {
  console.error(`the fit leaves a residual:\n${problems.join('\n')}`);
  process.exit(1);
}
console.log(model);
