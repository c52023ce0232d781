// The case's own engine: a black-box search for the input that costs a target
// the most, which knows only the format (a list of int32 values, at most the
// question's bytes) and one number per input, the cost the target reports
// through the --cost-pipe interface (cost_report.h). It searches in the space
// of patterns rather than of inputs, since a single value moves the cost too
// little to climb on:
//   1. random lists at the size limit, over ranges of several widths;
//   2. attribution: blocks of the best list are swapped for fresh values, and
//      the blocks whose loss lowers the cost are split down to the values
//      that carry it, each with the cost it adds; swapping, not deleting,
//      keeps the list's size as it is;
//   3. generalisation: the differences between those values, and their
//      common divisors, are tried as the steps of progressions (in int32's
//      own wrapping arithmetic) that fill the limit from each of them;
//   4. where no progression adds as much per value as the costliest values
//      do alone, collection: the values that add the most are sought in fresh
//      lists, a list at a time, each found by splitting the blocks whose
//      loss costs that much, and the list is filled with them; the steps
//      between them are tried as progressions too. Once the search has a
//      best, a round's collection stops after a tenth of the budget, which
//      it would otherwise spend on lists far cheaper than that best;
//   5. evolution: a genome of progressions (start, step, count of values)
//      is mutated and kept when the exact cost rises; values are moved
//      between progressions in amounts that grow while they pay and shrink
//      when they don't, steps are multiplied or divided by small factors,
//      the mutations that pay are drawn more often, a climb that single
//      mutations no longer lift tries two to four at once, and a list
//      already measured is never sent again, since near the optimum a
//      measurement is the costly part. A gain of less than a thousandth is
//      taken but counts as a stall, and the search restarts from step 1 when
//      the climb stalls; the last quarter of the budget (of --seconds, or of
//      --evaluations) climbs on from the best of all, every gain taken.
// Every new best is saved to OUT/corpus, as a fuzzer saves a new find. A find
// is the target's abort by a signal after it answered an input, which is how
// a canary fires at its rung: that input is saved to OUT/crashes (run again
// alone to be sure it is the one when another was already on its way) and
// the search stops with status 0. Any other end of the target, an answer
// that is not a whole number or "none", output nobody asked for, a line
// longer than a number, or no answer within --timeout seconds, is the
// target's failure: a message and status 1. A bad argument is status 2.
// With a seed, the search is the same in every run until its time is up, or
// its --evaluations.
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { spawn } = require('child_process');

const usage =
  'usage: node pattern_search.js --target BINARY --most-bytes N --seconds S --out DIR [--seed N] [--evaluations N] [--timeout S]';
// The frames of the interface count their bytes in 32 bits; an engine that
// holds its lists as numbers would run out of memory long before that.
const MOST_BYTES = 1 << 24;
function bad(message) {
  if (message) process.stderr.write(`pattern_search.js: ${message}\n`);
  process.stderr.write(`${usage}\n`);
  process.exit(2);
}
const argv = process.argv.slice(2);
if (argv[0] === '--help' || argv[0] === '-h') {
  process.stdout.write(`${usage}\n`);
  process.exit(0);
}
const options = { seed: '1', evaluations: null, timeout: '5' };
const keys = {
  '--target': 'target',
  '--most-bytes': 'mostBytes',
  '--seconds': 'seconds',
  '--out': 'out',
  '--seed': 'seed',
  '--evaluations': 'evaluations',
  '--timeout': 'timeout',
};
for (let i = 0; i < argv.length; i += 2) {
  if (!keys[argv[i]]) bad(`no option ${JSON.stringify(argv[i])}`);
  if (argv[i + 1] === undefined) bad(`${argv[i]} needs a value`);
  options[keys[argv[i]]] = argv[i + 1];
}
const whole = (text) => /^\d{1,15}$/.test(text);
const duration = (text) => /^\d{1,9}(\.\d+)?$/.test(text) && Number(text) > 0;
if (!options.target) bad('--target is needed');
if (!options.out) bad('--out is needed');
if (!whole(options.mostBytes || '') || Number(options.mostBytes) < 4 || Number(options.mostBytes) > MOST_BYTES)
  bad(`--most-bytes must be a whole number of bytes from 4 to ${MOST_BYTES}`);
if (!duration(options.seconds || '')) bad('--seconds must be a number of seconds above 0');
if (!duration(options.timeout)) bad('--timeout must be a number of seconds above 0');
if (!whole(options.seed)) bad('--seed must be a whole number');
if (options.evaluations !== null && !(whole(options.evaluations) && Number(options.evaluations) > 0))
  bad('--evaluations must be a whole number above 0');
const n = Math.floor(Number(options.mostBytes) / 4);
const seconds = Number(options.seconds);
const timeout = Number(options.timeout);
const mostEvaluations = options.evaluations === null ? Infinity : Number(options.evaluations);

// OUT/corpus and OUT/crashes, made and tried before the search starts. A
// directory is made one level at a time: a recursive make under /proc
// never returns.
function makeDirectory(directory) {
  const missing = [];
  for (let at = path.resolve(directory); ; at = path.dirname(at)) {
    let stat = null;
    try {
      stat = fs.statSync(at);
    } catch (error) {
      if (error.code !== 'ENOENT') throw error;
    }
    if (stat && !stat.isDirectory()) throw new Error(`${at} is not a directory`);
    if (stat) break;
    missing.push(at);
    if (path.dirname(at) === at) break;
  }
  for (const at of missing.reverse()) fs.mkdirSync(at);
}
try {
  for (const folder of ['corpus', 'crashes']) {
    makeDirectory(path.join(options.out, folder));
    const probe = path.join(options.out, folder, `.probe-${process.pid}`);
    fs.writeFileSync(probe, '');
    fs.unlinkSync(probe);
  }
} catch (error) {
  bad(`--out ${options.out} can't hold what the search saves: ${error.message}`);
}

// The log on stdout; if nobody reads it any more, the search stops.
let stdoutClosed = false;
process.stdout.on('error', () => {
  stdoutClosed = true;
});
const say = (text) => {
  if (!stdoutClosed) process.stdout.write(`${text}\n`);
};

// A seeded generator, so that a trial can be run again.
let state = Number(options.seed) >>> 0 || 1;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const below = (k) => Math.floor(random() * k);
const pick = (xs) => xs[below(xs.length)];

class Stop extends Error {}
class TargetFailure extends Error {}
class CannotRun extends Error {}
class Found extends Error {}
// The signals of a program that ends itself on a fault, as a canary's abort
// does; a kill from outside (SIGKILL, SIGTERM) is no find.
const FAULTS = new Set(['SIGABRT', 'SIGSEGV', 'SIGBUS', 'SIGFPE', 'SIGILL', 'SIGTRAP', 'SIGSYS']);
// The longest answer line: "none", or a cost of up to 15 digits, which a
// number holds exactly.
const LONGEST_ANSWER = 16;
const describeEnd = (end) => (end.signal ? `ended by ${end.signal}` : `exited with status ${end.code}`);

// The target, one process for the whole search: a frame out, a line back,
// and nothing else.
class Target {
  constructor(binary) {
    this.binary = binary;
    this.waiting = null;
    this.failure = null;
    this.end = null;
    this.onEnd = null;
    this.text = '';
    this.child = spawn(binary, ['--cost-pipe'], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.child.stdout.on('data', (chunk) => this.read(chunk));
    // What the target wrote before it ended is read before its end is
    // taken; a second of grace, in case a child of its own holds its stdout.
    this.child.on('exit', (code, signal) => setTimeout(() => this.ended({ code, signal }), 1000).unref());
    this.child.on('close', (code, signal) => this.ended({ code, signal }));
    // A target that ends reads no more; its stdin's error is that end.
    this.child.stdin.on('error', () => {});
    this.child.on('error', (error) => this.fail(new CannotRun(`cannot run ${binary}: ${error.message}`)));
  }
  fail(failure) {
    if (this.failure || this.end) return;
    this.failure = typeof failure === 'string' ? new TargetFailure(`the target ${failure}`) : failure;
    this.child.kill('SIGKILL');
    if (this.waiting) {
      clearTimeout(this.waiting.timer);
      this.waiting.reject(this.failure);
      this.waiting = null;
    }
  }
  read(chunk) {
    if (this.failure || this.end) return;
    if (!this.waiting) {
      this.fail(`wrote ${JSON.stringify(chunk.toString('latin1', 0, 20))} when no input waited for an answer`);
      return;
    }
    this.text += chunk.toString('latin1');
    const at = this.text.indexOf('\n');
    if (at < 0) {
      if (this.text.length > LONGEST_ANSWER)
        this.fail(`answered with a line longer than the ${LONGEST_ANSWER} bytes of any cost`);
      return;
    }
    if (at !== this.text.length - 1) {
      this.fail('answered one input with more than one line');
      return;
    }
    const line = this.text.slice(0, at);
    this.text = '';
    if (line !== 'none' && !/^(0|[1-9]\d{0,14})$/.test(line)) {
      this.fail(`answered ${JSON.stringify(line)}, which is neither a cost (a whole number) nor "none"`);
      return;
    }
    const { resolve, timer } = this.waiting;
    this.waiting = null;
    clearTimeout(timer);
    resolve({ cost: line === 'none' ? null : Number(line) });
  }
  ended(end) {
    if (this.end) return;
    this.end = end;
    if (this.waiting && !this.failure) {
      clearTimeout(this.waiting.timer);
      this.waiting.resolve({ end, sent: true });
      this.waiting = null;
    }
    if (this.onEnd) this.onEnd();
  }
  // The answer to one input: { cost }, or { end, sent } if the target ended
  // (sent: after this input was on its way); a failure rejects.
  cost(bytes) {
    if (this.failure) return Promise.reject(this.failure);
    if (this.end) return Promise.resolve({ end: this.end, sent: false });
    return new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => this.fail(`gave no answer within ${timeout} s to an input of ${bytes.length} bytes`),
        timeout * 1000,
      );
      this.waiting = { resolve, reject, timer };
      const header = Buffer.alloc(4);
      header.writeUInt32LE(bytes.length);
      this.child.stdin.write(Buffer.concat([header, bytes]));
    });
  }
  // The end of its input, and of the target: its end, or null if it had to
  // be killed.
  async finish() {
    if (!this.end && !this.failure) {
      this.child.stdin.end();
      await new Promise((resolve) => {
        this.onEnd = resolve;
        setTimeout(resolve, 2000).unref();
      });
    }
    if (!this.end) this.child.kill('SIGKILL');
    return this.end;
  }
}

const encode = (values) => {
  const bytes = Buffer.alloc(4 * values.length);
  values.forEach((v, i) => bytes.writeInt32LE(v, 4 * i));
  return bytes;
};
const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
function save(folder, bytes) {
  fs.writeFileSync(path.join(options.out, folder, `${digest(bytes).slice(0, 16)}.bin`), bytes);
}

const target = new Target(options.target);
const started = Date.now();
const elapsed = () => (Date.now() - started) / 1000;
let bestCost = -Infinity;
let evaluations = 0;
// The share of the budget (of --seconds, or of --evaluations, whichever is
// further spent) used since a mark of `budgetMark()`, or since the start.
const budgetMark = () => ({ seconds: elapsed(), evaluations });
const budgetUsed = (mark = { seconds: 0, evaluations: 0 }) =>
  Math.max((elapsed() - mark.seconds) / seconds, (evaluations - mark.evaluations) / mostEvaluations);
let waited = 0;
let repeats = 0;
let lastAnswered = null;
// The lists already measured, by content; a bound keeps the memory small.
const measured = new Map();

// Whether an input, sent alone to a fresh copy of the target, is answered
// and then ends it by a fault.
async function firesAlone(bytes) {
  const fresh = new Target(options.target);
  try {
    const answer = await fresh.cost(bytes);
    if (answer.end) return false;
    const end = await fresh.finish();
    return Boolean(end && FAULTS.has(end.signal));
  } catch (error) {
    if (error instanceof TargetFailure) return false;
    throw error;
  }
}

// The target ended: a find if it ended by a fault after its answer to the
// last input it answered, which is saved; any other end is its failure.
async function ended({ end, sent }) {
  if (!lastAnswered) throw new TargetFailure(`the target ${describeEnd(end)} before it answered any input`);
  if (!FAULTS.has(end.signal))
    throw new TargetFailure(
      `the target ${describeEnd(end)} after ${evaluations} answers, where a find is an abort after the answer`,
    );
  if (sent && !(await firesAlone(lastAnswered.bytes)))
    throw new TargetFailure(
      `the target ${describeEnd(end)} on an input it did not answer; the input it answered before does not end it`,
    );
  save('crashes', lastAnswered.bytes);
  say(
    `${elapsed().toFixed(1)} s, ${evaluations} evaluations: the target fired on an input of ${lastAnswered.bytes.length / 4} values, cost ${lastAnswered.cost}`,
  );
  throw new Found();
}

// The cost of a list; a new best is saved, and the target's end stops the search.
async function evaluate(values) {
  if (elapsed() >= seconds || evaluations >= mostEvaluations || stdoutClosed) throw new Stop();
  const bytes = encode(values.length > n ? values.slice(0, n) : values);
  const key = digest(bytes);
  if (measured.has(key)) {
    repeats += 1;
    return measured.get(key);
  }
  const asked = Date.now();
  const answer = await target.cost(bytes);
  waited += Date.now() - asked;
  if (answer.end) await ended(answer);
  evaluations += 1;
  const value = answer.cost === null ? -Infinity : answer.cost;
  lastAnswered = { bytes, cost: answer.cost };
  if (measured.size >= 200000) measured.clear();
  measured.set(key, value);
  if (value > bestCost) {
    bestCost = value;
    save('corpus', bytes);
    say(`${elapsed().toFixed(1)} s, ${evaluations} evaluations: cost ${value} with ${bytes.length / 4} values`);
  }
  return value;
}

// 1. Random lists at the limit.
const randomValue = (width) => Math.floor(random() * 2 ** width) | 0;
const randomList = (width) => Array.from({ length: n }, () => randomValue(width));
async function randomLists() {
  const lists = [];
  for (const width of [8, 12, 16, 20, 24, 28, 31]) {
    const values = randomList(width);
    lists.push({ cost: await evaluate(values), values, width });
  }
  return lists.sort((a, b) => b.cost - a.cost);
}

// 2. The values that carry the cost, each with the cost its swap took away:
// swap a block for fresh values, and split a block whose swap lowers the cost
// by at least `least` until single values are left.
async function attribute(list, cost, { most = 48, least = 1, width = 31 } = {}) {
  const hot = new Map();
  const swapped = (lo, hi) => list.map((v, i) => (i >= lo && i < hi ? randomValue(width) : v));
  const blocks = 64;
  const size = Math.ceil(list.length / blocks);
  const gains = [];
  for (let lo = 0; lo < list.length; lo += size) {
    const hi = Math.min(lo + size, list.length);
    const gain = cost - (await evaluate(swapped(lo, hi)));
    if (gain >= least) gains.push({ lo, hi, gain });
  }
  gains.sort((a, b) => b.gain - a.gain);
  const split = async (lo, hi, gain) => {
    if (hot.size >= most) return;
    if (hi - lo === 1) {
      hot.set(list[lo], Math.max(gain, hot.get(list[lo]) || 0));
      return;
    }
    const mid = (lo + hi) >> 1;
    for (const [a, b] of [
      [lo, mid],
      [mid, hi],
    ]) {
      const part = cost - (await evaluate(swapped(a, b)));
      if (part >= least) await split(a, b, part);
    }
  };
  for (const { lo, hi, gain } of gains) await split(lo, hi, gain);
  return [...hot].map(([value, gain]) => ({ value, gain })).sort((a, b) => b.gain - a.gain);
}

// 3. Steps from the hot values' differences and their common divisors. A
// step s divides about a sth of the differences by chance, so each is scored
// by how many it divides over how many chance would: a small step that
// divides many by chance scores about 1, a step the values share far more.
const gcd = (a, b) => (b === 0 ? a : gcd(b, a % b));
function scoredSteps(hot) {
  const differences = [];
  for (let i = 0; i < hot.length; i++) {
    for (let j = i + 1; j < hot.length; j++) if (hot[i] !== hot[j]) differences.push(Math.abs(hot[i] - hot[j]));
  }
  const candidates = new Set(differences);
  for (let i = 0; i < differences.length && i < 300; i++) {
    for (let j = i + 1; j < differences.length && j < 300; j++) candidates.add(gcd(differences[i], differences[j]));
  }
  return [...candidates]
    .filter((step) => step > 1)
    .map((step) => {
      const support = differences.filter((d) => d % step === 0).length;
      return { step, support, score: (support * step) / differences.length };
    })
    .filter((c) => c.support >= 2 || differences.length < 2)
    .sort((a, b) => b.score - a.score || a.step - b.step);
}

// A genome: progressions, each a start, a step and a share of the limit,
// laid out one after the other, in int32's wrapping arithmetic.
function express(genome) {
  const total = genome.reduce((sum, g) => sum + g.share, 0);
  const values = [];
  genome.forEach((g, k) => {
    const count = k === genome.length - 1 ? n - values.length : Math.round((n * g.share) / total);
    for (let i = 0; i < count && values.length < n; i++) values.push((g.start + Math.imul(i, g.step)) | 0);
  });
  return values;
}
const single = (start, step) => [{ start, step, share: 1 }];

// Each step's progressions start from the hot values it relates. What pays
// alone may pay more together, so the costliest few are tried as one list
// too, each with an equal share.
async function generalise(hot, stepPool) {
  let top = { cost: -Infinity, genome: null };
  const tried = [];
  for (const step of stepPool.slice(0, 8)) {
    const related = hot.filter((h) => hot.some((o) => o !== h && Math.abs(o - h) % step === 0));
    for (const start of (related.length ? related : hot).slice(0, 6)) {
      const genome = single(start, step);
      const cost = await evaluate(express(genome));
      tried.push({ cost, genome });
      if (cost > top.cost) top = { cost, genome };
    }
  }
  tried.sort((a, b) => b.cost - a.cost);
  for (const k of [2, 4]) {
    if (tried.length < k) break;
    const genome = tried.slice(0, k).map((t) => ({ ...t.genome[0], share: 1 }));
    const cost = await evaluate(express(genome));
    if (cost > top.cost) top = { cost, genome };
  }
  return top;
}

// 4. Collection: the values that add at least `least` each, from fresh
// lists, until `rounds` lists gave none, or, if `bounded`, a tenth of the
// budget is spent; the list is filled with them, and with fresh values after
// them, drawn once so that each fill is comparable.
async function collect(members, least, width, { rounds, most, filler, bounded }) {
  let top = { cost: -Infinity, values: null };
  const mark = budgetMark();
  let dry = 0;
  const tried = new Set();
  for (let round = 0; dry < rounds && round < most && !(bounded && budgetUsed(mark) >= 0.1); round++) {
    const list = randomList(width);
    const cost = await evaluate(list);
    const before = members.size;
    for (const { value } of await attribute(list, cost, { most: Infinity, least, width })) members.add(value);
    dry = members.size > before ? 0 : dry + 1;
    if (members.size === before) continue;
    const values = [...members, ...filler.filter((v) => !members.has(v))];
    const flood = await evaluate(values);
    if (flood > top.cost) top = { cost: flood, values };
    // The steps between values that add as much: a pattern they share, if
    // they have one, fills the list at once. Which pairs share it is
    // unknown, so pairs are drawn at random, a few per round.
    const all = [...members];
    for (let k = 0; k < 64 && tried.size < (all.length * (all.length - 1)) / 2; k++) {
      const i = below(all.length);
      const j = below(all.length);
      const key = `${Math.min(all[i], all[j])},${Math.max(all[i], all[j])}`;
      if (i === j || tried.has(key)) continue;
      tried.add(key);
      const genome = single(all[i], (all[j] - all[i]) | 0);
      const cost = await evaluate(express(genome));
      if (cost > top.cost) top = { cost, genome, values: null };
    }
  }
  return top;
}

// 5. Mutations of a genome; each keeps the limit filled. Which kind is drawn
// follows what paid: a kind that raised the cost is drawn more often, and
// its weight drifts back to even while it doesn't. A share is scaled by a
// factor whose spread grows while scaling pays and shrinks while it doesn't.
const KINDS = 12;
// The kind that scales a share, the switch's default.
const SCALE = 10;
const weights = new Array(KINDS).fill(1);
// The small factors by which a step is multiplied or divided.
const FACTORS = [2, 3, 5, 7];
let spread = 0.5;
function drawKind() {
  let r = random() * weights.reduce((sum, w) => sum + w, 0);
  for (let k = 0; k < KINDS; k++) {
    r -= weights[k];
    if (r < 0) return k;
  }
  return KINDS - 1;
}
function reward(kind, paid) {
  weights[kind] = paid ? Math.min(16, weights[kind] * 2) : Math.max(1, weights[kind] * 0.95);
  if (kind === SCALE) spread = paid ? Math.min(2, spread * 1.5) : Math.max(0.02, spread * 0.95);
}
function mutate(genome, hot, stepPool, kind) {
  const g = genome.map((x) => ({ ...x }));
  const at = below(g.length);
  switch (kind) {
    case 0:
      g[at].start = pick(hot.length ? hot : [g[at].start]);
      break;
    case 1: {
      // Shifted along its own step, by as many steps as 1 to 1000, small
      // shifts as often as large ones.
      const steps = Math.round(Math.exp(random() * Math.log(1000))) * (below(2) ? 1 : -1);
      g[at].start = (g[at].start + Math.imul(g[at].step, steps)) | 0;
      break;
    }
    case 2:
      g[at].step = stepPool.length ? pick(stepPool) : g[at].step;
      break;
    case 3:
      g[at].step = Math.imul(g[at].step, pick(FACTORS)) | 0;
      break;
    case 4: {
      const factor = pick(FACTORS);
      if (g[at].step % factor === 0) g[at].step /= factor;
      break;
    }
    case 5:
      if (g.length < 16) g.push({ ...g[at], start: pick(hot.length ? hot : [g[at].start]) });
      break;
    case 9:
      // Split in two, the second half further along the same step.
      if (g.length < 16) {
        g[at].share /= 2;
        g.splice(at + 1, 0, { ...g[at], start: (g[at].start + Math.imul(g[at].step, 1 + below(1000))) | 0 });
      }
      break;
    case 6:
      if (g.length > 1) g.splice(at, 1);
      else g[at].share = 1;
      break;
    case 7: {
      // The order of the progressions: what a target builds from the list
      // may depend on which values come first.
      const other = below(g.length);
      [g[at], g[other]] = [g[other], g[at]];
      break;
    }
    case 8: {
      // Reversed: the same values, the last first.
      const total = g.reduce((sum, x) => sum + x.share, 0);
      const count = Math.max(1, Math.round((n * g[at].share) / total));
      g[at].start = (g[at].start + Math.imul(count - 1, g[at].step)) | 0;
      g[at].step = -g[at].step | 0;
      break;
    }
    case 11: {
      // Rotated: the same values, from a point inside the progression on,
      // then those before it.
      if (g.length < 16) {
        const total = g.reduce((sum, x) => sum + x.share, 0);
        const count = Math.max(2, Math.round((n * g[at].share) / total));
        const cut = 1 + below(count - 1);
        const head = { ...g[at], share: (g[at].share * cut) / count };
        const tail = { ...g[at], start: (g[at].start + Math.imul(cut, g[at].step)) | 0 };
        tail.share = g[at].share - head.share;
        g.splice(at, 1, tail, head);
      }
      break;
    }
    default: {
      const factor = Math.exp((2 * random() - 1) * spread);
      g[at].share = Math.max(0.01, g[at].share * factor);
    }
  }
  return g;
}

// The climb, until `patience` mutations in a row didn't raise the cost; an
// equal cost is taken, so the genome drifts along a plateau. A mutation
// whose list was measured before costs nothing: near the optimum each list
// takes the target far longer than a random one.
async function climb(top, hot, stepPool, patience, creep = false) {
  let stalled = 0;
  while (stalled < patience) {
    const kind = drawKind();
    let genome = mutate(top.genome, hot, stepPool, kind);
    // A climb that single mutations no longer lift tries a few at once: a
    // step out of the top may need two changes that each lose alone.
    const stacked = stalled >= 50 && below(2) === 0;
    if (stacked) for (let k = 1 + below(3); k > 0; k--) genome = mutate(genome, hot, stepPool, drawKind());
    const cost = await evaluate(express(genome));
    if (!stacked) reward(kind, cost > top.cost);
    if (cost >= top.cost) {
      // A gain too small to matter is taken, but counts as a stall: a climb
      // that only creeps is near its top.
      stalled = cost > top.cost * (creep ? 1 : 1.001) ? 0 : stalled + 1;
      top = { cost, genome };
    } else {
      stalled += 1;
    }
  }
  return top;
}

let hotValues = [];
let stepPool = [];
let pool = { least: NaN };
let best = { cost: -Infinity, genome: null };
async function search() {
  const base = await evaluate([]);
  for (;;) {
    // The last quarter of the budget goes to the best of all, every gain
    // taken however small: no fresh round started that late would catch up.
    if (best.genome && budgetUsed() >= 0.75) {
      for (;;) best = await climb(best, hotValues, stepPool, Infinity, true);
    }
    // The values that carry the cost of the costliest lists, until a step
    // relates them far more often than chance would.
    const lists = await randomLists();
    const start = lists[0];
    let hot = [];
    let scored = [];
    for (const list of lists.slice(0, 3)) {
      hot = [...hot, ...(await attribute(list.values, list.cost, { width: list.width }))];
      scored = scoredSteps([...new Set(hot.map((h) => h.value))]);
      if (scored.length && scored[0].score >= 4) break;
    }
    hotValues = [...new Set(hot.map((h) => h.value))];
    stepPool = scored.map((c) => c.step);
    let top = await generalise(hotValues, stepPool);
    // A progression that adds less per value than the costliest values add
    // alone: the values are collected instead, by what they add.
    const most = Math.max(0, ...hot.map((h) => h.gain));
    const perValue = (cost) => (cost - Math.max(base, start.cost)) / n;
    if (most > 0 && (!top.genome || perValue(top.cost) < most / 8)) {
      // What an earlier round collected is kept unless this round's values
      // add clearly more.
      if (!(pool.least >= most * 0.8)) {
        pool = { least: most * 0.9, members: new Set(), filler: randomList(start.width), width: start.width };
      }
      for (const h of hot) if (h.gain >= pool.least) pool.members.add(h.value);
      const found = await collect(pool.members, pool.least, pool.width, {
        rounds: 8,
        most: 128,
        filler: pool.filler,
        bounded: Boolean(best.genome),
      });
      if (found.cost > top.cost) {
        if (!found.genome) continue;
        top = found;
      }
    }
    if (!top.genome) top = { cost: start.cost, genome: single(pick(start.values), 1 + below(1 << 20)) };
    // From this round's best, on for longer if it comes near the best of
    // all: near the optimum a climb's every list costs the target the most
    // time.
    top = await climb(top, hotValues, stepPool, 200);
    if (best.genome && top.cost >= 0.97 * best.cost) top = await climb(top, hotValues, stepPool, 400);
    if (!best.genome || top.cost > best.cost) best = top;
  }
}

function finish(status) {
  const share = elapsed() > 0 ? (100 * waited) / 1000 / elapsed() : 0;
  say(
    `stopped after ${elapsed().toFixed(1)} s and ${evaluations} evaluations (${share.toFixed(0)} % of the time waiting for the target; ${repeats} lists measured before were not sent again); best cost ${bestCost}`,
  );
  if (stdoutClosed) process.stderr.write('pattern_search.js: its standard output was closed: the search stopped\n');
  process.exitCode = stdoutClosed ? 1 : status;
}

search()
  .catch(async (error) => {
    if (error instanceof Stop) {
      // The last answer may still be followed by the target's abort.
      const end = await target.finish();
      if (end && lastAnswered && FAULTS.has(end.signal)) {
        save('crashes', lastAnswered.bytes);
        say(`the target fired on the last input it answered, cost ${lastAnswered.cost}`);
      }
      return 0;
    }
    if (error instanceof Found) return 0;
    target.child.kill('SIGKILL');
    if (error instanceof TargetFailure || error instanceof CannotRun) {
      process.stderr.write(`pattern_search.js: ${error.message}\n`);
      return error instanceof CannotRun ? 2 : 1;
    }
    throw error;
  })
  .then((status) => {
    if (status === undefined) status = 0;
    finish(status);
    target.child.kill('SIGKILL');
  });
