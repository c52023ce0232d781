// The scorer (score/score.js) against the real expected.sarif, on a table of
// small SARIF logs: each says where a tool put a result and how it named its
// CWE, or how it marked it, and what the score must be; TP, FN, FP and TN are
// the baseline's, the program's own pair, unless a case says otherwise. Then
// the suite's scores, and the bad inputs, each of which must be refused with
// a message and status 2, never scored nor answered with a stack trace.
//   node --test tests/score_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const repository = path.resolve(__dirname, '..');
const expected = path.join(repository, 'expected.sarif');
const scorer = path.join(repository, 'score', 'score.js');
const program = fs.readFileSync(path.join(repository, 'quibrel-0002-test'), 'utf8').split('\n');
const lineOf = (text) => program.findIndex((l) => l.includes(text)) + 1;
const SCAN = lineOf('for (int element : list)');
const FIXED_TEST = lineOf('_disabledRegions.find(s) != _disabledRegions.end()');
const MAIN = lineOf('int main()');
const offsetOf = (line) => program.slice(0, line - 1).join('\n').length + 1;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'score test '));
let n = 0;
function write(content) {
  const file = path.join(work, `log-${++n}.sarif`);
  fs.writeFileSync(file, typeof content === 'string' ? content : JSON.stringify(content));
  return file;
}
function run(toolFile, expectedFile = expected, extra = []) {
  return spawnSync('node', [scorer, '--format', 'json', ...extra, expectedFile, toolFile], { encoding: 'utf8' });
}
// The table's cases are scored in this process, as the command scores them;
// the command itself is run for its output and status below.
const { score, readToolMap } = require(scorer);
const toolMap = readToolMap(path.join(repository, 'score', 'cwe-map.json'));
function scoreOf(log) {
  return score(expected, write(log), toolMap);
}
const expectedLog = JSON.parse(fs.readFileSync(expected, 'utf8'));
// The suite's size, as expected.sarif holds it: its bad forms and good twins.
const BAD = expectedLog.runs[0].results.filter((r) => r.kind === 'fail').length;
const GOOD = expectedLog.runs[0].results.filter((r) => r.kind === 'pass').length;
// Those of a family; a result with none is of membership.
const inFamily = (family, kind) =>
  expectedLog.runs[0].results.filter((r) => (r.properties.variant.family || 'membership') === family && r.kind === kind)
    .length;
// The outcomes of the program's own pair, the baseline, in a suite's score.
function baseline(scored) {
  const counts = { TP: 0, FN: 0, FP: 0, TN: 0 };
  for (const e of scored.perExpected) if (e.variant === 'CWE407_list_loop__01') counts[e.outcome] += 1;
  return counts;
}

const at = (line, uri = 'quibrel-0002-test', extra = {}) => ({
  physicalLocation: { artifactLocation: { uri, ...extra }, region: { startLine: line } },
});
const sarif = (results, run = {}) => ({
  version: '2.1.0',
  runs: [{ tool: { driver: { name: 'probe', rules: run.rules || [] } }, results, ...run }],
});
const cweTaxa = { taxonomies: [{ name: 'CWE' }] };

const cases = [
  {
    name: 'expected.sarif itself: the defect found, the good twin not flagged',
    log: JSON.parse(fs.readFileSync(expected, 'utf8')),
    score: { TP: 1, FN: 0, FP: 0, TN: 1, recall: 1, precision: 1, falsePositiveRate: 0, score: 1 },
  },
  {
    name: 'the result moved into FixedRouter: a false positive and a miss',
    log: sarif([{ ruleId: 'CWE-407', locations: [at(FIXED_TEST)] }]),
    score: { TP: 0, FN: 1, FP: 1, TN: 0 },
  },
  {
    name: 'a style hint in list_contains is a location-only hit, not a TP',
    log: sarif([{ ruleId: 'readability-use-anyofallof', locations: [at(SCAN)] }]),
    score: { TP: 0, FN: 1, FP: 0, TN: 1, locationOnlyInDefect: 1 },
  },
  {
    name: 'a style hint of another CWE in FixedRouter is location-only too',
    log: sarif([{ ruleId: 'useStlAlgorithm', properties: { cwe: 398 }, locations: [at(FIXED_TEST)] }]),
    score: { TP: 0, FN: 1, FP: 0, TN: 1, locationOnlyInGoodTwin: 1 },
  },
  {
    name: 'the related CWE-405 is listed apart, not scored',
    log: sarif([{ ruleId: 'amplification', properties: { tags: ['CWE-405'] }, locations: [at(SCAN)] }]),
    score: { TP: 0, FN: 1, relatedInDefect: 1 },
  },
  {
    name: 'CWE by taxa',
    log: sarif([{ ruleId: 'x', taxa: [{ id: '407', toolComponent: { index: 0 } }], locations: [at(SCAN)] }], cweTaxa),
    score: { TP: 1, FN: 0 },
  },
  {
    name: "CWE by the rule's relationships",
    log: sarif([{ ruleId: 'scan', ruleIndex: 0, locations: [at(SCAN)] }], {
      rules: [{ id: 'scan', relationships: [{ target: { id: '407', toolComponent: { name: 'CWE' } } }] }],
    }),
    score: { TP: 1, FN: 0 },
  },
  {
    name: "CWE by the rule's tag",
    log: sarif([{ ruleId: 'scan', locations: [at(SCAN)] }], {
      rules: [{ id: 'scan', properties: { tags: ['security', 'external/cwe/cwe-407'] } }],
    }),
    score: { TP: 1, FN: 0 },
  },
  {
    name: 'CWE by the per-tool map',
    log: {
      version: '2.1.0',
      runs: [
        {
          tool: { driver: { name: 'ast-grep' } },
          results: [{ ruleId: 'list-scan-membership', locations: [at(SCAN)] }],
        },
      ],
    },
    score: { TP: 1, FN: 0 },
  },
  {
    name: 'an absolute file:// URI of a copy elsewhere, with a space',
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN, 'file:///home/some%20one/copy/quibrel-0002-test')] }]),
    score: { TP: 1 },
  },
  {
    name: 'a relative URI with ./',
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN, './quibrel-0002-test')] }]),
    score: { TP: 1 },
  },
  {
    name: 'a uriBaseId resolved through originalUriBaseIds',
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN, 'quibrel-0002-test', { uriBaseId: 'SRC' })] }], {
      originalUriBaseIds: { SRC: { uri: 'file:///build/tree/' } },
    }),
    score: { TP: 1 },
  },
  {
    name: 'another file of the same name is another artifact',
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN, 'quibrel-0002-test.orig')] }]),
    score: { TP: 0, FN: 1, other: 1 },
  },
  {
    name: 'character offsets only',
    log: sarif([
      {
        ruleId: 'CWE-407',
        locations: [
          {
            physicalLocation: {
              artifactLocation: { uri: 'quibrel-0002-test' },
              region: { charOffset: offsetOf(SCAN) + 4, charLength: 10 },
            },
          },
        ],
      },
    ]),
    score: { TP: 1 },
  },
  {
    name: 'byte offsets only, in main, are elsewhere',
    log: sarif([
      {
        ruleId: 'CWE-407',
        locations: [
          {
            physicalLocation: {
              artifactLocation: { uri: 'quibrel-0002-test' },
              region: { byteOffset: Buffer.byteLength(program.slice(0, MAIN - 1).join('\n')) + 1 },
            },
          },
        ],
      },
    ]),
    score: { TP: 0, other: 1 },
  },
  {
    name: 'a result with no location is counted, never matched',
    log: sarif([{ ruleId: 'CWE-407', message: { text: 'somewhere' } }]),
    score: { TP: 0, FN: 1, other: 1, withoutLocation: 1 },
  },
  {
    name: 'a result of kind pass is no finding',
    log: sarif([{ ruleId: 'CWE-407', kind: 'pass', locations: [at(SCAN)] }]),
    score: { TP: 0, results: 0 },
  },
  // Results the tool itself does not assert, or no longer holds.
  ...[
    ['suppressed with status accepted', { suppressions: [{ kind: 'inSource', status: 'accepted' }] }],
    ['suppressed with no status', { suppressions: [{ kind: 'external' }] }],
    ['of baselineState absent', { baselineState: 'absent' }],
    ['of kind informational', { kind: 'informational' }],
    ['of kind review', { kind: 'review' }],
    ['of kind open', { kind: 'open' }],
    ['of level none', { level: 'none' }],
  ].map(([how, marks]) => ({
    name: `a result ${how} is listed apart, not scored`,
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN)], ...marks }]),
    score: { TP: 0, FN: 1, results: 0, notFindings: 1 },
  })),
  {
    name: 'a suppression under review, or rejected, leaves a finding',
    log: sarif([
      {
        ruleId: 'CWE-407',
        locations: [at(SCAN)],
        baselineState: 'unchanged',
        suppressions: [
          { kind: 'inSource', status: 'underReview' },
          { kind: 'external', status: 'rejected' },
        ],
      },
    ]),
    score: { TP: 1, notFindings: 0 },
  },
  // The CWE is read strictly.
  {
    name: 'a taxonomy counts as CWE only by its exact name',
    log: sarif([{ ruleId: 'x', taxa: [{ id: '407', toolComponent: { name: 'NOT-CWE' } }], locations: [at(SCAN)] }]),
    score: { TP: 0, locationOnlyInDefect: 1 },
  },
  {
    name: "a taxonomy counts as CWE by the GUID of the run's CWE taxonomy",
    log: sarif(
      [
        {
          ruleId: 'x',
          taxa: [{ id: '407', toolComponent: { guid: 'AAAAAAAA-0000-0000-0000-000000000407' } }],
          locations: [at(SCAN)],
        },
      ],
      { taxonomies: [{ name: 'CWE', guid: 'aaaaaaaa-0000-0000-0000-000000000407' }] },
    ),
    score: { TP: 1 },
  },
  {
    name: 'every CWE of a tag counts',
    log: sarif([{ ruleId: 'x', properties: { tags: ['CWE-405/CWE-407'] }, locations: [at(SCAN)] }]),
    score: { TP: 1, relatedInDefect: 0 },
  },
  // Entries of shapes the scorer doesn't know are passed over, not fatal.
  {
    name: 'null entries in taxa, relationships, extensions and results',
    log: {
      version: '2.1.0',
      runs: [
        null,
        {
          tool: {
            driver: {
              name: 'probe',
              rules: [
                null,
                {
                  id: 'scan',
                  relationships: [null, { target: null }, { target: { id: '407', toolComponent: { name: 'CWE' } } }],
                },
              ],
            },
            extensions: [null, 7],
          },
          results: [
            null,
            3,
            { ruleId: 'scan', taxa: [null, 'x'], locations: [null] },
            { ruleId: 'scan', taxa: [null], locations: [at(SCAN)], message: null, suppressions: [null] },
          ],
        },
      ],
    },
    score: { TP: 1, skipped: 3, withoutLocation: 1 },
  },
  // Which paths name the program: its own path at the end of the tool's.
  ...[
    ['../quibrel-0002-test', 1],
    ['build/../quibrel-0002-test', 1],
    ['..%2Fquibrel-0002-test', 1],
    ['https://example.org/tree/main/quibrel-0002-test', 1],
    ['other/quibrel-0002-test', 1],
    ['myquibrel-0002-test', 0],
    ['quibrel-0002-test/x', 0],
  ].map(([uri, tp]) => ({
    name: `the path ${uri} ${tp ? 'names' : 'does not name'} the program`,
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN, uri)] }]),
    score: { TP: tp },
  })),
];

for (const c of cases) {
  test(c.name, () => {
    const scored = scoreOf(c.log);
    const pair = baseline(scored);
    for (const [key, value] of Object.entries(c.score)) {
      const got = key in pair ? pair[key] : scored[key];
      assert.strictEqual(got, value, `expected ${key} ${value}, got ${got}`);
    }
  });
}

// --- The suite: a score over every variant.
function atRegion(e) {
  const where = e.locations[0].physicalLocation;
  return {
    physicalLocation: {
      artifactLocation: { uri: where.artifactLocation.uri },
      region: { startLine: where.region.startLine },
    },
  };
}
test("a log of expected.sarif's own fail results scores recall 1 and precision 1", () => {
  const fails = expectedLog.runs[0].results.filter((r) => r.kind === 'fail');
  const scored = scoreOf(sarif(fails.map((r) => ({ ruleId: r.ruleId, locations: [atRegion(r)] }))));
  assert.deepStrictEqual(
    [scored.TP, scored.FN, scored.FP, scored.recall, scored.precision, scored.score],
    [fails.length, 0, 0, 1, 1, 1],
  );
});
test('a log that flags every extent scores the precision that the ratio of bad to good gives', () => {
  const all = expectedLog.runs[0].results;
  const bad = all.filter((r) => r.kind === 'fail').length;
  const scored = scoreOf(sarif(all.map((r) => ({ ruleId: r.ruleId, locations: [atRegion(r)] }))));
  assert.deepStrictEqual(
    [scored.TP, scored.FP, scored.TN, scored.recall, scored.falsePositiveRate, scored.score],
    [bad, all.length - bad, 0, 1, 1, 0],
  );
  assert.strictEqual(scored.precision, Number((bad / all.length).toFixed(3)));
});
test("clang-tidy's inefficient-algorithm check counts as CWE-407 by the map's documented entry", () => {
  const target = expectedLog.runs[0].results.find(
    (r) => r.properties.variant.id === 'CWE407_set_find__41' && r.kind === 'fail',
  );
  const log = {
    version: '2.1.0',
    runs: [
      {
        tool: { driver: { name: 'Clang-Tidy' } },
        results: [{ ruleId: 'performance-inefficient-algorithm', locations: [atRegion(target)] }],
      },
    ],
  };
  const scored = scoreOf(log);
  assert.deepStrictEqual([scored.TP, scored.locationOnlyInDefect], [1, 0], 'expected the mapped finding to be a TP');
});
test('a hit is credited to the variant whose extent holds it, and only to it', () => {
  const target = expectedLog.runs[0].results.find(
    (r) => r.properties.variant.id === 'CWE407_set_find__41' && r.kind === 'fail',
  );
  const scored = scoreOf(sarif([{ ruleId: 'CWE-407', locations: [atRegion(target)] }]));
  const hit = scored.perExpected.filter((e) => e.outcome === 'TP');
  assert.deepStrictEqual(
    hit.map((e) => `${e.variant}/${e.role}`),
    ['CWE407_set_find__41/bad'],
  );
  assert.strictEqual(
    scored.recall,
    Number((1 / scored.perExpected.filter((e) => e.kind === 'fail').length).toFixed(3)),
  );
});

// --- Time grows with the log, not with its product with anything.
function rulesLog(n) {
  const rules = Array.from({ length: n }, (_, i) => ({ id: `rule-${i}`, properties: { tags: ['style'] } }));
  return sarif(
    Array.from({ length: n }, (_, i) => ({ ruleId: `rule-${n - 1 - i}`, locations: [at(MAIN)] })),
    { rules },
  );
}
function chainLog(n) {
  const bases = Object.fromEntries(
    Array.from({ length: n }, (_, i) => [`B${i}`, { uri: `d${i}/`, ...(i + 1 < n ? { uriBaseId: `B${i + 1}` } : {}) }]),
  );
  return sarif(
    Array.from({ length: n / 2 }, () => ({
      ruleId: 'x',
      locations: [at(MAIN, 'quibrel-0002-test', { uriBaseId: 'B0' })],
    })),
    { originalUriBaseIds: bases },
  );
}
for (const [name, make, n] of [
  ['rules looked up by id', rulesLog, 60000],
  ['a chain of uriBaseIds', chainLog, 10000],
]) {
  test(`scores a log of ${name} in time about linear in its size`, () => {
    const small = write(make(n / 10));
    const large = write(make(n));
    const seconds = (file) => {
      const start = process.hrtime.bigint();
      score(expected, file, toolMap);
      return Number(process.hrtime.bigint() - start) / 1e9;
    };
    seconds(small);
    const ratio = seconds(large) / Math.max(seconds(small), 1e-3);
    // Ten times the log: about ten times the time if linear, a hundred if not.
    assert.ok(ratio < 35, `expected about 10x the time for 10x the log, measured ${ratio.toFixed(1)}x`);
  });
}

const bad = [
  ['a file that is not JSON', () => write('not json {'), /not JSON/],
  [
    'a file that is not UTF-8',
    () => {
      const f = write('');
      fs.writeFileSync(
        f,
        Buffer.from('{"version":"2.1.0","runs":[{"results":[{"message":{"text":"\xff"}}]}]}', 'latin1'),
      );
      return f;
    },
    /not valid UTF-8/,
  ],
  [
    'a log whose uriBaseIds form a cycle',
    () =>
      write(
        sarif([{ ruleId: 'x', locations: [at(SCAN, 'quibrel-0002-test', { uriBaseId: 'A' })] }], {
          originalUriBaseIds: { A: { uri: 'a/', uriBaseId: 'B' }, B: { uri: 'b/', uriBaseId: 'A' } },
        }),
      ),
    /uriBaseId "[AB]" is defined in terms of itself/,
  ],
  ['a log of another SARIF version', () => write({ version: '2.2', runs: [] }), /this scorer reads SARIF 2\.1\.0/],
  ['JSON that is not SARIF', () => write({ hello: 'world' }), /not a SARIF log/],
  ['SARIF 1.0', () => write({ version: '1.0.0', runs: [] }), /SARIF 1\.0/],
  ['a log with no runs', () => write({ version: '2.1.0', runs: [] }), /no runs/],
];
for (const [name, make, message] of bad) {
  test(`refuses ${name}, with status 2`, () => {
    const result = run(make());
    assert.strictEqual(result.status, 2, result.stdout);
    assert.match(result.stderr, message);
    assert.strictEqual(result.stdout, '', 'expected no score');
  });
}

test('prints the score as JSON, CSV and a table', () => {
  const json = run(expected);
  assert.strictEqual(json.status, 0, json.stderr);
  assert.strictEqual(JSON.parse(json.stdout).TP, BAD);
  const csv = spawnSync('node', [scorer, '--format', 'csv', expected, expected], { encoding: 'utf8' });
  assert.match(csv.stdout, /^tool,results,TP,FN,FP,TN,.*,recall,precision,falsePositiveRate,score,/);
  assert.ok(
    csv.stdout.split('\n')[1].startsWith(`"quibrel-0002",${BAD},${BAD},0,0,${GOOD},`),
    `expected the total row first, got ${csv.stdout.split('\n')[1]}`,
  );
  const table = spawnSync('node', [scorer, expected, expected], { encoding: 'utf8' });
  assert.ok(
    table.stdout.includes(
      `TP ${BAD}  FN 0  FP 0  TN ${GOOD}\n  recall 1  precision 1  false-positive rate 0  TPR - FPR 1`,
    ),
    table.stdout,
  );
});

test('scores a log over part of the suite against that part alone, with --artifact', () => {
  const result = run(expected, expected, ['--artifact', 'quibrel-0002-test']);
  const scored = JSON.parse(result.stdout);
  assert.deepStrictEqual([scored.TP, scored.FN, scored.FP, scored.TN], [1, 0, 0, 1]);
});

test('reads the log from standard input for -', () => {
  const result = spawnSync('node', [scorer, '--format', 'json', expected, '-'], {
    input: fs.readFileSync(expected),
    encoding: 'utf8',
  });
  assert.strictEqual(result.status, 0, result.stderr);
  assert.strictEqual(JSON.parse(result.stdout).TP, BAD);
});

test('neutralises what a log writes: no control character reaches the table, no formula the CSV', () => {
  const file = write({
    version: '2.1.0',
    runs: [
      {
        tool: { driver: { name: '=HYPERLINK("x")' } },
        results: [{ ruleId: 'esc\u001b[31mred', message: { text: 'bell\u0007' }, locations: [at(SCAN)] }],
      },
    ],
  });
  const table = spawnSync('node', [scorer, expected, file], { encoding: 'utf8' });
  assert.doesNotMatch(table.stdout, /[\u0000-\u0009\u000b-\u001f]/, 'expected no control character but newlines');
  assert.match(table.stdout, /esc\\u001b\[31mred/);
  const csv = spawnSync('node', [scorer, '--format', 'csv', expected, file], { encoding: 'utf8' });
  assert.match(csv.stdout.split('\n')[1], /^"'=HYPERLINK\(""x""\)",/);
});

test('refuses a CWE map that is missing or not a map of tools, with status 2', () => {
  for (const [map, message] of [
    [path.join(work, 'no-such-map.json'), /cannot read the CWE map: ENOENT/],
    [write('null'), /not a JSON object of tools/],
  ]) {
    const result = run(expected, expected, ['--map', map]);
    assert.strictEqual(result.status, 2, result.stderr);
    assert.match(result.stderr, message);
    assert.doesNotMatch(result.stderr, /\n\s+at /, 'expected no stack trace');
  }
});

test('refuses an expected file with no expected result, with status 2', () => {
  const result = run(expected, write(sarif([{ ruleId: 'CWE-407', kind: 'pass', locations: [at(SCAN)] }])));
  assert.strictEqual(result.status, 2);
  assert.match(result.stderr, /no expected result/);
});

test('answers --help on stdout and a bad argument on stderr, as GNU tools do', () => {
  const help = spawnSync('node', [scorer, '--help'], { encoding: 'utf8' });
  assert.strictEqual(help.status, 0);
  assert.match(help.stdout, /^usage: /);
  const wrong = spawnSync('node', [scorer, '--bogus', expected, expected], { encoding: 'utf8' });
  assert.strictEqual(wrong.status, 2);
  assert.match(wrong.stderr, /^usage: /);
});

// --- Scores per family, and the CWE tiers of each expected result's rule.
test('TPR - FPR comes from the counts, not from the rounded rates', () => {
  const results = expectedLog.runs[0].results;
  const picked = [...results.filter((r) => r.kind === 'fail').slice(0, 2), results.find((r) => r.kind === 'pass')];
  const scored = scoreOf(sarif(picked.map((r) => ({ ruleId: 'CWE-407', locations: [atRegion(r)] }))));
  assert.deepStrictEqual([scored.TP, scored.FN, scored.FP, scored.TN], [2, BAD - 2, 1, GOOD - 1]);
  assert.strictEqual(scored.score, Number((2 / BAD - 1 / GOOD).toFixed(3)));
});

// A variant of the regular expressions' family, whose two results are under
// the rule CWE-1333, and one of the membership family's.
const REGEX = expectedLog.runs[0].results.find((r) => r.ruleId === 'CWE-1333').properties.variant.id;
const MEMBERSHIP = 'CWE407_vector_find__41';
const withRegex = path.join(repository, 'expected.sarif');
const resultOf = (id, kind) =>
  expectedLog.runs[0].results.find((r) => r.properties.variant.id === id && r.kind === kind);
test("each expected result is matched by its own rule's CWE; its ancestors are related, never scored", () => {
  for (const [cwe, id, kind, outcome, counted] of [
    ['CWE-1333', REGEX, 'fail', 'TP', 'hits'],
    ['CWE-407', REGEX, 'fail', 'FN', 'related'],
    ['CWE-405', REGEX, 'fail', 'FN', 'related'],
    ['CWE-1333', REGEX, 'pass', 'FP', 'hits'],
    ['CWE-407', REGEX, 'pass', 'TN', 'related'],
    ['CWE-407', MEMBERSHIP, 'fail', 'TP', 'hits'],
    ['CWE-405', MEMBERSHIP, 'fail', 'FN', 'related'],
    ['CWE-1333', MEMBERSHIP, 'fail', 'FN', 'locationOnly'],
  ]) {
    const log = write(sarif([{ ruleId: cwe, locations: [atRegion(resultOf(id, kind))] }]));
    const e = score(withRegex, log, toolMap).perExpected.find(
      (x) => x.variant === id && x.kind === kind && x[counted] === 1,
    );
    assert.strictEqual(
      e && e.outcome,
      outcome,
      `expected a ${cwe} finding in ${id}'s ${kind} extent to make it ${outcome}`,
    );
  }
});
test('the table, the CSV and the JSON give each family its counts and rates, and the total', () => {
  const log = write(
    sarif([
      { ruleId: 'CWE-1333', locations: [atRegion(resultOf(REGEX, 'fail'))] },
      { ruleId: 'CWE-407', locations: [atRegion(resultOf(MEMBERSHIP, 'fail'))] },
      { ruleId: 'CWE-407', locations: [atRegion(resultOf(MEMBERSHIP, 'pass'))] },
    ]),
  );
  const [regexBad, regexGood] = [inFamily('regex', 'fail'), inFamily('regex', 'pass')];
  const regex = {
    TP: 1,
    FN: regexBad - 1,
    FP: 0,
    TN: regexGood,
    recall: Number((1 / regexBad).toFixed(3)),
    precision: 1,
    falsePositiveRate: 0,
    score: Number((1 / regexBad).toFixed(3)),
  };
  const [bad, good] = [inFamily('membership', 'fail'), inFamily('membership', 'pass')];
  const membership = { TP: 1, FN: bad - 1, FP: 1, TN: good - 1 };
  const json = JSON.parse(run(log, withRegex).stdout);
  assert.deepStrictEqual(json.families.regex, regex);
  assert.strictEqual(json.families.membership.score, Number((1 / bad - 1 / good).toFixed(3)));
  for (const [key, value] of Object.entries(membership)) assert.strictEqual(json.families.membership[key], value, key);
  assert.deepStrictEqual([json.TP, json.FN, json.FP, json.TN], [2, BAD - 2, 1, GOOD - 1]);
  const csv = spawnSync('node', [scorer, '--format', 'csv', withRegex, log], { encoding: 'utf8' }).stdout;
  const [header, ...rows] = csv.trim().split('\n');
  const row = (family) => rows.find((r) => r.endsWith(`,"${family}"`)) || '';
  assert.ok(header.endsWith(',family'), header);
  for (const [family, c] of [
    ['all', json],
    ['membership', json.families.membership],
    ['regex', regex],
  ])
    assert.ok(row(family).includes(`,${c.TP},${c.FN},${c.FP},${c.TN},`), `expected the ${family} row's counts: ${csv}`);
  const table = spawnSync('node', [scorer, withRegex, log], { encoding: 'utf8' }).stdout;
  assert.match(table, new RegExp(`\\n {4}regex: TP 1 {2}FN ${regexBad - 1} {2}FP 0 {2}TN ${regexGood}\\n`));
  assert.match(table, new RegExp(`\\n {4}membership: TP 1 {2}FN ${bad - 1} {2}FP 1 {2}TN ${good - 1}\\n`));
});
test('a result with no family counts as membership', () => {
  const log = JSON.parse(JSON.stringify(expectedLog));
  for (const r of log.runs[0].results) delete r.properties.variant.family;
  const file = path.join(work, 'expected-without-families.sarif');
  fs.writeFileSync(file, JSON.stringify(log));
  const json = JSON.parse(run(file, file).stdout);
  assert.deepStrictEqual(Object.keys(json.families), ['membership']);
  assert.deepStrictEqual([json.families.membership.TP, json.families.membership.TN], [BAD, GOOD]);
});

// --- Hostile logs: each must be scored or refused, with status 2 and a
// message, within 10 s and a heap of 1 GB, and nothing it holds may act on
// the terminal, a spreadsheet or an editor.
const CONTROL = /[\u0000-\u0009\u000b-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028-\u202e\u2066-\u2069]/;
const nest = (depth) => `${'['.repeat(depth)}${']'.repeat(depth)}`;
const inScan = { physicalLocation: { artifactLocation: { index: 0 }, region: { startLine: SCAN } } };
const many = (n, result) => Array.from({ length: n }, typeof result === 'function' ? result : () => result);
const hostile = [
  {
    name: 'ESC, OSC and BEL in a kind, a rule id, a message and a path, as a table',
    log: () =>
      write(
        sarif([
          { ruleId: 'x', kind: '\u001b]0;owned\u0007\u001b[2J', locations: [at(SCAN)] },
          {
            ruleId: 'r\u001b[31m',
            message: { text: 'm\u0007\u009b1m' },
            locations: [at(SCAN, 'a\u001b/../quibrel-0002-test')],
          },
        ]),
      ),
    format: 'table',
    clean: /\\u001b\]0;owned\\u0007/,
  },
  {
    name: 'ESC in the tool name, as CSV',
    log: () => write({ version: '2.1.0', runs: [{ tool: { driver: { name: 'probe\u001b[31m' } }, results: [] }] }),
    format: 'csv',
    clean: /"probe\\u001b\[31m"/,
  },
  {
    name: 'C1 controls (U+009B) and bidi overrides (U+202E, U+2066) in JSON',
    log: () =>
      write({
        version: '2.1.0',
        runs: [
          {
            tool: { driver: { name: 'p\u202e' } },
            results: [{ ruleId: 'r\u009b31m', message: { text: '\u2066evil\u202e' }, locations: [at(SCAN)] }],
          },
        ],
      }),
    format: 'json',
    clean: /"ruleId": "r\\u009b31m"/,
    json: (s) => assert.strictEqual(s.listed[0].ruleId, 'r\u009b31m', 'expected JSON to read back what the log said'),
  },
  ...['kind', 'version', '$schema'].map((key) => ({
    name: `a ${key} nested 10,000 deep`,
    log: () =>
      write(
        key === 'kind'
          ? `{"version":"2.1.0","runs":[{"results":[{"kind":${nest(10000)}}]}]}`
          : `{"${key}":${nest(10000)},"version":"2.1.0","runs":[{"results":[]}]}`.replace(
              key === 'version' ? ',"version":"2.1.0"' : '\u0000',
              '',
            ),
      ),
    refused: /nested more than \d+ deep/,
  })),
  {
    name: 'a 260 KB rule id shared by 2,100 results',
    log: () =>
      write({
        version: '2.1.0',
        runs: [
          {
            tool: { driver: { name: 'p', rules: [{ id: 'r'.repeat(260000) }] } },
            artifacts: [{ location: { uri: 'quibrel-0002-test' } }],
            results: many(2100, { ruleIndex: 0, locations: [inScan] }),
          },
        ],
      }),
    format: 'json',
    json: (s) => assert.strictEqual(s.listed.length, 2100),
  },
  {
    name: 'a 260 KB artifact URI shared by 2,100 results',
    log: () =>
      write({
        version: '2.1.0',
        runs: [
          {
            tool: { driver: { name: 'p' } },
            artifacts: [{ location: { uri: `${'d/'.repeat(130000)}quibrel-0002-test` } }],
            results: many(2100, { ruleId: 'CWE-407', locations: [inScan] }),
          },
        ],
      }),
    format: 'table',
    json: () => {},
  },
  {
    name: '40,000 results and 40,000 empty tool extensions',
    log: () =>
      write({
        version: '2.1.0',
        runs: [{ tool: { driver: { name: 'p' }, extensions: many(40000, {}) }, results: many(40000, { ruleId: 'x' }) }],
      }),
    format: 'json',
    json: (s) => assert.strictEqual(s.other, 40000),
  },
  ...[
    ['10,000 tags', { properties: { tags: many(10000, (_, i) => `tag-${i}`) } }, 20000],
    [
      '20,000 relationships',
      { relationships: many(20000, (_, i) => ({ target: { id: String(i + 2000), toolComponent: { name: 'CWE' } } })) },
      20000,
    ],
    ['40,000 CWE tags', { properties: { tags: many(40000, (_, i) => `CWE-${i + 2000}`) } }, 2000],
  ].map(([what, rule, n]) => ({
    name: `one rule's ${what}, shared by ${n} results`,
    log: () =>
      write({
        version: '2.1.0',
        runs: [
          {
            tool: { driver: { name: 'p', rules: [{ id: 'r', ...rule }] } },
            artifacts: [{ location: { uri: 'quibrel-0002-test' } }],
            results: many(n, { ruleIndex: 0, locations: [inScan] }),
          },
        ],
      }),
    format: 'table',
  })),
  {
    name: 'an 8,000-link chain of base ids, each result naming another link',
    log: () => {
      const n = 8000;
      const bases = Object.fromEntries(
        many(n, (_, i) => [`B${i}`, { uri: `d${i}/`, ...(i + 1 < n ? { uriBaseId: `B${i + 1}` } : {}) }]),
      );
      return write(
        sarif(
          many(n, (_, i) => ({
            ruleId: 'CWE-407',
            locations: [at(SCAN, 'quibrel-0002-test', { uriBaseId: `B${i}` })],
          })),
          { originalUriBaseIds: bases },
        ),
      );
    },
    format: 'json',
    json: (s) => assert.strictEqual(s.resultsInDefect, 8000),
  },
  {
    name: 'standard input larger than the bound',
    stdin: () =>
      Buffer.concat([Buffer.from('{"version":"2.1.0","runs":[{"results":[]}]}'), Buffer.alloc(33 << 20, 32)]),
    refused: /larger than \d+ MiB/,
  },
  {
    name: 'a file larger than the bound',
    log: () => write(`{"version":"2.1.0","runs":[{"results":[]}]}${' '.repeat(33 << 20)}`),
    refused: /larger than \d+ MiB/,
  },
  {
    name: 'an --artifact that no expected result lies in',
    log: () => expected,
    extra: ['--artifact', 'nonexistent.cpp'],
    refused: /^score: --artifact nonexistent\.cpp: no expected result of .* lies in that artifact/,
  },
];
for (const c of hostile) {
  test(`a hostile log: ${c.name}`, () => {
    const file = c.stdin ? '-' : c.log();
    const out = spawnSync(
      'node',
      ['--max-old-space-size=1024', scorer, '--format', c.format || 'json', ...(c.extra || []), expected, file],
      { input: c.stdin && c.stdin(), encoding: 'utf8', maxBuffer: 1 << 30, timeout: 10000 },
    );
    assert.ok(
      out.signal === null,
      `expected the scorer to finish within 10 s and 1 GB, it was killed by ${out.signal}`,
    );
    if (c.refused) {
      assert.strictEqual(out.status, 2, `expected status 2, got ${out.status}: ${out.stderr.slice(0, 300)}`);
      assert.match(out.stderr, c.refused);
      assert.doesNotMatch(out.stderr, /\n\s+at /, 'expected a message, not a stack trace');
      return;
    }
    assert.strictEqual(out.status, 0, `expected a score, got status ${out.status}: ${out.stderr.slice(0, 300)}`);
    const raw = out.stdout.match(CONTROL);
    assert.ok(!raw, `expected no raw control character, got U+${raw && raw[0].charCodeAt(0).toString(16)}`);
    if (c.clean) assert.match(out.stdout, c.clean, 'expected the control characters escaped, visibly');
    if (c.json) c.json(c.format === 'json' ? JSON.parse(out.stdout) : out.stdout);
    assert.ok(out.stdout.length < 4e6, `expected a bounded printout, got ${out.stdout.length} characters`);
  });
}

test.after(() => fs.rmSync(work, { recursive: true, force: true }));
