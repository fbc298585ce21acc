'use strict';
// The connections one process keeps to Redis: one for commands and scripts, one for publishing and
// one for each subscriber (a subscribed connection takes no other commands). They reconnect by
// themselves; while Redis is away a command fails at once instead of waiting in a queue, so a
// player's request is answered (refused) rather than left hanging.
const redis = require('redis');

const RETRY_MAX_MS = 2000;
const READY_WAIT_MS = 10000;

// The URL as it may be logged: without a password.
function safeUrl(url) {
  try {
    const u = new URL(url);
    if (u.password) u.password = '***';
    return u.toString();
  } catch {
    return '(not a URL)';
  }
}

function makeClient(url, log, name, offlineQueue) {
  const client = redis.createClient(url, {
    enable_offline_queue: offlineQueue,
    retry_strategy: ({ attempt }) => Math.min(attempt * 100, RETRY_MAX_MS),
  });
  let reported = false;
  // One line per outage, not one per reconnection attempt.
  const lost = (why) => {
    if (!reported) log(`redis ${name}: ${why}`);
    reported = true;
  };
  client.on('error', (err) => lost(err.message));
  client.on('reconnecting', () => lost('connection lost, reconnecting'));
  client.on('ready', () => {
    if (reported) log(`redis ${name}: connected again`);
    reported = false;
  });
  return client;
}

function whenReady(client, url) {
  if (client.ready) return Promise.resolve();
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`Redis at ${safeUrl(url)} does not answer`)), READY_WAIT_MS);
    client.once('ready', () => {
      clearTimeout(timer);
      resolve();
    });
  });
}

class RedisClients {
  constructor(url, log) {
    this.url = url;
    this.command = makeClient(url, log, 'commands', false);
    // The adapter's connections queue while Redis is away: a broadcast made then goes out later.
    this.pub = makeClient(url, log, 'publish', true);
    this.subscribers = [];
    this.log = log;
  }

  // A further connection for SUBSCRIBE.
  subscriber(name) {
    const client = makeClient(this.url, this.log, name, true);
    this.subscribers.push(client);
    return client;
  }

  async ready() {
    await Promise.all([this.command, this.pub, ...this.subscribers].map((c) => whenReady(c, this.url)));
  }

  // One command; resolves to its reply.
  call(name, ...args) {
    return new Promise((resolve, reject) => {
      this.command.send_command(name, args, (err, reply) => (err ? reject(err) : resolve(reply)));
    });
  }

  // A Lua script run atomically on the Redis side.
  script(source, keys, args) {
    return this.call('EVAL', source, keys.length, ...keys, ...args.map(String));
  }

  publish(channel, text) {
    this.pub.publish(channel, text);
  }

  close() {
    for (const c of [this.command, this.pub, ...this.subscribers]) c.quit(() => {});
  }
}

module.exports = { RedisClients, safeUrl };
