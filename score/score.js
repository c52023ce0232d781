// Scores one analyser's SARIF log against expected.sarif.
//
// The expected file holds results of kind "fail" (a bad form: the program's
// defect, and each variant's) and "pass" (its good twin), each with the
// extent of its locations (contextRegion) and a matching policy in its run's
// properties: for the CWE of each result's rule, the CWE that counts (exact)
// and its ancestors (a related tier), and that a result matches when it lies
// in the same artifact and within such an extent. A tool's finding is
//   TP   a finding of the exact CWE within a fail result's extent
//   FP   a finding of the exact CWE within a pass result's extent
//   related: a finding of a related CWE in either extent, listed apart
//   location-only: a finding of another CWE, or of none, in either extent;
//        listed, never scored, to show what a lenient scorer would credit
//   other: everything else, counted, with those that have no location
// and each expected result is then TP or FN (fail), FP or TN (pass); over
// the suite, and over each family of it (properties.variant.family), recall,
// precision, the false-positive rate and TPR - FPR.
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
// A value a message names, without walking into it: a value nested
// thousands deep would exhaust the stack of JSON.stringify or String.
const shape = (x) =>
  typeof x === 'string'
    ? JSON.stringify(clip(x, 40))
    : Array.isArray(x)
      ? 'a list'
      : x === null
        ? 'null'
        : typeof x === 'object'
          ? 'an object'
          : String(x);

// The most the reader takes, from a file or from standard input: far more
// than any analyser writes over the suite, and little enough that parsing
// it stays well within a gigabyte.
const MAX_BYTES = 32 * 1024 * 1024;
// The deepest nesting of a SARIF log it takes. SARIF itself nests about
// a dozen deep; a log nested thousands deep would exhaust the stack of
// whatever walks it.
const MAX_DEPTH = 1000;

// A file's bytes, or standard input's for "-", refused beyond `limit`:
// standard input is read a chunk at a time and never held past it.
function readBytes(file, what, limit = MAX_BYTES) {
  const tooLarge = () =>
    new InputError(`${file}: larger than ${limit / 1024 / 1024} MiB, the most this reader takes (${what})`);
  let fd;
  try {
    fd = file === '-' ? 0 : fs.openSync(file, 'r');
    const stat = fs.fstatSync(fd);
    if (stat.isFile() && stat.size > limit) throw tooLarge();
    const chunks = [];
    let total = 0;
    for (;;) {
      const chunk = Buffer.allocUnsafe(1 << 20);
      let n;
      try {
        n = fs.readSync(fd, chunk, 0, chunk.length, null);
      } catch (error) {
        // Standard input that is a non-blocking pipe or terminal has no
        // data yet: wait for it.
        if (error.code !== 'EAGAIN') throw error;
        Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 10);
        continue;
      }
      if (n === 0) break;
      total += n;
      if (total > limit) throw tooLarge();
      chunks.push(chunk.subarray(0, n));
    }
    return Buffer.concat(chunks, total);
  } catch (error) {
    if (error instanceof InputError) throw error;
    throw new InputError(`${file}: cannot read ${what}: ${error.code || error.message}`);
  } finally {
    if (fd !== undefined && fd !== 0) fs.closeSync(fd);
  }
}

// A file's text, refused unless it is UTF-8, without a byte-order mark.
function readText(file, what, limit = MAX_BYTES) {
  const bytes = readBytes(file, what, limit);
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: false }).decode(bytes);
  } catch {
    throw new InputError(`${file}: not valid UTF-8 (${what})`);
  }
}

// How deep a JSON text nests, up to the first level past `limit`: a scan of
// its brackets outside strings, which needs no stack.
function nestingBeyond(text, limit) {
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x22) {
      for (i++; i < text.length && text.charCodeAt(i) !== 0x22; i++) if (text.charCodeAt(i) === 0x5c) i++;
    } else if (c === 0x5b || c === 0x7b) {
      if (++depth > limit) return true;
    } else if (c === 0x5d || c === 0x7d) depth--;
  }
  return false;
}

// JSON from a file's text: refused, with the reason, unless it parses and
// nests no deeper than `maxDepth`.
function parseJson(text, file, what, maxDepth = MAX_DEPTH) {
  let value;
  try {
    value = JSON.parse(text);
  } catch (error) {
    throw new InputError(`${file}: not JSON (${error.message}) (${what})`);
  }
  if (maxDepth !== Infinity && nestingBeyond(text, maxDepth))
    throw new InputError(`${file}: JSON nested more than ${maxDepth} deep, as no SARIF log is (${what})`);
  return value;
}

const readJson = (file, what, maxDepth = MAX_DEPTH) => parseJson(readText(file, what), file, what, maxDepth);

function readSarif(file, what) {
  const log = readJson(file, what);
  if (!isObject(log) || !('runs' in log || 'version' in log)) {
    throw new InputError(`${file}: JSON, but not a SARIF log: no "version" and no "runs"`);
  }
  const version = typeof log.version === 'string' ? log.version : '';
  if (/^1\./.test(version) || /sarif-schema-1|sarif-1\.0/.test(str(log.$schema) || '')) {
    throw new InputError(`${file}: SARIF ${clip(version, 40) || '1.0'}; this scorer reads SARIF 2.1.0`);
  }
  if ('version' in log && version !== '2.1.0')
    throw new InputError(`${file}: SARIF ${shape(log.version)}; this scorer reads SARIF 2.1.0`);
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

// A path as a stack of its segments that shares its bottom with the paths
// it was built on: a base many others stand on is resolved once, and a
// path from a long chain of bases costs one segment more than its parent.
// `..` is folded as it comes.
const pathNode = (up, segment) => ({ up, segment });
function appendPath(head, text) {
  for (const segment of text.split('/')) {
    if (segment === '' || segment === '.') continue;
    head = segment === '..' && head !== null && head.segment !== '..' ? head.up : pathNode(head, segment);
  }
  return head;
}
const rooted = (uri) => /^[a-z][a-z0-9+.-]*:/i.test(uri) || uri.startsWith('/');
// One piece of a URI, as a path: file:// and %-escapes undone, a stray %
// taken as it stands, backslashes as slashes.
function uriPath(uri) {
  let text = uri.replace(/^file:\/\/(localhost)?/i, '');
  try {
    text = decodeURIComponent(text);
  } catch {
    // A stray % is taken as it stands.
  }
  return text.replace(/\\/g, '/');
}
// A URI resolved against the path it stands on, unless it is rooted.
function resolvedPath(below, uri) {
  const own = uriPath(uri);
  return below === null || rooted(uri)
    ? { head: appendPath(null, own), absolute: own.startsWith('/') }
    : { head: appendPath(below.head, own), absolute: below.absolute };
}
// The end of a path as it can be shown: its last segments, up to `room`
// characters.
function pathText(head, absolute, room = 200) {
  const segments = [];
  let length = 0;
  for (let at = head; at !== null; at = at.up) {
    if (length + at.segment.length > room && segments.length) return `…/${segments.reverse().join('/')}`;
    segments.push(at.segment);
    length += at.segment.length + 1;
  }
  return `${absolute ? '/' : ''}${segments.reverse().join('/')}`;
}

// What a run's results refer to, indexed once: its tool components and their
// rules by id and by index, the CWEs each rule names, its CWE taxonomy, and
// each uriBaseId resolved.
class RunIndex {
  constructor(run) {
    this.run = run;
    const tool = isObject(run.tool) ? run.tool : {};
    this.driver = isObject(tool.driver) ? tool.driver : {};
    this.extensions = asList(tool.extensions).map((e) => (isObject(e) ? e : {}));
    this.components = [this.driver, ...this.extensions];
    // A rule id names the first rule of that id, the driver's before an
    // extension's: one map for them all, however many components there are.
    this.rulesById = new Map();
    for (const c of this.components)
      for (const rule of asList(c.rules))
        if (isObject(rule) && typeof rule.id === 'string' && !this.rulesById.has(rule.id))
          this.rulesById.set(rule.id, rule);
    this.taxonomies = asList(run.taxonomies).map((t) => (isObject(t) ? t : {}));
    this.cweGuids = new Set(
      this.taxonomies.filter((t) => t.name === 'CWE' && typeof t.guid === 'string').map((t) => t.guid.toLowerCase()),
    );
    this.ruleCwes = new Map();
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

  // The CWE a taxon names, or null.
  taxonCwe(taxon) {
    if (!isObject(taxon)) return null;
    const id = typeof taxon.id === 'string' || typeof taxon.id === 'number' ? String(taxon.id) : '';
    return (taxon.toolComponent !== undefined ? this.isCwe(taxon.toolComponent) : /^CWE-\d+$/i.test(id))
      ? cweNumber(id)
      : null;
  }

  // The CWEs a rule names, by its relationships and its properties, found
  // once for every result that shares the rule.
  cwesOfRule(rule) {
    if (!this.ruleCwes.has(rule)) {
      const found = new Set();
      for (const relationship of asList(rule.relationships))
        if (isObject(relationship)) found.add(this.taxonCwe(relationship.target));
      for (const c of cwesInProperties(rule.properties)) found.add(c);
      found.delete(null);
      this.ruleCwes.set(rule, found);
    }
    return this.ruleCwes.get(rule);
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
    return id === undefined ? undefined : this.rulesById.get(id);
  }

  ruleIdOf(result) {
    const rule = this.ruleOf(result);
    return str(result.ruleId) || (isObject(result.rule) && str(result.rule.id)) || (rule && str(rule.id)) || '';
  }

  // A base id's path, with the bases it stands on before it, built once for
  // each id and shared by every path built on it; null for an id the run
  // does not define. refuseCycles has ruled out a circle.
  base(id) {
    const defined = isObject(this.run.originalUriBaseIds) ? this.run.originalUriBaseIds : {};
    const chain = []; // ids not yet resolved, each standing on the next
    let below = null; // what the last of them stands on
    for (let at = id; at !== undefined;) {
      if (this.bases.has(at)) {
        below = this.bases.get(at);
        break;
      }
      const entry = Object.prototype.hasOwnProperty.call(defined, at) && isObject(defined[at]) ? defined[at] : {};
      if (typeof entry.uri !== 'string') {
        this.bases.set(at, null);
        break;
      }
      chain.push([at, entry.uri]);
      at = rooted(entry.uri) ? undefined : str(entry.uriBaseId);
    }
    for (let i = chain.length - 1; i >= 0; i--) {
      const [at, uri] = chain[i];
      below = resolvedPath(below, uri);
      this.bases.set(at, below);
    }
    return this.bases.get(id);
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
          `uriBaseId ${shape(at)} is defined in terms of itself: ${clip([...cycle, at].join(' -> '), 400)}`,
        );
      }
      chain.push(at);
      onChain.add(at);
    }
    chain.forEach((at) => done.add(at));
  }
}

// The CWEs of a result: those its rule names, shared with every result of
// that rule, and its own (its taxa, its properties, a rule id that is a CWE
// id, the per-tool map).
function cwesOf(index, result, toolMap) {
  const ruleId = index.ruleIdOf(result);
  const own = new Set();
  // A rule named by its CWE, as expected.sarif's own are.
  if (/^CWE-\d+$/i.test(ruleId)) own.add(cweNumber(ruleId));
  for (const taxon of asList(result.taxa)) own.add(index.taxonCwe(taxon));
  for (const c of cwesInProperties(result.properties)) own.add(c);
  const rule = index.ruleOf(result);
  const map = toolMap[index.toolName];
  const mapped = isObject(map) && Object.prototype.hasOwnProperty.call(map, ruleId) ? map[ruleId] : undefined;
  // An entry is the CWE, or an object that gives it with the documentation
  // the mapping rests on.
  if (mapped) own.add(cweNumber(isObject(mapped) ? mapped.cwe : mapped));
  own.delete(null);
  const shared = rule ? index.cwesOfRule(rule) : new Set();
  return {
    has: (c) => own.has(c) || shared.has(c),
    // The first `room` of them, and how many more there are.
    // The rule's are walked no further than the room left, for each of the
    // thousands of results that may share a rule naming thousands.
    shown(room) {
      const ownOnly = [...own].filter((c) => !shared.has(c));
      const list = ownOnly.slice(0, room);
      if (list.length < room) for (const c of shared) if (list.push(c) >= room) break;
      return { list: list.map((c) => `CWE-${c}`), more: ownOnly.length + shared.size - list.length };
    },
  };
}

// The path of a location's artifact, as the tool wrote it, with any base
// id resolved and file:// URIs decoded, as a stack of segments; null when
// there is none. Once for each base and URI, however many results name it.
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
  if (!index.paths.has(baseId)) index.paths.set(baseId, new Map());
  const resolved = index.paths.get(baseId);
  if (!resolved.has(written)) {
    const below = baseId !== undefined && !rooted(written) ? index.base(baseId) : null;
    resolved.set(written, resolvedPath(below, written));
  }
  return resolved.get(written);
}

// Whether a tool's path names the expected artifact: the same path relative
// to the root, segment for segment, at the end of the tool's path, wherever
// the tool saw the tree (a copy elsewhere, ../ from a build folder, a URL).
function sameArtifact(toolPath, expectedUri) {
  const expected = appendPath(null, expectedUri);
  let at = toolPath.head;
  for (let want = expected; want !== null; want = want.up, at = at.up) {
    if (at === null || at.segment !== want.segment) return false;
  }
  return true;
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

// The CWE tiers of the matching policy: for each rule's CWE, the CWE that
// scores (its own) and its ancestors, the related tier, listed and never
// scored. An older policy's lists, exact and related, hold for every rule.
function readTiers(policy) {
  const cwe = isObject(policy.cwe) ? policy.cwe : {};
  const tiers = new Map();
  for (const tier of asList(cwe.tiers).filter(isObject)) {
    const rule = cweNumber(tier.rule);
    if (rule) tiers.set(rule, { exact: [cweNumber(tier.exact) || rule], related: numbers(tier.related) });
  }
  const legacy = { exact: numbers(cwe.exact), related: numbers(cwe.related) };
  return (ruleCwe) =>
    tiers.get(ruleCwe) || {
      exact: legacy.exact.length ? legacy.exact : [ruleCwe],
      related: legacy.related,
    };
}
const numbers = (list) => asList(list).map(cweNumber).filter(Boolean);

function readExpected(file, artifacts = null) {
  const log = readSarif(file, 'the expected results');
  const run = isObject(log.runs[0]) ? log.runs[0] : {};
  const properties = isObject(run.properties) ? run.properties : {};
  const tierOf = readTiers(isObject(properties.matchingPolicy) ? properties.matchingPolicy : {});
  const root = path.dirname(path.resolve(file));
  const expected = [];
  const uris = new Set();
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
        name: clip(str(logical.fullyQualifiedName) || str(logical.name) || uri, 200),
      });
    }
    extents.forEach((x) => uris.add(x.uri));
    const variant = isObject(result.properties) && isObject(result.properties.variant) ? result.properties.variant : {};
    // A log over part of the suite is scored against that part alone.
    if (artifacts && !extents.every((x) => artifacts.includes(x.uri))) continue;
    // Matched by the CWE of its own rule.
    const ruleCwe = /^CWE-\d+$/i.test(str(result.ruleId) || '') ? cweNumber(result.ruleId) : 407;
    if (extents.length)
      expected.push({
        kind: result.kind,
        ruleId: result.ruleId,
        ...tierOf(ruleCwe),
        cwe: `CWE-${ruleCwe}`,
        family: str(variant.family) || 'membership',
        variant: str(variant.id) || extents[0].name,
        role: str(variant.role) || (result.kind === 'fail' ? 'bad' : 'good'),
        extents,
      });
  }
  if (artifacts) {
    const unknown = artifacts.filter((a) => !uris.has(a));
    if (unknown.length)
      throw new InputError(
        `--artifact ${clip(unknown.join(', '), 400)}: no expected result of ${file} lies in ${unknown.length > 1 ? 'these artifacts' : 'that artifact'}`,
      );
    if (!expected.some((e) => e.kind === 'fail'))
      throw new InputError(
        `--artifact ${clip(artifacts.join(', '), 400)}: no expected result of kind "fail" lies wholly in the artifacts named`,
      );
  }
  if (!expected.some((e) => e.kind === 'fail'))
    throw new InputError(`${file}: no expected result: no result of kind "fail" with a location`);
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
  return { expected, textOf };
}

// Why a result is no finding, or null when it is one.
function notAFinding(result) {
  const kind = result.kind === undefined ? 'fail' : result.kind;
  if (kind !== 'fail') return `kind ${typeof kind === 'string' ? clip(kind, 40) : shape(kind)}`;
  if (result.level === 'none') return 'level none';
  if (asList(result.suppressions).some((s) => isObject(s) && (s.status === undefined || s.status === 'accepted')))
    return 'suppressed';
  if (result.baselineState === 'absent') return 'baselineState absent';
  return null;
}

const ratio = (a, b) => (b === 0 ? null : Number((a / b).toFixed(3)));
// The scores of a set of outcomes; TPR - FPR from the counts themselves, not
// from the rounded rates.
function rates({ TP, FN, FP, TN }) {
  const tpr = TP + FN === 0 ? null : TP / (TP + FN);
  const fpr = FP + TN === 0 ? 0 : FP / (FP + TN);
  return {
    recall: ratio(TP, TP + FN),
    precision: ratio(TP, TP + FP),
    falsePositiveRate: ratio(FP, FP + TN),
    score: tpr === null ? null : Number((tpr - fpr).toFixed(3)),
  };
}

// Text a finding repeats, cut to `room` characters: a log may give one
// long value to thousands of results.
function clip(text, room) {
  if (text.length <= room) return text;
  const at = /[\ud800-\udbff]/.test(text[room - 1]) ? room - 1 : room;
  return `${text.slice(0, at)}… (${text.length - at} more characters)`;
}
// How many CWEs a finding's printout names before it counts the rest.
const CWES_SHOWN = 10;

function score(expectedFile, toolFile, toolMap = {}, artifacts = null) {
  const { expected, textOf } = readExpected(expectedFile, artifacts);
  const log = readSarif(toolFile, "the tool's log");
  // The expected artifacts each path a tool wrote names, worked out once
  // per path, however many results name it.
  const uris = [...new Set(expected.flatMap((e) => e.extents.map((x) => x.uri)))];
  const named = new Map();
  const artifactsNamed = (file) => {
    if (!named.has(file)) named.set(file, new Set(uris.filter((uri) => sameArtifact(file, uri))));
    return named.get(file);
  };
  const entries = []; // every finding that lies in an extent, classified
  const notFindings = [];
  const others = { other: 0, withoutLocation: 0 };
  let results = 0;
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
      const location = asList(result.locations)[0];
      const file = artifactPath(index, location);
      let lines = null;
      let where = null; // the expected result whose extent holds it
      if (file) {
        const artifacts = artifactsNamed(file);
        for (const e of expected) {
          for (const extent of e.extents) {
            if (where || !artifacts.has(extent.uri)) continue;
            lines = lines || regionLines(location.physicalLocation.region, textOf(extent.uri));
            if (lines && lines[0] >= extent.lines[0] && lines[1] <= extent.lines[1])
              where = { kind: e.kind, name: extent.name, expected: e };
          }
        }
      }
      if (!why) results += 1;
      // A finding outside every extent is counted, never listed.
      if (!why && !where) {
        others.other += 1;
        if (!file) others.withoutLocation += 1;
        continue;
      }
      const cwes = cwesOf(index, result, toolMap);
      const message = isObject(result.message) && typeof result.message.text === 'string' ? result.message.text : '';
      const shown = cwes.shown(CWES_SHOWN);
      const entry = {
        ruleId: clip(index.ruleIdOf(result), 200),
        cwes: shown.list,
        ...(shown.more ? { moreCwes: shown.more } : {}),
        message: clip(message.split('\n')[0], 160),
        file: file && pathText(file.head, file.absolute),
        lines,
        in: where,
        class: 'other',
      };
      if (why) {
        notFindings.push({ ...entry, class: `not a finding: ${why}` });
        continue;
      }
      const e = where.expected;
      const place = where.kind === 'fail' ? 'defect' : 'good twin';
      entry.class = e.exact.some(cwes.has)
        ? where.kind === 'fail'
          ? 'TP'
          : 'FP'
        : e.related.some(cwes.has)
          ? `related in ${place}`
          : `location-only in ${place}`;
      entries.push(entry);
    }
  }
  const counts = { TP: 0, FN: 0, FP: 0, TN: 0 };
  const byExpected = new Map(expected.map((e) => [e, { hits: 0, related: 0, locationOnly: 0 }]));
  for (const entry of entries) {
    const tally = byExpected.get(entry.in.expected);
    if (entry.class === 'TP' || entry.class === 'FP') tally.hits += 1;
    else if (entry.class.startsWith('related')) tally.related += 1;
    else tally.locationOnly += 1;
  }
  const families = new Map();
  const perExpected = expected.map((e) => {
    const tally = byExpected.get(e);
    const outcome = e.kind === 'fail' ? (tally.hits ? 'TP' : 'FN') : tally.hits ? 'FP' : 'TN';
    counts[outcome] += 1;
    if (!families.has(e.family)) families.set(e.family, { TP: 0, FN: 0, FP: 0, TN: 0 });
    families.get(e.family)[outcome] += 1;
    return { variant: e.variant, role: e.role, kind: e.kind, family: e.family, cwe: e.cwe, outcome, ...tally };
  });
  const count = (c) => entries.filter((e) => e.class === c).length;
  const names = log.runs
    .map((r) => isObject(r) && isObject(r.tool) && isObject(r.tool.driver) && str(r.tool.driver.name))
    .filter(Boolean);
  return {
    tool: clip(names.join(', '), 400) || path.basename(toolFile),
    results,
    ...counts,
    ...rates(counts),
    resultsInDefect: count('TP'),
    resultsInGoodTwin: count('FP'),
    relatedInDefect: count('related in defect'),
    relatedInGoodTwin: count('related in good twin'),
    locationOnlyInDefect: count('location-only in defect'),
    locationOnlyInGoodTwin: count('location-only in good twin'),
    other: others.other,
    withoutLocation: others.withoutLocation,
    notFindings: notFindings.length,
    skipped,
    families: Object.fromEntries([...families].map(([family, c]) => [family, { ...c, ...rates(c) }])),
    perExpected,
    listed: entries,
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
  'family',
];

// Characters a log may write that would act on a terminal, a spreadsheet or
// an editor instead of showing: C0 and C1 controls, DEL, the line and
// paragraph separators, and the bidirectional controls that reorder text.
const CONTROLS = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028-\u202e\u2066-\u2069]/g;
// Those JSON.stringify leaves as they are: it escapes the C0 controls.
const JSON_CONTROLS = /[\u007f-\u009f\u061c\u200e\u200f\u2028-\u202e\u2066-\u2069]/g;
const escaped = (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`;
// What a log wrote, made safe to print: those characters as visible escapes.
const printable = (text) => String(text).replace(CONTROLS, escaped);

// A CSV cell: text quoted, its controls escaped, and text a spreadsheet
// would take for a formula prefixed with an apostrophe; numbers as they are.
function csvCell(value) {
  if (typeof value === 'number') return String(value);
  if (value === null || value === undefined) return '';
  let text = printable(value);
  if (/^[=+\-@\t\r]/.test(text)) text = `'${text}`;
  return `"${text.replace(/"/g, '""')}"`;
}

function format(scored, how) {
  if (how === 'json') {
    const strip = ({ in: where, ...rest }) => ({ ...rest, extent: where && where.name });
    // Escaped as JSON.stringify escapes the C0 controls, which any JSON
    // reader reads back as the character it was.
    const text = JSON.stringify(
      { ...scored, listed: scored.listed.map(strip), notFindingsListed: scored.notFindingsListed.map(strip) },
      null,
      2,
    );
    return `${text.replace(JSON_CONTROLS, escaped)}\n`;
  }
  const families = Object.entries(scored.families);
  if (how === 'csv') {
    const row = (values) => CSV_COLUMNS.map((c) => csvCell(values[c])).join(',');
    return `${[
      CSV_COLUMNS.join(','),
      row({ ...scored, family: 'all' }),
      ...families.map(([family, c]) => row({ tool: scored.tool, ...c, family })),
    ].join('\n')}\n`;
  }
  const shown = (x) => (x === null ? '-' : x);
  const counts = (c) =>
    `TP ${c.TP}  FN ${c.FN}  FP ${c.FP}  TN ${c.TN}` +
    `${'\n'}  recall ${shown(c.recall)}  precision ${shown(c.precision)}  false-positive rate ${shown(c.falsePositiveRate)}  TPR - FPR ${shown(c.score)}`;
  const lines = [
    `tool: ${printable(scored.tool)}, ${scored.results} results`,
    `  ${counts(scored)}`,
    `  related CWE, not scored: ${scored.relatedInDefect} in the bad forms, ${scored.relatedInGoodTwin} in the good twins`,
    `  location-only, not scored: ${scored.locationOnlyInDefect} in the bad forms, ${scored.locationOnlyInGoodTwin} in the good twins`,
    `  not findings (suppressed, absent, or not of kind fail): ${scored.notFindings}`,
    `  everything else: ${scored.other} (${scored.withoutLocation} without a location); skipped as malformed: ${scored.skipped}`,
    '  by family:',
    ...families.map(([family, c]) => `    ${printable(family)}: ${counts(c).replace('\n  ', '\n      ')}`),
  ];
  for (const e of scored.perExpected) {
    if (e.hits || e.related || e.locationOnly)
      lines.push(
        `  ${printable(e.variant)} ${printable(e.role)}: ${e.outcome}, ${e.hits} scored, ${e.related} related, ${e.locationOnly} location-only`,
      );
  }
  for (const e of [...scored.listed, ...scored.notFindingsListed]) {
    const where = e.in ? ` in ${printable(e.in.name)}` : '';
    const cwes = `${e.cwes.join(' ') || '(no CWE)'}${e.moreCwes ? ` and ${e.moreCwes} more` : ''}`;
    lines.push(
      `  ${printable(e.class)}: ${printable(e.ruleId || '(no rule)')} ${cwes} at ${printable(e.file)}:${e.lines ? e.lines.join('-') : '?'}${where}: ${printable(e.message)}`,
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

module.exports = {
  score,
  format,
  readToolMap,
  readText,
  readJson,
  parseJson,
  InputError,
  cweNumber,
  CSV_COLUMNS,
  MAX_BYTES,
  MAX_DEPTH,
};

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
