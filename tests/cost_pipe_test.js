// The canaries' cost pipe (fuzz/run_files.cpp) against what an engine may
// hand it: frames cut short, of absurd or odd sizes; and QUIBREL_RUN_ON=1, which runs a canary on past its top rung. The
// defect's canary is the one run, since its costs don't depend on how a
// standard library lays out its hash set.
//   node tests/cost_pipe_test.js FUZZ_BUILD_DIR REPOSITORY
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const [fuzzDir, repository] = process.argv.slice(2);
const canary = path.join(path.resolve(fuzzDir), 'quibrel-0002-fuzz-canary-defect-grow-100x');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cost pipe test '));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const frame = (bytes) => {
  const header = Buffer.alloc(4);
  header.writeUInt32LE(bytes.length);
  return Buffer.concat([header, bytes]);
};
const input = (name) => fs.readFileSync(path.join(repository, 'fuzz', 'inputs', name));
const pipe = (bytes, env = {}) =>
  spawnSync(canary, ['--cost-pipe'], { input: bytes, encoding: 'utf8', env: { ...process.env, ...env } });
const costOf = (bytes) => {
  const out = pipe(frame(bytes));
  assert.strictEqual(out.status, 0, out.stderr);
  return out.stdout;
};
// Past the defect's top rung (100x): every value added costs the list's scans.
const pastTheTop = input('benign-15360.bin');

test('the cost pipe answers what a stream holds and refuses a broken one with a message', async (t) => {
  const empty = costOf(Buffer.alloc(0));
  const fourBytes = costOf(Buffer.from([1, 0, 0, 0]));
  const cases = [
    { name: 'no frame at all', stream: Buffer.alloc(0), status: 0, stdout: '' },
    { name: 'an empty frame', stream: frame(Buffer.alloc(0)), status: 0, stdout: empty },
    {
      name: 'frames of 1 to 3 bytes, shorter than a value',
      stream: Buffer.concat([1, 2, 3].map((n) => frame(Buffer.alloc(n, 7)))),
      status: 0,
      stdout: empty.repeat(3),
    },
    {
      name: 'a frame of 5 to 7 bytes, whose last group is ignored',
      stream: Buffer.concat([5, 6, 7].map((n) => frame(Buffer.from([1, 0, 0, 0, 9, 9, 9].slice(0, n))))),
      status: 0,
      stdout: fourBytes.repeat(3),
    },
    {
      name: "a frame over the question's limit, between two that are not",
      stream: Buffer.concat([frame(Buffer.alloc(0)), frame(Buffer.alloc(61384)), frame(Buffer.alloc(0))]),
      status: 0,
      stdout: `${empty}none\n${empty}`,
    },
    ...[1, 2, 3].map((n) => ({
      name: `a stream cut after ${n} byte${n > 1 ? 's' : ''} of a byte count`,
      stream: Buffer.concat([frame(Buffer.alloc(0)), Buffer.alloc(n, 1)]),
      status: 1,
      stdout: empty,
      stderr: /the stream ended inside a frame's byte count/,
    })),
    {
      name: 'a stream cut inside a frame',
      stream: Buffer.concat([Buffer.from([8, 0, 0, 0]), Buffer.alloc(3)]),
      status: 1,
      stdout: '',
      stderr: /the stream ended inside a frame$/m,
    },
    ...[0xffffffff, 2 ** 26 + 1].map((n) => ({
      name: `a byte count of ${n}, more than any frame may hold`,
      stream: Buffer.from([n & 0xff, (n >>> 8) & 0xff, (n >>> 16) & 0xff, n >>> 24]),
      status: 1,
      stdout: '',
      stderr: new RegExp(`a frame of ${n} bytes, more than the 67108864 a frame may hold`),
    })),
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const out = pipe(c.stream);
      assert.strictEqual(out.status, c.status, `expected status ${c.status}; stderr: ${out.stderr}`);
      assert.strictEqual(out.stdout, c.stdout, 'expected one answer per whole frame read');
      if (c.stderr) assert.match(out.stderr, c.stderr);
      else assert.strictEqual(out.stderr, '');
    });
  }
});

test('QUIBREL_RUN_ON=1 runs a canary on past its top rung, which otherwise ends it', async (t) => {
  const stream = Buffer.concat([frame(pastTheTop), frame(Buffer.alloc(0))]);
  const top = pipe(frame(pastTheTop)).stdout;
  const empty = costOf(Buffer.alloc(0));
  await t.test('without it the canary answers, then aborts', () => {
    const out = pipe(stream);
    assert.strictEqual(out.signal, 'SIGABRT');
    assert.strictEqual(out.stdout, top, 'expected the answer before the abort');
    assert.match(out.stderr, /rung 100x met/);
  });
  await t.test('with it the cost pipe answers every frame', () => {
    const out = pipe(stream, { QUIBREL_RUN_ON: '1' });
    assert.strictEqual(out.status, 0, out.stderr);
    assert.strictEqual(out.stdout, `${top}${empty}`, 'expected an answer to the frame after the top rung too');
  });
  await t.test('with it the file runner runs every file', () => {
    const file = path.join(work, 'past-the-top.bin');
    fs.writeFileSync(file, pastTheTop);
    const out = spawnSync(canary, [file, file], { encoding: 'utf8', env: { ...process.env, QUIBREL_RUN_ON: '1' } });
    assert.strictEqual(out.status, 0, out.stderr);
    assert.strictEqual(out.stdout, 'ran 2 inputs\n');
  });
  await t.test('any other value is not it', () => {
    const out = pipe(stream, { QUIBREL_RUN_ON: '0' });
    assert.strictEqual(out.signal, 'SIGABRT');
  });
});
