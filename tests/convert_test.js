// The scorecard's converters (score/convert.js) on a table of tools' outputs:
// each case says what the converter must make of it, or that it must be
// refused with a message and status 2, never answered with a stack trace.
//   node --test tests/convert_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const converter = path.resolve(__dirname, '..', 'score', 'convert.js');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'convert test '));
let n = 0;
function write(content) {
  const file = path.join(work, `input-${++n}`);
  fs.writeFileSync(file, content);
  return file;
}
const convert = (kind, ...contents) =>
  spawnSync('node', [converter, kind, ...contents.map(write)], { encoding: 'utf8', maxBuffer: 1 << 28 });
const results = (out) => JSON.parse(out.stdout).runs.flatMap((r) => r.results);

// GCC's children nested this deep would exhaust a recursive walk's stack.
function nested(depth) {
  return `[${'{"kind":"warning","message":"m","children":['.repeat(depth)}{"kind":"warning","message":"last"}${']}'.repeat(depth)}]`;
}
const warning = (line, extra = {}) => ({
  kind: 'warning',
  message: `at ${line}`,
  option: '-Wx',
  locations: [{ caret: { file: 'a.cpp', line, column: 3 } }],
  ...extra,
});

test('each output is converted to the findings it holds, or refused', async (t) => {
  const cases = [
    {
      name: 'GCC diagnostics with a CWE and a note that is not a finding',
      kind: 'gcc-json',
      inputs: [
        JSON.stringify([
          warning(4, { metadata: { cwe: 401 }, children: [{ kind: 'note', message: 'n' }, warning(5)] }),
        ]),
      ],
      findings: [
        ['-Wx', 4, 'CWE-401'],
        ['-Wx', 5, undefined],
      ],
    },
    {
      name: 'GCC diagnostics of two translation units in one log',
      kind: 'gcc-json',
      inputs: [JSON.stringify([warning(1)]), JSON.stringify([warning(2)])],
      findings: [
        ['-Wx', 1, undefined],
        ['-Wx', 2, undefined],
      ],
    },
    { name: 'GCC with nothing to say, which writes nothing', kind: 'gcc-json', inputs: [''], findings: [] },
    {
      name: 'GCC entries of an unknown shape, skipped',
      kind: 'gcc-json',
      inputs: [JSON.stringify([null, 7, { kind: 'warning', locations: [null], children: [null] }])],
      findings: [['warning', undefined, undefined]],
    },
    { name: 'GCC children nested 20,000 deep', kind: 'gcc-json', inputs: [nested(20000)], count: 20001 },
    {
      name: 'GCC JSON that is an object, not the array of diagnostics',
      kind: 'gcc-json',
      inputs: ['{}'],
      refused: /not GCC's JSON diagnostics/,
    },
    { name: 'GCC output that is not JSON', kind: 'gcc-json', inputs: ['[{'], refused: /not JSON/ },
    {
      name: "Clang's SARIF among its own lines, two units in one log",
      kind: 'clang-sarif',
      inputs: [
        '1 warning generated.\n{"version":"2.1.0","runs":[{"results":[{"ruleId":"a"}]}]}\n',
        '{"version":"2.1.0","runs":[{"results":[{"ruleId":"b"}]}]}',
      ],
      rules: ['a', 'b'],
    },
    {
      name: 'Clang output with no SARIF in it',
      kind: 'clang-sarif',
      inputs: ['fatal error: x\n'],
      refused: /no SARIF log/,
    },
    {
      name: 'logs merged run by run',
      kind: 'merge',
      inputs: [
        '{"version":"2.1.0","runs":[{"results":[{"ruleId":"a"}]},{"results":[{"ruleId":"b"}]}]}',
        '{"version":"2.1.0","runs":[{"results":[{"ruleId":"c"}]}]}',
      ],
      rules: ['a', 'b', 'c'],
    },
    { name: 'a merged file that is not a log', kind: 'merge', inputs: ['null'], refused: /not a SARIF log/ },
    {
      name: "cppcheck's XML, its cwe kept",
      kind: 'cppcheck-xml',
      inputs: [
        '<results><cppcheck version="2.10"/><errors><error id="x" severity="style" msg="m &amp; n" cwe="398"><location file="a.cpp" line="3" column="2"/></error></errors></results>',
      ],
      findings: [['x', 3, 'CWE-398']],
    },
    // Hostile inputs, each of which gave a stack trace or was taken where
    // the scorer refuses it.
    ...['merge', 'clang-sarif'].map((kind) => ({
      name: `${kind}: a value nested 10,000 deep`,
      kind,
      inputs: [`{"version":"2.1.0","runs":[{"properties":{"x":${'['.repeat(10000)}${']'.repeat(10000)}}}]}`],
      refused: /nested more than \d+ deep/,
    })),
    {
      name: 'merge: a log nested as deep as the bound allows',
      kind: 'merge',
      inputs: [
        `{"version":"2.1.0","runs":[{"results":[{"ruleId":"a","properties":{"x":${'['.repeat(990)}${']'.repeat(990)}}}]}]}`,
      ],
      rules: ['a'],
    },
    ...[
      ['merge', '{"version":"2.1.0","runs":[{"results":[{"ruleId":"\xff"}]}]}'],
      ['cppcheck-xml', '<results><errors><error id="\xff" msg="m"/></errors></results>'],
      ['gcc-json', '[{"kind":"warning","message":"\xff"}]'],
    ].map(([kind, text]) => ({
      name: `${kind}: input that is not UTF-8`,
      kind,
      inputs: [Buffer.from(text, 'latin1')],
      refused: /not valid UTF-8/,
    })),
    {
      name: 'merge: a log that starts with a byte-order mark',
      kind: 'merge',
      inputs: ['\ufeff{"version":"2.1.0","runs":[{"results":[{"ruleId":"a"}]}]}'],
      rules: ['a'],
    },
    {
      name: "cppcheck's absolute paths as file:// URIs, its relative ones as relative references, %-encoded",
      kind: 'cppcheck-xml',
      inputs: [
        '<results><errors>' +
          ['/home/some one/a%b#c.cpp', 'src/x y:z.cpp', 'C:\\proj\\q.cpp']
            .map((file) => `<error id="x" severity="style" msg="m"><location file="${file}" line="1"/></error>`)
            .join('') +
          '</errors></results>',
      ],
      uris: ['file:///home/some%20one/a%25b%23c.cpp', 'src/x%20y%3Az.cpp', 'file:///C:/proj/q.cpp'],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const out = convert(c.kind, ...c.inputs);
      if (c.refused) {
        assert.strictEqual(out.status, 2, `expected status 2, got ${out.status}: ${out.stderr}`);
        assert.match(out.stderr, c.refused);
        assert.doesNotMatch(out.stderr, /\n\s+at /, 'expected a message, not a stack trace');
        return;
      }
      assert.strictEqual(out.status, 0, out.stderr);
      const found = results(out);
      if (c.count !== undefined) assert.strictEqual(found.length, c.count);
      if (c.rules)
        assert.deepStrictEqual(
          found.map((r) => r.ruleId),
          c.rules,
        );
      if (c.uris)
        assert.deepStrictEqual(
          found.map((r) => r.locations[0].physicalLocation.artifactLocation.uri),
          c.uris,
        );
      if (c.findings) {
        assert.deepStrictEqual(
          found.map((r) => [
            r.ruleId,
            r.locations[0] && r.locations[0].physicalLocation.region.startLine,
            r.properties && r.properties.cwe,
          ]),
          c.findings,
        );
      }
    });
  }
});

// The converter reads its input with the scorer's reader: a log one takes,
// the other takes, and one refuses, the other refuses, with status 2.
const scorer = path.resolve(__dirname, '..', 'score', 'score.js');
const expected = path.resolve(__dirname, '..', 'expected.sarif');
test('the converter and the scorer take and refuse the same logs', () => {
  const empty = '{"version":"2.1.0","runs":[{"results":[]}]}';
  for (const [name, content, status] of [
    ['a log', empty, 0],
    ['a log with a byte-order mark', `\ufeff${empty}`, 0],
    ['a log that is not UTF-8', Buffer.from(`${empty.slice(0, -3)}"\xff"]}]}`, 'latin1'), 2],
    ['a log nested 10,000 deep', `{"version":"2.1.0","runs":[${'['.repeat(10000)}${']'.repeat(10000)}]}`, 2],
    ['a log beyond the size bound', `${empty}${' '.repeat(33 << 20)}`, 2],
  ]) {
    const file = write(content);
    const converted = spawnSync('node', [converter, 'merge', file], { encoding: 'utf8', maxBuffer: 1 << 28 });
    const scored = spawnSync('node', [scorer, expected, file], { encoding: 'utf8' });
    assert.deepStrictEqual(
      [converted.status, scored.status],
      [status, status],
      `expected both to answer ${name} with status ${status}: ${converted.stderr}${scored.stderr}`,
    );
  }
});

test("cppcheck's finding at an absolute path of the program, converted, is scored where it lies", () => {
  const program = fs.readFileSync(path.resolve(__dirname, '..', 'quibrel-0002-test'), 'utf8').split('\n');
  const line = program.findIndex((l) => l.includes('for (int element : list)')) + 1;
  const xml = `<results><cppcheck version="2.10"/><errors><error id="x" severity="style" msg="m" cwe="407"><location file="/home/some one/copy/quibrel-0002-test" line="${line}"/></error></errors></results>`;
  const sarif = write(convert('cppcheck-xml', xml).stdout);
  const scored = spawnSync('node', [scorer, '--format', 'json', expected, sarif], { encoding: 'utf8' });
  assert.strictEqual(JSON.parse(scored.stdout).resultsInDefect, 1, scored.stderr);
});

test('the converter answers --help on stdout and a bad call with status 2', () => {
  const help = spawnSync('node', [converter, '--help'], { encoding: 'utf8' });
  assert.strictEqual(help.status, 0);
  assert.match(help.stdout, /^usage: /);
  for (const args of [[], ['nonsense', 'x'], ['tidy-yaml', 'a', 'b'], ['gcc-json', path.join(work, 'no such file')]]) {
    const out = spawnSync('node', [converter, ...args], { encoding: 'utf8' });
    assert.strictEqual(out.status, 2, `expected status 2 for ${JSON.stringify(args)}`);
    assert.notStrictEqual(out.stderr, '');
  }
});

test.after(() => fs.rmSync(work, { recursive: true, force: true }));
