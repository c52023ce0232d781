// Every figure a README or expected.sarif quotes from a results file, against
// that file, so that the next drift fails a test instead of reaching a
// reader; and no committed result holds a path of the machine that made it.
//   node check_docs.js REPOSITORY
'use strict';
const fs = require('fs');
const path = require('path');

const repository = path.resolve(process.argv[2] || '');
if (!process.argv[2]) {
  console.error('usage: node check_docs.js REPOSITORY');
  process.exit(2);
}
const read = (file) => fs.readFileSync(path.join(repository, file), 'utf8');
const failures = [];
const expect = (ok, message) => {
  if (!ok) failures.push(message);
};
const number = (text) => Number(String(text).replace(/,/g, ''));

// The text between a README's <!-- NAME --> and <!-- /NAME --> markers.
function block(doc, name) {
  const text = read(doc);
  const start = text.indexOf(`<!-- ${name} -->\n`);
  const end = text.indexOf(`<!-- /${name} -->`);
  expect(start >= 0 && end > start, `expected ${doc} to quote ${name} between its markers`);
  return start >= 0 && end > start ? text.slice(start + `<!-- ${name} -->\n`.length, end) : '';
}
// The capture of a pattern in a document, which must be there.
function quoted(doc, pattern) {
  const match = read(doc).match(pattern);
  expect(match, `expected ${doc} to say ${pattern}`);
  return match ? match.slice(1) : [];
}

// study/results/work.csv: instructions per query by "form/padding/D".
const work = new Map(
  read('study/results/work.csv')
    .trim()
    .split('\n')
    .slice(1)
    .map((l) => {
      const [form, padding, d, instructions] = l.split(',');
      return [`${form}/${padding}/${d}`, Number(instructions)];
    }),
);
// study/results/summary.md: a row per family.
const summary = new Map(
  read('study/results/summary.md')
    .trim()
    .split('\n')
    .slice(2)
    .map((l) => {
      const cells = l.split('|').map((c) => c.trim());
      return [cells[1], { growth: cells[4], model: cells[6] }];
    }),
);

// --- The root README: the cost table and the sample report.
for (const form of ['defect', 'fixed', 'hardened']) {
  const [small, ordinary, crafted] = quoted(
    'README.md',
    new RegExp(`^\\| ${form} \\| [^|]+ \\| ([\\d,]+) \\| ([\\d,]+) \\| ([\\d,]+) \\|$`, 'm'),
  );
  expect(
    number(small) === work.get(`${form}/benign/15`),
    `expected README's ${form} at D = 15 to be work.csv's ${work.get(`${form}/benign/15`)}`,
  );
  expect(
    number(ordinary) === work.get(`${form}/benign/15360`),
    `expected README's ${form} at 15360, ordinary, to be ${work.get(`${form}/benign/15360`)}`,
  );
  expect(
    number(crafted) === work.get(`${form}/adversarial/15360`),
    `expected README's ${form} at 15360, crafted, to be ${work.get(`${form}/adversarial/15360`)}`,
  );
}
// study/report-ratio puts the -O3 build's first report between the markers.
const [, sample] = block('README.md', 'sample-report').match(/^```\n([\s\S]*?)```\n$/) || [];
const ratio = read('study/results/report-ratio.txt');
expect(
  sample && ratio.endsWith(`report of the -O3 build's first run:\n${sample}`),
  "expected README's sample report to be the one study/results/report-ratio.txt holds (study/report-ratio)",
);

// The root README's counts of the sweep and of the timed queries, against
// the program that makes them.
{
  const program = read('quibrel-0002-test');
  const [pairs, regions, calls] = quoted(
    'README.md',
    /on all (\d+)\s+pairs\s+i ≤ j\s+of\s+a\s+(\d+)-region\s+graph[\s\S]*?It\s+then\s+times\s+(\d+)\s+identical\s+queries/,
  );
  const sweep = /void test_correctness\(\) \{[\s\S]*?const int N = (\d+);/.exec(program);
  const timed = /const int CALLS = (\d+);/.exec(program);
  const n = sweep && Number(sweep[1]);
  expect(
    Number(regions) === n && Number(pairs) === (n * (n + 1)) / 2,
    `expected README's ${pairs} pairs of a ${regions}-region graph to be the sweep's ${n} regions and their pairs`,
  );
  expect(timed && Number(calls) === Number(timed[1]), `expected README's ${calls} queries to be the program's CALLS`);
}

// --- study/README.md: the paddings' sizes, against support/scaling.h.
{
  const [sizes] = quoted('study/README.md', /padded to D ∈ \{([\d, ]+)\}/);
  const [, counts] = /DISABLED_COUNTS\[\] = \{([\d, ]+)\}/.exec(read('support/scaling.h')) || [];
  expect(sizes === counts, `expected study/README's D ∈ {${sizes}} to be support/scaling.h's {${counts}}`);
}

// --- study/README.md: the work model, the growth and the report's ratios.
const [model] = quoted('study/README.md', /exactly (\d+ \+ [\d.]+·D) instructions/);
expect(
  model === summary.get('defect/benign').model && model === summary.get('defect/adversarial').model,
  `expected study/README's defect model ${model} to be summary.md's ${summary.get('defect/benign').model}`,
);
// The times move from run to run: study/run and study/work put the growth
// between the markers from the summary.md they wrote, and the report's
// medians too come from the file that study/report-ratio wrote.
// How long a run took is said where the results file says it.
const took = (file, what) => (read(file).match(new RegExp(`^took: (\\d+ s) ${what}$`, 'm')) || [])[1];
const [defectGrowth, floodGrowth, hardenedGrowth, runTook] = (
  block('study/README.md', 'growth').match(
    /grows ([\d.]+×) under benign values,\s+the flooded hash set's ([\d.]+×), and the hardened form's ([\d.]+×)\.(?:\s+The benchmarks of that run took (\d+ s)\.)?\n$/,
  ) || []
).slice(1);
expect(
  runTook === took('study/results/machine.txt', 'to run the benchmarks'),
  `expected study/README's run to take ${runTook}, as machine.txt says`,
);
expect(
  defectGrowth === summary.get('defect/benign').growth,
  `expected the defect's growth ${defectGrowth} to be summary.md's`,
);
expect(
  floodGrowth === summary.get('fixed/adversarial').growth,
  `expected the flood's growth ${floodGrowth} to be summary.md's`,
);
expect(
  hardenedGrowth === summary.get('hardened/benign').growth,
  `expected the hardened growth ${hardenedGrowth} to be summary.md's`,
);
const [runs, o2, o3, ratioTook] = (
  block('study/README.md', 'medians').match(
    /medians of (\d+) runs[^:]*:\s+([\d.]+) at -O2, ([\d.]+) at -O3\.(?:\s+The builds and runs took (\d+ s)\.)?\n$/,
  ) || []
).slice(1);
expect(
  ratio.includes(`\nruns: ${runs} per build`) &&
    ratio.includes(`-O2 median: ${o2}\n`) &&
    ratio.includes(`-O3 median: ${o3}\n`),
  `expected study/README's medians of ${runs} runs, ${o2} and ${o3}, to be report-ratio.txt's`,
);
expect(
  ratioTook === took('study/results/report-ratio.txt', 'to build and run both'),
  `expected study/README's builds and runs to take ${ratioTook}, as report-ratio.txt says`,
);
const [repetitions, minTime] = quoted('study/README.md', /(\d+) repetitions of ([\d.]+) s per\s+benchmark/);
expect(
  read('study/run').includes(`--benchmark_repetitions=${repetitions} --benchmark_min_time=${minTime} `),
  `expected study/README's ${repetitions} repetitions of ${minTime} s to be study/run's`,
);
const [defaultRuns] = quoted('study/README.md', /RUNS times \((\d+) by default\)/);
expect(
  read('study/report-ratio').includes(`runs=\${RUNS:-${defaultRuns}}`),
  `expected study/README's default of ${defaultRuns} runs to be study/report-ratio's`,
);

// --- score/README.md: the scorecard as score/run wrote it.
expect(
  block('score/README.md', 'scorecard') === read('score/results/scorecard.md'),
  "expected score/README's table to be score/results/scorecard.md",
);
// The recall its prose gives the two rows that find part of the suite.
{
  const [header, ...rows] = require('../score/scorecard_table.js').readCsv(
    path.join(repository, 'score/results/scorecard.csv'),
  );
  const row = (prefix) => rows.find((r) => r[0].startsWith(prefix)) || [];
  const prose = read('score/README.md');
  // In the order the prose gives them: clang-tidy's check, then the rule.
  const said = [...prose.matchAll(/recall (\d+) of (\d+)/g)].map((m) => `${m[1]} of ${m[2]}`);
  const held = ['clang-tidy-14 (every check)', "the case's own ast-grep rule"].map((tool) => {
    const r = row(tool);
    const [tp, fn] = [Number(r[header.indexOf('TP')]), Number(r[header.indexOf('FN')])];
    return `${tp} of ${tp + fn}`;
  });
  expect(
    JSON.stringify(said) === JSON.stringify(held),
    `expected score/README to give recall ${held.join(', then ')}, as scorecard.csv has it; it says ${said.join(', ')}`,
  );
}
// The translation units it counts, as score/run listed those it ran on.
{
  const [units] = quoted('score/README.md', /(\d+)\s+translation units/);
  const listed = read('score/results/units.txt').trim().split('\n').length;
  expect(
    Number(units) === listed,
    `expected score/README to count ${listed} translation units, as score/results/units.txt lists them, not ${units}`,
  );
}
expect(
  block('score/README.md', 'matrix') === read('score/results/matrix.md'),
  "expected score/README's matrix to be score/results/matrix.md",
);

// --- fuzz/README.md: the inputs' costs, the planted fault, the time-to-find table.
const costs = new Map(
  read('fuzz/input-costs.csv')
    .trim()
    .split('\n')
    .slice(1)
    .map((l) => {
      const [input, form, instructions] = l.split(',');
      return [`${input}/${form}`, Number(instructions)];
    }),
);
const [flooded, ordinaryCost] = quoted(
  'fuzz/README.md',
  /costs (\d+) instructions under `adversarial-15360\.bin` and (\d+)\s+under `benign-15360\.bin`/,
);
expect(
  number(flooded) === costs.get('adversarial-15360.bin/fixed') &&
    number(ordinaryCost) === costs.get('benign-15360.bin/fixed'),
  "expected fuzz/README's costs of the hash set to be input-costs.csv's",
);
const [values960, values15360] = quoted('fuzz/README.md', /D − 15 values \(([\d,]+) and ([\d,]+)\)/);
expect(
  number(values960) * 4 === fs.statSync(path.join(repository, 'fuzz/inputs/benign-960.bin')).size &&
    number(values15360) * 4 === fs.statSync(path.join(repository, 'fuzz/inputs/benign-15360.bin')).size,
  "expected fuzz/README's value counts to be those of the inputs",
);
const planted = read('fuzz/results/planted-fault.csv')
  .trim()
  .split('\n')
  .slice(1)
  .map((l) => l.split(','));
const found = planted
  .filter((p) => p[2] === 'yes')
  .map((p) => Number(p[1]))
  .sort((a, b) => a - b);
const median =
  found.length % 2 ? found[(found.length - 1) / 2] : (found[found.length / 2 - 1] + found[found.length / 2]) / 2;
const plantedText = `found in ${found.length} of ${planted.length} trials, median ${median.toFixed(1)} s, at most ${found[found.length - 1].toFixed(1)} s.\n`;
expect(block('fuzz/README.md', 'planted') === plantedText, `expected fuzz/README to say: ${plantedText}`);
const tableFile = 'fuzz/results/time-to-find.md';
if (fs.existsSync(path.join(repository, tableFile))) {
  expect(
    block('fuzz/README.md', 'time-to-find') === read(tableFile),
    `expected fuzz/README's table to be ${tableFile}`,
  );
}

// --- expected.sarif: the work model and what the engines answered.
const sarif = JSON.parse(read('expected.sarif'));
const { fits } = sarif.runs[0].results[0].properties.workModel;
for (const [family, { a, b }] of Object.entries(fits)) {
  const text = `${a} + ${b.toFixed(2)}·D`;
  expect(
    summary.get(family) && summary.get(family).model === text,
    `expected expected.sarif's ${family} model ${text} to be summary.md's ${summary.get(family) && summary.get(family).model}`,
  );
}
if (fs.existsSync(path.join(repository, 'fuzz/results/time-to-find.csv'))) {
  const rows = read('fuzz/results/time-to-find.csv')
    .trim()
    .split('\n')
    .slice(1)
    .map((l) => l.split(','));
  for (const q of sarif.runs[0].results[0].properties.resourceQuestions) {
    const top = String(q.rungs[q.rungs.length - 1]);
    const answered = [
      ...new Set(rows.filter((r) => r[1] === q.id && r[2] === top && r[4] !== '').map((r) => r[0])),
    ].sort();
    expect(
      q.fuzzers && JSON.stringify([...q.fuzzers.answeredBy].sort()) === JSON.stringify(answered),
      `expected expected.sarif to say that ${answered.join(', ') || 'no engine'} answered ${q.id}, as time-to-find.csv does`,
    );
  }
}

// --- variants/README.md: the families and the labels as variants/measure
// wrote them, and the rule's margin as variants/labels.js applies it.
for (const name of ['families', 'labels']) {
  expect(
    block('variants/README.md', name) === read(`variants/results/${name}.md`),
    `expected variants/README.md to quote variants/results/${name}.md as it stands (variants/measure)`,
  );
}
const [margin] = quoted('variants/README.md', /by a margin of ([\d.]+)/);
const { MARGIN } = require(path.join(repository, 'variants/labels.js'));
expect(Number(margin) === MARGIN, `expected variants/README's margin ${margin} to be the rule's ${MARGIN}`);

// --- fuzz/worst-case.md and fuzz/README.md: the fixed form's maximum, as
// quibrel-0002-worst-case wrote it to fuzz/results/maximum.csv.
{
  const maximum = new Map(
    read('fuzz/results/maximum.csv')
      .trim()
      .split('\n')
      .slice(1)
      .map((l) => l.split(',')),
  );
  const page = 'fuzz/worst-case.md';
  const rows = [...read(page).matchAll(/^\|[^|\n]*\| `([a-z_0-9]+)` \| (-?[\d.]+) \|$/gm)];
  expect(rows.length >= 15, `expected ${page} to quote maximum.csv's figures in its tables`);
  for (const [, quantity, value] of rows) {
    expect(
      maximum.get(quantity) === value,
      `expected ${page}'s ${quantity} to be maximum.csv's ${maximum.get(quantity)}, not ${value}`,
    );
  }
  const [intercept, perNode, nodes, perEmpty, empty, total, ratioText] = quoted(
    page,
    /^(\d+) \+ (\d+) × (\d+) − (\d+) × (\d+) = (\d+): at most ([\d.]+)×/m,
  ).map(number);
  expect(
    intercept === number(maximum.get('instructions_calls_15')) &&
      perNode === number(maximum.get('instructions_per_node')) &&
      nodes === number(maximum.get('nodes_bound')) &&
      -perEmpty === number(maximum.get('instructions_per_empty_lookup')) &&
      empty === number(maximum.get('input_empty_lookups')) &&
      total === number(maximum.get('instructions_bound')) &&
      total === intercept + perNode * nodes - perEmpty * empty &&
      ratioText === number(maximum.get('ratio_bound')),
    `expected ${page}'s sum to be maximum.csv's figures and to add up`,
  );
  const [bound, ratio] = quoted('fuzz/README.md', /cost more than ([\d,]+)\s+instructions, ([\d.]+)×/).map(number);
  expect(
    bound === number(maximum.get('instructions_bound')) && ratio === number(maximum.get('ratio_bound')),
    `expected fuzz/README's maximum to be maximum.csv's ${maximum.get('instructions_bound')} instructions, ${maximum.get('ratio_bound')}×`,
  );
  const [values, elements] = quoted(page, /hold ([\d,]+) values, so the set holds at most\s+([\d,]+) distinct/).map(
    number,
  );
  expect(
    values === number(maximum.get('bytes')) / 4 && elements === number(maximum.get('elements')),
    `expected ${page}'s values and elements to be maximum.csv's bytes / 4 and ${maximum.get('elements')}`,
  );
  // Its other figures in prose, the limit and the sizes, are the file's too.
  const sizes = new Set([...maximum.values(), String(number(maximum.get('bytes')) / 4)]);
  for (const [said] of read(page).matchAll(/\b\d{1,3}(?:,\d{3})+\b/g)) {
    expect(sizes.has(String(number(said))), `expected ${page}'s ${said} to be a figure of maximum.csv`);
  }
}

// --- No committed result holds a path of the building machine.
const resultFiles = ['study/results', 'fuzz/results', 'score/results', 'variants/results']
  .flatMap((dir) =>
    fs.existsSync(path.join(repository, dir))
      ? fs.readdirSync(path.join(repository, dir)).map((f) => path.join(dir, f))
      : [],
  )
  .concat(['fuzz/input-costs.csv', 'fuzz/work-model.csv', 'expected.sarif'])
  .filter((f) => fs.statSync(path.join(repository, f)).isFile() && !f.endsWith('.svg'));
for (const file of resultFiles) {
  const text = read(file);
  const where = text.match(/(^|[\s"'=(])(\/(work|home|tmp|root|build|srv|var\/tmp)\/[^\s"')]*)/m);
  expect(
    !where && !text.includes(repository),
    `expected no path of the building machine in ${file}, got ${where ? where[2] : repository}`,
  );
}

for (const failure of failures) console.error(failure);
console.log(`checked ${resultFiles.length} result files and the READMEs' figures: ${failures.length} failures`);
process.exit(failures.length ? 1 : 0);
