// The search engines' interface and the case's own engine: the canaries'
// --cost-pipe answers each input with the instructions callgrind measured
// for it (fuzz/input-costs.csv), and fuzz/pattern_search.js, given only the
// format and the costs, finds what targets it has never seen reward
// (tests/data/residue-target, and the sets of tests/data/toy_sets.cpp,
// hashed in ways no progression floods), saves the very input a target
// fires on, stops when told to, and takes a target that breaks the
// interface (tests/data/hostile-target) or a bad argument for what it is,
// with a message, never a find. With a seed the search is the same in every
// run, so each case is exact.
//   node tests/pattern_search_test.js FUZZ_BUILD_DIR REPOSITORY TOY_SETS
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');

const [fuzzDir, repository, toySets] = process.argv.slice(2);
const engine = path.join(repository, 'fuzz', 'pattern_search.js');
const toy = path.join(repository, 'tests', 'data', 'residue-target');
const hostile = path.join(repository, 'tests', 'data', 'hostile-target');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pattern search test '));
const canary = (question) => path.join(fuzzDir, `quibrel-0002-fuzz-canary-${question}`);
const committed = new Map(
  fs
    .readFileSync(path.join(repository, 'fuzz', 'input-costs.csv'), 'utf8')
    .trim()
    .split('\n')
    .slice(1)
    .map((l) => l.split(','))
    .map(([input, form, instructions]) => [`${input}/${form}`, Number(instructions)]),
);
const frame = (bytes) => {
  const header = Buffer.alloc(4);
  header.writeUInt32LE(bytes.length);
  return Buffer.concat([header, bytes]);
};
const input = (name) => fs.readFileSync(path.join(repository, 'fuzz', 'inputs', name));

test('the cost pipe answers each frame with the instructions callgrind measured for its input', async (t) => {
  const cases = [
    { question: 'fixed-flood-100x', form: 'fixed' },
    { question: 'defect-grow-100x', form: 'defect' },
  ];
  const inputs = ['fit/empty.bin', 'benign-960.bin', 'adversarial-960.bin'];
  for (const c of cases) {
    await t.test(c.form, () => {
      const out = spawnSync(canary(c.question), ['--cost-pipe'], {
        input: Buffer.concat([...inputs.map((i) => frame(input(i))), frame(Buffer.alloc(70000))]),
        encoding: 'utf8',
      });
      assert.strictEqual(out.status, 0, out.stderr);
      const expected = inputs.map((i) => String(committed.get(`${path.basename(i)}/${c.form}`)));
      assert.deepStrictEqual(
        out.stdout.trim().split('\n'),
        [...expected, 'none'],
        'expected input-costs.csv, in order, then none for an input over the limit',
      );
    });
  }
  await t.test('an input that meets the top rung is answered before the canary aborts', () => {
    const out = spawnSync(canary('fixed-flood-100x'), ['--cost-pipe'], {
      input: Buffer.concat([frame(input('adversarial-15360.bin')), frame(Buffer.alloc(0))]),
      encoding: 'utf8',
    });
    assert.strictEqual(out.signal, 'SIGABRT', 'expected the canary to abort at its rung');
    assert.strictEqual(out.stdout, `${committed.get('adversarial-15360.bin/fixed')}\n`);
  });
  await t.test('a stream cut inside a frame is an error', () => {
    for (const bytes of [Buffer.from([1, 0]), Buffer.concat([Buffer.from([8, 0, 0, 0]), Buffer.alloc(3)])]) {
      const out = spawnSync(canary('fixed-flood-100x'), ['--cost-pipe'], { input: bytes, encoding: 'utf8' });
      assert.strictEqual(out.status, 1);
      assert.match(out.stderr, /the stream ended inside a frame/);
    }
  });
});

function search(name, args, env = {}, binary = toy) {
  const out = path.join(work, name);
  const run = spawnSync('node', [engine, '--target', binary, '--out', out, ...args], {
    encoding: 'utf8',
    env: { ...process.env, ...env },
    timeout: 60000,
    killSignal: 'SIGKILL',
  });
  const files = (folder) =>
    fs.existsSync(path.join(out, folder))
      ? fs.readdirSync(path.join(out, folder)).map((f) => fs.readFileSync(path.join(out, folder, f)))
      : [];
  const best = Number((run.stdout.match(/best cost (-?\d+)/) || [])[1]);
  return { run, best, corpus: files('corpus'), crashes: files('crashes') };
}
// What the toy charges for a list: 1000, and 10 per value that leaves 42 to 71
// when divided by 1009.
const toyCost = (bytes) => {
  let cost = 1000;
  for (let at = 0; at + 4 <= bytes.length; at += 4) {
    const remainder = ((bytes.readInt32LE(at) % 1009) + 1009) % 1009;
    if (remainder >= 42 && remainder < 72) cost += 10;
  }
  return cost;
};

test('the pattern search fills the limit with what a target it has never seen rewards', async (t) => {
  for (const seed of ['1', '2', '3']) {
    await t.test(`seed ${seed}`, () => {
      const { run, best, corpus } = search(`seed-${seed}`, [
        '--most-bytes',
        '16000',
        '--seconds',
        '600',
        '--evaluations',
        '3000',
        '--seed',
        seed,
      ]);
      assert.strictEqual(run.status, 0, run.stderr);
      assert.strictEqual(best, 1000 + 10 * 4000, 'expected every one of the 4000 values to pay');
      assert.ok(
        corpus.every((b) => b.length <= 16000),
        'expected no saved input over the limit',
      );
      assert.strictEqual(Math.max(...corpus.map(toyCost)), best, 'expected the best input saved');
    });
  }
});

test('the pattern search saves the very input the target fired on, and stops', async (t) => {
  // A target that aborts a moment after its answer, once the engine has
  // sent the next input, must still be credited with the one it answered.
  for (const late of ['0', '1']) {
    await t.test(late === '1' ? 'an abort after the next input was sent' : 'an abort at once', () => {
      const firedTo = path.join(work, `fired-${late}.bin`);
      const { run, crashes } = search(
        `fires-${late}`,
        ['--most-bytes', '16000', '--seconds', '600', '--evaluations', '20000'],
        { RESIDUE_FIRE_AT: '20000', RESIDUE_FIRE_LATE: late, RESIDUE_FIRED_TO: firedTo },
      );
      assert.strictEqual(run.status, 0, run.stderr);
      assert.strictEqual(crashes.length, 1, 'expected the input that ended the target in crashes/');
      assert.ok(toyCost(crashes[0]) >= 20000, 'expected the saved input to cost what the target fired at');
      assert.ok(crashes[0].equals(fs.readFileSync(firedTo)), 'expected the very input the target fired on');
    });
  }
});

test('the pattern search stops at its evaluations when nothing pays', () => {
  const { run, best, crashes } = search(
    'nothing',
    ['--most-bytes', '400', '--seconds', '600', '--evaluations', '500'],
    {
      RESIDUE_MODULUS: '2147483647',
      RESIDUE_REST: '2147483646',
      RESIDUE_CLASSES: '1',
    },
  );
  assert.strictEqual(run.status, 0, run.stderr);
  assert.match(run.stdout, /stopped after [\d.]+ s and 500 evaluations/);
  assert.strictEqual(best, 1000);
  assert.strictEqual(crashes.length, 0);
});

// Each row breaks the interface one way; each must end the search within
// seconds, as the target's failure, with a message, status 1 and no find.
// The engine's heap is held small, so that output it kept without bound
// would end it otherwise.
const hostileTargets = [
  ['exits-at-once', /exited with status 0 before it answered any input/],
  ['exits-with-status-1', /exited with status 1 before/],
  ['exits-with-status-127', /exited with status 127 before/],
  ['refuses-a-frame', /exited with status 1 before/],
  ['aborts-without-answering', /ended by SIGABRT before it answered any input/],
  ['answers-then-is-killed', /ended by SIGKILL after 1 answers/],
  ['answers-then-exits', /exited with status 0 after 1 answers/],
  ['answers-once-then-sleeps', /gave no answer within 1 s/],
  ['answers-without-a-newline', /gave no answer within 1 s/],
  ['writes-one-endless-line', /a line longer than/],
  ['answers-faster-than-asked', /more than one line|when no input waited/],
  ['greets-before-it-is-asked', /"ready"|when no input waited|more than one line/],
  ['answers-twice', /more than one line|when no input waited/],
  ['answers-nan', /answered "NaN", which is neither a cost/],
  ['answers-a-blank-line', /answered "", which is neither/],
  ['answers-1e400', /answered "1e400"/],
  ['answers-a-negative-cost', /answered "-5"/],
  ['answers-a-fraction', /answered "12.5"/],
  ['answers-more-than-a-number-holds', /answered "99999999999999999999"/],
];
test('a target that breaks the interface is a failure with a message, never a find', async (t) => {
  for (const [mode, message] of hostileTargets) {
    await t.test(mode, () => {
      const out = path.join(work, `hostile-${mode}`);
      const run = spawnSync(
        'node',
        [
          '--max-old-space-size=64',
          engine,
          '--target',
          hostile,
          '--most-bytes',
          '400',
          '--seconds',
          '3',
          '--timeout',
          '1',
          '--out',
          out,
        ],
        { encoding: 'utf8', env: { ...process.env, HOSTILE_MODE: mode }, timeout: 20000, killSignal: 'SIGKILL' },
      );
      assert.strictEqual(run.error, undefined, `expected the search to end by itself: ${run.error}`);
      assert.strictEqual(run.status, 1, `expected status 1 for the target's failure:\n${run.stderr}`);
      assert.match(run.stderr, /^pattern_search\.js: the target /m);
      assert.match(run.stderr, message);
      const crashes = path.join(out, 'crashes');
      assert.deepStrictEqual(fs.existsSync(crashes) ? fs.readdirSync(crashes) : [], [], 'expected no find');
    });
  }
});

test('the pattern search answers --help on stdout and a bad call with status 2 and its usage', () => {
  const help = spawnSync('node', [engine, '--help'], { encoding: 'utf8' });
  assert.strictEqual(help.status, 0);
  assert.match(help.stdout, /^usage: /);
  const file = path.join(work, 'a file');
  fs.writeFileSync(file, '');
  const good = ['--target', toy, '--seconds', '1'];
  const calls = [
    [],
    ['--target', toy],
    ['--nonsense', '1'],
    ['--target', toy, '--out', work, '--most-bytes'],
    ...['2', '1e12', '4e9', '16777220', '-4', '400.5', 'many'].map((b) => [...good, '--out', work, '--most-bytes', b]),
    ...[
      ['--seconds', '0'],
      ['--seconds', 'soon'],
      ['--timeout', '0'],
      ['--seed', '-1'],
      ['--evaluations', '0'],
      ['--evaluations', '1.5'],
    ].map((o) => [...good, '--out', work, '--most-bytes', '400', ...o]),
    ...[file, path.join(file, 'below'), '/proc/x', '/proc'].map((o) => [...good, '--most-bytes', '400', '--out', o]),
  ];
  for (const args of calls) {
    const out = spawnSync('node', [engine, ...args], { encoding: 'utf8', timeout: 20000, killSignal: 'SIGKILL' });
    assert.strictEqual(out.status, 2, `expected status 2 for ${JSON.stringify(args)}:\n${out.stderr}`);
    assert.match(out.stderr, /^usage: /m);
    assert.doesNotMatch(out.stderr, /\n\s+at /, `expected no stack trace for ${JSON.stringify(args)}`);
  }
  const missing = spawnSync(
    'node',
    [engine, '--target', path.join(work, 'no such target'), '--out', work, '--most-bytes', '16', '--seconds', '1'],
    { encoding: 'utf8', timeout: 20000 },
  );
  assert.strictEqual(missing.status, 2, 'expected status 2 for a target that cannot run');
  assert.match(missing.stderr, /cannot run/);
});

test('the pattern search stops, with a message and no stack trace, when its output is closed', async () => {
  const child = spawn(
    'node',
    [engine, '--target', toy, '--out', path.join(work, 'closed'), '--most-bytes', '400'].concat(['--seconds', '30']),
    {
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  child.stdout.destroy();
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const timer = setTimeout(() => child.kill('SIGKILL'), 20000);
  const [code, signal] = await new Promise((resolve) => child.on('close', (...end) => resolve(end)));
  clearTimeout(timer);
  assert.strictEqual(signal, null, 'expected the search to end by itself');
  assert.strictEqual(code, 1, stderr);
  assert.match(stderr, /standard output was closed/);
  assert.doesNotMatch(stderr, /\n\s+at /);
});

// What the toys charge for their flood: 1000, and 10 for each of the 8
// times key 8 is looked up, for each value in its bucket.
test("the pattern search floods sets whose hash no progression floods, and stays within a tree's bound", async (t) => {
  const values = 100;
  const flood = 1000 + 10 * 8 * values;
  for (const set of ['multiply', 'mask', 'bytes']) {
    await t.test(set, () => {
      const { run, best } = search(
        `toy-${set}`,
        ['--most-bytes', String(4 * values), '--seconds', '600', '--evaluations', '12000'],
        { TOY_SET: set },
        toySets,
      );
      assert.strictEqual(run.status, 0, run.stderr);
      assert.ok(best >= 0.9 * flood, `expected at least 90 % of the flood's ${flood}, got ${best}`);
    });
  }
  await t.test('tree', () => {
    // Each of the 36 lookups compares with at most one value per level, and
    // a red-black tree of 100 values has at most 2 log2(101) levels.
    const { run, best } = search(
      'toy-tree',
      ['--most-bytes', String(4 * values), '--seconds', '600', '--evaluations', '5000'],
      { TOY_SET: 'tree' },
      toySets,
    );
    assert.strictEqual(run.status, 0, run.stderr);
    assert.ok(best <= 1000 + 10 * 36 * Math.floor(2 * Math.log2(values + 1)), `expected the tree's bound, got ${best}`);
  });
});

test("the hardened form's canary never fires, and no list costs it more than none", () => {
  const { run, best, crashes } = search(
    'hardened',
    ['--most-bytes', '61380', '--seconds', '600', '--evaluations', '300'],
    {},
    canary('hardened-flood-100x'),
  );
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(crashes.length, 0, 'expected no find');
  assert.strictEqual(best, committed.get('empty.bin/hardened'));
});

test.after(() => fs.rmSync(work, { recursive: true, force: true }));
