// Turns a tool's own output into what the scorecard scores: SARIF 2.1.0,
// or, for clang-tidy's and clazy's fixes, YAML the SARIF multitool's
// ClangTidy converter reads.
//   node convert.js tidy-yaml FIXES.yaml       YAML without the keys the
//        multitool's ClangTidy converter does not know (Level,
//        BuildDirectory, Ranges), on stdout
//   node convert.js cppcheck-xml RESULTS.xml   SARIF, keeping each result's
//        cwe attribute, which the multitool's converter drops
//   node convert.js gcc-json DIAGNOSTICS.json  SARIF from GCC's JSON
//        diagnostics (GCC 12 has no SARIF output)
//   node convert.js clang-sarif OUTPUT         the SARIF of Clang's
//        -fdiagnostics-format=sarif, without the lines Clang writes around it
'use strict';
const fs = require('fs');

const [kind, file] = process.argv.slice(2);
const usage = 'usage: node convert.js tidy-yaml|cppcheck-xml|gcc-json|clang-sarif FILE';
if (!['tidy-yaml', 'cppcheck-xml', 'gcc-json', 'clang-sarif'].includes(kind) || !file) {
  console.error(usage);
  process.exit(2);
}
const text = fs.readFileSync(file, 'utf8');
const log = (name, version, results) => ({
  $schema: 'https://json.schemastore.org/sarif-2.1.0.json',
  version: '2.1.0',
  runs: [{ tool: { driver: { name, version } }, results }],
});
const location = (uri, line, column) => ({
  physicalLocation: { artifactLocation: { uri }, region: { startLine: line, ...(column ? { startColumn: column } : {}) } },
});
const level = (severity) => ({ error: 'error', warning: 'warning', note: 'note' }[severity] || 'note');

function tidyYaml() {
  const out = [];
  let dropping = -1;
  for (const line of text.split('\n')) {
    const indent = line.match(/^ */)[0].length;
    if (dropping >= 0 && (indent > dropping || (indent === dropping && /^ *- /.test(line)))) continue;
    dropping = -1;
    const key = line.match(/^( *)(?:- )?(Level|BuildDirectory|Ranges):/);
    if (key) {
      dropping = key[1].length;
      continue;
    }
    out.push(line);
  }
  return out.join('\n');
}

function cppcheckXml() {
  const unescape = (s) => s.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
  const attributes = (s) => Object.fromEntries([...s.matchAll(/(\w+)="([^"]*)"/g)].map(([, k, v]) => [k, unescape(v)]));
  const version = (text.match(/<cppcheck version="([^"]*)"/) || [])[1] || '';
  const results = [];
  for (const [, head, body] of text.matchAll(/<error ([^>]*?)(?:\/>|>([\s\S]*?)<\/error>)/g)) {
    const error = attributes(head);
    const where = [...(body || '').matchAll(/<location ([^>]*?)\/>/g)].map(([, l]) => attributes(l));
    results.push({
      ruleId: error.id,
      level: level(error.severity === 'error' ? 'error' : error.severity === 'warning' ? 'warning' : 'note'),
      message: { text: error.msg },
      locations: where.length ? [location(where[0].file, Number(where[0].line), Number(where[0].column) || undefined)] : [],
      properties: { severity: error.severity, ...(error.cwe ? { cwe: `CWE-${error.cwe}` } : {}) },
    });
  }
  return log('cppcheck', version, results);
}

function gccJson() {
  const diagnostics = JSON.parse(text || '[]');
  const results = [];
  const walk = (d) => {
    const caret = ((d.locations || [])[0] || {}).caret || {};
    results.push({
      ruleId: d.option || d.kind,
      level: level(d.kind),
      message: { text: d.message },
      locations: caret.file ? [location(caret.file, caret.line, caret.column)] : [],
      ...(d.metadata && d.metadata.cwe ? { properties: { cwe: `CWE-${d.metadata.cwe}` } } : {}),
    });
    (d.children || []).filter((c) => c.kind !== 'note').forEach(walk);
  };
  diagnostics.forEach(walk);
  return log('GCC', '', results);
}

function clangSarif() {
  // The log is the one line that starts with a brace; Clang's own lines
  // ("N warnings generated.") come before and after it.
  const line = text.split('\n').find((l) => l.startsWith('{'));
  return JSON.parse(line || '{}');
}

const converted = { 'tidy-yaml': tidyYaml, 'cppcheck-xml': cppcheckXml, 'gcc-json': gccJson, 'clang-sarif': clangSarif }[kind]();
process.stdout.write(typeof converted === 'string' ? converted : `${JSON.stringify(converted, null, 2)}\n`);
