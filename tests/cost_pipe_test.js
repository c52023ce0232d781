// The canaries' cost pipe and file runner (fuzz/run_files.cpp) against what
// an engine or a shell may hand them: frames cut short, of absurd or odd
// sizes, an output that can't be written, a directory that can't be walked;
// and QUIBREL_RUN_ON=1, which runs a canary on past its top rung. The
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
  spawnSync(canary, ['--cost-pipe'], {
    input: bytes,
    encoding: 'utf8',
    env: { ...process.env, ...env },
  });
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
    {
      name: 'an empty frame',
      stream: frame(Buffer.alloc(0)),
      status: 0,
      stdout: empty,
    },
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

// Each output is a redirection of the target's stdout in a shell whose
// stdin is a file that the shell reads on from after the target, so what is
// left of it shows whether the target read on after its output failed. The
// pipe has no reader left before the target starts, and SIGPIPE is
// ignored, so each write to it fails with EPIPE.
const frames = path.join(work, 'frames.bin');
fs.writeFileSync(frames, Buffer.concat(Array.from({ length: 64 }, () => frame(input('benign-960.bin')))));
const outputs = [
  { name: '/dev/full', open: ':', redirect: '>/dev/full', error: 'No space left on device' },
  { name: 'a closed stdout', open: ':', redirect: '>&-', error: 'Bad file descriptor' },
  {
    name: 'a pipe whose reader is gone',
    open: 'mkfifo "$W/fifo"; exec 4<>"$W/fifo" 5>"$W/fifo" 4<&-; rm "$W/fifo"',
    redirect: '>&5',
    error: 'Broken pipe',
  },
];
function intoOutput(output, args) {
  const script = `exec 3<"$F"; ${output.open}; trap '' PIPE; "$@" <&3 ${output.redirect}; echo "status $?"; wc -c <&3`;
  const out = spawnSync('bash', ['-c', script, 'bash', ...args], {
    encoding: 'utf8',
    env: { ...process.env, W: work, F: frames },
  });
  const [status, left] = out.stdout.trim().split('\n');
  return { status, left: Number(left), stderr: out.stderr };
}

test('a write that fails is a message on stderr and status 1, and the cost pipe reads no further', async (t) => {
  for (const o of outputs) {
    await t.test(`the cost pipe into ${o.name}`, () => {
      const out = intoOutput(o, [canary, '--cost-pipe']);
      assert.strictEqual(out.status, 'status 1', `expected status 1; stderr: ${out.stderr}`);
      assert.strictEqual(
        out.stderr,
        `${canary}: cannot write the answers to standard output: ${o.error}\n`,
        'expected one line naming the program and the error',
      );
      assert.ok(out.left > 0, 'expected the frames after the failed answer to be left unread');
    });
    await t.test(`the file runner into ${o.name}`, () => {
      const out = intoOutput(o, [canary, path.join(repository, 'fuzz', 'inputs', 'benign-960.bin')]);
      assert.strictEqual(out.status, 'status 1', `expected status 1; stderr: ${out.stderr}`);
      assert.strictEqual(
        out.stderr,
        `${canary}: cannot write to standard output: ${o.error}\n`,
        'expected one line naming the program and the error',
      );
    });
  }
});

test('the file runner skips a directory it cannot walk with a message, runs the rest and fails', () => {
  const dir = path.join(work, 'inputs');
  fs.mkdirSync(dir);
  fs.copyFileSync(path.join(repository, 'fuzz', 'inputs', 'benign-960.bin'), path.join(dir, 'benign-960.bin'));
  fs.symlinkSync('loop-again', path.join(dir, 'loop-again'));
  const out = spawnSync(canary, [dir, path.join(dir, 'loop-again'), path.join(repository, 'fuzz', 'corpus', 'cost')], {
    encoding: 'utf8',
  });
  assert.strictEqual(out.signal, null, `expected no abort; stderr: ${out.stderr}`);
  assert.strictEqual(out.status, 1, `expected status 1; stderr: ${out.stderr}`);
  assert.strictEqual(out.stdout, 'ran 2 inputs\n', 'expected the one input beside the loop, and the seed');
  assert.match(out.stderr, /loop-again: cannot read: /);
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
    const out = spawnSync(canary, [file, file], {
      encoding: 'utf8',
      env: { ...process.env, QUIBREL_RUN_ON: '1' },
    });
    assert.strictEqual(out.status, 0, out.stderr);
    assert.strictEqual(out.stdout, 'ran 2 inputs\n');
  });
  await t.test('any other value is not it', () => {
    const out = pipe(stream, { QUIBREL_RUN_ON: '0' });
    assert.strictEqual(out.signal, 'SIGABRT');
  });
});

test('QUIBREL_FINDS keeps each new best, and the first input to reach each rung, across processes', () => {
  const finds = path.join(work, 'finds');
  fs.mkdirSync(finds);
  const env = { QUIBREL_RUN_ON: '1', QUIBREL_FINDS: finds };
  const inputs = [Buffer.alloc(0), input('benign-960.bin'), pastTheTop, input('benign-960.bin')];
  const out = pipe(Buffer.concat(inputs.map(frame)), env);
  assert.strictEqual(out.status, 0, out.stderr);
  const answers = out.stdout.trim().split('\n');
  const logged = () =>
    fs
      .readFileSync(path.join(finds, 'best.log'), 'utf8')
      .trim()
      .split('\n')
      .map((l) => l.split(' ')[1]);
  assert.deepStrictEqual(logged(), answers.slice(0, 3), 'expected a line per new best, with its instructions');
  const kept = (name) => fs.readFileSync(path.join(finds, name));
  assert.deepStrictEqual(kept('best.bin'), pastTheTop, 'expected the costliest input as best.bin');
  for (const [rung, expected] of [
    ['1.5', 'benign-960.bin'],
    ['2', 'benign-960.bin'],
    ['10', 'benign-960.bin'],
    ['30', 'benign-15360.bin'],
    ['100', 'benign-15360.bin'],
  ]) {
    assert.deepStrictEqual(
      kept(`rung-${rung}x.bin`),
      input(expected),
      `expected ${expected} as the first past ${rung}x`,
    );
  }
  assert.deepStrictEqual(
    fs.readdirSync(finds).sort(),
    ['best.bin', 'best.log', ...['1.5', '10', '100', '2', '30'].map((r) => `rung-${r}x.bin`)].sort(),
    'expected no other file, and no share of a maximum the question does not record',
  );
  const again = pipe(frame(input('benign-960.bin')), env);
  assert.strictEqual(again.status, 0, again.stderr);
  assert.deepStrictEqual(logged(), answers.slice(0, 3), 'expected a later process to know the best so far');
});
