#!/usr/bin/env node
'use strict';
// Load test of the in-match channel, run by hand:
//   node bench/load.js --matches N [--interval MS] [--seconds S] [--warmup S] [--workers W]
//                      [--server-dir DIR] [--profile DIR] [--nodes K [--redis URL]] [--store URL]
// Starts the server (from DIR, default this one) as its own process on free loopback ports with a
// fresh database file, registers 2N players, seats them in N matches of two scripted socket.io
// clients, and lets each side send a signed move on every one of its turns, `interval` ms after
// the turn began; the matches' first turns are spread evenly over one interval, as players' would
// be. After `warmup` seconds of play (code being compiled, the first collections of garbage), the
// moves of the next S seconds are measured. Reports the relay latency (sending a move to the rival
// receiving its tick) as p50, p99 and the largest, the moves whose tick never reached the rival,
// the server's CPU share of one core and its RSS, and the CPU share of the client processes (which
// share the machine with the server). --profile DIR has the server write a CPU profile of each of
// its threads into DIR as it stops. --nodes K starts K server processes of one cluster sharing the
// database file and a Redis (URL, or a throwaway one from testing/redis-temp.sh), and seats each
// match's two players on two different processes; the CPU and RSS are then reported per process. --store
// URL runs the server(s) on that PostgreSQL database (an empty one) instead of a fresh SQLite file;
// its password belongs in PGPASSWORD, not in the URL, which `ps` shows.
const { fork, execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { startServerProcess } = require('../testing/serverProcess');

const CLK_TCK = 100;
// Files the server holds besides its sockets: the databases, its threads' event loops, standard streams.
const SERVER_OWN_FILES = 50;

function parseArgs(argv) {
  const o = {
    matches: 10, interval: 200, seconds: 20, warmup: 2, workers: 4, serverDir: path.join(__dirname, '..'), profile: null,
    nodes: 1, redis: '', store: null,
  };
  for (let i = 0; i < argv.length; i += 2) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (flag === '--matches') o.matches = Number(value);
    else if (flag === '--interval') o.interval = Number(value);
    else if (flag === '--seconds') o.seconds = Number(value);
    else if (flag === '--warmup') o.warmup = Number(value);
    else if (flag === '--workers') o.workers = Number(value);
    else if (flag === '--server-dir') o.serverDir = path.resolve(value);
    else if (flag === '--profile') o.profile = path.resolve(value);
    else if (flag === '--nodes') o.nodes = Number(value);
    else if (flag === '--redis') o.redis = value;
    else if (flag === '--store') o.store = value;
    else throw new Error(`unknown argument ${flag}`);
  }
  return o;
}

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// utime + stime of a process, in seconds.
function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / CLK_TCK;
}

function rssMb(pid) {
  const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.split(/\s+/)[1]) / 1024;
}

// The soft limit on a process's open files: every socket of the server is one.
function openFileLimit(pid) {
  const line = fs.readFileSync(`/proc/${pid}/limits`, 'utf8').split('\n').find((l) => l.startsWith('Max open files'));
  return Number(line.split(/\s+/)[3]);
}

const REDIS_SCRIPT = path.join(__dirname, '..', 'testing', 'redis-temp.sh');

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-load-'));
  let ownRedis = null;
  if (o.nodes > 1 && !o.redis) {
    const [folder, url] = execFileSync(REDIS_SCRIPT, ['start'], { encoding: 'utf8' }).trim().split('\n');
    ownRedis = folder;
    o.redis = url;
  }
  const servers = [];
  const run = crypto.randomBytes(4).toString('hex');
  const workers = Math.max(1, Math.min(o.workers, o.matches));
  const results = [];
  try {
    for (let i = 0; i < o.nodes; i += 1) {
      const own = path.join(dir, `node${i}`);
      fs.mkdirSync(own);
      // Nobody waits long enough for a computer rival, and no turn runs out.
      servers.push(await startServerProcess({
        dir: own, database: o.store || path.join(dir, 'game.db'), serverDir: o.serverDir, keepLog: false,
        nodeArgs: o.profile ? ['--cpu-prof', '--cpu-prof-dir', o.profile] : [],
        server: {
          botWaitSeconds: 3600, turnSeconds: 3600, identifySeconds: 3600, ...(o.nodes > 1 ? { redis: o.redis } : {}),
        },
      }));
    }
    const pids = servers.map((s) => s.child.pid);
    const limit = openFileLimit(pids[0]);
    // A match's two sockets are on two processes when there are several.
    const socketsPerNode = Math.ceil((2 * o.matches) / o.nodes);
    if (socketsPerNode + SERVER_OWN_FILES > limit) {
      throw new Error(`${o.matches} matches need ${socketsPerNode} sockets in each server, but it may open ${limit} files `
        + `(ulimit -n), of which it uses about ${SERVER_OWN_FILES} itself: at most `
        + `${Math.floor(((limit - SERVER_OWN_FILES) * o.nodes) / 2)} matches fit`);
    }
    const children = Array.from({ length: workers }, (_, w) => {
      const count = Math.floor(o.matches / workers) + (w < o.matches % workers ? 1 : 0);
      const child = fork(path.join(__dirname, 'loadWorker.js'), [], { stdio: 'inherit' });
      child.send({ nodes: servers.map((s) => s.settings), matches: count, interval: o.interval, prefix: `${run}-${w}` });
      return child;
    });
    const message = (child, type) => new Promise((resolve, reject) => {
      const onMessage = (m) => {
        if (m.type !== type) return;
        child.off('message', onMessage);
        resolve(m);
      };
      child.on('message', onMessage);
      child.once('exit', (code) => reject(new Error(`worker exited with ${code}`)));
    });
    await Promise.all(children.map((c) => message(c, 'registered')));
    let matches = 0;
    // One worker at a time, so that no two workers' players are paired with each other.
    for (const c of children) {
      c.send({ type: 'seat', arena: 'match_2_1' });
      matches += (await message(c, 'seated')).matches;
    }
    process.stderr.write(`${matches} matches seated; warming up for ${o.warmup} s, measuring for ${o.seconds} s\n`);
    // Each worker's matches start at its own phase, so no two workers' first moves fall together.
    children.forEach((c, w) => c.send({ type: 'play', phase: w / children.length }));
    await new Promise((resolve) => setTimeout(resolve, o.warmup * 1000));
    const clientCpu = () => children.reduce((sum, c) => sum + cpuSeconds(c.pid), 0);
    const cpu0 = pids.map(cpuSeconds);
    const clientCpu0 = clientCpu();
    const t0 = Date.now();
    for (const c of children) c.send({ type: 'measure' });
    await new Promise((resolve) => setTimeout(resolve, o.seconds * 1000));
    const elapsed = (Date.now() - t0) / 1000;
    const cpu = pids.map((pid, i) => (cpuSeconds(pid) - cpu0[i]) / elapsed);
    const loadCpu = (clientCpu() - clientCpu0) / elapsed;
    const rss = pids.map(rssMb);
    const each = (values, digits) => (values.length === 1 ? Number(values[0].toFixed(digits)) : values.map((v) => Number(v.toFixed(digits))));
    for (const c of children) c.send({ type: 'stop' });
    results.push(...await Promise.all(children.map((c) => message(c, 'done'))));
    const latencies = results.flatMap((r) => r.latencies).sort((a, b) => a - b);
    const sent = results.reduce((n, r) => n + r.sent, 0);
    const relayed = results.reduce((n, r) => n + r.relayed, 0);
    process.stdout.write(`${JSON.stringify({
      matches, intervalMs: o.interval, seconds: o.seconds, moves: sent, dropped: sent - relayed,
      p50Ms: Number(percentile(latencies, 50).toFixed(2)), p99Ms: Number(percentile(latencies, 99).toFixed(2)),
      maxMs: Number(percentile(latencies, 100).toFixed(2)),
      serverCpuPercent: each(cpu.map((c) => c * 100), 1), serverRssMb: each(rss, 1),
      clientCpuPercent: Number((loadCpu * 100).toFixed(1)),
    })}\n`);
  } finally {
    for (const server of servers) server.child.kill('SIGTERM');
    // The profile is written as the server exits.
    await Promise.all(servers.map((s) => s.exited));
    if (ownRedis) execFileSync(REDIS_SCRIPT, ['stop', ownRedis]);
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((err) => {
  process.stderr.write(`load: ${err.stack || err}\n`);
  process.exit(1);
});
