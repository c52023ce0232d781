// The scorer (score/score.js) against the real expected.sarif, on a table of
// small SARIF logs: each says where a tool put a result and how it named its
// CWE, and what the score must be. Then the bad inputs, each of which must
// be refused with a message and status 2, never scored.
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

const at = (line, uri = 'quibrel-0002-test', extra = {}) => ({
  physicalLocation: { artifactLocation: { uri, ...extra }, region: { startLine: line } },
});
const sarif = (results, run = {}) => ({ version: '2.1.0', runs: [{ tool: { driver: { name: 'probe', rules: run.rules || [] } }, results, ...run }] });
const cweTaxa = { taxonomies: [{ name: 'CWE' }] };

const cases = [
  {
    name: 'expected.sarif itself: the defect found, the good twin not flagged',
    log: JSON.parse(fs.readFileSync(expected, 'utf8')),
    score: { TP: 1, FN: 0, FP: 0, TN: 1 },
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
    log: sarif([{ ruleId: 'scan', ruleIndex: 0, locations: [at(SCAN)] }],
      { rules: [{ id: 'scan', relationships: [{ target: { id: '407', toolComponent: { name: 'CWE' } } }] }] }),
    score: { TP: 1, FN: 0 },
  },
  {
    name: "CWE by the rule's tag",
    log: sarif([{ ruleId: 'scan', locations: [at(SCAN)] }], { rules: [{ id: 'scan', properties: { tags: ['security', 'external/cwe/cwe-407'] } }] }),
    score: { TP: 1, FN: 0 },
  },
  {
    name: 'CWE by the per-tool map',
    log: { version: '2.1.0', runs: [{ tool: { driver: { name: 'ast-grep' } }, results: [{ ruleId: 'list-scan-membership', locations: [at(SCAN)] }] }] },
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
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN, 'quibrel-0002-test', { uriBaseId: 'SRC' })] }],
      { originalUriBaseIds: { SRC: { uri: 'file:///build/tree/' } } }),
    score: { TP: 1 },
  },
  {
    name: 'another file of the same name is another artifact',
    log: sarif([{ ruleId: 'CWE-407', locations: [at(SCAN, 'quibrel-0002-test.orig')] }]),
    score: { TP: 0, FN: 1, other: 1 },
  },
  {
    name: 'character offsets only',
    log: sarif([{ ruleId: 'CWE-407', locations: [{ physicalLocation: { artifactLocation: { uri: 'quibrel-0002-test' }, region: { charOffset: offsetOf(SCAN) + 4, charLength: 10 } } }] }]),
    score: { TP: 1 },
  },
  {
    name: 'byte offsets only, in main, are elsewhere',
    log: sarif([{ ruleId: 'CWE-407', locations: [{ physicalLocation: { artifactLocation: { uri: 'quibrel-0002-test' }, region: { byteOffset: Buffer.byteLength(program.slice(0, MAIN - 1).join('\n')) + 1 } } }] }]),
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
];

for (const c of cases) {
  test(c.name, () => {
    const scored = scoreOf(c.log);
    for (const [key, value] of Object.entries(c.score)) {
      assert.strictEqual(scored[key], value, `expected ${key} ${value}, got ${scored[key]}`);
    }
  });
}

const bad = [
  ['a file that is not JSON', () => write('not json {'), /not JSON/],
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
  assert.strictEqual(JSON.parse(json.stdout).TP, 1);
  const csv = spawnSync('node', [scorer, '--format', 'csv', expected, expected], { encoding: 'utf8' });
  assert.match(csv.stdout, /^tool,results,TP,FN,FP,TN,/);
  assert.match(csv.stdout.split('\n')[1], /^quibrel-0002,1,1,0,0,1,/);
  const table = spawnSync('node', [scorer, expected, expected], { encoding: 'utf8' });
  assert.match(table.stdout, /TP 1 {2}FN 0 {2}FP 0 {2}TN 1/);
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

test.after(() => fs.rmSync(work, { recursive: true, force: true }));
