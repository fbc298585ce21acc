'use strict';
// Several server processes of one cluster on free loopback ports: one Redis (PW_REDIS_URL) and one
// shared store, each process with a settings folder of its own. Each cluster has Redis keys and
// channels of its own, so nothing another cluster (an earlier test's, a test running beside) left
// there takes part.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { startServerProcess } = require('./serverProcess');

const REDIS_URL = process.env.PW_REDIS_URL || '';

/**
 * count processes sharing `database` (a file in dir, or a PostgreSQL URL) and Redis; server: values merged over
 * settings.server. Resolves to the processes as startServerProcess gives them, in order.
 */
async function startCluster({ dir, count, database, server = {} }) {
  const processes = [];
  const redisPrefix = `test-${crypto.randomBytes(6).toString('hex')}`;
  try {
    for (let i = 0; i < count; i += 1) {
      const own = path.join(dir, `node${i}`);
      fs.mkdirSync(own, { recursive: true });
      processes.push(await startServerProcess({ dir: own, database, server: { redis: REDIS_URL, redisPrefix, leaseSeconds: 1, ...server } }));
    }
  } catch (err) {
    await stopAll(processes);
    throw err;
  }
  return processes;
}

async function stopAll(processes) {
  await Promise.all(processes.map(async (p) => {
    if (p.child.exitCode === null && p.child.signalCode === null) p.child.kill('SIGTERM');
    await p.exited;
  }));
}

module.exports = { REDIS_URL, startCluster, stopAll };
