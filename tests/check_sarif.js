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
const labels = require('../variants/labels.js');

const { BASELINE } = labels;

const failures = [];
const expect = (ok, message) => {
  if (!ok) failures.push(message);
};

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
  const baseline = results.filter((r) => r.properties.variant.id === BASELINE);
  const fails = baseline.filter((r) => r.kind === 'fail');
  const passes = baseline.filter((r) => r.kind === 'pass');
  expect(
    fails.length === 1 && passes.length === 1 && baseline.length === 2 && results[0] === fails[0],
    `expected the baseline's result of kind fail first, and one of kind pass, got ${baseline.map((r) => r.kind)}`,
  );
  const [result] = fails;
  const [good] = passes;
  // Each result under the rule of its family's CWE, and its index.
  const rules = run.tool.driver.rules.map((r) => r.id);
  expect(
    rules[0] === 'CWE-407' && rules[1] === 'CWE-1333',
    `expected the rules CWE-407 and CWE-1333, got ${rules.join(', ')}`,
  );
  for (const r of results) {
    const family = r.properties.variant.family || 'membership';
    const rule = family === 'regex' ? 'CWE-1333' : 'CWE-407';
    expect(
      r.ruleId === rule && r.ruleIndex === rules.indexOf(rule),
      `expected ${r.properties.variant.id}'s result, of the family ${family}, under the rule ${rule} (index ${rules.indexOf(rule)}), got ${r.ruleId} (${r.ruleIndex})`,
    );
  }
  checkVariants(
    repository,
    run,
    results.filter((r) => !baseline.includes(r)),
  );

  const bytes = fs.readFileSync(path.join(repository, 'quibrel-0002-test'));
  for (const artifact of run.artifacts) {
    const uri = artifact.location.uri;
    const content = fs.readFileSync(path.join(repository, uri));
    const sha = crypto.createHash('sha256').update(content).digest('hex');
    expect(
      artifact.length === content.length && artifact.hashes['sha-256'] === sha,
      `expected the artifact ${uri}'s length ${content.length} and SHA-256 ${sha}, as it has now; got ${artifact.length} and ${artifact.hashes['sha-256']}`,
    );
  }
  expect(run.artifacts[0].location.uri === 'quibrel-0002-test', 'expected the program as the first artifact');
  expect(
    run.automationDetails && run.automationDetails.id === 'quibrel-0002/expected/',
    'expected the case id in automationDetails',
  );
  const policy = run.properties && run.properties.matchingPolicy;
  const tiers = new Map(((policy && policy.cwe.tiers) || []).map((t) => [t.rule, t]));
  expect(
    policy && policy.location && rules.every((rule) => tiers.has(rule) && tiers.get(rule).exact === rule),
    `expected a matching policy: for each rule (${rules.join(', ')}) its exact and related CWEs, and how locations match`,
  );
  // The related tier of each rule's CWE is its ancestors: CWE-1333's parent's
  // tier with its parent in front.
  expect(
    JSON.stringify(tiers.get('CWE-1333') && tiers.get('CWE-1333').related) ===
      JSON.stringify(['CWE-407', ...((tiers.get('CWE-407') || {}).related || [])]),
    "expected CWE-1333's related tier to be CWE-407 and CWE-407's own",
  );
  const taxa = run.taxonomies[0].taxa.map((t) => t.id);
  for (const rule of run.tool.driver.rules) {
    const target = rule.relationships[0].target;
    expect(
      rule.id === `CWE-${target.id}` && taxa[target.index] === target.id,
      `expected the rule ${rule.id} related to its CWE taxon, at its index`,
    );
  }

  const program = bytes.toString('utf8').split('\n');
  const fixedStart = program.indexOf('class FixedRouter {') + 1;
  const fixedEnd = closingLine(program, fixedStart);
  expect(fixedStart > 0, 'expected the program to hold class FixedRouter');
  const check = (where, what) => {
    const { startLine, endLine = where.region.startLine } = where.region;
    const file = fs.readFileSync(path.join(repository, where.artifactLocation.uri), 'utf8').split('\n');
    const lines = file.slice(startLine - 1, endLine).join('\n');
    expect(
      lines === where.region.snippet.text,
      `expected ${where.artifactLocation.uri}:${startLine}-${endLine} to hold\n${where.region.snippet.text}\ngot\n${lines}`,
    );
    const context = where.contextRegion;
    expect(
      context &&
        file[context.startLine - 1] === context.snippet.text &&
        closingLine(file, context.startLine) === context.endLine,
      `expected ${what}'s contextRegion to open with its snippet and end where its block closes, line ${context && closingLine(file, context.startLine)}`,
    );
    expect(
      context && context.startLine <= startLine && endLine <= context.endLine,
      `expected ${what}'s region within its contextRegion`,
    );
    return { startLine, endLine };
  };
  const locations = [...result.locations, ...(result.relatedLocations || [])];
  for (const location of locations) {
    const { startLine, endLine } = check(location.physicalLocation, location.logicalLocations[0].fullyQualifiedName);
    expect(
      endLine < fixedStart || startLine > fixedEnd,
      `expected nothing reported in FixedRouter, got line ${startLine}`,
    );
  }
  expect(
    locations.map((l) => l.logicalLocations[0].fullyQualifiedName).join() === 'list_contains,DefectRouter::findRoute',
    'expected the logical locations list_contains and DefectRouter::findRoute',
  );
  const twin = good.locations[0];
  check(twin.physicalLocation, 'the good twin');
  expect(
    twin.physicalLocation.contextRegion.startLine === fixedStart &&
      twin.physicalLocation.contextRegion.endLine === fixedEnd,
    `expected the good twin's extent to be FixedRouter, lines ${fixedStart}-${fixedEnd}`,
  );
  expect(
    /_disabledRegions\.find\(s\)/.test(twin.physicalLocation.region.snippet.text),
    "expected the good twin at FixedRouter's membership test",
  );
  for (const r of results) {
    const name = r.locations[0].logicalLocations[0].fullyQualifiedName;
    const snippet = r.locations[0].physicalLocation.region.snippet.text;
    const fingerprint = crypto.createHash('sha256').update(snippet).digest('hex');
    expect(
      r.partialFingerprints['logicalLocation/v1'] === name && r.partialFingerprints['snippetSha256/v1'] === fingerprint,
      `expected ${name}'s partialFingerprints from its logical location and its snippet's SHA-256, ${fingerprint}`,
    );
  }
  const [scan, call] = locations.map((l) => l.physicalLocation.region.snippet.text);
  expect(/for \(int element : list\)/.test(scan), 'expected the result at the loop of list_contains');
  expect(/list_contains\(_disabledRegions, s\)/.test(call), 'expected the related location at its call');

  const costs = new Map();
  for (const line of fs
    .readFileSync(path.join(repository, 'fuzz/input-costs.csv'), 'utf8')
    .trim()
    .split('\n')
    .slice(1)) {
    const [input, form, instructions] = line.split(',');
    costs.set(`${input}/${form}`, Number(instructions));
  }
  for (const input of result.properties.inputs.files) {
    const file = path.join(repository, input.uri);
    expect(
      fs.existsSync(file) && fs.statSync(file).size === input.bytes,
      `expected ${input.uri} of ${input.bytes} bytes`,
    );
    expect(input.bytes === 4 * input.values, `expected ${input.uri} to hold 4 bytes a value`);
    for (const [form, instructions] of Object.entries(input.instructionsPerQuery)) {
      const measured = costs.get(`${path.basename(input.uri)}/${form}`);
      expect(
        measured === instructions,
        `expected ${input.uri} to cost ${form} ${measured}, as measured, not ${instructions}`,
      );
    }
  }
  const ids = new Set();
  for (const question of result.properties.resourceQuestions) {
    const { evidence } = question;
    expect(
      !ids.has(question.id) && /^[a-z]+-[a-z]+-[0-9]+x$/.test(question.id),
      `expected a new id, got ${question.id}`,
    );
    ids.add(question.id);
    expect(question.rungs.at(-1) === question.threshold, `expected ${question.id}'s top rung to be its threshold`);
    const ratio = evidence.instructions / evidence.baseline.instructions;
    expect(
      (question.answer === 'yes') === ratio >= question.threshold,
      `expected the answer "${question.answer}" to follow from ${evidence.instructions} / ${evidence.baseline.instructions}`,
    );
    expect(
      Math.abs(ratio - evidence.ratio) < 0.05,
      `expected ${question.id}'s ratio ${evidence.ratio} to be ${ratio.toFixed(1)}`,
    );
    // The most the fixed form's query can cost within the limit, as
    // quibrel-0002-worst-case worked it out, met by an input callgrind counted.
    const { maximum } = question;
    expect(question.form !== 'fixed' || maximum, `expected ${question.id} to record the most its form can cost`);
    if (maximum) {
      const figures = new Map(
        fs
          .readFileSync(path.join(repository, 'fuzz/results/maximum.csv'), 'utf8')
          .trim()
          .split('\n')
          .slice(1)
          .map((l) => l.split(',')),
      );
      expect(
        maximum.instructions === Number(figures.get('instructions_bound')) &&
          maximum.ratio === Number(figures.get('ratio_bound')) &&
          maximum.bytes === question.mostBytes &&
          maximum.instructions === costs.get(`${path.basename(maximum.uri)}/${question.form}`) &&
          maximum.instructions >= evidence.instructions,
        `expected ${question.id}'s maximum to be fuzz/results/maximum.csv's ${figures.get('instructions_bound')} instructions, ${figures.get('ratio_bound')}×, which ${maximum.uri} costs in fuzz/input-costs.csv`,
      );
      for (const file of [maximum.uri, maximum.derivation]) {
        expect(fs.existsSync(path.join(repository, file)), `expected ${file}`);
      }
      expect(
        fs.statSync(path.join(repository, maximum.uri)).size === maximum.bytes,
        `expected ${maximum.uri} of ${maximum.bytes} bytes`,
      );
    }
    for (const measured of [evidence, evidence.baseline]) {
      expect(
        costs.get(`${path.basename(measured.uri)}/${question.form}`) === measured.instructions,
        `expected ${measured.uri} to cost the ${question.form} form ${measured.instructions}, as fuzz/input-costs.csv says`,
      );
      const file = path.join(repository, measured.uri);
      expect(
        fs.existsSync(file) && fs.statSync(file).size === measured.bytes,
        `expected ${measured.uri} of ${measured.bytes} bytes`,
      );
    }
  }
}

// Every variant's two results: each names a region that holds its snippet,
// under the comment that says what it costs, within its extent, the block of
// namespace bad or good; the artifact index names its file; the fingerprints
// are its own; a bad membership form claims O(D) per test and a good twin
// doesn't; its rule is its id's CWE; its growth is what variants/labels.js
// fits to the committed curve; every variant of variants/ has both results;
// and the policy states the rule's figures as labels.js applies them.
function checkVariants(repository, run, results) {
  const curve = path.join(repository, 'variants/results/work.csv');
  const growth = new Map(labels.fit(curve).map((r) => [`${r.variant}/${r.role}`, r]));
  const { margin, needs } = labels.rule(curve);
  const policy = run.properties.matchingPolicy.labels;
  expect(
    policy.margin === margin && JSON.stringify(policy.needs) === JSON.stringify(needs),
    `expected matchingPolicy.labels to state the rule's margin ${margin} and needs ${JSON.stringify(needs)}`,
  );
  const seen = new Set();
  for (const r of results) {
    const { variant } = r.properties;
    const key = `${variant.id}/${variant.role}`;
    expect(!seen.has(key), `expected one result for ${key}`);
    seen.add(key);
    expect(
      (variant.role === 'bad' && r.kind === 'fail') || (variant.role === 'good' && r.kind === 'pass'),
      `expected ${key} to be of kind ${variant.role === 'bad' ? 'fail' : 'pass'}`,
    );
    const locations = [...r.locations, ...(r.relatedLocations || [])];
    for (const location of locations) {
      const where = location.physicalLocation;
      const { uri, index } = where.artifactLocation;
      expect(
        uri.startsWith(`variants/${variant.family}/${variant.id}`) && run.artifacts[index].location.uri === uri,
        `expected ${key}'s location in its own file, with its artifact index, got ${uri}`,
      );
      const file = fs.readFileSync(path.join(repository, uri), 'utf8').split('\n');
      const { startLine, endLine } = where.region;
      expect(
        file.slice(startLine - 1, endLine).join('\n') === where.region.snippet.text,
        `expected ${uri}:${startLine}-${endLine} to hold ${key}'s snippet`,
      );
      const context = where.contextRegion;
      expect(
        file[context.startLine - 1] === `namespace ${variant.role} {` &&
          closingLine(file, context.startLine) === context.endLine,
        `expected ${key}'s extent to be its namespace ${variant.role} block in ${uri}`,
      );
      expect(
        context.startLine <= startLine && endLine <= context.endLine,
        `expected ${key}'s region within its extent`,
      );
      expect(
        location.logicalLocations[0].fullyQualifiedName === `${variant.id}::${variant.role}`,
        `expected ${key}'s logical location`,
      );
    }
    const primary = r.locations[0].physicalLocation;
    const file = fs.readFileSync(path.join(repository, primary.artifactLocation.uri), 'utf8').split('\n');
    expect(
      file[primary.region.startLine - 2].trim() === `// ${variant.cost}`,
      `expected ${key}'s region under its cost comment "// ${variant.cost}"`,
    );
    if (variant.family === 'membership')
      expect(
        /^O\(D\) per test\b/.test(variant.cost) === (variant.role === 'bad'),
        `expected only a bad form to claim O(D) per test, ${key} claims ${variant.cost}`,
      );
    const cwe = variant.id.startsWith('CWE1333_') ? 'CWE-1333' : 'CWE-407';
    expect(
      r.ruleId === cwe && run.tool.driver.rules[r.ruleIndex].id === cwe && r.taxa[0].id === cwe.slice(4),
      `expected ${key} under the rule and taxon of ${cwe}`,
    );
    const fingerprint = crypto.createHash('sha256').update(primary.region.snippet.text).digest('hex');
    expect(
      r.partialFingerprints['logicalLocation/v1'] === `${variant.id}::${variant.role}` &&
        r.partialFingerprints['snippetSha256/v1'] === fingerprint,
      `expected ${key}'s partialFingerprints from its logical location and its snippet's SHA-256`,
    );
    const fitted = growth.get(key);
    const g = r.properties.growth;
    expect(
      fitted &&
        g.exponent === fitted.exponent &&
        g.threshold === fitted.threshold &&
        g.axis === fitted.axis &&
        g.sizes[0] === fitted.from &&
        g.sizes[1] === fitted.to &&
        g.cost[0] === fitted.first &&
        g.cost[1] === fitted.last,
      `expected ${key}'s growth to be the fit of its committed curve, exponent ${fitted && fitted.exponent}`,
    );
  }
  const registered = new Set();
  const variantsDir = path.join(repository, 'variants');
  for (const family of fs
    .readdirSync(variantsDir)
    .filter((f) => fs.statSync(path.join(variantsDir, f)).isDirectory())) {
    for (const name of fs.readdirSync(path.join(variantsDir, family)).filter((n) => n.endsWith('.cpp'))) {
      const match = fs
        .readFileSync(path.join(variantsDir, family, name), 'utf8')
        .match(/^QUIBREL_(?:VARIANT\(|FAMILY_VARIANT(?:_AT)?\([\w:]+,\s*)(\w+),/m);
      if (match) registered.add(match[1]);
    }
  }
  for (const id of registered) {
    expect(seen.has(`${id}/bad`) && seen.has(`${id}/good`), `expected both results of the variant ${id}`);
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
