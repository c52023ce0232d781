#!/usr/bin/env node
// Turns a tool's own output into what the scorecard scores: SARIF 2.1.0,
// or, for clang-tidy's and clazy's fixes, YAML the SARIF multitool's
// ClangTidy converter reads.
//   score/convert.js tidy-yaml FIXES.yaml       YAML without the keys the
//        multitool's ClangTidy converter does not know (Level,
//        BuildDirectory, Ranges), on stdout
//   score/convert.js cppcheck-xml RESULTS.xml   SARIF, keeping each result's
//        cwe attribute, which the multitool's converter drops
//   score/convert.js gcc-json DIAGNOSTICS.json...  one SARIF log from GCC's
//        JSON diagnostics of one or more translation units (GCC 12 has no
//        SARIF output)
//   score/convert.js clang-sarif OUTPUT...      the SARIF of Clang's
//        -fdiagnostics-format=sarif, without the lines Clang writes around
//        it; the runs of several translation units in one log
//   score/convert.js merge LOG.sarif...         the runs of several logs in one
// Input that is not what its kind says gets a message and status 2; entries
// of an unknown shape are skipped. Each file is read as the scorer reads a
// log (score.js's reader): UTF-8 or refused, a byte-order mark dropped, at
// most its size bound, and SARIF nested no deeper than its bound, so that
// what one takes the other takes too.
'use strict';
const url = require('url');
const { readText, parseJson, InputError } = require('./score.js');

const kinds = ['tidy-yaml', 'cppcheck-xml', 'gcc-json', 'clang-sarif', 'merge'];
const usage = `usage: score/convert.js ${kinds.join('|')} FILE...`;
const [kind, ...files] = process.argv.slice(2);
if (kind === '--help' || kind === '-h') {
  console.log(usage);
  process.exit(0);
}
const single = ['tidy-yaml', 'cppcheck-xml'].includes(kind);
if (!kinds.includes(kind) || !files.length || (single && files.length > 1)) {
  console.error(usage);
  process.exit(2);
}

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v) => (typeof v === 'string' ? v : undefined);
const num = (v) => (Number.isInteger(v) && v > 0 ? v : undefined);
const read = (file) => readText(file, `input of ${kind}`);
// GCC's JSON is walked with a stack of its own, to any depth; SARIF is
// written back out, which takes it no deeper than the reader's bound.
const json = (file, text, maxDepth) => parseJson(text, file, `input of ${kind}`, maxDepth);
// A path as a URI: an absolute one as a file:// URI, a relative one as a
// relative reference, each %-encoded, as SARIF's artifactLocation.uri is.
function fileUri(file) {
  const slashed = file.replace(/\\/g, '/');
  // A drive letter, as cppcheck on Windows writes it, is absolute too.
  if (slashed.startsWith('/') || /^[a-z]:\//i.test(slashed))
    return url.pathToFileURL(slashed.startsWith('/') ? slashed : `/${slashed}`).href;
  return slashed
    .split('/')
    .map((segment) => encodeURIComponent(segment))
    .join('/');
}
const log = (name, version, informationUri, results) => ({
  $schema: 'https://json.schemastore.org/sarif-2.1.0.json',
  version: '2.1.0',
  runs: [{ tool: { driver: { name, ...(version ? { version } : {}), informationUri } }, results }],
});
const location = (uri, line, column) => ({
  physicalLocation: {
    artifactLocation: { uri },
    region: { startLine: line, ...(column ? { startColumn: column } : {}) },
  },
});
const level = (severity) => ({ error: 'error', warning: 'warning', note: 'note' })[severity] || 'note';

function tidyYaml(text) {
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

function cppcheckXml(text) {
  const unescape = (s) =>
    s
      .replace(/&quot;/g, '"')
      .replace(/&apos;/g, "'")
      .replace(/&lt;/g, '<')
      .replace(/&gt;/g, '>')
      .replace(/&amp;/g, '&');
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
      locations: where.length
        ? [location(fileUri(where[0].file), Number(where[0].line), Number(where[0].column) || undefined)]
        : [],
      properties: { severity: error.severity, ...(error.cwe ? { cwe: `CWE-${error.cwe}` } : {}) },
    });
  }
  return log('cppcheck', version, 'https://cppcheck.sourceforge.io/', results);
}

// GCC writes a JSON array of diagnostics, each with children, to any depth;
// the walk keeps its own stack, so no depth of nesting exhausts the call stack.
function gccJson(inputs) {
  const results = [];
  for (const [file, text] of inputs) {
    const diagnostics = text.trim() === '' ? [] : json(file, text, Infinity);
    if (!Array.isArray(diagnostics))
      throw new InputError(`${file}: not GCC's JSON diagnostics (an array of diagnostics)`);
    const stack = [...diagnostics].reverse();
    while (stack.length) {
      const d = stack.pop();
      if (!isObject(d)) continue;
      const first = Array.isArray(d.locations) && isObject(d.locations[0]) ? d.locations[0] : {};
      const caret = isObject(first.caret) ? first.caret : {};
      const cwe = isObject(d.metadata) && num(d.metadata.cwe);
      results.push({
        ruleId: str(d.option) || str(d.kind) || 'unknown',
        level: level(d.kind),
        message: { text: str(d.message) || '' },
        locations: str(caret.file) ? [location(caret.file, num(caret.line), num(caret.column))] : [],
        ...(cwe ? { properties: { cwe: `CWE-${cwe}` } } : {}),
      });
      const children = Array.isArray(d.children) ? d.children.filter((c) => isObject(c) && c.kind !== 'note') : [];
      for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]);
    }
  }
  return log('GCC', '', 'https://gcc.gnu.org/onlinedocs/gcc/Static-Analyzer-Options.html', results);
}

function sarifRuns(file, value) {
  if (!isObject(value) || !Array.isArray(value.runs)) throw new InputError(`${file}: not a SARIF log (no runs)`);
  return value.runs;
}

// The log is the one line that starts with a brace; Clang's own lines
// ("N warnings generated.") come before and after it.
function clangSarif(inputs) {
  const runs = inputs.flatMap(([file, text]) => {
    const line = text.split('\n').find((l) => l.startsWith('{'));
    if (!line) throw new InputError(`${file}: no SARIF log in Clang's output`);
    return sarifRuns(file, json(file, line));
  });
  return { $schema: 'https://json.schemastore.org/sarif-2.1.0.json', version: '2.1.0', runs };
}

function merge(inputs) {
  const runs = inputs.flatMap(([file, text]) => sarifRuns(file, json(file, text)));
  return { $schema: 'https://json.schemastore.org/sarif-2.1.0.json', version: '2.1.0', runs };
}

try {
  const inputs = files.map((f) => [f, read(f)]);
  const converted = {
    'tidy-yaml': () => tidyYaml(inputs[0][1]),
    'cppcheck-xml': () => cppcheckXml(inputs[0][1]),
    'gcc-json': () => gccJson(inputs),
    'clang-sarif': () => clangSarif(inputs),
    merge: () => merge(inputs),
  }[kind]();
  process.stdout.write(typeof converted === 'string' ? converted : `${JSON.stringify(converted, null, 2)}\n`);
} catch (e) {
  if (!(e instanceof InputError)) throw e;
  console.error(`convert.js: ${e.message}`);
  process.exit(2);
}
