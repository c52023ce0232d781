// The scorecard for people: score/results/scorecard.csv as a Markdown table,
// then pmccabe's contrast line.
//   node scorecard_table.js SCORECARD_CSV CONTRAST_TXT
'use strict';
const fs = require('fs');

const [csvFile, contrastFile] = process.argv.slice(2);
if (!csvFile) {
  console.error('usage: node scorecard_table.js SCORECARD_CSV [CONTRAST_TXT]');
  process.exit(2);
}
function parse(line) {
  const cells = [];
  let cell = '', quoted = false;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (quoted && c === '"' && line[i + 1] === '"') { cell += '"'; i++; }
    else if (c === '"') quoted = !quoted;
    else if (c === ',' && !quoted) { cells.push(cell); cell = ''; }
    else cell += c;
  }
  cells.push(cell);
  return cells;
}
const [header, ...rows] = fs.readFileSync(csvFile, 'utf8').trim().split('\n').map(parse);
const at = (name) => header.indexOf(name);
const out = [
  '| tool | version | results | TP | FN | FP | TN | location-only: defect | location-only: good twin | seconds |',
  '|---|---|---:|---:|---:|---:|---:|---:|---:|---:|',
];
for (const r of rows) {
  out.push(`| ${r[at('tool')]} | ${r[at('version')]} | ${r[at('results')]} | ${r[at('TP')]} | ${r[at('FN')]} | ${r[at('FP')]} | ${r[at('TN')]} | ${r[at('location_only_in_defect')]} | ${r[at('location_only_in_good_twin')]} | ${r[at('seconds')]} |`);
}
if (contrastFile && fs.existsSync(contrastFile)) out.push('', `Contrast, not scored: pmccabe ${fs.readFileSync(contrastFile, 'utf8').trim()}.`);
console.log(out.join('\n'));
