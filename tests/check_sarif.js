// Checks expected.sarif against the repository and against the validator.
//   node check_sarif.js facts REPOSITORY
//     every location names lines that still hold its snippet, within the
//     extent of its function; the defect's locations lie outside FixedRouter
//     and the good twin's extent is FixedRouter; the artifact's hash and
//     length, and each result's fingerprints, are those of the program now;
//     every input named exists with the size it claims, and costs what
//     fuzz/input-costs.csv says it does
//   node check_sarif.js validation VALIDATOR_OUTPUT
//     the SARIF validator (sarif-multitool validate) reported no error and no
//     warning: it writes its findings as SARIF and exits 0 either way
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const failures = [];
const expect = (ok, message) => { if (!ok) failures.push(message); };

// The line that closes the block opened on line `start` (1-based), by
// counting braces: the extent of a function or a class.
function closingLine(program, start) {
  let depth = 0;
  for (let i = start - 1; i < program.length; i++) {
    for (const c of program[i]) {
      if (c === '{') depth++;
      if (c === '}' && --depth === 0) return i + 1;
    }
  }
  return -1;
}

function checkFacts(repository) {
  const sarif = JSON.parse(fs.readFileSync(path.join(repository, 'expected.sarif'), 'utf8'));
  expect(sarif.version === '2.1.0', 'expected SARIF version 2.1.0');
  const run = sarif.runs[0];
  const results = sarif.runs.flatMap((r) => r.results);
  const fails = results.filter((r) => r.kind === 'fail');
  const passes = results.filter((r) => r.kind === 'pass');
  expect(fails.length === 1 && passes.length === 1 && results.length === 2,
    `expected one result of kind fail and one of kind pass, got ${results.map((r) => r.kind)}`);
  const [result] = fails;
  const [good] = passes;
  expect(result.ruleId === 'CWE-407' && good.ruleId === 'CWE-407', 'expected both results under the rule CWE-407');

  const bytes = fs.readFileSync(path.join(repository, 'quibrel-0002-test'));
  const [artifact] = run.artifacts;
  const sha = crypto.createHash('sha256').update(bytes).digest('hex');
  expect(artifact.length === bytes.length && artifact.hashes['sha-256'] === sha,
    `expected the artifact's length ${bytes.length} and SHA-256 ${sha}, as quibrel-0002-test has now; got ${artifact.length} and ${artifact.hashes['sha-256']}`);
  expect(run.automationDetails && run.automationDetails.id === 'quibrel-0002/expected/', 'expected the case id in automationDetails');
  const policy = run.properties && run.properties.matchingPolicy;
  expect(policy && policy.cwe.exact.includes('CWE-407') && policy.cwe.related.length > 0 && policy.location,
    'expected a matching policy: exact and related CWEs, and how locations match');

  const program = bytes.toString('utf8').split('\n');
  const fixedStart = program.indexOf('class FixedRouter {') + 1;
  const fixedEnd = closingLine(program, fixedStart);
  expect(fixedStart > 0, 'expected the program to hold class FixedRouter');
  const check = (where, what) => {
    const { startLine, endLine = where.region.startLine } = where.region;
    const file = fs.readFileSync(path.join(repository, where.artifactLocation.uri), 'utf8').split('\n');
    const lines = file.slice(startLine - 1, endLine).join('\n');
    expect(lines === where.region.snippet.text,
      `expected ${where.artifactLocation.uri}:${startLine}-${endLine} to hold\n${where.region.snippet.text}\ngot\n${lines}`);
    const context = where.contextRegion;
    expect(context && file[context.startLine - 1] === context.snippet.text && closingLine(file, context.startLine) === context.endLine,
      `expected ${what}'s contextRegion to open with its snippet and end where its block closes, line ${context && closingLine(file, context.startLine)}`);
    expect(context && context.startLine <= startLine && endLine <= context.endLine, `expected ${what}'s region within its contextRegion`);
    return { startLine, endLine };
  };
  const locations = [...result.locations, ...(result.relatedLocations || [])];
  for (const location of locations) {
    const { startLine, endLine } = check(location.physicalLocation, location.logicalLocations[0].fullyQualifiedName);
    expect(endLine < fixedStart || startLine > fixedEnd, `expected nothing reported in FixedRouter, got line ${startLine}`);
  }
  expect(locations.map((l) => l.logicalLocations[0].fullyQualifiedName).join() === 'list_contains,DefectRouter::findRoute',
    'expected the logical locations list_contains and DefectRouter::findRoute');
  const twin = good.locations[0];
  check(twin.physicalLocation, 'the good twin');
  expect(twin.physicalLocation.contextRegion.startLine === fixedStart && twin.physicalLocation.contextRegion.endLine === fixedEnd,
    `expected the good twin's extent to be FixedRouter, lines ${fixedStart}-${fixedEnd}`);
  expect(/_disabledRegions\.find\(s\)/.test(twin.physicalLocation.region.snippet.text), "expected the good twin at FixedRouter's membership test");
  for (const r of results) {
    const name = r.locations[0].logicalLocations[0].fullyQualifiedName;
    const snippet = r.locations[0].physicalLocation.region.snippet.text;
    const fingerprint = crypto.createHash('sha256').update(snippet).digest('hex');
    expect(r.partialFingerprints['logicalLocation/v1'] === name && r.partialFingerprints['snippetSha256/v1'] === fingerprint,
      `expected ${name}'s partialFingerprints from its logical location and its snippet's SHA-256, ${fingerprint}`);
  }
  const [scan, call] = locations.map((l) => l.physicalLocation.region.snippet.text);
  expect(/for \(int element : list\)/.test(scan), 'expected the result at the loop of list_contains');
  expect(/list_contains\(_disabledRegions, s\)/.test(call), 'expected the related location at its call');

  const costs = new Map();
  for (const line of fs.readFileSync(path.join(repository, 'fuzz/input-costs.csv'), 'utf8').trim().split('\n').slice(1)) {
    const [input, form, instructions] = line.split(',');
    costs.set(`${input}/${form}`, Number(instructions));
  }
  for (const input of result.properties.inputs.files) {
    const file = path.join(repository, input.uri);
    expect(fs.existsSync(file) && fs.statSync(file).size === input.bytes, `expected ${input.uri} of ${input.bytes} bytes`);
    expect(input.bytes === 4 * input.values, `expected ${input.uri} to hold 4 bytes a value`);
    for (const [form, instructions] of Object.entries(input.instructionsPerQuery)) {
      const measured = costs.get(`${path.basename(input.uri)}/${form}`);
      expect(measured === instructions, `expected ${input.uri} to cost ${form} ${measured}, as measured, not ${instructions}`);
    }
  }
  const ids = new Set();
  for (const question of result.properties.resourceQuestions) {
    const { evidence } = question;
    expect(!ids.has(question.id) && /^[a-z]+-[a-z]+-[0-9]+x$/.test(question.id), `expected a new id, got ${question.id}`);
    ids.add(question.id);
    expect(question.rungs.at(-1) === question.threshold, `expected ${question.id}'s top rung to be its threshold`);
    const ratio = evidence.instructions / evidence.baseline.instructions;
    expect((question.answer === 'yes') === (ratio >= question.threshold),
      `expected the answer "${question.answer}" to follow from ${evidence.instructions} / ${evidence.baseline.instructions}`);
    expect(Math.abs(ratio - evidence.ratio) < 0.05, `expected ${question.id}'s ratio ${evidence.ratio} to be ${ratio.toFixed(1)}`);
    for (const measured of [evidence, evidence.baseline]) {
      expect(costs.get(`${path.basename(measured.uri)}/${question.form}`) === measured.instructions,
        `expected ${measured.uri} to cost the ${question.form} form ${measured.instructions}, as fuzz/input-costs.csv says`);
      const file = path.join(repository, measured.uri);
      expect(fs.existsSync(file) && fs.statSync(file).size === measured.bytes, `expected ${measured.uri} of ${measured.bytes} bytes`);
    }
  }
}

function checkValidation(output) {
  const log = JSON.parse(fs.readFileSync(output, 'utf8'));
  const findings = log.runs.flatMap((run) => run.results || []);
  for (const finding of findings) {
    const level = finding.level || 'warning';
    const text = `${level} ${finding.ruleId}: ${JSON.stringify(finding.message.arguments || finding.message.text)}`;
    expect(level !== 'error' && level !== 'warning', `expected no validator ${text}`);
    if (level === 'note') console.log(`validator ${text}`);
  }
  const invocations = log.runs.flatMap((run) => run.invocations || []);
  expect(invocations.length > 0 && invocations.every((i) => i.executionSuccessful), 'expected the validator to run');
}

const [mode, argument] = process.argv.slice(2);
if (mode === 'facts') checkFacts(argument);
else if (mode === 'validation') checkValidation(argument);
else failures.push('usage: node check_sarif.js facts REPOSITORY | validation VALIDATOR_OUTPUT');
for (const failure of failures) console.error(failure);
process.exit(failures.length ? 1 : 0);
