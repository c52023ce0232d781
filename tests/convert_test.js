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
