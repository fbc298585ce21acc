'use strict';
// The players waiting for a rival, shared by every process: one waiting seat per match name, taken or
// filled by one atomic script, so that searches arriving at the same moment on several processes pair
// each player once and never drop one. A seat left by a process that is no longer alive counts as
// empty. A seat holds { id, node, socketId, userId } (the user id as text).
const TAKE = `
local current = redis.call('GET', KEYS[1])
if current then
  local seat = cjson.decode(current)
  if seat.userId ~= ARGV[2] and redis.call('EXISTS', ARGV[4] .. seat.node) == 1 then
    if ARGV[3] ~= '' and seat.userId ~= ARGV[3] and ARGV[2] ~= ARGV[3] then return {'refused', ''} end
    redis.call('DEL', KEYS[1])
    return {'paired', current}
  end
end
redis.call('SET', KEYS[1], ARGV[1])
return {'waiting', current or ''}
`;

const LEAVE = `
local current = redis.call('GET', KEYS[1])
if current and cjson.decode(current).id == ARGV[1] then
  redis.call('DEL', KEYS[1])
  return 1
end
return 0
`;

class PairingQueue {
  constructor({ clients, prefix, aliveKeyPrefix }) {
    this.clients = clients;
    this.prefix = prefix;
    this.aliveKeyPrefix = aliveKeyPrefix;
  }

  key(matchName) {
    return `${this.prefix}:waiting:${matchName}`;
  }

  /**
   * seat: { id, node, socketId, userId }; inviterId: for a friend room, the user one of the two must be.
   * Resolves to { outcome: 'paired', rival } (the seat taken from the queue), { outcome: 'waiting',
   * replaced } (this seat waits now, in place of `replaced` if there was one), or { outcome: 'refused' }.
   */
  async take(matchName, seat, inviterId = null) {
    const text = JSON.stringify({ ...seat, userId: String(seat.userId) });
    const [outcome, other] = await this.clients.script(TAKE, [this.key(matchName)],
      [text, String(seat.userId), inviterId === null ? '' : String(inviterId), this.aliveKeyPrefix]);
    const parsed = other ? JSON.parse(other) : null;
    if (parsed) parsed.userId = Number(parsed.userId);
    if (outcome === 'paired') return { outcome, rival: parsed };
    if (outcome === 'waiting') return { outcome, replaced: parsed };
    return { outcome };
  }

  // True when the seat was still waiting and is gone now; false when a rival took it first.
  async leave(matchName, seatId) {
    return (await this.clients.script(LEAVE, [this.key(matchName)], [seatId])) === 1;
  }
}

module.exports = { PairingQueue };
