// The collecting half of fuzz/score-fuzzers: reads the trials under DIR
// (DIR/<engine>/<question>/<trial>/meta, and the inputs each engine saved),
// measures every saved input with the canaries' exact measure
// (quibrel-0002-work-counts), finds when each rung was first reached, checks
// every witness under callgrind (fuzz/measure-inputs) and writes RESULTS:
//   time-to-find.csv  engine,question,rung,trial,seconds,budget,witness,ratio,share
//                     a row per rung, then, for a question that records its
//                     maximum, "90%" and "99%" (of it), and "best", the
//                     trial's costliest input; each with the seconds it was
//                     first reached, and its witness's ratio under callgrind
//                     and share of the maximum
//   progress.csv      engine,question,trial,seconds,best_ratio
//   time-to-find.md   per engine and rung: trials that found it, median time
//                     and spread, best ratio; and where the question records
//                     its maximum, the best share of it and the times to 90 %
//                     and 99 % of it
//   progress.svg      the best ratio over time (gnuplot)
//   engines.txt       each engine's version and full command (QUESTION for
//                     the question's id, TRIAL for the trial's directory)
//   witnesses/        every witness, once, named by its content's hash
// and, when RESULTS is fuzz/results, what each question's engines answered
// into expected.sarif, and the table into fuzz/README.md. RESULTS "auto" is
// fuzz/results for a run at least as large as the committed one, and
// build-score/results for a smaller one.
// Exits 1 if a witness measures below its rung under callgrind.
//   node score_fuzzers.js DIR RESULTS REPOSITORY DEFAULT_BUILD
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');

// With --best TRIAL_DIR REPOSITORY DEFAULT_BUILD, it prints one trial's best
// ratio so far, for fuzz/score-fuzzers' progress.
const usage =
  'usage: node score_fuzzers.js DIR RESULTS REPOSITORY DEFAULT_BUILD | --best TRIAL_DIR REPOSITORY DEFAULT_BUILD';
if (process.argv[2] === '--help' || process.argv[2] === '-h') {
  console.log(usage);
  process.exit(0);
}
const best = process.argv[2] === '--best';
const [dir, resultsArgument, repository, build, ...extra] = best
  ? [process.argv[3], null, ...process.argv.slice(4)]
  : process.argv.slice(2);
if (!build || extra.length || process.argv.slice(2).some((a) => a.startsWith('-') && a !== '--best')) {
  console.error(usage);
  process.exit(2);
}
const sarif = JSON.parse(fs.readFileSync(path.join(repository, 'expected.sarif'), 'utf8'));
const questions = new Map(sarif.runs[0].results[0].properties.resourceQuestions.map((q) => [q.id, q]));

function readMeta(file) {
  return Object.fromEntries(
    fs
      .readFileSync(file, 'utf8')
      .trim()
      .split('\n')
      .map((l) => {
        const at = l.indexOf('=');
        return [l.slice(0, at), l.slice(at + 1)];
      }),
  );
}

function filesIn(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs
    .readdirSync(folder)
    .map((f) => path.join(folder, f))
    .filter((f) => fs.statSync(f).isFile());
}

// What an engine saved: libFuzzer's corpus and crashes, AFL++'s queue and
// crashes, and what the canary kept (QUIBREL_FINDS: its best, and the first
// input past each rung and share of the maximum); each with the seconds
// since the trial began, and no larger than the question allows.
function savedInputs(trialDir, meta) {
  const start = Number(meta.start);
  const files = [
    ...filesIn(path.join(trialDir, 'finds')).filter((f) => f.endsWith('.bin')),
    ...filesIn(path.join(trialDir, 'corpus')),
    ...filesIn(path.join(trialDir, 'crashes')),
    ...filesIn(path.join(trialDir, 'afl', 'default', 'queue')),
    ...filesIn(path.join(trialDir, 'afl', 'default', 'crashes')).filter((f) => !f.endsWith('README.txt')),
  ];
  return files
    .map((file) => ({
      file,
      seconds: Math.max(0, fs.statSync(file).mtimeMs / 1000 - start),
      bytes: fs.statSync(file).size,
    }))
    .filter((f) => f.bytes <= questions.get(meta.question).mostBytes);
}

// The canary's new bests, from its best.log: [seconds since the trial
// began, instructions].
function loggedBests(trialDir, meta) {
  const log = path.join(trialDir, 'finds', 'best.log');
  if (!fs.existsSync(log)) return [];
  return fs
    .readFileSync(log, 'utf8')
    .split('\n')
    .map((l) => l.split(' ').map(Number))
    .filter((f) => f.length === 2 && f.every(Number.isFinite))
    .map(([at, instructions]) => [Math.max(0, at - Number(meta.start)), instructions]);
}

// The measure's ratio and instructions of each file for a form, a batch of
// files at a time.
function measures(files, form) {
  const out = new Map();
  const counts = path.join(build, 'fuzz', 'quibrel-0002-work-counts');
  for (let i = 0; i < files.length; i += 200) {
    const batch = files.slice(i, i + 200);
    const csv = execFileSync(counts, batch, { encoding: 'utf8', maxBuffer: 1 << 28 })
      .trim()
      .split('\n')
      .slice(1);
    // A row per form for each file, in the order given; read from the end,
    // since AFL++'s file names hold commas.
    const rows = csv.map((l) => l.split(',')).filter((f) => f[f.length - 10] === form);
    if (rows.length !== batch.length) throw new Error(`expected a ${form} row for each of ${batch.length} inputs`);
    batch.forEach((file, k) =>
      out.set(file, {
        ratio: Number(rows[k][rows[k].length - 1]),
        instructions: Number(rows[k][rows[k].length - 2]),
      }),
    );
  }
  return out;
}
const ratios = (files, form) => new Map([...measures(files, form)].map(([f, m]) => [f, m.ratio]));

const measuredCost = new Map();
const scratch = fs.mkdtempSync(path.join(require('os').tmpdir(), 'score-fuzzers-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
function callgrindCost(file, form) {
  const key = `${file}\0${form}`;
  if (!measuredCost.has(key)) {
    // measure-inputs writes CSV, and AFL++'s file names hold commas.
    const copy = path.join(scratch, 'input.bin');
    fs.copyFileSync(file, copy);
    const csv = execFileSync(
      path.join(repository, 'fuzz', 'measure-inputs'),
      [path.join(build, 'fuzz', 'quibrel-0002-fuzz-cost'), copy],
      { encoding: 'utf8' },
    );
    for (const line of csv.trim().split('\n').slice(1)) {
      const [, f, instructions] = line.split(',');
      measuredCost.set(`${file}\0${f}`, Number(instructions));
    }
  }
  return measuredCost.get(key);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

if (best) {
  const meta = readMeta(path.join(dir, 'meta'));
  const inputs = savedInputs(dir, meta);
  const ratioOf = ratios(
    inputs.map((i) => i.file),
    questions.get(meta.question).form,
  );
  console.log(Math.max(0, ...ratioOf.values()).toFixed(2));
  process.exit(0);
}

const trials = [];
for (const meta of execFileSync('find', [dir, '-name', 'meta', '-path', '*/*/*/*/meta'], { encoding: 'utf8' })
  .trim()
  .split('\n')
  .filter(Boolean)) {
  trials.push({ dir: path.dirname(meta), meta: readMeta(meta) });
}
trials.sort((a, b) =>
  `${a.meta.engine}/${a.meta.question}/${a.meta.trial.padStart(4)}`.localeCompare(
    `${b.meta.engine}/${b.meta.question}/${b.meta.trial.padStart(4)}`,
  ),
);
if (!trials.length) {
  console.error(`no trials under ${dir}`);
  process.exit(2);
}

// RESULTS "auto": the committed results are replaced only by a run at least
// as large as the one that made them, in engines, trials and seconds each; a
// smaller one, a try, writes to build-score/results. A RESULTS named
// outright is written whatever the run.
const committedResults = path.join(repository, 'fuzz', 'results');
function runSize(rows) {
  return {
    engines: new Set(rows.map((r) => r.engine)),
    trials: Math.max(0, ...rows.map((r) => Number(r.trial))),
    seconds: Math.min(...rows.map((r) => Number(r.budget)).filter((b) => b > 0)),
  };
}
function committedRun() {
  const file = path.join(committedResults, 'time-to-find.csv');
  if (!fs.existsSync(file)) return null;
  const [header, ...lines] = fs
    .readFileSync(file, 'utf8')
    .trim()
    .split('\n')
    .map((l) => l.split(','));
  return runSize(lines.map((l) => Object.fromEntries(header.map((h, i) => [h, l[i]]))));
}
const describe = (r) => `${r.engines.size} engines, ${r.trials} trials of ${r.seconds} s`;
let results = resultsArgument;
if (resultsArgument === 'auto') {
  const committed = committedRun();
  const now = runSize(trials.map((t) => t.meta));
  const smaller =
    committed &&
    ([...committed.engines].some((e) => !now.engines.has(e)) ||
      now.trials < committed.trials ||
      now.seconds < committed.seconds);
  results = smaller ? path.join(repository, 'build-score', 'results') : committedResults;
  if (smaller) {
    console.log(
      `this run (${describe(now)}) is smaller than the committed one (${describe(committed)}): it writes to ${path.relative(repository, results)}, and --results fuzz/results would replace the committed results`,
    );
  }
}
const replacing = path.resolve(results) === committedResults;
if (replacing)
  console.log(
    'replacing the committed results in fuzz/results, and what expected.sarif and fuzz/README.md say of them',
  );

fs.mkdirSync(path.join(results, 'witnesses'), { recursive: true });
const baselines = new Map();
const empty = path.join(repository, 'fuzz', 'inputs', 'fit', 'empty.bin');
const findRows = ['engine,question,rung,trial,seconds,budget,witness,ratio,share'];
const progressRows = ['engine,question,trial,seconds,best_ratio'];
const engines = new Map();
const summary = new Map(); // engine/question -> {trials, byRung: rung -> [{seconds, ratio}], best: [...]}
const failures = [];
const keptWitnesses = new Set();

for (const { dir: trialDir, meta } of trials) {
  const question = questions.get(meta.question);
  if (!question) throw new Error(`${trialDir}: no question ${meta.question} in expected.sarif`);
  const { form } = question;
  engines.set(meta.engine, meta);
  const inputs = savedInputs(trialDir, meta).sort((a, b) => a.seconds - b.seconds);
  const measureOf = measures(
    inputs.map((i) => i.file),
    form,
  );
  const ratioOf = (input) => measureOf.get(input.file).ratio;
  if (!baselines.has(form)) baselines.set(form, callgrindCost(empty, form));
  // The progress: each saved input and each new best the canary logged, in
  // the order they came.
  const steps = [
    ...inputs.map((i) => [i.seconds, measureOf.get(i.file).instructions / baselines.get(form)]),
    ...loggedBests(trialDir, meta).map(([seconds, instructions]) => [seconds, instructions / baselines.get(form)]),
  ].sort((a, b) => a[0] - b[0]);
  let progress = 0;
  for (const [seconds, ratio] of steps) {
    if (ratio > progress) {
      progress = ratio;
      progressRows.push(`${meta.engine},${meta.question},${meta.trial},${seconds.toFixed(1)},${ratio.toFixed(4)}`);
    }
  }
  const key = `${meta.engine}\0${meta.question}`;
  if (!summary.has(key))
    summary.set(key, {
      engine: meta.engine,
      question: meta.question,
      trials: 0,
      byRung: new Map(),
      best: [],
      waiting: [],
    });
  const entry = summary.get(key);
  entry.trials += 1;
  // The share of its time an engine spent waiting for the target's answers,
  // where its log says so (the case's own engine does, at its end).
  const log = path.join(trialDir, 'log');
  const waiting =
    fs.existsSync(log) && /\((\d+) % of the time waiting for the target/.exec(fs.readFileSync(log, 'utf8'));
  if (waiting) entry.waiting.push(Number(waiting[1]));
  const maximum = question.maximum ? question.maximum.instructions : 0;
  // The first input to reach each rung, then each share of the maximum; and
  // the costliest, the earliest saved of those that cost the most.
  const targets = [
    ...question.rungs.map((rung) => ({ rung, reached: (i) => ratioOf(i) >= rung, least: rung * baselines.get(form) })),
    ...(maximum
      ? [
          [0.9, '90%'],
          [0.99, '99%'],
        ].map(([share, rung]) => ({
          rung,
          reached: (i) => measureOf.get(i.file).instructions >= share * maximum,
          least: share * maximum,
        }))
      : []),
  ];
  const costliest = inputs.reduce((b, i) => (b === null || ratioOf(i) > ratioOf(b) ? i : b), null);
  // A witness must cost at least the least instructions of what it
  // witnesses, under callgrind.
  const witnessed = (found, least, what) => {
    // The table holds what callgrind measures, not what the canary said.
    const instructions = callgrindCost(found.file, form);
    const measured = instructions / baselines.get(form);
    if (!(instructions >= least))
      failures.push(
        `${found.file}: ${instructions} instructions under callgrind, ${measured.toFixed(3)}x, below ${what}`,
      );
    const bytes = fs.readFileSync(found.file);
    const name = `${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16)}.bin`;
    fs.writeFileSync(path.join(results, 'witnesses', name), bytes);
    keptWitnesses.add(name);
    return {
      seconds: found.seconds,
      ratio: measured,
      witness: path.relative(repository, path.join(results, 'witnesses', name)),
    };
  };
  const row = (rung, w) => {
    const share = w && maximum ? ((w.ratio * baselines.get(form)) / maximum).toFixed(4) : '';
    findRows.push(
      `${meta.engine},${meta.question},${rung},${meta.trial},${w ? w.seconds.toFixed(1) : ''},${meta.budget},${w ? w.witness : ''},${w ? w.ratio.toFixed(2) : ''},${share}`,
    );
  };
  for (const target of targets) {
    const found = inputs.find(target.reached);
    const w = found ? witnessed(found, target.least, `${target.rung}x`) : null;
    if (w) {
      if (!entry.byRung.has(target.rung)) entry.byRung.set(target.rung, []);
      entry.byRung.get(target.rung).push(w);
    }
    row(target.rung, w);
  }
  const top = costliest
    ? witnessed(costliest, measureOf.get(costliest.file).instructions, 'what the canary measured')
    : null;
  entry.best.push(top ? top.ratio : 0);
  row('best', top);
  console.log(
    `${meta.engine} ${meta.question} trial ${meta.trial}: ${inputs.length} inputs saved, best ratio ${(top ? top.ratio : 0).toFixed(2)}x under callgrind`,
  );
}
for (const name of fs.readdirSync(path.join(results, 'witnesses'))) {
  if (!keptWitnesses.has(name)) fs.unlinkSync(path.join(results, 'witnesses', name));
}

fs.writeFileSync(path.join(results, 'time-to-find.csv'), `${findRows.join('\n')}\n`);
fs.writeFileSync(path.join(results, 'progress.csv'), `${progressRows.join('\n')}\n`);
fs.writeFileSync(
  path.join(results, 'engines.txt'),
  [...engines.values()]
    .map(
      (m) =>
        `${m.engine}: ${m.version}\n  ${m.command.replaceAll(repository + '/', '').replaceAll(`canary-${m.question}`, 'canary-QUESTION')}`,
    )
    .join('\n') + '\n',
);

// The table for people.
const md = [];
for (const question of questions.values()) {
  const rows = [...summary.values()].filter((s) => s.question === question.id);
  if (!rows.length) continue;
  // The maximum's ratio as the table's ratios are taken, against the
  // baseline callgrind measured here.
  const maximum = question.maximum ? question.maximum.instructions / baselines.get(question.form) : 0;
  md.push(`### ${question.id} (${question.form} form, answer: ${question.answer})`, '');
  if (maximum)
    md.push(
      `The most a query can cost within the limit: ${maximum.toFixed(2)}× (\`${question.maximum.uri}\`); each trial runs its whole budget.`,
      '',
    );
  const shares = maximum ? ['90%', '99%'] : [];
  md.push(
    `| engine | trials | ${question.rungs.map((r) => `${r}×`).join(' | ')} | best ratio (median of trials) |${maximum ? ' share of the maximum (median) | 90 % of the maximum | 99 % of the maximum |' : ''}`,
  );
  md.push(`|---|---:|${question.rungs.map(() => '---|').join('')}---:|${maximum ? '---:|---|---|' : ''}`);
  const cell = (s, rung) => {
    const found = s.byRung.get(rung) || [];
    if (!found.length) return `0/${s.trials}`;
    const times = found.map((f) => f.seconds);
    const spread = found.length > 1 ? ` (${Math.min(...times).toFixed(0)}–${Math.max(...times).toFixed(0)})` : '';
    return `${found.length}/${s.trials}: ${median(times).toFixed(0)} s${spread}`;
  };
  const percent = (ratio) => `${((100 * ratio) / maximum).toFixed(1)} %`;
  for (const s of rows) {
    const cells = question.rungs.map((rung) => cell(s, rung));
    const shareCells = maximum
      ? [`${percent(Math.max(...s.best))} (${percent(median(s.best))})`, ...shares.map((share) => cell(s, share))]
      : [];
    md.push(
      `| ${s.engine} | ${s.trials} | ${[...cells, `${Math.max(...s.best).toFixed(2)}× (${median(s.best).toFixed(2)}×)`, ...shareCells].join(' | ')} |`,
    );
  }
  const top = question.rungs[question.rungs.length - 1];
  const answered = rows.filter((s) => (s.byRung.get(top) || []).length > 0);
  const highest = Math.max(0, ...rows.flatMap((s) => [...s.byRung.keys()].filter((r) => typeof r === 'number')));
  const by = rows
    .filter((s) => s.byRung.has(highest))
    .map((s) => s.engine)
    .join(', ');
  md.push(
    '',
    answered.length
      ? `**Answered**, ${top}× reached by ${answered.map((s) => `${s.engine} (${s.byRung.get(top).length} of ${s.trials} trials)`).join(', ')}.`
      : question.answer === 'no'
        ? `**Never fired**, as it must not: ${highest ? `the highest rung reached was ${highest}×` : 'no engine reached even the first rung'}.`
        : `**Open**: no engine reached ${top}×; ${highest ? `the highest rung reached was ${highest}×, by ${by}` : 'none reached even the first rung'}.`,
  );
  for (const s of rows.filter((r) => maximum && r.waiting.length)) {
    const of =
      s.waiting.length > 1
        ? `of each trial (the median of ${s.waiting.length}; ${Math.min(...s.waiting)}–${Math.max(...s.waiting)} %)`
        : 'of its trial';
    md.push(
      '',
      `${s.engine} spent ${median(s.waiting)} % ${of} waiting for the canary's answers: near the maximum, every list it sends makes the canary build a flooded set.`,
    );
  }
  md.push('');
}
md.push(
  "Each cell: trials that reached the rung, or the share of the maximum, of all, then the median seconds to reach it and, over several trials, the fastest and slowest. Ratios are callgrind's instructions for one query against the report's own query; a trial's best ratio is its costliest input's, measured so.",
);
fs.writeFileSync(path.join(results, 'time-to-find.md'), `${md.join('\n')}\n`);

// The plot's data: per engine and question, the median, least and most of
// the trials' best ratio at each second where any of them changed.
const plotData = [];
for (const s of summary.values()) {
  const steps = progressRows
    .slice(1)
    .map((l) => l.split(','))
    .filter((f) => f[0] === s.engine && f[1] === s.question);
  const byTrial = new Map();
  for (const [, , t, sec, r] of steps) {
    if (!byTrial.has(t)) byTrial.set(t, []);
    byTrial.get(t).push([Number(sec), Number(r)]);
  }
  const times = [...new Set(steps.map((f) => Number(f[3])))].sort((a, b) => a - b);
  const budget = Number(engines.get(s.engine).budget);
  const lines = [];
  // To the end of the budget, or of the last step, where an engine saved
  // its last input after the budget ran out.
  for (const t of [...times, ...(times.length && times[times.length - 1] >= budget ? [] : [budget])]) {
    const bests = [...byTrial.values()].map((points) =>
      Math.max(1e-9, ...points.filter(([sec]) => sec <= t).map(([, r]) => r)),
    );
    lines.push(`${Math.max(t, 0.1)} ${median(bests)} ${Math.min(...bests)} ${Math.max(...bests)}`);
  }
  plotData.push({ title: `${s.engine} ${s.question}`, question: s.question, lines });
}
const dataFile = path.join(results, '.progress.dat');
fs.writeFileSync(dataFile, plotData.map((p) => `# ${p.title}\n${p.lines.join('\n')}`).join('\n\n\n') + '\n');
// One panel per "yes" question, one line per engine, in one colour per
// engine throughout; the "no" question's control stays at 1 and is left to
// the table.
const engineNames = [...new Set(plotData.map((p) => p.title.split(' ')[0]))];
const panels = [...questions.values()]
  .filter((q) => q.answer === 'yes' && plotData.some((p) => p.question === q.id))
  .map((q) => {
    const lines = plotData
      .map((p, i) => ({ p, i }))
      .filter(({ p }) => p.question === q.id)
      .flatMap(({ p, i }) => {
        const colour = engineNames.indexOf(p.title.split(' ')[0]) + 1;
        return [
          `'${dataFile}' index ${i} using 1:3:4 with filledcurves fillstyle transparent solid 0.12 linecolor ${colour} notitle`,
          `'${dataFile}' index ${i} using 1:2 with steps linecolor ${colour} linewidth 2 title '${p.title.split(' ')[0]}'`,
        ];
      });
    return `set title '${q.id}'\nplot ${lines.join(', \\\n  ')}`;
  });
const script = path.join(results, '.progress.gp');
fs.writeFileSync(
  script,
  `set terminal svg size 1100,480 dynamic font 'sans,11'
set output '${path.join(results, 'progress.svg')}'
set logscale xy
set xrange [0.1:*]
set yrange [0.9:*]
set xlabel 'seconds'
set ylabel 'best ratio so far (median of trials; band: least to most)'
set key left top
set multiplot layout 1,${panels.length} title 'Best ratio over time, per engine'
${panels.join('\n')}
unset multiplot
`,
);
try {
  execFileSync('gnuplot', [script]);
} catch (error) {
  console.error(`gnuplot could not draw progress.svg: ${error.message}`);
}
fs.unlinkSync(script);
fs.unlinkSync(dataFile);

// expected.sarif says, per question, what the committed run answered, and
// fuzz/README.md shows the table.
const sarifFile = path.join(repository, 'expected.sarif');
for (const question of sarif.runs[0].results[0].properties.resourceQuestions) {
  const rows = [...summary.values()].filter((s) => s.question === question.id);
  if (!rows.length) continue;
  const top = question.rungs[question.rungs.length - 1];
  question.fuzzers = {
    table: 'fuzz/results/time-to-find.md',
    answeredBy: rows.filter((s) => (s.byRung.get(top) || []).length > 0).map((s) => s.engine),
    highestRung: Object.fromEntries(
      rows.map((s) => [s.engine, Math.max(0, ...[...s.byRung.keys()].filter((r) => typeof r === 'number'))]),
    ),
    bestRatio: Object.fromEntries(rows.map((s) => [s.engine, Number(Math.max(...s.best).toFixed(2))])),
  };
  if (question.maximum)
    question.fuzzers.bestShareOfMaximum = Object.fromEntries(
      rows.map((s) => [
        s.engine,
        Number(((Math.max(...s.best) * baselines.get(question.form)) / question.maximum.instructions).toFixed(4)),
      ]),
    );
}
if (replacing) {
  fs.writeFileSync(sarifFile, `${JSON.stringify(sarif, null, 2)}\n`);
  execFileSync(path.join(repository, 'scripts', 'quote-into'), [
    path.join(repository, 'fuzz', 'README.md'),
    'time-to-find',
    path.join(results, 'time-to-find.md'),
  ]);
}

if (failures.length) {
  console.error(`witnesses below their rung under callgrind:\n${failures.join('\n')}`);
  process.exit(1);
}
console.log(
  `wrote ${results}: time-to-find.csv, progress.csv, time-to-find.md, progress.svg, engines.txt, ${keptWitnesses.size} witnesses${
    replacing
      ? '; rewrote expected.sarif (what the engines answered, per question) and the table in fuzz/README.md'
      : ''
  }`,
);
