// The search engines' interface and the case's own engine: the canaries'
// --cost-pipe answers each input with the instructions callgrind measured
// for it (fuzz/input-costs.csv), and fuzz/pattern_search.js, given only the
// format and the costs, finds what a target it has never seen rewards
// (tests/data/residue-target), saves the input a target ends on, and stops
// when told to. With a seed the search is the same in every run, so each
// case is exact.
//   node tests/pattern_search_test.js FUZZ_BUILD_DIR REPOSITORY
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const [fuzzDir, repository] = process.argv.slice(2);
const engine = path.join(repository, 'fuzz', 'pattern_search.js');
const toy = path.join(repository, 'tests', 'data', 'residue-target');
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

function search(name, args, env = {}) {
  const out = path.join(work, name);
  const run = spawnSync('node', [engine, '--target', toy, '--out', out, ...args], {
    encoding: 'utf8',
    env: { ...process.env, ...env },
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

test('the pattern search saves the input the target ends on, and stops', () => {
  const { run, crashes } = search('fires', ['--most-bytes', '16000', '--seconds', '600', '--evaluations', '20000'], {
    RESIDUE_FIRE_AT: '20000',
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(crashes.length, 1, 'expected the input that ended the target in crashes/');
  assert.ok(toyCost(crashes[0]) >= 20000, 'expected the saved input to cost what the target fired at');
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

test('the pattern search answers --help on stdout and a bad call with status 2', () => {
  assert.strictEqual(spawnSync('node', [engine, '--help']).status, 0);
  for (const args of [
    [],
    ['--target', toy],
    ['--target', toy, '--out', work, '--most-bytes', '2', '--seconds', '1'],
    ['--nonsense', '1'],
  ]) {
    const out = spawnSync('node', [engine, ...args], { encoding: 'utf8' });
    assert.strictEqual(out.status, 2, `expected status 2 for ${JSON.stringify(args)}`);
    assert.match(out.stderr, /^usage: /);
  }
  const missing = spawnSync(
    'node',
    [engine, '--target', path.join(work, 'no such target'), '--out', work, '--most-bytes', '16', '--seconds', '1'],
    { encoding: 'utf8' },
  );
  assert.strictEqual(missing.status, 2, 'expected status 2 for a target that cannot run');
  assert.match(missing.stderr, /cannot run/);
});

test.after(() => fs.rmSync(work, { recursive: true, force: true }));
