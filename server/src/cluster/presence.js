'use strict';
// Who is online in the lobby on which process: user id -> { node, socketId }, shared by every process.
// An entry of a process that is no longer alive reads as offline.
const CLEAR = `
local current = redis.call('GET', KEYS[1])
if current and cjson.decode(current).socketId == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
`;

class Presence {
  constructor({ clients, prefix, nodeId, isAlive }) {
    this.clients = clients;
    this.prefix = prefix;
    this.nodeId = nodeId;
    this.isAlive = isAlive;
  }

  key(userId) {
    return `${this.prefix}:online:${userId}`;
  }

  // The user's lobby connection before this one, or null.
  async set(userId, socketId) {
    const previous = await this.clients.call('GETSET', this.key(userId), JSON.stringify({ node: this.nodeId, socketId }));
    return previous ? JSON.parse(previous) : null;
  }

  // Only while the entry is still this connection's: a reconnect elsewhere may have replaced it.
  async clear(userId, socketId) {
    await this.clients.script(CLEAR, [this.key(userId)], [socketId]);
  }

  async get(userId) {
    const text = await this.clients.call('GET', this.key(userId));
    if (!text) return null;
    const entry = JSON.parse(text);
    return (await this.isAlive(entry.node)) ? entry : null;
  }
}

module.exports = { Presence };
