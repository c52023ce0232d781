// The case's own engine: a black-box search for the input that costs a target
// the most, which knows only the format (a list of int32 values, at most the
// question's bytes) and one number per input, the cost the target reports
// through the --cost-pipe interface (cost_report.h). It searches in the space
// of patterns rather than of inputs, since a single value moves the cost too
// little to climb on:
//   1. random lists at the size limit, over ranges of several widths;
//   2. attribution: blocks of the best list are swapped for fresh values, and
//      the blocks whose loss lowers the cost are split down to the values
//      that carry it; swapping, not deleting, keeps the list's size as it is;
//   3. generalisation: the differences between those values, and their
//      common divisors, are tried as the steps of arithmetic progressions
//      that fill the limit from each of them;
//   4. evolution: a genome of such progressions (start, step, share of the
//      limit) is mutated and kept when the exact cost rises, and the search
//      restarts from step 1 when it stalls.
// Every new best is saved to OUT/corpus, as a fuzzer saves a new find; when
// the target ends after an answer (a canary that met its rung) the input is
// saved to OUT/crashes and the search stops.
// With a seed, the search is the same in every run until its time is up, or
// its --evaluations.
//   node pattern_search.js --target BINARY --most-bytes N --seconds S --out DIR [--seed N] [--evaluations N]
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { spawn } = require('child_process');

const usage =
  'usage: node pattern_search.js --target BINARY --most-bytes N --seconds S --out DIR [--seed N] [--evaluations N]';
const options = { seed: '1', evaluations: 'Infinity' };
const argv = process.argv.slice(2);
if (argv[0] === '--help' || argv[0] === '-h') {
  console.log(usage);
  process.exit(0);
}
for (let i = 0; i < argv.length; i += 2) {
  const key = {
    '--target': 'target',
    '--most-bytes': 'mostBytes',
    '--seconds': 'seconds',
    '--out': 'out',
    '--seed': 'seed',
    '--evaluations': 'evaluations',
  }[argv[i]];
  if (!key || argv[i + 1] === undefined) {
    console.error(usage);
    process.exit(2);
  }
  options[key] = argv[i + 1];
}
const mostBytes = Number(options.mostBytes);
const seconds = Number(options.seconds);
const mostEvaluations = Number(options.evaluations);
if (
  !options.target ||
  !options.out ||
  !(mostBytes >= 4) ||
  !(seconds > 0) ||
  !/^\d+$/.test(options.seed) ||
  !(mostEvaluations > 0)
) {
  console.error(usage);
  process.exit(2);
}
const n = Math.floor(mostBytes / 4);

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
const int32 = (x) => Number(BigInt.asIntN(32, BigInt(Math.round(x))));

// The target, one process for the whole search: a frame out, a line back.
class Target {
  constructor(binary) {
    this.child = spawn(binary, ['--cost-pipe'], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.buffer = '';
    this.waiting = null;
    this.ended = false;
    this.child.stdout.on('data', (chunk) => {
      this.buffer += chunk;
      this.answer();
    });
    this.child.on('exit', () => {
      this.ended = true;
      this.answer();
    });
    // A target that ends answers no more; its stdin's error is that end.
    this.child.stdin.on('error', () => {});
    this.child.on('error', (error) => {
      console.error(`pattern_search.js: cannot run ${binary}: ${error.message}`);
      process.exit(2);
    });
  }
  answer() {
    if (!this.waiting) return;
    const at = this.buffer.indexOf('\n');
    if (at >= 0) {
      const line = this.buffer.slice(0, at);
      this.buffer = this.buffer.slice(at + 1);
      const resolve = this.waiting;
      this.waiting = null;
      resolve(line === 'none' ? null : Number(line));
    } else if (this.ended) {
      const resolve = this.waiting;
      this.waiting = null;
      resolve(undefined);
    }
  }
  cost(bytes) {
    return new Promise((resolve) => {
      this.waiting = resolve;
      const header = Buffer.alloc(4);
      header.writeUInt32LE(bytes.length);
      this.child.stdin.write(Buffer.concat([header, bytes]));
      this.answer();
    });
  }
}

const encode = (values) => {
  const bytes = Buffer.alloc(4 * values.length);
  values.forEach((v, i) => bytes.writeInt32LE(v, 4 * i));
  return bytes;
};
function save(folder, bytes) {
  const name = `${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16)}.bin`;
  fs.mkdirSync(path.join(options.out, folder), { recursive: true });
  fs.writeFileSync(path.join(options.out, folder, name), bytes);
}

class Stop extends Error {}
const target = new Target(options.target);
const started = Date.now();
const elapsed = () => (Date.now() - started) / 1000;
let bestCost = -Infinity;
let evaluations = 0;

// The cost of a list; a new best is saved, and the target's end stops the search.
async function evaluate(values) {
  if (elapsed() >= seconds || evaluations >= mostEvaluations) throw new Stop();
  const bytes = encode(values.slice(0, n));
  const cost = await target.cost(bytes);
  evaluations += 1;
  if (cost === undefined) {
    save('crashes', bytes);
    console.log(
      `${elapsed().toFixed(1)} s, ${evaluations} evaluations: the target ended on an input of ${values.length} values`,
    );
    throw new Stop();
  }
  const value = cost === null ? -Infinity : cost;
  if (value > bestCost) {
    bestCost = value;
    save('corpus', bytes);
    console.log(`${elapsed().toFixed(1)} s, ${evaluations} evaluations: cost ${value} with ${bytes.length / 4} values`);
  }
  return value;
}

// 1. Random lists at the limit.
const randomValue = (width) => int32(Math.floor(random() * 2 ** width));
const randomList = (width) => Array.from({ length: n }, () => randomValue(width));
async function randomLists() {
  const lists = [];
  for (const width of [8, 12, 16, 20, 24, 28, 31]) {
    const values = randomList(width);
    lists.push({ cost: await evaluate(values), values });
  }
  return lists.sort((a, b) => b.cost - a.cost);
}

// 2. The values that carry the cost: swap a block for fresh values, and split
// a block whose swap lowers the cost until single values are left.
async function attribute(list, cost, most = 48) {
  const hot = [];
  const swapped = (lo, hi) => list.map((v, i) => (i >= lo && i < hi ? randomValue(31) : v));
  const blocks = 64;
  const size = Math.ceil(list.length / blocks);
  const gains = [];
  for (let lo = 0; lo < list.length; lo += size) {
    const gain = cost - (await evaluate(swapped(lo, Math.min(lo + size, list.length))));
    if (gain > 0) gains.push({ lo, hi: Math.min(lo + size, list.length), gain });
  }
  gains.sort((a, b) => b.gain - a.gain);
  const split = async (lo, hi) => {
    if (hot.length >= most) return;
    if (hi - lo === 1) {
      hot.push(list[lo]);
      return;
    }
    const mid = (lo + hi) >> 1;
    for (const [a, b] of [
      [lo, mid],
      [mid, hi],
    ]) {
      if (cost - (await evaluate(swapped(a, b))) > 0) await split(a, b);
    }
  };
  for (const { lo, hi } of gains) await split(lo, hi);
  return [...new Set(hot)];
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
// laid out one after the other.
function express(genome) {
  const total = genome.reduce((sum, g) => sum + g.share, 0);
  const values = [];
  genome.forEach((g, k) => {
    const count = k === genome.length - 1 ? n - values.length : Math.round((n * g.share) / total);
    for (let i = 0; i < count && values.length < n; i++) values.push(int32(g.start + i * g.step));
  });
  return values;
}

// Each step's progressions start from the hot values it relates.
async function generalise(hot, stepPool) {
  let top = { cost: -Infinity, genome: null };
  for (const step of stepPool.slice(0, 8)) {
    const related = hot.filter((h) => hot.some((o) => o !== h && Math.abs(o - h) % step === 0));
    for (const start of (related.length ? related : hot).slice(0, 6)) {
      const genome = [{ start, step, share: 1 }];
      const cost = await evaluate(express(genome));
      if (cost > top.cost) top = { cost, genome };
    }
  }
  return top;
}

// 4. Mutations of a genome; each keeps the limit filled.
function mutate(genome, hot, stepPool) {
  const g = genome.map((x) => ({ ...x }));
  const at = below(g.length);
  switch (below(7)) {
    case 0:
      g[at].start = pick(hot.length ? hot : [g[at].start]);
      break;
    case 1:
      g[at].start += g[at].step * (below(2001) - 1000);
      break;
    case 2:
      g[at].step = stepPool.length ? pick(stepPool) : g[at].step;
      break;
    case 3:
      g[at].step *= pick([2, 3]);
      break;
    case 4:
      if (g[at].step % 2 === 0) g[at].step /= 2;
      break;
    case 5:
      if (g.length < 8) g.push({ ...g[at], start: pick(hot.length ? hot : [g[at].start]), share: g[at].share });
      break;
    default:
      if (g.length > 1) g.splice(at, 1);
      else g[at].share = 1;
  }
  const scaled = g[below(g.length)];
  scaled.share = Math.max(0.05, scaled.share * (0.5 + random()));
  return g;
}

async function search() {
  await evaluate([]);
  for (;;) {
    // The values that carry the cost of the costliest lists, until a step
    // relates them far more often than chance would.
    const lists = await randomLists();
    const start = lists[0];
    let hot = [];
    let scored = [];
    for (const list of lists.slice(0, 3)) {
      hot = [...new Set([...hot, ...(await attribute(list.values, list.cost))])];
      scored = scoredSteps(hot);
      if (scored.length && scored[0].score >= 4) break;
    }
    const stepPool = scored.map((c) => c.step);
    let top = await generalise(hot, stepPool);
    if (!top.genome)
      top = { cost: start.cost, genome: [{ start: pick(start.values), step: 1 + below(1 << 20), share: 1 }] };
    // Hill-climb until the climb stalls, then start again from random lists.
    let stalled = 0;
    while (stalled < 400) {
      const genome = mutate(top.genome, hot, stepPool);
      const cost = await evaluate(express(genome));
      if (cost >= top.cost) {
        stalled = cost > top.cost ? 0 : stalled + 1;
        top = { cost, genome };
      } else {
        stalled += 1;
      }
    }
  }
}

search()
  .catch((error) => {
    if (!(error instanceof Stop)) throw error;
  })
  .then(() => {
    console.log(`stopped after ${elapsed().toFixed(1)} s and ${evaluations} evaluations; best cost ${bestCost}`);
    target.child.kill();
  });
