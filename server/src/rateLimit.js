'use strict';
// Token buckets per device: each kind of request (REST calls, moves, chat, friend requests,
// invitations, any event at all) has a rate and a burst from the settings (server.rateLimits).
// A device that has spent its burst gets one request per 1/rate seconds; the rest are refused.

const DEFAULT_LIMITS = {
  rest: { perSecond: 10, burst: 100 },
  // A device sends its own moves and walls, and the computer rival's: two a turn.
  move: { perSecond: 10, burst: 40 },
  chat: { perSecond: 1, burst: 10 },
  friendRequest: { perSecond: 0.2, burst: 5 },
  invitation: { perSecond: 0.2, burst: 5 },
  // Every event of one device, whatever it is (a friend list asks after every friend at once).
  events: { perSecond: 50, burst: 300 },
};
// Buckets kept before full ones (devices that have been quiet long enough) are forgotten.
const MAX_BUCKETS = 10000;

// The limits of the settings over the defaults, each checked.
function rateLimits(configured = {}) {
  const limits = {};
  for (const [kind, fallback] of Object.entries(DEFAULT_LIMITS)) {
    const given = { ...fallback, ...(configured[kind] || {}) };
    for (const key of ['perSecond', 'burst']) {
      if (typeof given[key] !== 'number' || !Number.isFinite(given[key]) || given[key] <= 0) {
        throw new Error(`setting server.rateLimits.${kind}.${key} must be a positive number`);
      }
    }
    limits[kind] = given;
  }
  return limits;
}

class TokenBuckets {
  constructor({ perSecond, burst }, now = Date.now) {
    this.rate = perSecond / 1000;
    this.burst = burst;
    this.now = now;
    this.buckets = new Map(); // key -> { tokens, at }
  }

  // Takes one token of `key`'s bucket; false when it is empty.
  take(key) {
    const t = this.now();
    let b = this.buckets.get(key);
    if (!b) {
      if (this.buckets.size >= MAX_BUCKETS) this.prune(t);
      b = { tokens: this.burst, at: t };
      this.buckets.set(key, b);
    }
    b.tokens = Math.min(this.burst, b.tokens + (t - b.at) * this.rate);
    b.at = t;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
  }

  // Seconds until `key` has a token again.
  wait(key) {
    const b = this.buckets.get(key);
    return b ? Math.max(0, Math.ceil((1 - b.tokens) / this.rate / 1000)) : 0;
  }

  prune(t) {
    for (const [key, b] of this.buckets) {
      if (b.tokens + (t - b.at) * this.rate >= this.burst) this.buckets.delete(key);
    }
  }
}

// A log for lines a hostile sender can cause (dropped and refused events): at most `perSecond`
// lines a second are written, and the number left out is written once the second is over.
function sampledLog(log, perSecond = 50, now = Date.now) {
  let windowStart = -Infinity;
  let shown = 0;
  let hidden = 0;
  const summary = () => {
    if (hidden > 0) log(`${hidden} more such lines left out`);
    hidden = 0;
  };
  return (line) => {
    const t = now();
    if (t - windowStart >= 1000) {
      summary();
      windowStart = t;
      shown = 0;
    }
    if (shown < perSecond) {
      shown += 1;
      log(line);
      return;
    }
    if (hidden === 0) setTimeout(summary, 1000 - (t - windowStart)).unref();
    hidden += 1;
  };
}

// The limit an event of a socket's device goes over, or null: every event counts against "events",
// and the events `limitOf` names against their own bucket as well. Before its device is known a socket
// is limited on its own.
function eventLimitReached(limits, limitOf, socket, name) {
  const key = socket.deviceId_ !== undefined ? `device:${socket.deviceId_}` : `socket:${socket.id}`;
  if (!limits.events.take(key)) return 'events';
  const kind = limitOf[name];
  return kind && !limits[kind].take(key) ? kind : null;
}

module.exports = { rateLimits, TokenBuckets, sampledLog, eventLimitReached, DEFAULT_LIMITS };
