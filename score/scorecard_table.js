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
//        the matrix as a Markdown table, family by family
//   score/scorecard_table.js --compare-matrix [--sample] COMMITTED_CSV FRESH_CSV
//        every cell of the fresh matrix that differs from the committed one;
//        status 1 if any does. With --sample, the fresh matrix is of part of
//        the suite, and the committed rows it doesn't hold are left out
//   score/scorecard_table.js --families-csv TOOL=SCORE.json...
//        each analyser's counts and rates family by family, and in all, as CSV
//   score/scorecard_table.js --families FAMILIES_CSV
//        the same as Markdown, a table per family
'use strict';
const fs = require('fs');

const usage =
  'usage: score/scorecard_table.js SCORECARD_CSV [CONTRAST_TXT] | --matrix-csv COLUMN=SCORE.json... | --matrix MATRIX_CSV | --compare-matrix [--sample] COMMITTED_CSV FRESH_CSV | --families-csv TOOL=SCORE.json... | --families FAMILIES_CSV';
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
      if (!variants.has(e.variant)) variants.set(e.variant, { family: e.family || 'membership', cells: {} });
      const { cells } = variants.get(e.variant);
      cells[column] = { ...cells[column], [e.role]: e.outcome };
    }
  }
  const out = [['variant', 'family', ...columns].map(quote).join(',')];
  for (const [variant, { family, cells }] of variants) {
    out.push(
      [variant, family, ...columns.map((c) => `${(cells[c] || {}).bad || ''}/${(cells[c] || {}).good || ''}`)]
        .map(quote)
        .join(','),
    );
  }
  return out.join('\n');
}

// Each tool's counts and rates per family, and over the suite ("all").
const FAMILY_COLUMNS = ['TP', 'FN', 'FP', 'TN', 'recall', 'precision', 'falsePositiveRate', 'score'];
function familiesCsv(pairs) {
  const out = [['tool', 'family', ...FAMILY_COLUMNS].join(',')];
  for (const pair of pairs) {
    const at = pair.indexOf('=');
    const [tool, file] = [pair.slice(0, at), pair.slice(at + 1)];
    const scored = JSON.parse(fs.readFileSync(file, 'utf8'));
    const rows = [['all', scored], ...Object.entries(scored.families || {})];
    for (const [family, c] of rows)
      out.push(
        [tool, family, ...FAMILY_COLUMNS.map((k) => (c[k] === null || c[k] === undefined ? '' : c[k]))]
          .map(quote)
          .join(','),
      );
  }
  return out.join('\n');
}

function families(csvFile) {
  const [header, ...rows] = readCsv(csvFile);
  const at = (name) => header.indexOf(name);
  const order = [...new Set(rows.map((r) => r[at('family')]))].sort((a, b) =>
    a === 'all' ? -1 : b === 'all' ? 1 : a === 'membership' ? -1 : b === 'membership' ? 1 : a.localeCompare(b),
  );
  const out = [];
  for (const family of order) {
    out.push(
      `**${family === 'all' ? 'the whole suite' : family}**`,
      '',
      '| tool | TP | FN | FP | TN | recall | precision | FPR | TPR − FPR |',
      '|---|---:|---:|---:|---:|---:|---:|---:|---:|',
    );
    for (const r of rows.filter((row) => row[at('family')] === family)) {
      const [tp, fn, fp, tn, recall, precision, fpr, score] = FAMILY_COLUMNS.map((c) => r[at(c)]);
      out.push(
        `| ${r[at('tool')]} | ${tp} | ${fn} | ${fp} | ${tn} | ${ratio(recall)} | ${ratio(precision)} | ${ratio(fpr)} | ${ratio(score)} |`,
      );
    }
    out.push('');
  }
  return out.join('\n').trim();
}

// In the Markdown, a find and a false alarm stand out from the rest.
function matrix(csvFile) {
  const [header, ...rows] = readCsv(csvFile);
  const show = (cell) =>
    cell
      .split('/')
      .map((o) => (o === 'TP' || o === 'FP' ? `**${o}**` : o))
      .join(' / ');
  const family = header.indexOf('family');
  const columns = header.filter((_, i) => i !== family);
  const out = [
    `| ${columns.join(' | ')} |`,
    `|---|${columns
      .slice(1)
      .map(() => ':---:')
      .join('|')}|`,
  ];
  let last = null;
  for (const row of rows) {
    const [variant, ...cells] = row.filter((_, i) => i !== family);
    // A row that names the family before its first variant.
    if (family >= 0 && row[family] !== last) {
      last = row[family];
      out.push(
        `| **${last}** |${columns
          .slice(1)
          .map(() => ' ')
          .join('|')}|`,
      );
    }
    out.push(`| \`${variant}\` | ${cells.map(show).join(' | ')} |`);
  }
  return out.join('\n');
}

function compareMatrix(committedFile, freshFile, sample) {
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
  for (const variant of sample ? [] : committed.keys()) {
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
  } else if (args[0] === '--families-csv' && args.length > 1 && args.slice(1).every((a) => a.includes('='))) {
    console.log(familiesCsv(args.slice(1)));
  } else if (args[0] === '--families' && args.length === 2) {
    console.log(families(args[1]));
  } else if (args[0] === '--compare-matrix' && (args.length === 3 || (args.length === 4 && args[1] === '--sample'))) {
    const differences = compareMatrix(...args.slice(-2), args.length === 4);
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
