// Scores one analyser's SARIF log against expected.sarif.
//
// The expected file holds results of kind "fail" (a bad form: the program's
// defect, and each variant's) and "pass" (its good twin), each with the
// extent of its locations (contextRegion) and a matching policy in its run's
// properties: which CWE ids count (exact, and a related tier), and that a
// result matches when it lies in the same artifact and within such an
// extent. A tool's finding is
//   TP   a finding of an exact CWE within a fail result's extent
//   FP   a finding of an exact CWE within a pass result's extent
//   related: a finding of a related CWE in either extent, listed apart
//   location-only: a finding of another CWE, or of none, in either extent;
//        listed, never scored, to show what a lenient scorer would credit
//   other: everything else, counted, with those that have no location
// and each expected result is then TP or FN (fail), FP or TN (pass); over
// the suite, recall, precision, the false-positive rate and TPR - FPR.
//
// A result is a finding when it asserts a problem that is current: kind
// fail (the default) and a level other than none, not suppressed with status
// accepted, and not of baselineState absent. Results of kind pass or
// notApplicable say nothing was found and are left out; the other results
// that are not findings are listed apart.
//
// It reads SARIF 2.1.0 as tools write it, valid or not: file:// absolute
// URIs, relative URIs, uriBaseIds, a copy of the tree under another
// directory (matched by its path relative to the expected file's root),
// regions with lines or with character or byte offsets only, and results
// without a location. Every value's type is checked before it is used: an
// entry of a shape it does not understand is skipped and counted, and a
// file that is not a SARIF 2.1.0 log as a whole is refused (InputError). A
// result's CWE comes from its taxa, its rule's relationships, tags or
// properties, its own tags or properties, a rule id that is a CWE id, or a
// per-tool map from rule id to CWE (cwe-map.json beside this file).
'use strict';
const fs = require('fs');
const path = require('path');

class InputError extends Error {}

const isObject = (x) => x !== null && typeof x === 'object' && !Array.isArray(x);
const asList = (x) => (Array.isArray(x) ? x : x === undefined || x === null ? [] : [x]);
const str = (x) => (typeof x === 'string' ? x : undefined);

// A file's text, or standard input's for "-", refused unless it is UTF-8.
function readText(file, what) {
  let bytes;
  try {
    bytes = fs.readFileSync(file === '-' ? 0 : file);
  } catch (error) {
    throw new InputError(`${file}: cannot read ${what}: ${error.code || error.message}`);
  }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new InputError(`${file}: not valid UTF-8, so not a SARIF log (${what})`);
  }
}

function readJson(file, what) {
  const text = readText(file, what);
  try {
    return JSON.parse(text.replace(/^\uFEFF/, ''));
  } catch (error) {
    throw new InputError(`${file}: not JSON (${error.message}), so not ${what}`);
  }
}

function readSarif(file, what) {
  const log = readJson(file, what);
  if (!isObject(log) || !('runs' in log || 'version' in log)) {
    throw new InputError(`${file}: JSON, but not a SARIF log: no "version" and no "runs"`);
  }
  const version = typeof log.version === 'string' ? log.version : '';
  if (/^1\./.test(version) || /sarif-schema-1|sarif-1\.0/.test(String(log.$schema || ''))) {
    throw new InputError(`${file}: SARIF ${version || '1.0'}; this scorer reads SARIF 2.1.0`);
  }
  if ('version' in log && version !== '2.1.0')
    throw new InputError(`${file}: SARIF ${JSON.stringify(log.version)}; this scorer reads SARIF 2.1.0`);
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

// Every CWE a property bag names, under the keys tools use; a tag may name
// several ("CWE-405/CWE-407").
function cwesInProperties(properties) {
  const found = [];
  if (!isObject(properties)) return found;
  for (const tag of asList(properties.tags)) {
    if (typeof tag === 'string') for (const [, n] of tag.matchAll(/cwe[-_ :]?(\d+)/gi)) found.push(Number(n));
  }
  for (const key of ['cwe', 'CWE', 'cwes', 'cweId', 'cwe_id']) {
    for (const value of asList(properties[key])) {
      if (typeof value === 'number' || typeof value === 'string')
        found.push(cweNumber(typeof value === 'number' ? value : String(value)));
    }
  }
  return found;
}

// What a run's results refer to, indexed once: its tool components and their
// rules by id and by index, its CWE taxonomy, and each uriBaseId resolved.
class RunIndex {
  constructor(run) {
    this.run = run;
    const tool = isObject(run.tool) ? run.tool : {};
    this.driver = isObject(tool.driver) ? tool.driver : {};
    this.extensions = asList(tool.extensions).map((e) => (isObject(e) ? e : {}));
    this.components = [this.driver, ...this.extensions];
    this.rulesById = this.components.map((c) => {
      const byId = new Map();
      for (const rule of asList(c.rules))
        if (isObject(rule) && typeof rule.id === 'string' && !byId.has(rule.id)) byId.set(rule.id, rule);
      return byId;
    });
    this.taxonomies = asList(run.taxonomies).map((t) => (isObject(t) ? t : {}));
    this.cweGuids = new Set(
      this.taxonomies.filter((t) => t.name === 'CWE' && typeof t.guid === 'string').map((t) => t.guid.toLowerCase()),
    );
    this.bases = new Map();
    this.paths = new Map();
    this.toolName = (str(this.driver.name) || '').toLowerCase();
  }

  // A taxonomy counts as CWE by its exact name, or by the GUID or index of a
  // taxonomy of this run that has that name.
  isCwe(reference) {
    if (!isObject(reference)) return false;
    if (reference.name === 'CWE') return true;
    if (typeof reference.guid === 'string' && this.cweGuids.has(reference.guid.toLowerCase())) return true;
    return (
      reference.name === undefined &&
      Number.isInteger(reference.index) &&
      (this.taxonomies[reference.index] || {}).name === 'CWE'
    );
  }

  ruleOf(result) {
    const reference = isObject(result.rule) ? result.rule : {};
    const componentIndex =
      isObject(reference.toolComponent) && Number.isInteger(reference.toolComponent.index)
        ? reference.toolComponent.index
        : -1;
    const at = componentIndex >= 0 && componentIndex + 1 < this.components.length ? componentIndex + 1 : 0;
    const ruleIndex = Number.isInteger(result.ruleIndex) ? result.ruleIndex : reference.index;
    const rules = asList(this.components[at].rules);
    if (Number.isInteger(ruleIndex) && isObject(rules[ruleIndex])) return rules[ruleIndex];
    const id = str(result.ruleId) || str(reference.id);
    if (id === undefined) return undefined;
    for (const byId of this.rulesById) if (byId.has(id)) return byId.get(id);
    return undefined;
  }

  ruleIdOf(result) {
    const rule = this.ruleOf(result);
    return str(result.ruleId) || (isObject(result.rule) && str(result.rule.id)) || (rule && str(rule.id)) || '';
  }

  // A base id's URI, with the bases it stands on before it, built once for
  // each id a result names; null for an id the run does not define.
  base(id) {
    if (this.bases.has(id)) return this.bases.get(id);
    const defined = isObject(this.run.originalUriBaseIds) ? this.run.originalUriBaseIds : {};
    const parts = [];
    for (let at = id; at !== undefined;) {
      if (this.bases.has(at)) {
        if (this.bases.get(at) !== null) parts.push(this.bases.get(at));
        break;
      }
      const entry = Object.prototype.hasOwnProperty.call(defined, at) && isObject(defined[at]) ? defined[at] : {};
      if (typeof entry.uri !== 'string') break;
      const uri = entry.uri.replace(/\/?$/, '/');
      parts.push(uri);
      at = /^[a-z][a-z0-9+.-]*:/i.test(uri) || uri.startsWith('/') ? undefined : str(entry.uriBaseId);
    }
    const uri = parts.length ? parts.reverse().join('') : null;
    this.bases.set(id, uri);
    return uri;
  }
}

// A run whose uriBaseIds stand on each other in a circle names no artifact:
// it is refused. Each id is walked once.
function refuseCycles(run) {
  const defined = isObject(run.originalUriBaseIds) ? run.originalUriBaseIds : {};
  const parentOf = (id) => {
    const entry = Object.prototype.hasOwnProperty.call(defined, id) && isObject(defined[id]) ? defined[id] : {};
    return str(entry.uriBaseId);
  };
  const done = new Set();
  for (const id of Object.keys(defined)) {
    const chain = [];
    const onChain = new Set();
    for (let at = id; at !== undefined && !done.has(at); at = parentOf(at)) {
      if (onChain.has(at)) {
        const cycle = chain.slice(chain.indexOf(at));
        throw new InputError(
          `uriBaseId ${JSON.stringify(at)} is defined in terms of itself: ${[...cycle, at].join(' -> ')}`,
        );
      }
      chain.push(at);
      onChain.add(at);
    }
    chain.forEach((at) => done.add(at));
  }
}

function cwesOf(index, result, toolMap) {
  const ruleId = index.ruleIdOf(result);
  // A rule named by its CWE, as expected.sarif's own is.
  const found = /^CWE-\d+$/i.test(ruleId) ? [cweNumber(ruleId)] : [];
  const fromTaxon = (taxon) => {
    if (!isObject(taxon)) return;
    const id = typeof taxon.id === 'string' || typeof taxon.id === 'number' ? String(taxon.id) : '';
    if (taxon.toolComponent !== undefined ? index.isCwe(taxon.toolComponent) : /^CWE-\d+$/i.test(id))
      found.push(cweNumber(id));
  };
  asList(result.taxa).forEach(fromTaxon);
  found.push(...cwesInProperties(result.properties));
  const rule = index.ruleOf(result);
  if (rule) {
    for (const relationship of asList(rule.relationships)) if (isObject(relationship)) fromTaxon(relationship.target);
    found.push(...cwesInProperties(rule.properties));
  }
  const map = toolMap[index.toolName];
  const mapped = isObject(map) && Object.prototype.hasOwnProperty.call(map, ruleId) ? map[ruleId] : undefined;
  // An entry is the CWE, or an object that gives it with the documentation
  // the mapping rests on.
  if (mapped) found.push(cweNumber(isObject(mapped) ? mapped.cwe : mapped));
  return [...new Set(found.filter((c) => c !== null))];
}

// The path of a location's artifact, as the tool wrote it, with any base
// id resolved and file:// URIs decoded; null when there is none.
function artifactPath(index, location) {
  const physical = isObject(location) && isObject(location.physicalLocation) ? location.physicalLocation : null;
  let artifact = physical && isObject(physical.artifactLocation) ? physical.artifactLocation : null;
  if (!artifact) return null;
  if (artifact.uri === undefined && Number.isInteger(artifact.index)) {
    const listed = asList(index.run.artifacts)[artifact.index];
    if (isObject(listed) && isObject(listed.location)) artifact = listed.location;
  }
  const written = artifact.uri;
  if (typeof written !== 'string' || written === '') return null;
  const baseId = typeof artifact.uriBaseId === 'string' ? artifact.uriBaseId : undefined;
  // Once per base and URI: a base may stand on a long chain of others.
  const key = `${baseId}\u0000${written}`;
  if (index.paths.has(key)) return index.paths.get(key);
  let uri = written;
  if (baseId !== undefined && !/^[a-z][a-z0-9+.-]*:/i.test(uri) && !uri.startsWith('/')) {
    const base = index.base(baseId);
    if (base !== null) uri = base + uri;
  }
  uri = uri.replace(/^file:\/\/(localhost)?/i, '');
  try {
    uri = decodeURIComponent(uri);
  } catch {
    // A stray % is taken as it stands.
  }
  index.paths.set(key, uri.replace(/\\/g, '/'));
  return index.paths.get(key);
}

// Whether a tool's path names the expected artifact: the same path relative
// to the root, segment for segment, at the end of the tool's path, wherever
// the tool saw the tree (a copy elsewhere, ../ from a build folder, a URL).
function sameArtifact(toolPath, expectedUri) {
  const tool = path.posix.normalize(toolPath).replace(/^(\.\/)+/, '');
  const expected = path.posix.normalize(expectedUri).replace(/^(\.\/)+/, '');
  return tool === expected || tool.endsWith(`/${expected}`);
}

// An artifact's text, with the offsets where its lines start, in characters
// and in bytes, to find a region's lines by binary search.
function textIndex(text) {
  const chars = [0];
  const bytes = [0];
  let byte = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    byte +=
      code < 0x80
        ? 1
        : code < 0x800
          ? 2
          : code >= 0xd800 && code < 0xdc00
            ? 4
            : code >= 0xdc00 && code < 0xe000
              ? 0
              : 3;
    if (text[i] === '\n') {
      chars.push(i + 1);
      bytes.push(byte);
    }
  }
  return { chars, bytes, length: text.length, byteLength: byte };
}

function lineAt(starts, offset) {
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (starts[mid] <= offset) low = mid;
    else high = mid - 1;
  }
  return low + 1;
}

// The lines a region spans: from startLine/endLine, or from a character or
// byte offset and length.
function regionLines(region, text) {
  if (!isObject(region)) return null;
  if (Number.isInteger(region.startLine) && region.startLine > 0) {
    const end =
      Number.isInteger(region.endLine) && region.endLine >= region.startLine ? region.endLine : region.startLine;
    return [region.startLine, end];
  }
  for (const [offset, length, starts, size] of [
    ['charOffset', 'charLength', text.chars, text.length],
    ['byteOffset', 'byteLength', text.bytes, text.byteLength],
  ]) {
    const at = region[offset];
    if (Number.isInteger(at) && at >= 0 && at <= size) {
      const span = Number.isInteger(region[length]) && region[length] > 0 ? region[length] : 0;
      return [lineAt(starts, at), lineAt(starts, Math.max(at, at + span - 1))];
    }
  }
  return null;
}

function readExpected(file, artifacts = null) {
  const log = readSarif(file, 'the expected results');
  const run = isObject(log.runs[0]) ? log.runs[0] : {};
  const properties = isObject(run.properties) ? run.properties : {};
  const policy = isObject(properties.matchingPolicy) ? properties.matchingPolicy : {};
  const cwe = isObject(policy.cwe) ? policy.cwe : {};
  const exact = asList(cwe.exact).map(cweNumber).filter(Boolean);
  const related = asList(cwe.related).map(cweNumber).filter(Boolean);
  const root = path.dirname(path.resolve(file));
  const expected = [];
  for (const result of asList(run.results).filter(isObject)) {
    if (result.kind !== 'fail' && result.kind !== 'pass') continue;
    const extents = [];
    for (const location of [...asList(result.locations), ...asList(result.relatedLocations)].filter(isObject)) {
      const physical = isObject(location.physicalLocation) ? location.physicalLocation : {};
      const context = isObject(physical.contextRegion) ? physical.contextRegion : physical.region;
      const uri = isObject(physical.artifactLocation) && str(physical.artifactLocation.uri);
      if (!uri || !isObject(context) || !Number.isInteger(context.startLine)) continue;
      const logical = asList(location.logicalLocations).find(isObject) || {};
      extents.push({
        uri,
        lines: [context.startLine, Number.isInteger(context.endLine) ? context.endLine : context.startLine],
        name: str(logical.fullyQualifiedName) || str(logical.name) || uri,
      });
    }
    const variant = isObject(result.properties) && isObject(result.properties.variant) ? result.properties.variant : {};
    // A log over part of the suite is scored against that part alone.
    if (artifacts && !extents.every((x) => artifacts.includes(x.uri))) continue;
    if (extents.length)
      expected.push({
        kind: result.kind,
        ruleId: result.ruleId,
        variant: str(variant.id) || extents[0].name,
        role: str(variant.role) || (result.kind === 'fail' ? 'bad' : 'good'),
        extents,
      });
  }
  if (!expected.some((e) => e.kind === 'fail'))
    throw new InputError(`${file}: no expected result: no result of kind "fail" with a location`);
  if (!exact.length) exact.push(...expected.map((e) => cweNumber(e.ruleId)).filter(Boolean));
  const texts = new Map();
  const textOf = (uri) => {
    if (!texts.has(uri)) {
      let text = '';
      try {
        text = fs.readFileSync(path.join(root, uri), 'utf8');
      } catch {
        // An artifact that isn't there matches by lines alone.
      }
      texts.set(uri, textIndex(text));
    }
    return texts.get(uri);
  };
  return { expected, exact, related, textOf };
}

// Why a result is no finding, or null when it is one.
function notAFinding(result) {
  const kind = result.kind === undefined ? 'fail' : result.kind;
  if (kind !== 'fail') return `kind ${typeof kind === 'string' ? kind : JSON.stringify(kind)}`;
  if (result.level === 'none') return 'level none';
  if (asList(result.suppressions).some((s) => isObject(s) && (s.status === undefined || s.status === 'accepted')))
    return 'suppressed';
  if (result.baselineState === 'absent') return 'baselineState absent';
  return null;
}

const ratio = (a, b) => (b === 0 ? null : Number((a / b).toFixed(3)));

function score(expectedFile, toolFile, toolMap = {}, artifacts = null) {
  const { expected, exact, related, textOf } = readExpected(expectedFile, artifacts);
  const log = readSarif(toolFile, "the tool's log");
  // The expected artifacts each path a tool wrote names, worked out once
  // per path, however many results name it.
  const uris = [...new Set(expected.flatMap((e) => e.extents.map((x) => x.uri)))];
  const named = new Map();
  const artifactsNamed = (file) => {
    if (!named.has(file)) named.set(file, new Set(uris.filter((uri) => sameArtifact(file, uri))));
    return named.get(file);
  };
  const entries = []; // every finding, classified
  const notFindings = [];
  let skipped = 0;
  for (const run of log.runs) {
    if (!isObject(run)) {
      skipped += 1;
      continue;
    }
    refuseCycles(run);
    const index = new RunIndex(run);
    for (const result of asList(run.results)) {
      if (!isObject(result)) {
        skipped += 1;
        continue;
      }
      // A result of kind pass or notApplicable says that nothing was found.
      if (result.kind === 'pass' || result.kind === 'notApplicable') continue;
      const why = notAFinding(result);
      const cwes = cwesOf(index, result, toolMap);
      const tier = cwes.some((c) => exact.includes(c))
        ? 'exact'
        : cwes.some((c) => related.includes(c))
          ? 'related'
          : 'none';
      const location = asList(result.locations)[0];
      const file = artifactPath(index, location);
      const message = isObject(result.message) && typeof result.message.text === 'string' ? result.message.text : '';
      const entry = {
        ruleId: index.ruleIdOf(result),
        cwes: cwes.map((c) => `CWE-${c}`),
        message: message.split('\n')[0].slice(0, 160),
        file,
        lines: null,
        in: null, // the expected result whose extent holds it
        class: 'other',
      };
      if (file) {
        const artifacts = artifactsNamed(file);
        for (const e of expected) {
          for (const extent of e.extents) {
            if (entry.in || !artifacts.has(extent.uri)) continue;
            entry.lines = entry.lines || regionLines(location.physicalLocation.region, textOf(extent.uri));
            if (entry.lines && entry.lines[0] >= extent.lines[0] && entry.lines[1] <= extent.lines[1]) {
              entry.in = { kind: e.kind, name: extent.name, expected: e };
            }
          }
        }
      }
      if (why) {
        notFindings.push({ ...entry, class: `not a finding: ${why}` });
        continue;
      }
      if (entry.in) {
        const where = entry.in.kind === 'fail' ? 'defect' : 'good twin';
        entry.class =
          tier === 'exact'
            ? entry.in.kind === 'fail'
              ? 'TP'
              : 'FP'
            : tier === 'related'
              ? `related in ${where}`
              : `location-only in ${where}`;
      } else if (!file) {
        entry.class = 'other (no location)';
      }
      entries.push(entry);
    }
  }
  const counts = { TP: 0, FN: 0, FP: 0, TN: 0 };
  const byExpected = new Map(expected.map((e) => [e, { hits: 0, related: 0, locationOnly: 0 }]));
  for (const entry of entries) {
    if (!entry.in) continue;
    const tally = byExpected.get(entry.in.expected);
    if (entry.class === 'TP' || entry.class === 'FP') tally.hits += 1;
    else if (entry.class.startsWith('related')) tally.related += 1;
    else tally.locationOnly += 1;
  }
  const perExpected = expected.map((e) => {
    const tally = byExpected.get(e);
    const outcome = e.kind === 'fail' ? (tally.hits ? 'TP' : 'FN') : tally.hits ? 'FP' : 'TN';
    counts[outcome] += 1;
    return { variant: e.variant, role: e.role, kind: e.kind, outcome, ...tally };
  });
  const count = (c) => entries.filter((e) => e.class === c).length;
  const names = log.runs
    .map((r) => isObject(r) && isObject(r.tool) && isObject(r.tool.driver) && str(r.tool.driver.name))
    .filter(Boolean);
  const recall = ratio(counts.TP, counts.TP + counts.FN);
  const falsePositiveRate = ratio(counts.FP, counts.FP + counts.TN);
  return {
    tool: names.join(', ') || path.basename(toolFile),
    results: entries.length,
    ...counts,
    recall,
    precision: ratio(counts.TP, counts.TP + counts.FP),
    falsePositiveRate,
    score: Number((recall - (falsePositiveRate || 0)).toFixed(3)),
    resultsInDefect: count('TP'),
    resultsInGoodTwin: count('FP'),
    relatedInDefect: count('related in defect'),
    relatedInGoodTwin: count('related in good twin'),
    locationOnlyInDefect: count('location-only in defect'),
    locationOnlyInGoodTwin: count('location-only in good twin'),
    other: count('other') + count('other (no location)'),
    withoutLocation: count('other (no location)'),
    notFindings: notFindings.length,
    skipped,
    perExpected,
    listed: entries.filter((e) => e.class !== 'other' && e.class !== 'other (no location)'),
    notFindingsListed: notFindings,
  };
}

const CSV_COLUMNS = [
  'tool',
  'results',
  'TP',
  'FN',
  'FP',
  'TN',
  'relatedInDefect',
  'relatedInGoodTwin',
  'locationOnlyInDefect',
  'locationOnlyInGoodTwin',
  'other',
  'withoutLocation',
  'recall',
  'precision',
  'falsePositiveRate',
  'score',
  'notFindings',
  'skipped',
];

// What a log wrote, made safe to print: control characters as escapes, so
// that no log can move a terminal's cursor or change its colours.
const printable = (text) =>
  String(text).replace(
    /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`,
  );

// A CSV cell: text quoted, and text a spreadsheet would take for a formula
// prefixed with an apostrophe; numbers as they are.
function csvCell(value) {
  if (typeof value === 'number') return String(value);
  if (value === null || value === undefined) return '';
  let text = String(value);
  if (/^[=+\-@\t\r]/.test(text)) text = `'${text}`;
  return `"${text.replace(/"/g, '""')}"`;
}

function format(scored, how) {
  if (how === 'json') {
    const strip = ({ in: where, ...rest }) => ({ ...rest, extent: where && where.name });
    return `${JSON.stringify({ ...scored, listed: scored.listed.map(strip), notFindingsListed: scored.notFindingsListed.map(strip) }, null, 2)}\n`;
  }
  if (how === 'csv') {
    return `${CSV_COLUMNS.join(',')}\n${CSV_COLUMNS.map((c) => csvCell(scored[c])).join(',')}\n`;
  }
  const shown = (x) => (x === null ? '-' : x);
  const lines = [
    `tool: ${printable(scored.tool)}, ${scored.results} results`,
    `  TP ${scored.TP}  FN ${scored.FN}  FP ${scored.FP}  TN ${scored.TN}`,
    `  recall ${shown(scored.recall)}  precision ${shown(scored.precision)}  false-positive rate ${shown(scored.falsePositiveRate)}  TPR - FPR ${scored.score}`,
    `  related CWE, not scored: ${scored.relatedInDefect} in the bad forms, ${scored.relatedInGoodTwin} in the good twins`,
    `  location-only, not scored: ${scored.locationOnlyInDefect} in the bad forms, ${scored.locationOnlyInGoodTwin} in the good twins`,
    `  not findings (suppressed, absent, or not of kind fail): ${scored.notFindings}`,
    `  everything else: ${scored.other} (${scored.withoutLocation} without a location); skipped as malformed: ${scored.skipped}`,
  ];
  for (const e of scored.perExpected) {
    if (e.hits || e.related || e.locationOnly)
      lines.push(
        `  ${e.variant} ${e.role}: ${e.outcome}, ${e.hits} scored, ${e.related} related, ${e.locationOnly} location-only`,
      );
  }
  for (const e of [...scored.listed, ...scored.notFindingsListed]) {
    const where = e.in ? ` in ${printable(e.in.name)}` : '';
    lines.push(
      `  ${e.class}: ${printable(e.ruleId || '(no rule)')} ${e.cwes.join(' ') || '(no CWE)'} at ${printable(e.file)}:${e.lines ? e.lines.join('-') : '?'}${where}: ${printable(e.message)}`,
    );
  }
  return `${lines.join('\n')}\n`;
}

// The per-tool map, keyed by the tool's name in lower case.
function readToolMap(file) {
  const map = readJson(file, 'the CWE map');
  if (!isObject(map)) throw new InputError(`${file}: the CWE map is not a JSON object of tools`);
  return Object.fromEntries(
    Object.entries(map)
      .filter(([k, v]) => !k.startsWith('_') && isObject(v))
      .map(([k, v]) => [k.toLowerCase(), v]),
  );
}

module.exports = { score, format, readToolMap, InputError, cweNumber, CSV_COLUMNS };

if (require.main === module) {
  const usage =
    'usage: score/score [--format table|csv|json] [--map CWE_MAP.json] [--artifact URI]... EXPECTED.sarif TOOL.sarif (- for standard input)';
  const args = process.argv.slice(2);
  if (args.includes('--help') || args.includes('-h')) {
    console.log(usage);
    process.exit(0);
  }
  let how = 'table';
  let mapFile = path.join(__dirname, 'cwe-map.json');
  const files = [];
  let artifacts = null;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--format' && ['table', 'csv', 'json'].includes(args[i + 1])) how = args[++i];
    else if (args[i] === '--artifact' && args[i + 1]) artifacts = [...(artifacts || []), args[++i]];
    else if (args[i] === '--map' && args[i + 1]) mapFile = args[++i];
    else if (args[i].startsWith('-') && args[i] !== '-') {
      console.error(usage);
      process.exit(2);
    } else files.push(args[i]);
  }
  if (files.length !== 2 || files[0] === '-') {
    console.error(usage);
    process.exit(2);
  }
  try {
    process.stdout.write(format(score(files[0], files[1], readToolMap(mapFile), artifacts), how));
  } catch (error) {
    if (error instanceof InputError) {
      console.error(`score: ${error.message}`);
      process.exit(2);
    }
    console.error(`score: cannot score ${files[1]}: ${error && error.message}`);
    process.exit(1);
  }
}
