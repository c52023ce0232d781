// Scores one analyser's SARIF log against expected.sarif.
//
// The expected file holds results of kind "fail" (the defect) and "pass"
// (the good twin), each with the extent of its locations' functions
// (contextRegion) and a matching policy in its run's properties: which CWE
// ids count (exact, and a related tier), and that a result matches when it
// lies in the same artifact and within such an extent. A tool's result is
//   TP   a result of an exact CWE within a fail result's extent
//   FP   a result of an exact CWE within a pass result's extent
//   related: a result of a related CWE in either extent, listed apart
//   location-only: a result of another CWE, or of none, in either extent;
//        listed, never scored, to show what a lenient scorer would credit
//   other: everything else, counted, with those that have no location
// and each expected result is then TP or FN (fail), FP or TN (pass).
//
// It reads SARIF 2.1.0 as tools write it, valid or not: file:// absolute
// URIs, relative URIs, uriBaseIds, a copy of the program under another
// directory (matched by its path relative to the expected file's root),
// regions with lines or with character or byte offsets only, and results
// without a location. A result's CWE comes from its taxa, its rule's
// relationships, tags or properties, its own tags or properties, a rule
// id that is a CWE id, or a
// per-tool map from rule id to CWE (cwe-map.json beside this file).
'use strict';
const fs = require('fs');
const path = require('path');

class InputError extends Error {}

function readJson(file, what) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (error) {
    throw new InputError(`${file}: cannot read ${what}: ${error.code || error.message}`);
  }
  try {
    return JSON.parse(text.replace(/^\uFEFF/, ''));
  } catch (error) {
    throw new InputError(`${file}: not JSON (${error.message}), so not a SARIF log`);
  }
}

function readSarif(file, what) {
  const log = readJson(file, what);
  if (log === null || typeof log !== 'object' || Array.isArray(log) || !('runs' in log || 'version' in log)) {
    throw new InputError(`${file}: JSON, but not a SARIF log: no "version" and no "runs"`);
  }
  const version = String(log.version || '');
  if (/^1\./.test(version) || /sarif-schema-1|sarif-1\.0/.test(String(log.$schema || ''))) {
    throw new InputError(`${file}: SARIF ${version || '1.0'}; this scorer reads SARIF 2.1.0`);
  }
  if (version && version !== '2.1.0') throw new InputError(`${file}: SARIF ${version}; this scorer reads SARIF 2.1.0`);
  if (!Array.isArray(log.runs)) throw new InputError(`${file}: its "runs" is not a list`);
  if (log.runs.length === 0) throw new InputError(`${file}: a SARIF log with no runs`);
  return log;
}

// A CWE id as a number, from "CWE-407", "407", 407, "cwe407" or a tag such
// as "external/cwe/cwe-407"; null for anything else.
function cweNumber(value) {
  if (typeof value === 'number' && Number.isInteger(value) && value > 0) return value;
  if (typeof value !== 'string') return null;
  const match = value.trim().match(/^(?:.*\/)?(?:cwe[-_ :]?)?(\d+)$/i);
  if (!match) return null;
  if (!/cwe/i.test(value) && !/^\d+$/.test(value.trim())) return null;
  return Number(match[1]);
}

const asList = (x) => (Array.isArray(x) ? x : x === undefined || x === null ? [] : [x]);

// Every CWE a property bag names, under the keys tools use.
function cwesInProperties(properties) {
  const found = [];
  if (!properties || typeof properties !== 'object') return found;
  for (const tag of asList(properties.tags)) {
    if (typeof tag === 'string' && /cwe/i.test(tag)) found.push(cweNumber(tag.replace(/^.*?(cwe[-_ :]?\d+).*$/i, '$1')));
  }
  for (const key of ['cwe', 'CWE', 'cwes', 'cweId', 'cwe_id']) {
    for (const value of asList(properties[key])) found.push(cweNumber(typeof value === 'number' ? value : String(value)));
  }
  return found;
}

function isCweComponent(run, reference) {
  if (!reference) return false;
  if (reference.name && /cwe/i.test(reference.name)) return true;
  const taxonomy = Number.isInteger(reference.index) ? (run.taxonomies || [])[reference.index] : undefined;
  return Boolean(taxonomy && /cwe/i.test(taxonomy.name || ''));
}

// The rule a result names, among the tool's driver and extensions.
function ruleOf(run, result) {
  const driver = (run.tool && run.tool.driver) || {};
  const components = [driver, ...asList(run.tool && run.tool.extensions)];
  const ruleIndex = Number.isInteger(result.ruleIndex) ? result.ruleIndex : result.rule && result.rule.index;
  const componentIndex = result.rule && result.rule.toolComponent && result.rule.toolComponent.index;
  const component = Number.isInteger(componentIndex) ? components[componentIndex + 1] || driver : driver;
  const rules = asList(component.rules);
  if (Number.isInteger(ruleIndex) && rules[ruleIndex]) return rules[ruleIndex];
  const id = result.ruleId || (result.rule && result.rule.id);
  for (const c of components) {
    const rule = asList(c.rules).find((r) => r && r.id === id);
    if (rule) return rule;
  }
  return undefined;
}

function ruleIdOf(run, result) {
  const rule = ruleOf(run, result);
  return result.ruleId || (result.rule && result.rule.id) || (rule && rule.id) || '';
}

function cwesOf(run, result, toolMap) {
  // A rule named by its CWE, as expected.sarif's own is.
  const found = /^CWE-\d+$/i.test(ruleIdOf(run, result)) ? [cweNumber(ruleIdOf(run, result))] : [];
  for (const taxon of asList(result.taxa)) {
    if (isCweComponent(run, taxon.toolComponent) || /cwe/i.test(String(taxon.id))) found.push(cweNumber(String(taxon.id)));
  }
  found.push(...cwesInProperties(result.properties));
  const rule = ruleOf(run, result);
  if (rule) {
    for (const relationship of asList(rule.relationships)) {
      const target = relationship.target || {};
      if (isCweComponent(run, target.toolComponent) || /cwe/i.test(String(target.id))) found.push(cweNumber(String(target.id)));
    }
    found.push(...cwesInProperties(rule.properties));
  }
  const tool = ((run.tool && run.tool.driver && run.tool.driver.name) || '').toLowerCase();
  const mapped = toolMap[tool] && toolMap[tool][ruleIdOf(run, result)];
  if (mapped) found.push(cweNumber(mapped));
  return [...new Set(found.filter((c) => c !== null))];
}

// The path of a location's artifact, as the tool wrote it, with any base
// id resolved and file:// URIs decoded; null when there is none.
function artifactPath(run, location) {
  const physical = location && location.physicalLocation;
  let artifact = physical && physical.artifactLocation;
  if (!artifact) return null;
  if (artifact.uri === undefined && Number.isInteger(artifact.index)) artifact = ((run.artifacts || [])[artifact.index] || {}).location || artifact;
  let uri = artifact.uri;
  if (typeof uri !== 'string' || uri === '') return null;
  const seen = new Set();
  let base = artifact.uriBaseId;
  while (base && !seen.has(base) && !/^[a-z][a-z0-9+.-]*:/i.test(uri) && !uri.startsWith('/')) {
    seen.add(base);
    const entry = (run.originalUriBaseIds || {})[base];
    if (!entry || typeof entry.uri !== 'string') break;
    uri = entry.uri.replace(/\/?$/, '/') + uri;
    base = entry.uriBaseId;
  }
  uri = uri.replace(/^file:\/\/(localhost)?/i, '');
  try {
    uri = decodeURIComponent(uri);
  } catch {
    // A stray % is taken as it stands.
  }
  return uri.replace(/\\/g, '/');
}

// Whether a tool's path names the expected artifact: the same path relative
// to the root, anywhere a copy of the tree may lie.
function sameArtifact(toolPath, expectedUri) {
  const tool = path.posix.normalize(toolPath).replace(/^(\.\/)+/, '');
  const expected = path.posix.normalize(expectedUri).replace(/^(\.\/)+/, '');
  return tool === expected || tool.endsWith(`/${expected}`);
}

// The lines a region spans, in an artifact's text: from startLine/endLine,
// or from a character or byte offset and length.
function regionLines(region, text) {
  if (!region || typeof region !== 'object') return null;
  if (Number.isInteger(region.startLine) && region.startLine > 0) {
    const end = Number.isInteger(region.endLine) && region.endLine >= region.startLine ? region.endLine : region.startLine;
    return [region.startLine, end];
  }
  const lineAt = (offset) => text.slice(0, offset).split('\n').length;
  if (Number.isInteger(region.charOffset) && region.charOffset >= 0 && region.charOffset <= text.length) {
    const length = Number.isInteger(region.charLength) && region.charLength > 0 ? region.charLength : 0;
    return [lineAt(region.charOffset), lineAt(Math.max(region.charOffset, region.charOffset + length - 1))];
  }
  if (Number.isInteger(region.byteOffset) && region.byteOffset >= 0) {
    const bytes = Buffer.from(text, 'utf8');
    if (region.byteOffset > bytes.length) return null;
    const length = Number.isInteger(region.byteLength) && region.byteLength > 0 ? region.byteLength : 0;
    const charAt = (b) => bytes.subarray(0, b).toString('utf8').length;
    return [lineAt(charAt(region.byteOffset)), lineAt(charAt(Math.max(region.byteOffset, region.byteOffset + length - 1)))];
  }
  return null;
}

function readExpected(file) {
  const log = readSarif(file, 'the expected results');
  const run = log.runs[0];
  const policy = (run.properties && run.properties.matchingPolicy) || {};
  const exact = asList(policy.cwe && policy.cwe.exact).map(cweNumber).filter(Boolean);
  const related = asList(policy.cwe && policy.cwe.related).map(cweNumber).filter(Boolean);
  const root = path.dirname(path.resolve(file));
  const expected = [];
  for (const result of asList(run.results)) {
    if (result.kind !== 'fail' && result.kind !== 'pass') continue;
    const extents = [];
    for (const location of [...asList(result.locations), ...asList(result.relatedLocations)]) {
      const physical = location.physicalLocation || {};
      const context = physical.contextRegion || physical.region;
      const uri = physical.artifactLocation && physical.artifactLocation.uri;
      if (!uri || !context) continue;
      const logical = asList(location.logicalLocations)[0] || {};
      extents.push({ uri, lines: [context.startLine, context.endLine || context.startLine], name: logical.fullyQualifiedName || logical.name || uri });
    }
    if (extents.length) expected.push({ kind: result.kind, ruleId: result.ruleId, extents });
  }
  if (!expected.some((e) => e.kind === 'fail')) throw new InputError(`${file}: no expected result: no result of kind "fail" with a location`);
  if (!exact.length) exact.push(...expected.map((e) => cweNumber(e.ruleId)).filter(Boolean));
  const texts = new Map();
  const textOf = (uri) => {
    if (!texts.has(uri)) {
      try {
        texts.set(uri, fs.readFileSync(path.join(root, uri), 'utf8'));
      } catch {
        texts.set(uri, '');
      }
    }
    return texts.get(uri);
  };
  return { expected, exact, related, textOf };
}

function score(expectedFile, toolFile, toolMap = {}) {
  const { expected, exact, related, textOf } = readExpected(expectedFile);
  const log = readSarif(toolFile, 'the tool\'s log');
  const entries = []; // every result, classified
  for (const run of log.runs) {
    if (!run || typeof run !== 'object') continue;
    for (const result of asList(run.results)) {
      // A result of kind pass or notApplicable says that nothing was found.
      if (!result || typeof result !== 'object' || result.kind === 'pass' || result.kind === 'notApplicable') continue;
      const cwes = cwesOf(run, result, toolMap);
      const tier = cwes.some((c) => exact.includes(c)) ? 'exact' : cwes.some((c) => related.includes(c)) ? 'related' : 'none';
      const location = asList(result.locations)[0];
      const file = artifactPath(run, location);
      const entry = {
        ruleId: ruleIdOf(run, result),
        cwes: cwes.map((c) => `CWE-${c}`),
        message: String((result.message && result.message.text) || '').split('\n')[0].slice(0, 160),
        file,
        lines: null,
        in: null, // the expected result whose extent holds it
        class: 'other',
      };
      if (file) {
        for (const e of expected) {
          for (const extent of e.extents) {
            if (!sameArtifact(file, extent.uri)) continue;
            entry.lines = entry.lines || regionLines(location.physicalLocation.region, textOf(extent.uri));
            if (entry.lines && entry.lines[0] >= extent.lines[0] && entry.lines[1] <= extent.lines[1] && !entry.in) {
              entry.in = { kind: e.kind, name: extent.name, expected: e };
            }
          }
        }
      }
      if (entry.in) {
        const where = entry.in.kind === 'fail' ? 'defect' : 'good twin';
        entry.class = tier === 'exact' ? (entry.in.kind === 'fail' ? 'TP' : 'FP') : tier === 'related' ? `related in ${where}` : `location-only in ${where}`;
      } else if (!file) {
        entry.class = 'other (no location)';
      }
      entries.push(entry);
    }
  }
  const counts = { TP: 0, FN: 0, FP: 0, TN: 0 };
  for (const e of expected) {
    const hit = entries.some((entry) => entry.in && entry.in.expected === e && (entry.class === 'TP' || entry.class === 'FP'));
    if (e.kind === 'fail') counts[hit ? 'TP' : 'FN'] += 1;
    else counts[hit ? 'FP' : 'TN'] += 1;
  }
  const count = (c) => entries.filter((e) => e.class === c).length;
  const tool = log.runs.map((r) => r && r.tool && r.tool.driver && r.tool.driver.name).filter(Boolean).join(', ') || path.basename(toolFile);
  return {
    tool,
    results: entries.length,
    ...counts,
    resultsInDefect: count('TP'),
    resultsInGoodTwin: count('FP'),
    relatedInDefect: count('related in defect'),
    relatedInGoodTwin: count('related in good twin'),
    locationOnlyInDefect: count('location-only in defect'),
    locationOnlyInGoodTwin: count('location-only in good twin'),
    other: count('other') + count('other (no location)'),
    withoutLocation: count('other (no location)'),
    listed: entries.filter((e) => e.class !== 'other' && e.class !== 'other (no location)'),
  };
}

const CSV_COLUMNS = ['tool', 'results', 'TP', 'FN', 'FP', 'TN', 'relatedInDefect', 'relatedInGoodTwin',
  'locationOnlyInDefect', 'locationOnlyInGoodTwin', 'other', 'withoutLocation'];

function format(scored, how) {
  if (how === 'json') {
    const listed = scored.listed.map(({ in: where, ...rest }) => ({ ...rest, extent: where && where.name }));
    return `${JSON.stringify({ ...scored, listed }, null, 2)}\n`;
  }
  if (how === 'csv') {
    const cell = (v) => (/[",\n]/.test(String(v)) ? `"${String(v).replace(/"/g, '""')}"` : String(v));
    return `${CSV_COLUMNS.join(',')}\n${CSV_COLUMNS.map((c) => cell(scored[c])).join(',')}\n`;
  }
  const lines = [
    `tool: ${scored.tool}, ${scored.results} results`,
    `  TP ${scored.TP}  FN ${scored.FN}  FP ${scored.FP}  TN ${scored.TN}`,
    `  related CWE, not scored: ${scored.relatedInDefect} in the defect, ${scored.relatedInGoodTwin} in the good twin`,
    `  location-only, not scored: ${scored.locationOnlyInDefect} in the defect, ${scored.locationOnlyInGoodTwin} in the good twin`,
    `  everything else: ${scored.other} (${scored.withoutLocation} without a location)`,
  ];
  for (const e of scored.listed) {
    lines.push(`  ${e.class}: ${e.ruleId || '(no rule)'} ${e.cwes.join(' ') || '(no CWE)'} at ${e.file}:${e.lines ? e.lines.join('-') : '?'} in ${e.in.name}: ${e.message}`);
  }
  return `${lines.join('\n')}\n`;
}

// The per-tool map, keyed by the tool's name in lower case.
function readToolMap(file) {
  const map = fs.existsSync(file) ? readJson(file, 'the CWE map') : {};
  return Object.fromEntries(Object.entries(map).filter(([k]) => !k.startsWith('_')).map(([k, v]) => [k.toLowerCase(), v]));
}

module.exports = { score, format, readToolMap, InputError, cweNumber, CSV_COLUMNS };

if (require.main === module) {
  const usage = 'usage: score/score [--format table|csv|json] [--map CWE_MAP.json] EXPECTED.sarif TOOL.sarif';
  const args = process.argv.slice(2);
  if (args.includes('--help') || args.includes('-h')) {
    console.log(usage);
    process.exit(0);
  }
  let how = 'table';
  let mapFile = path.join(__dirname, 'cwe-map.json');
  const files = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--format' && ['table', 'csv', 'json'].includes(args[i + 1])) how = args[++i];
    else if (args[i] === '--map' && args[i + 1]) mapFile = args[++i];
    else if (args[i].startsWith('-')) {
      console.error(usage);
      process.exit(2);
    } else files.push(args[i]);
  }
  if (files.length !== 2) {
    console.error(usage);
    process.exit(2);
  }
  try {
    process.stdout.write(format(score(files[0], files[1], readToolMap(mapFile)), how));
  } catch (error) {
    if (!(error instanceof InputError)) throw error;
    console.error(`score: ${error.message}`);
    process.exit(2);
  }
}
