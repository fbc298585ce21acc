'use strict';
// Which process runs each live room: a lease in Redis, held by one node id and renewed while that
// process runs. A process that stops renewing (killed, cut off) loses its leases when they expire, and
// another process may then claim the room and resume it from the store. A process also keeps a key of
// its own alive the same way, so others can tell its queue entries and presence from a dead one's.
const RENEW_BATCH = 500;

const RENEW = `
redis.call('SET', KEYS[1], '1', 'PX', ARGV[2])
local lost = {}
for i = 2, #KEYS do
  if redis.call('GET', KEYS[i]) == ARGV[1] then
    redis.call('PEXPIRE', KEYS[i], ARGV[2])
  else
    lost[#lost + 1] = KEYS[i]
  end
end
return lost
`;

const RELEASE = `
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
`;

class RoomLeases {
  // onLost(roomId): a lease this process held belongs to it no more.
  constructor({ clients, nodeId, prefix, leaseMs, log, onLost }) {
    this.clients = clients;
    this.nodeId = nodeId;
    this.prefix = prefix;
    this.leaseMs = Math.max(300, Math.round(leaseMs));
    this.log = log;
    this.onLost = onLost;
    this.held = new Set(); // room ids
    this.timer = null;
    this.failing = false;
  }

  key(roomId) {
    return `${this.prefix}:lease:${roomId}`;
  }

  aliveKey(nodeId) {
    return `${this.prefix}:node:${nodeId}`;
  }

  async start() {
    await this.renew();
    this.timer = setInterval(() => {
      this.renew().then(() => {
        if (this.failing) this.log('leases renewed again');
        this.failing = false;
      }, (err) => {
        if (!this.failing) this.log(`lease renewal failed: ${err.message}`);
        this.failing = true;
      });
    }, Math.floor(this.leaseMs / 3));
  }

  stop() {
    clearInterval(this.timer);
  }

  async renew() {
    const ids = [...this.held];
    const prefixLength = this.key('').length;
    for (let i = 0; i === 0 || i < ids.length; i += RENEW_BATCH) {
      const keys = ids.slice(i, i + RENEW_BATCH).map((id) => this.key(id));
      const lost = await this.clients.script(RENEW, [this.aliveKey(this.nodeId), ...keys], [this.nodeId, this.leaseMs]);
      for (const key of lost) {
        const roomId = key.slice(prefixLength);
        if (!this.held.delete(roomId)) continue;
        this.log(`lease of room ${roomId} lost`);
        this.onLost(roomId);
      }
    }
  }

  // True when this process now holds the room's lease (it was free).
  async claim(roomId) {
    const reply = await this.clients.call('SET', this.key(roomId), this.nodeId, 'NX', 'PX', this.leaseMs);
    if (reply !== 'OK') return false;
    this.held.add(roomId);
    return true;
  }

  holds(roomId) {
    return this.held.has(roomId);
  }

  // The node id holding the room's lease, or null.
  owner(roomId) {
    return this.clients.call('GET', this.key(roomId));
  }

  async release(roomId) {
    if (!this.held.delete(roomId)) return;
    await this.clients.script(RELEASE, [this.key(roomId)], [this.nodeId]);
  }

  // On a clean stop: the rooms are free for another process at once, and so is this node's key.
  async releaseAll() {
    for (const roomId of [...this.held]) await this.release(roomId);
    await this.clients.call('DEL', this.aliveKey(this.nodeId));
  }

  async isAlive(nodeId) {
    return (await this.clients.call('EXISTS', this.aliveKey(nodeId))) === 1;
  }
}

module.exports = { RoomLeases };
