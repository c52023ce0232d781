#!/usr/bin/env node
// The scorecard for people, and the matrix of variants against analysers.
//   score/scorecard_table.js SCORECARD_CSV [CONTRAST_TXT]
//        score/results/scorecard.csv as a Markdown table, then pmccabe's
//        contrast line
//   score/scorecard_table.js --matrix-csv COLUMN=SCORE.json...
//        the matrix as CSV, from the scorer's JSON of each analyser: a row per
//        variant, a column per analyser, each cell the outcome of the bad
//        form and of the good twin ("TP/TN")
//   score/scorecard_table.js --matrix MATRIX_CSV
//        the matrix as a Markdown table
//   score/scorecard_table.js --compare-matrix COMMITTED_CSV FRESH_CSV
//        every cell of the fresh matrix that differs from the committed one;
//        status 1 if any does
'use strict';
const fs = require('fs');

const usage =
  'usage: score/scorecard_table.js SCORECARD_CSV [CONTRAST_TXT] | --matrix-csv COLUMN=SCORE.json... | --matrix MATRIX_CSV | --compare-matrix COMMITTED_CSV FRESH_CSV';
const args = process.argv.slice(2);
function parse(line) {
  const cells = [];
  let cell = '',
    quoted = false;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (quoted && c === '"' && line[i + 1] === '"') {
      cell += '"';
      i++;
    } else if (c === '"') quoted = !quoted;
    else if (c === ',' && !quoted) {
      cells.push(cell);
      cell = '';
    } else cell += c;
  }
  cells.push(cell);
  return cells;
}
const readCsv = (file) => fs.readFileSync(file, 'utf8').trim().split('\n').map(parse);
const quote = (s) => (/[",\n]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s);
// Ratios as the table shows them: three decimals, or a dash where there is
// nothing to divide by.
const ratio = (s) => (s === '' ? '–' : Number(s).toFixed(3));

function table(csvFile, contrastFile) {
  const [header, ...rows] = readCsv(csvFile);
  const at = (name) => header.indexOf(name);
  const columns = [
    ['tool', 'tool'],
    ['version', 'version'],
    ['results', 'results'],
    ['TP', 'TP'],
    ['FN', 'FN'],
    ['FP', 'FP'],
    ['TN', 'TN'],
    ['recall', 'recall', ratio],
    ['precision', 'precision', ratio],
    ['false_positive_rate', 'FPR', ratio],
    ['tpr_minus_fpr', 'TPR − FPR', ratio],
    ['location_only_in_defect', 'location-only: bad'],
    ['location_only_in_good_twin', 'location-only: good'],
    ['seconds', 'seconds'],
  ];
  const out = [
    `| ${columns.map((c) => c[1]).join(' | ')} |`,
    `|---|---|${columns
      .slice(2)
      .map(() => '---:')
      .join('|')}|`,
  ];
  for (const r of rows) out.push(`| ${columns.map(([key, , show]) => (show || String)(r[at(key)])).join(' | ')} |`);
  if (contrastFile && fs.existsSync(contrastFile))
    out.push('', `Contrast, not scored: pmccabe ${fs.readFileSync(contrastFile, 'utf8').trim()}.`);
  return out.join('\n');
}

function matrixCsv(pairs) {
  const columns = [];
  const variants = new Map();
  for (const pair of pairs) {
    const at = pair.indexOf('=');
    const [column, file] = [pair.slice(0, at), pair.slice(at + 1)];
    columns.push(column);
    for (const e of JSON.parse(fs.readFileSync(file, 'utf8')).perExpected) {
      if (!variants.has(e.variant)) variants.set(e.variant, {});
      const cells = variants.get(e.variant);
      cells[column] = { ...cells[column], [e.role]: e.outcome };
    }
  }
  const out = [['variant', ...columns].map(quote).join(',')];
  for (const [variant, cells] of variants) {
    out.push(
      [variant, ...columns.map((c) => `${(cells[c] || {}).bad || ''}/${(cells[c] || {}).good || ''}`)]
        .map(quote)
        .join(','),
    );
  }
  return out.join('\n');
}

// In the Markdown, a find and a false alarm stand out from the rest.
function matrix(csvFile) {
  const [header, ...rows] = readCsv(csvFile);
  const show = (cell) =>
    cell
      .split('/')
      .map((o) => (o === 'TP' || o === 'FP' ? `**${o}**` : o))
      .join(' / ');
  const out = [
    `| ${header.join(' | ')} |`,
    `|---|${header
      .slice(1)
      .map(() => ':---:')
      .join('|')}|`,
  ];
  for (const [variant, ...cells] of rows) out.push(`| \`${variant}\` | ${cells.map(show).join(' | ')} |`);
  return out.join('\n');
}

function compareMatrix(committedFile, freshFile) {
  const [committedHeader, ...committedRows] = readCsv(committedFile);
  const [freshHeader, ...freshRows] = readCsv(freshFile);
  const committed = new Map(committedRows.map(([v, ...cells]) => [v, cells]));
  const differences = [];
  for (const [variant, ...cells] of freshRows) {
    freshHeader.slice(1).forEach((column, i) => {
      const at = committedHeader.indexOf(column);
      const was = committed.has(variant) && at > 0 ? committed.get(variant)[at - 1] : '(none)';
      if (was !== cells[i]) differences.push(`${variant} under ${column}: committed ${was}, now ${cells[i]}`);
    });
  }
  for (const variant of committed.keys()) {
    if (!freshRows.some(([v]) => v === variant)) differences.push(`${variant}: committed, and not scored now`);
  }
  return differences;
}

function main() {
  if (args[0] === '--help' || args[0] === '-h') {
    console.log(usage);
  } else if (args[0] === '--matrix-csv' && args.length > 1 && args.slice(1).every((a) => a.includes('='))) {
    console.log(matrixCsv(args.slice(1)));
  } else if (args[0] === '--matrix' && args.length === 2) {
    console.log(matrix(args[1]));
  } else if (args[0] === '--compare-matrix' && args.length === 3) {
    const differences = compareMatrix(args[1], args[2]);
    for (const d of differences) console.error(`the matrix differs: ${d}`);
    process.exit(differences.length ? 1 : 0);
  } else if (args.length >= 1 && args.length <= 2 && !args[0].startsWith('-')) {
    console.log(table(args[0], args[1]));
  } else {
    console.error(usage);
    process.exit(2);
  }
}

module.exports = { readCsv };
if (require.main === module) {
  try {
    main();
  } catch (error) {
    // A file it can't read, or a scorer's JSON that isn't one, is named.
    if (!error.code && !(error instanceof SyntaxError)) throw error;
    console.error(`scorecard_table.js: ${error.code ? `${error.path}: ${error.code}` : error.message}`);
    process.exit(2);
  }
}
