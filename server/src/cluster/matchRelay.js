'use strict';
// The in-match channel's part in a cluster. Each live room runs on the one process holding its lease;
// a player connected to another process has its room events (moves, walls, the end, chat, rejoin) sent
// on to that process, which sees the connection as a RemoteSocket and checks those events exactly as
// it checks its own connections'. Searches meet in the shared pairing queue: the process of the second
// searcher opens the room and runs it. Every process looks for live rooms whose lease has run out (their
// process died) and resumes them from the store; the connections seated in such a room rejoin it.
const crypto = require('crypto');
const { RemoteSocket } = require('./remoteSocket');
const { inOrder } = require('../inOrder');

const FRIEND_ROOM = /^friend_([1-9][0-9]{0,9})$/;
// The events about one room that go to the process running it.
const ROOM_EVENTS = new Set(['move', 'addWall', 'endMatch', 'chat', 'forceJoin']);
// A search pairs again when the rival it took from the queue turns out to be gone.
const PAIRING_TRIES = 3;
// How long a search waits for the process of the rival it took to say whether the rival is still there.
const HOLD_WAIT_MS = 3000;

class MatchRelay {
  constructor({ channel, cluster, io, store, journal, botWaitMs, log }) {
    this.channel = channel;
    this.cluster = cluster;
    this.nodeId = cluster.nodeId;
    this.bus = cluster.bus;
    this.leases = cluster.leases;
    this.pairing = cluster.pairing;
    this.io = io;
    this.store = store;
    this.journal = journal;
    this.botWaitMs = botWaitMs;
    this.log = log;
    this.proxies = new Map(); // "node/socket id" -> RemoteSocket seated in a room run here
    this.elsewhere = new Map(); // room id -> Set of this process's sockets seated in it, run elsewhere
    this.searches = new Map(); // socket -> { matchName, id, timer }
    this.holds = new Map(); // seat id -> resolve(held) of a search waiting for its rival's process
    this.sweepTimer = null;
    this.closed = false;
    cluster.onLeaseLost = (roomId) => channel.dropRoom(roomId);
    this.bus.on('match:event', (m, from) => this.onRemoteEvent(m, from));
    this.bus.on('match:seated', (m, from) => this.onSeated(m, from));
    this.bus.on('match:unseated', (m) => this.onUnseated(m));
    this.bus.on('match:gone', (m, from) => this.onGone(m, from));
    this.bus.on('match:resumed', (m, from) => this.onResumed(m, from));
    this.bus.on('match:hold', (m, from) => this.onHold(m, from));
    this.bus.on('match:held', (m, from) => this.onHeld(m, from));
    this.bus.on('match:unheld', (m) => this.onUnheld(m));
  }

  start() {
    this.sweepTimer = setInterval(() => this.sweep(), this.leases.leaseMs);
    return this.sweep();
  }

  close() {
    this.closed = true;
    clearInterval(this.sweepTimer);
    for (const search of this.searches.values()) clearTimeout(search.timer);
    this.searches.clear();
    for (const resolve of [...this.holds.values()]) resolve(false);
  }

  localSocket(socketId) {
    const socket = this.io.sockets.connected[socketId];
    return socket && socket.connected ? socket : null;
  }

  proxy(node, socketId, deviceId) {
    const key = `${node}/${socketId}`;
    let proxy = this.proxies.get(key);
    if (!proxy) {
      proxy = new RemoteSocket({
        io: this.io, bus: this.bus, node, id: socketId, deviceId,
        onEmpty: (p) => this.dropIfIdle(p),
      });
      this.proxies.set(key, proxy);
    }
    if (proxy.deviceId_ === undefined) proxy.deviceId_ = deviceId;
    return proxy;
  }

  // A remote connection seated in no room here is not kept.
  dropIfIdle(proxy) {
    const key = `${proxy.node}/${proxy.id}`;
    if (proxy.rooms_.size === 0 && !proxy.pending_ && this.proxies.get(key) === proxy) this.proxies.delete(key);
  }

  // True when the event went to the process running its room; false when this process handles it
  // (its own room, a room nobody runs and none could be resumed, or an event naming no room).
  async route(socket, event, data) {
    if (!ROOM_EVENTS.has(event) || !data || typeof data !== 'object') return false;
    const roomId = event === 'forceJoin' ? data.matchId : data.roomName;
    if (typeof roomId !== 'string' || roomId.length > 100 || this.channel.rooms.has(roomId)) return false;
    const seatedWith = socket.elsewhere_ && socket.elsewhere_.get(roomId);
    let owner = event === 'forceJoin' || !seatedWith ? null : seatedWith.owner;
    if (!owner) owner = await this.leases.owner(roomId);
    if (!owner && (await this.adopt(roomId))) return false;
    if (!owner || owner === this.nodeId) return false;
    // A rejoin waits here for the room's new process if its own one has died: see onResumed.
    if (event === 'forceJoin') this.remember(socket, roomId, owner, data.deviceId);
    this.bus.send(owner, 'match:event', { socketId: socket.id, deviceId: socket.deviceId_, event, data });
    return true;
  }

  // deviceId: the device the socket rejoins as, should the room move to another process.
  remember(socket, roomId, owner, deviceId) {
    if (!socket.elsewhere_) socket.elsewhere_ = new Map(); // room id -> { owner, deviceId }
    socket.elsewhere_.set(roomId, { owner, deviceId });
    let sockets = this.elsewhere.get(roomId);
    if (!sockets) {
      sockets = new Set();
      this.elsewhere.set(roomId, sockets);
    }
    sockets.add(socket);
  }

  forgetSeat(socket, roomId) {
    if (socket.elsewhere_) socket.elsewhere_.delete(roomId);
    const sockets = this.elsewhere.get(roomId);
    if (!sockets) return;
    sockets.delete(socket);
    if (sockets.size === 0) this.elsewhere.delete(roomId);
  }

  // An event of a connection to another process, for a room run here: one at a time per connection,
  // as for this process's own. A connection seated in no room here (its event was refused) is not kept.
  onRemoteEvent({ socketId, deviceId, event, data }, from) {
    if (typeof socketId !== 'string' || !ROOM_EVENTS.has(event)) return;
    const proxy = this.proxy(from, socketId, deviceId);
    proxy.pending_ = (proxy.pending_ || 0) + 1;
    this.inOrder(proxy, event, data, () => {
      proxy.pending_ -= 1;
      this.dropIfIdle(proxy);
    });
  }

  // Handles the event after the connection's earlier ones; then `done`.
  inOrder(socket, event, data, done = () => {}) {
    inOrder(socket, async () => {
      try {
        await this.channel.handle(socket, event, data);
      } finally {
        done();
      }
    }, (err) => this.log(`error in relayed ${event}: ${err.stack || err}`))();
  }

  // This process's connection was seated in a room run by `from`.
  onSeated({ socketId, roomId, deviceId }, from) {
    const socket = this.localSocket(socketId);
    if (!socket) {
      this.bus.send(from, 'match:gone', { socketId });
      return;
    }
    // Paired by a search on another process: its own search here is over.
    this.endSearch(socket);
    if (socket.deviceId_ === undefined) this.channel.bind(socket, deviceId);
    this.remember(socket, roomId, from, deviceId);
  }

  onUnseated({ socketId, roomId }) {
    const socket = this.localSocket(socketId);
    if (socket) this.forgetSeat(socket, roomId);
  }

  // A connection of `from` closed: the rooms here forget it as they would a connection of their own.
  onGone({ socketId }, from) {
    const key = `${from}/${socketId}`;
    const proxy = this.proxies.get(key);
    if (!proxy) return;
    this.proxies.delete(key);
    proxy.connected = false;
    this.channel.lostSocket(proxy);
  }

  // Called when a connection of this process closes.
  disconnected(socket) {
    this.leaveSearch(socket);
    if (!socket.elsewhere_) return;
    const owners = new Set([...socket.elsewhere_.values()].map((seat) => seat.owner));
    for (const roomId of [...socket.elsewhere_.keys()]) this.forgetSeat(socket, roomId);
    for (const owner of owners) this.bus.send(owner, 'match:gone', { socketId: socket.id });
  }

  // A room resumed by `from`: the connections here that were seated in it rejoin it there.
  onResumed({ roomId }, from) {
    const sockets = this.elsewhere.get(roomId);
    if (!sockets) return;
    for (const socket of [...sockets]) {
      const seat = socket.elsewhere_.get(roomId);
      if (from === this.nodeId) this.forgetSeat(socket, roomId);
      else seat.owner = from;
      const rejoin = { deviceId: seat.deviceId, matchId: roomId };
      if (from === this.nodeId) this.inOrder(socket, 'forceJoin', rejoin);
      else this.bus.send(from, 'match:event', { socketId: socket.id, deviceId: socket.deviceId_, event: 'forceJoin', data: rejoin });
    }
  }

  // Takes over a live room nobody holds: true when it runs here now.
  async adopt(roomId) {
    if (this.closed || !(await this.leases.claim(roomId))) return false;
    const stored = await this.store.liveRoom(roomId);
    if (!stored) {
      await this.leases.release(roomId);
      return false;
    }
    const ticks = await this.journal.recoverRoom(roomId);
    if (!(await this.channel.resumeRoom(stored, ticks))) {
      await this.leases.release(roomId);
      return false;
    }
    this.bus.broadcast('match:resumed', { roomId });
    return true;
  }

  // Resumes every live room whose process has stopped renewing its lease.
  async sweep() {
    try {
      const ids = (await this.store.liveRooms()).map((r) => r.id).filter((id) => !this.channel.rooms.has(id));
      for (let i = 0; i < ids.length && !this.closed; i += 500) {
        const batch = ids.slice(i, i + 500);
        const owners = await this.cluster.clients.call('MGET', ...batch.map((id) => this.leases.key(id)));
        for (let j = 0; j < batch.length; j += 1) if (!owners[j]) await this.adopt(batch[j]);
      }
    } catch (err) {
      this.log(`looking for rooms to resume failed: ${err.message}`);
    }
  }

  // A new room's lease, taken before the room is stored so no other process resumes it meanwhile.
  claimNew(roomId) {
    return this.leases.claim(roomId);
  }

  released(roomId) {
    return this.leases.release(roomId).catch((err) => this.log(`releasing room ${roomId}: ${err.message}`));
  }

  // A search for a rival through the shared queue; the arena and the fee were checked by the caller.
  // Without Redis nobody can be paired: the search is turned down.
  async search(socket, user, arena, matchName) {
    try {
      await this.pair(socket, user, arena, matchName);
    } catch (err) {
      this.log(`search of user ${user.id} for ${matchName} failed: ${err.message}`);
      socket.emit('reject', {});
    }
  }

  async pair(socket, user, arena, matchName) {
    this.leaveSearch(socket);
    const friend = FRIEND_ROOM.exec(matchName);
    const seat = { id: crypto.randomUUID(), node: this.nodeId, socketId: socket.id, userId: user.id };
    for (let tries = 0; tries < PAIRING_TRIES; tries += 1) {
      const found = await this.pairing.take(matchName, seat, friend ? Number(friend[1]) : null);
      if (found.outcome === 'refused') {
        this.log(`refused search of user ${user.id} for ${matchName}: its inviter is not there`);
        socket.emit('reject', {});
        return;
      }
      if (found.outcome === 'waiting') {
        this.wait(socket, user, arena, matchName, seat, Boolean(friend));
        return;
      }
      const rival = found.rival;
      const rivalUser = await this.store.userById(rival.userId);
      const local = rival.node === this.nodeId;
      // A rival who left just as its seat was taken is not seated: this search takes the queue again.
      const there = local ? this.holdLocal(rival) : await this.holdRemote(rival);
      if (!there) this.log(`user ${rival.userId} left ${matchName} as it was paired`);
      let rivalSocket = null;
      if (there) rivalSocket = local ? this.localSocket(rival.socketId) : this.proxy(rival.node, rival.socketId, rivalUser && rivalUser.device_id);
      if (rivalSocket && rivalUser) {
        socket.waitingFor_ = undefined;
        await this.channel.openRoom(matchName, arena, [{ socket: rivalSocket, user: rivalUser }, { socket, user }]);
        if (!local) this.dropIfIdle(rivalSocket);
        return;
      }
    }
    socket.emit('reject', {});
  }

  // True when the seat's connection is here and still searching with it; its search is over then.
  holdLocal(seat) {
    const socket = this.localSocket(seat.socketId);
    const search = socket && this.searches.get(socket);
    if (!search || search.id !== seat.id) return false;
    this.endSearch(socket);
    return true;
  }

  // holdLocal on the seat's own process; false when that process does not answer in time.
  holdRemote(seat) {
    return new Promise((resolve) => {
      const timer = setTimeout(() => done(false), HOLD_WAIT_MS);
      const done = (held) => {
        clearTimeout(timer);
        this.holds.delete(seat.id);
        resolve(held);
      };
      this.holds.set(seat.id, done);
      this.bus.send(seat.node, 'match:hold', { seat });
    });
  }

  onHold({ seat }, from) {
    if (!seat || typeof seat.id !== 'string' || typeof seat.socketId !== 'string') return;
    this.bus.send(from, 'match:held', { seatId: seat.id, socketId: seat.socketId, held: this.holdLocal(seat) });
  }

  onHeld({ seatId, socketId, held }, from) {
    const done = typeof seatId === 'string' && this.holds.get(seatId);
    if (done) done(held === true);
    // Too late: the search that asked has gone on without this player, whose search is over all the same.
    else if (held === true) this.bus.send(from, 'match:unheld', { socketId });
  }

  onUnheld({ socketId }) {
    const socket = typeof socketId === 'string' && this.localSocket(socketId);
    if (socket) socket.emit('reject', {});
  }

  wait(socket, user, arena, matchName, seat, isFriendRoom) {
    const search = { matchName, id: seat.id, timer: null };
    // Friends wait for each other; arena searches get a computer rival after the wait.
    if (!isFriendRoom) {
      search.timer = setTimeout(async () => {
        try {
          if (this.searches.get(socket) !== search || !(await this.pairing.leave(matchName, seat.id))) return;
          this.endSearch(socket);
          await this.channel.openRoom(matchName, arena, [{ socket, user }, null]);
        } catch (err) {
          this.log(`seating a computer rival for user ${user.id}: ${err.message}`);
        }
      }, this.botWaitMs);
    }
    this.searches.set(socket, search);
    socket.waitingFor_ = matchName;
    this.log(`user ${user.id} waits in ${matchName}`);
  }

  endSearch(socket) {
    const search = this.searches.get(socket);
    if (!search) return null;
    clearTimeout(search.timer);
    this.searches.delete(socket);
    socket.waitingFor_ = undefined;
    return search;
  }

  // True when the socket was searching; its seat leaves the queue unless a rival took it already.
  leaveSearch(socket) {
    const search = this.endSearch(socket);
    if (!search) return false;
    this.pairing.leave(search.matchName, search.id).catch((err) => this.log(`leaving the queue: ${err.message}`));
    return true;
  }
}

module.exports = { MatchRelay };
