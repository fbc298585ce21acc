'use strict';
// The in-match channel: matchmaking by match name, computer rivals, signed moves and walls checked
// against the rules and relayed as numbered ticks, turn time-outs, settlement, rejoin and chat.
// Every live room is kept in the database as it changes and resumed when the server starts. In a
// cluster (cluster/matchRelay.js) each room runs on one process and the others pass their players'
// events on to it.
const crypto = require('crypto');
const catalog = require('./catalog');
const { verifyMatchMessage } = require('./signing');
const { MatchRoom, TickType, MISSES_TO_LOSE } = require('./matchRoom');
const { TickJournal } = require('./tickJournal');
const { ROBOT_ID } = require('./pseudonyms');
const { shape, isObject, isText, text, withinDepth, guardEvents } = require('./validate');
const { isReservedDeviceId } = require('./names');
const { PairRewards } = require('./pairRewards');
const { RobotTurns } = require('./robotTurns');
const { inOrder } = require('./inOrder');
const { TokenBuckets, sampledLog, eventLimitReached } = require('./rateLimit');
const robot = require('./robot');
const { MatchRelay } = require('./cluster/matchRelay');

const FRIEND_ROOM = /^friend_([1-9][0-9]{0,9})$/;
// The pseudonyms a room remembers: its two players seen by each other, and a few more for
// whatever else is named to it.
const MAX_ALIASES = 8;
const EVENTS = new Set(['startMatch', 'reject', 'move', 'addWall', 'endMatch', 'chat', 'forceJoin']);
// The rate limit each event counts against besides the limit on all events.
const LIMIT_OF = { move: 'move', addWall: 'move', chat: 'chat' };

const inRange = (lo, hi) => (v) => Number.isInteger(v) && v >= lo && v <= hi;
const cellIn = (lo, hi) => (v) => shape(v, { x: inRange(lo, hi), y: inRange(lo, hi) }) !== null;

// The envelope {roomName, data, hash}; data may be the object itself or its JSON text.
function readEnvelope(message) {
  if (!isObject(message) || typeof message.roomName !== 'string' || message.roomName.length > 100) return null;
  let dataText;
  let data;
  if (typeof message.data === 'string') {
    dataText = message.data;
    try {
      data = JSON.parse(dataText);
    } catch {
      return null;
    }
    if (!withinDepth(data)) return null;
  } else {
    data = message.data;
    dataText = JSON.stringify(data);
  }
  if (!isObject(data)) return null;
  return { roomName: message.roomName, data, dataText, hash: message.hash };
}

// The body of a move or wall with exactly the members the clients read, or null.
function actionBody(tickType, data) {
  if (tickType === TickType.MOVE) {
    const b = shape(data, { cell: cellIn(1, 9), deviceId: text(128) });
    return b && { cell: { x: b.cell.x, y: b.cell.y }, deviceId: b.deviceId };
  }
  const b = shape(data, { cell: cellIn(1, 8), deviceId: text(128), wallName: text(64), wallType: inRange(0, 1) });
  return b && { cell: { x: b.cell.x, y: b.cell.y }, deviceId: b.deviceId, wallName: b.wallName, wallType: b.wallType };
}

class MatchChannel {
  // cluster: the Cluster this process belongs to, or null when it runs alone.
  constructor({ io, store, settings, log, pseudonyms, invitations, now = Date.now, cluster = null }) {
    this.io = io;
    this.store = store;
    this.pseudonyms = pseudonyms;
    this.invitations = invitations;
    this.pairRewards = new PairRewards(settings.server.pairRewardsPerDay, now);
    this.robots = new RobotTurns({
      robotSeconds: settings.server.robotSeconds,
      log: (msg) => log('match', msg),
      play: (room, tickType, body) => this.playAction(room, tickType, room.side(), body),
    });
    this.salt = settings.matchSalt;
    this.botWaitMs = settings.server.botWaitSeconds * 1000;
    this.turnMs = settings.server.turnSeconds * 1000;
    this.identifyMs = settings.server.identifySeconds * 1000;
    this.log = (msg) => log('match', msg);
    this.dropLog = sampledLog(this.log);
    const limits = settings.server.rateLimits;
    this.limits = { events: new TokenBuckets(limits.events), move: new TokenBuckets(limits.move), chat: new TokenBuckets(limits.chat) };
    this.waiting = new Map(); // match name -> { socket, user, timer }
    this.rooms = new Map(); // room id -> MatchRoom, live rooms only
    this.journal = new TickJournal(store.ticks, this.log, {},
      { shared: Boolean(cluster), maxUnstored: settings.server.maxUnstoredTicks });
    this.relay = cluster ? new MatchRelay({
      channel: this, cluster, io, store, journal: this.journal, botWaitMs: this.botWaitMs, log: this.log,
    }) : null;
    this.handlers = {
      startMatch: this.onStartMatch,
      reject: this.onReject,
      move: (s, d) => this.onAction(s, d, TickType.MOVE),
      addWall: (s, d) => this.onAction(s, d, TickType.ADD_WALL),
      endMatch: this.onEndMatch,
      chat: this.onChat,
      forceJoin: this.onForceJoin,
    };
  }

  // Resumes the stored rooms (alone: all of them; in a cluster: those no process runs), then takes
  // connections.
  async open() {
    await this.journal.open();
    if (this.relay) await this.relay.start();
    else await this.resume();
    this.io.on('connection', (socket) => this.onConnection(socket));
  }

  async close() {
    if (this.relay) this.relay.close();
    await this.journal.close();
    for (const w of this.waiting.values()) clearTimeout(w.timer);
    for (const room of this.rooms.values()) {
      clearTimeout(room.timer);
      this.robots.forget(room);
    }
    this.waiting.clear();
    this.rooms.clear();
  }

  tag(deviceId) {
    return this.pseudonyms.tag(deviceId);
  }

  onConnection(socket) {
    socket.rooms_ = new Set();
    this.log(`connect ${socket.id}`);
    // A connection that never says which device it is gets closed.
    socket.identifyTimer_ = setTimeout(() => {
      if (socket.deviceId_ !== undefined) return;
      this.log(`closing ${socket.id}: no device named`);
      socket.disconnect(true);
    }, this.identifyMs);
    socket.use(guardEvents(socket, EVENTS, this.log, undefined, {
      dropLog: this.dropLog,
      limit: (name) => this.limitReached(socket, name),
    }));
    for (const event of Object.keys(this.handlers)) {
      socket.on(event, inOrder(socket, async (data) => {
        if (this.relay && (await this.relay.route(socket, event, data))) return;
        await this.handle(socket, event, data);
      }, (err) => {
        this.log(`error in ${event}: ${err.stack || err}`);
        // A search that failed (the store unreachable, say) ends, so the device does not wait on.
        if (event === 'startMatch') socket.emit('reject', {});
      }));
    }
    socket.on('disconnect', (reason) => {
      this.log(`disconnect ${socket.id} (${reason})`);
      clearTimeout(socket.identifyTimer_);
      if (this.relay) this.relay.disconnected(socket);
      this.lostSocket(socket);
    });
  }

  // One event of a connection, this process's own or (in a cluster) one held by another process.
  handle(socket, event, data) {
    return this.handlers[event].call(this, socket, data);
  }

  // The connection is gone: its search ends and its seats stand empty until the device rejoins.
  lostSocket(socket) {
    this.leaveWaiting(socket);
    for (const id of socket.rooms_) {
      const room = this.rooms.get(id);
      if (!room) continue;
      room.sockets = room.sockets.map((s) => (s === socket ? null : s));
    }
    socket.rooms_.clear();
  }

  drop(socket, why) {
    this.dropLog(`dropped from ${socket.id}: ${why}`);
  }

  // The rate limit an event of this connection's device goes over, or null.
  limitReached(socket, name) {
    return eventLimitReached(this.limits, LIMIT_OF, socket, name);
  }

  // A connection speaks for the first device it names, and only for that one.
  bind(socket, deviceId) {
    if (socket.deviceId_ === undefined) {
      socket.deviceId_ = deviceId;
      clearTimeout(socket.identifyTimer_);
    }
    return socket.deviceId_ === deviceId;
  }

  // The catalogue entry a room's match name plays for: a friend room ("friend_<inviter>") plays for the
  // "friend" entry.
  async arenaOf(matchName) {
    return this.store.match(FRIEND_ROOM.test(matchName) ? 'friend' : matchName);
  }

  // The catalogue entry whose rewards a match name plays for, or null when the user may not use it.
  // A friend room takes its inviter and the friends the inviter has invited.
  async arenaFor(user, matchName) {
    const friend = FRIEND_ROOM.exec(matchName);
    if (friend) {
      const inviterId = Number(friend[1]);
      const invited = (await this.invitations.isInvited(inviterId, user.id)) && await this.store.areFriends(user.id, inviterId);
      if (inviterId !== user.id && !invited) return null;
      return (await this.store.match('friend')) || null;
    }
    if (matchName === 'friend') return null;
    return (await this.store.match(matchName)) || null;
  }

  async onStartMatch(socket, data) {
    const req = shape(data, { deviceId: text(128), matchName: text(64) });
    if (!req) return this.drop(socket, 'malformed startMatch');
    if (socket.deviceId_ !== undefined && socket.deviceId_ !== req.deviceId) {
      return this.drop(socket, 'startMatch names another device than the connection\'s');
    }
    const user = isReservedDeviceId(req.deviceId) ? undefined : await this.store.userByDevice(req.deviceId);
    if (user) this.bind(socket, req.deviceId);
    const arena = user ? await this.arenaFor(user, req.matchName) : null;
    // Gone while its account was read: nobody is there to seat.
    if (!socket.connected) return;
    this.leaveWaiting(socket);
    if (!arena || user.gold < arena.entrance) {
      this.log(`refused search of ${user ? `user ${user.id}` : 'an unknown device'} for ${req.matchName}`);
      socket.emit('reject', {});
      return;
    }
    if (this.relay) {
      await this.relay.search(socket, user, arena, req.matchName);
      return;
    }
    const other = this.waiting.get(req.matchName);
    const live = other && other.user.id !== user.id && other.socket.connected;
    if (live && !this.maySit(req.matchName, other.user, user)) {
      this.log(`refused search of user ${user.id} for ${req.matchName}: its inviter is not there`);
      socket.emit('reject', {});
      return;
    }
    if (live) {
      this.waiting.delete(req.matchName);
      clearTimeout(other.timer);
      await this.pair(req.matchName, arena, other, { socket, user });
      return;
    }
    if (other) clearTimeout(other.timer);
    const seat = { socket, user, timer: null };
    // Friends wait for each other; arena searches get a computer rival after the wait.
    if (!FRIEND_ROOM.test(req.matchName)) {
      seat.timer = setTimeout(() => this.seatBot(req.matchName, arena, seat), this.botWaitMs);
    }
    this.waiting.set(req.matchName, seat);
    socket.waitingFor_ = req.matchName;
    this.log(`user ${user.id} waits in ${req.matchName}`);
    return;
  }

  // Two players of a friend room sit together only when one of them is its inviter.
  maySit(matchName, first, second) {
    const friend = FRIEND_ROOM.exec(matchName);
    if (!friend) return true;
    const inviterId = Number(friend[1]);
    return first.id === inviterId || second.id === inviterId;
  }

  leaveWaiting(socket) {
    if (this.relay) return this.relay.leaveSearch(socket);
    const name = socket.waitingFor_;
    if (name === undefined) return false;
    socket.waitingFor_ = undefined;
    const seat = this.waiting.get(name);
    if (!seat || seat.socket !== socket) return false;
    clearTimeout(seat.timer);
    this.waiting.delete(name);
    return true;
  }

  pair(matchName, arena, first, second) {
    first.socket.waitingFor_ = undefined;
    second.socket.waitingFor_ = undefined;
    return this.openRoom(matchName, arena, [first, second]);
  }

  seatBot(matchName, arena, seat) {
    if (this.waiting.get(matchName) !== seat) return;
    this.waiting.delete(matchName);
    seat.socket.waitingFor_ = undefined;
    this.openRoom(matchName, arena, [seat, null]).catch((err) => this.log(`room in ${matchName} not opened: ${err.stack || err}`));
  }

  async human({ user: waitingAs }) {
    // The skins may have changed while the player waited.
    const user = await this.store.userById(waitingAs.id);
    return {
      userId: user.id, deviceId: user.device_id, name: user.name, isBot: false,
      pieceId: user.piece_id, wallId: user.wall_id, userAvatars: await this.store.userAvatars(user.id),
    };
  }

  // level: the chance in percent that it looks at walls in a turn (see robot.js).
  bot(level) {
    const pick = (list) => list[crypto.randomInt(list.length)];
    const pieces = catalog.ASSETS.filter((a) => a.assetType === catalog.AssetType.PIECE);
    const walls = catalog.ASSETS.filter((a) => a.assetType === catalog.AssetType.WALL);
    return {
      userId: null, deviceId: ROBOT_ID, name: pick(catalog.BOT_NAMES), isBot: true,
      pieceId: pick(pieces).ID, wallId: pick(walls).ID,
      userAvatars: catalog.botAvatars(), botLevel: level,
    };
  }

  // seats: the waiting seats {socket, user}, null for a computer rival. The fees are taken and the
  // room stored in one transaction: either the match exists with both fees paid, or nothing happened.
  async openRoom(matchName, arena, seats) {
    const first = await this.human(seats[0]);
    // The robot's level follows its rival's record as the rival's device reads it at the match's start.
    const second = seats[1] ? await this.human(seats[1]) : this.bot(robot.botLevel(await this.store.userById(first.userId)));
    const room = new MatchRoom({ id: crypto.randomUUID(), matchName, entrance: arena.entrance, players: [first, second] });
    // In a cluster the room's lease comes first: no other process may take a stored room as abandoned.
    if (this.relay && !(await this.relay.claimNew(room.id))) {
      this.log(`room in ${matchName} refused: no lease`);
      for (const s of seats) if (s) s.socket.emit('reject', {});
      return;
    }
    if (!await this.store.openRoom(room)) {
      if (this.relay) await this.relay.released(room.id);
      this.log(`room in ${matchName} refused: entrance fee not covered`);
      for (const s of seats) if (s) s.socket.emit('reject', {});
      return;
    }
    this.rooms.set(room.id, room);
    const friendRoom = FRIEND_ROOM.exec(matchName);
    if (friendRoom) {
      for (const p of room.players) {
        Promise.resolve(this.invitations.withdraw(Number(friendRoom[1]), p.userId))
          .catch((err) => this.log(`withdrawing an invitation: ${err.message}`));
      }
    }
    seats.forEach((s, i) => {
      if (s) this.seat(room, i, s.socket);
    });
    this.log(`room ${room.id} (${matchName}): ${room.players.map((p) => (p.isBot ? ROBOT_ID : `user ${p.userId}`)).join(' vs ')}`);
    this.emitEach(room, 'join', (viewer) => room.players.map((p) => ({
      deviceId: this.alias(room, p.deviceId, viewer), name: p.name, isBot: p.isBot, matchId: room.id,
      pieceId: p.pieceId, wallId: p.wallId, userAvatars: p.userAvatars,
    })));
    this.restartTurnClock(room);
  }

  seat(room, index, socket) {
    const previous = room.sockets[index];
    if (previous && previous !== socket) previous.rooms_.delete(room.id);
    room.sockets[index] = socket;
    socket.rooms_.add(room.id);
  }

  // Rooms found in the database at start: resumed when their ticks still follow the rules,
  // otherwise called off with both fees refunded (see voidRoom).
  async resume() {
    const rooms = await this.store.liveRooms();
    const ticks = await this.journal.recover(rooms.map((r) => r.id));
    for (const stored of rooms) await this.resumeRoom(stored, ticks.get(stored.id) || []);
  }

  // One stored room from its ticks (JSON texts in order); false when it was called off instead.
  async resumeRoom(stored, tickTexts) {
    let room;
    try {
      room = new MatchRoom({
        id: stored.id, matchName: stored.matchName, entrance: stored.entrance,
        players: JSON.parse(stored.players), ticks: tickTexts.map((t) => JSON.parse(t)),
      });
      if (!await this.arenaOf(room.matchName)) throw new Error(`arena ${room.matchName} is gone`);
    } catch (err) {
      await this.voidRoom(stored, err.message);
      return false;
    }
    this.rooms.set(room.id, room);
    // The clients reset their clocks when they rejoin, so the running turn starts afresh.
    this.restartTurnClock(room);
    this.robots.turnPassed(room);
    this.log(`room ${room.id} resumed at tick ${room.tickNumber}`);
    return true;
  }

  // A room this process runs no more (its lease went to another process): its clock stops here.
  dropRoom(roomId) {
    const room = this.rooms.get(roomId);
    if (!room) return;
    clearTimeout(room.timer);
    this.robots.forget(room);
    this.journal.release(roomId);
    for (const socket of room.sockets) if (socket) socket.rooms_.delete(roomId);
    this.rooms.delete(roomId);
  }

  // A stored match that cannot go on: both fees go back, nobody wins, and the match is kept as a
  // draw in the history, which is also how each player learns of it on rejoining.
  async voidRoom(stored, why) {
    let players = [];
    try {
      players = JSON.parse(stored.players);
    } catch {
      players = [];
    }
    const humans = Array.isArray(players) ? players.filter((p) => p && Number.isInteger(p.userId)) : [];
    let log = null;
    if (Array.isArray(players) && players.length === 2 && players.every((p) => p && typeof p.deviceId === 'string')) {
      const [one, two] = players;
      log = {
        matchId: stored.id, matchName: stored.matchName,
        p1Device: one.deviceId, p2Device: two.deviceId, p1Name: String(one.name), p2Name: String(two.name),
        p1WinState: catalog.WinState.DRAW, p1Piece: one.pieceId | 0, p2Piece: two.pieceId | 0,
        p1Wall: one.wallId | 0, p2Wall: two.wallId | 0, data: '[]',
      };
    }
    await this.store.voidRoom(stored.id, humans.map((p) => ({ userId: p.userId, amount: stored.entrance })), log);
    this.journal.forget(stored.id);
    this.log(`room ${stored.id} could not be resumed (${why}): fees refunded, kept as a draw`);
  }

  // One timer per room, started again on every tick rather than made anew: a new one per tick
  // would outlive young garbage collections and pile up for the slow ones.
  restartTurnClock(room) {
    if (room.timer) room.timer.refresh();
    else room.timer = setTimeout(() => this.onTurnTimeout(room), this.turnMs);
  }

  onTurnTimeout(room) {
    if (room.result) return;
    // While the store is behind, nobody can move: the turn waits rather than running out.
    if (this.journal.full()) {
      this.restartTurnClock(room);
      return;
    }
    // A pawn on its goal row wins even if neither device claims it.
    const reached = room.winnerOnBoard();
    if (reached >= 0) {
      this.settleLogged(room, reached, 'goal row');
      return;
    }
    // A side that let its turns run out in a row loses; its rival had one turn to claim it.
    const loser = room.timedOutSide();
    if (loser >= 0) {
      this.settleLogged(room, 1 - loser, 'time-outs');
      return;
    }
    // The computer rival never lets its turn run out while it has something to play.
    if (room.players[room.side()].isBot && this.robots.act(room)) return;
    this.emitTick(room, 'timeOut', TickType.TIME_OUT, { deviceId: room.players[room.side()].deviceId });
  }

  // deviceId as `viewer` (a device id) may see it in this room; kept with the room, since every
  // tick asks again.
  alias(room, deviceId, viewer) {
    const key = `${viewer}\n${deviceId}`;
    let shown = room.aliases.get(key);
    if (shown === undefined) {
      shown = this.pseudonyms.of(room.id, deviceId, viewer);
      if (room.aliases.size < MAX_ALIASES) room.aliases.set(key, shown);
    }
    return shown;
  }

  tickFor(room, tick, viewer) {
    return { ...tick, data: { ...tick.data, deviceId: this.alias(room, tick.data.deviceId, viewer) } };
  }

  // Sends each seated device its own view of an event.
  emitEach(room, event, viewFor) {
    room.players.forEach((p, i) => {
      const socket = room.sockets[i];
      if (socket) socket.emit(event, viewFor(p.deviceId));
    });
  }

  emitTick(room, event, tickType, data) {
    const tick = { tickNumber: room.tickNumber + 1, tickType, data };
    room.apply(tick);
    this.robots.turnPassed(room);
    const draws = this.robots.draws(room);
    this.journal.add(room.id, tick, () => {
      room.heard = tick.tickNumber;
      this.emitEach(room, event, (viewer) => this.tickFor(room, tick, viewer));
      if (draws && room.robotPlan && room.robotPlan.tickNumber === tick.tickNumber) {
        this.emitEach(room, 'robotDraws', () => draws);
      }
    });
    this.restartTurnClock(room);
  }

  // The room and the sender's seat for a signed message, or null (logged) when it does not check out.
  signedRoom(socket, message, what) {
    const refuse = (why) => {
      this.drop(socket, `${what} ${why}`);
      return null;
    };
    const env = readEnvelope(message);
    if (!env) return refuse('is malformed');
    if (!verifyMatchMessage(env.hash, this.salt, env.roomName, env.dataText)) return refuse('has a wrong signature');
    const room = this.rooms.get(env.roomName);
    if (!room) return refuse('is for an unknown room');
    if (room.result) return refuse(`is for ${room.id}, which is being settled`);
    const seat = room.sockets.indexOf(socket);
    if (seat < 0) return refuse(`comes from a socket not seated in ${room.id}`);
    return { room, seat, data: env.data };
  }

  // The side a message acts for: the sender's own, or the computer rival the sender's device plays.
  actingSide(room, seat, deviceId) {
    if (room.players[seat].deviceId === deviceId) return seat;
    const other = 1 - seat;
    return room.players[other].isBot && deviceId === ROBOT_ID ? other : -1;
  }

  onAction(socket, message, tickType) {
    const what = tickType === TickType.MOVE ? 'move' : 'addWall';
    const found = this.signedRoom(socket, message, what);
    if (!found) return;
    const { room, seat, data } = found;
    const body = actionBody(tickType, data);
    if (!body) return this.drop(socket, `malformed ${what} data`);
    const side = this.actingSide(room, seat, body.deviceId);
    if (side < 0) return this.drop(socket, `${what} for a side the sender does not play`);
    if (room.players[side].isBot) {
      if (side !== room.side()) return this.drop(socket, `${what} in ${room.id}: out of turn`);
      if (!this.robots.accepts(room, tickType, body)) {
        return this.drop(socket, `${what} in ${room.id}: not the computer rival's action`);
      }
      this.robots.act(room);
      return;
    }
    return this.playAction(room, tickType, side, body, socket);
  }

  // Puts a move or wall on the board as the next tick when the rules allow it.
  playAction(room, tickType, side, body, socket = null) {
    const what = tickType === TickType.MOVE ? 'move' : 'addWall';
    const why = this.journal.full() ? `the store is behind by ${this.journal.unstored} ticks` : room.refusal(tickType, side, body);
    if (why) {
      if (socket) this.drop(socket, `${what} in ${room.id}: ${why}`);
      else this.log(`${what} of the computer rival in ${room.id} refused: ${why}`);
      return;
    }
    this.emitTick(room, what, tickType, body);
  }

  async onEndMatch(socket, message) {
    const found = this.signedRoom(socket, message, 'endMatch');
    if (!found) return;
    const { room, seat, data } = found;
    if (!isText(data.deviceId, 128)) return this.drop(socket, 'malformed endMatch data');
    // The winner as the sender knows it: its own id, "robot", or the rival's pseudonym.
    const viewer = room.players[seat].deviceId;
    const winner = room.players.findIndex((p) => this.alias(room, p.deviceId, viewer) === data.deviceId);
    if (winner < 0) return this.drop(socket, 'endMatch names a stranger as winner');
    // Naming the other side is a concession and always accepted; claiming one's own win needs
    // one's pawn on its goal row or the other side's time-outs.
    const conceded = winner !== seat;
    if (!conceded) {
      const proven = room.winnerOnBoard() === winner || room.misses[1 - winner] >= MISSES_TO_LOSE;
      if (!proven) return this.drop(socket, `unproven win claim in ${room.id}`);
    }
    return this.settle(room, winner, conceded ? 'concession' : 'claim');
  }

  settleLogged(room, winner, how) {
    this.settle(room, winner, how).catch((err) => this.log(`room ${room.id} not settled: ${err.stack || err}`));
  }

  // The room takes no more ticks from the moment it is being settled; it stays live, and its
  // devices may rejoin it, until the result is stored.
  async settle(room, winner, how) {
    if (room.result) return;
    room.result = { winner };
    clearTimeout(room.timer);
    this.robots.forget(room);
    await this.journal.flush();
    let rewarded;
    try {
      rewarded = await this.storeResult(room, winner);
    } catch (err) {
      // The store could not take the result: the match goes on, and its clock or a device settles it later.
      room.result = null;
      room.timer = null;
      this.restartTurnClock(room);
      this.robots.turnPassed(room);
      throw err;
    }
    // The history holds the ticks now.
    this.journal.forget(room.id);
    if (rewarded === null) this.log(`room ${room.id} was settled before, elsewhere`);
    else this.log(`room ${room.id} settled by ${how}: seat ${winner} wins${rewarded ? '' : ' (no rewards: daily cap of this pair reached)'}`);
    const log = await this.store.logByMatch(room.id);
    if (log) this.emitEach(room, 'endMatch', (viewer) => this.resultFor(log, viewer));
    for (const socket of room.sockets) if (socket) socket.rooms_.delete(room.id);
    this.rooms.delete(room.id);
    if (this.relay) await this.relay.released(room.id);
  }

  // Pays the players and stores the match in the history; whether it paid rewards (see the store's settleRoom).
  async storeResult(room, winner) {
    const [one, two] = room.players;
    const arena = await this.arenaOf(room.matchName);
    const pair = !one.isBot && !two.isBot ? this.pairRewards.pair(one.userId, two.userId) : null;
    return this.store.settleRoom(room.id, pair, (paid) => ({
      users: room.players.flatMap((p, i) => {
        if (p.isBot) return [];
        const won = i === winner;
        const pays = (amount) => (paid ? Math.max(0, amount) : 0);
        return [{
          userId: p.userId,
          gold: pays(won ? arena.win_gold : arena.lose_gold),
          xp: pays(won ? arena.win_xp : arena.lose_xp),
          trophy: won ? pays(catalog.WIN_TROPHIES) : 0,
          win: won ? 1 : 0,
          lose: won ? 0 : 1,
        }];
      }),
      log: {
        matchId: room.id, matchName: arena.name,
        p1Device: one.deviceId, p2Device: two.deviceId, p1Name: one.name, p2Name: two.name,
        p1WinState: winner === 0 ? catalog.WinState.WIN : catalog.WinState.LOSE,
        p1Piece: one.pieceId, p2Piece: two.pieceId, p1Wall: one.wallId, p2Wall: two.wallId,
        data: JSON.stringify(room.ticks),
      },
    }));
  }

  // The "endMatch" record of a stored match as `viewer` may see it; a draw names no winner.
  resultFor(log, viewer) {
    const alias = (deviceId) => this.pseudonyms.of(log.match_id, deviceId, viewer);
    const winners = {
      [catalog.WinState.WIN]: log.p1_device, [catalog.WinState.LOSE]: log.p2_device, [catalog.WinState.DRAW]: '',
    };
    const winner = winners[log.p1_win_state];
    return {
      deviceId: winner === '' ? '' : alias(winner),
      isBot: log.p2_device === ROBOT_ID,
      matchName: log.match_name,
      playerOneDeviceId: alias(log.p1_device),
      playerOneName: log.p1_name,
      playerOnePieceId: log.p1_piece,
      playerOneWallId: log.p1_wall,
      playerTwoDeviceId: alias(log.p2_device),
      playerTwoName: log.p2_name,
      playerTwoPieceId: log.p2_piece,
      playerTwoWallId: log.p2_wall,
      winState: log.p1_win_state === catalog.WinState.DRAW ? catalog.WinState.DRAW : catalog.WinState.WIN,
    };
  }

  onReject(socket) {
    const left = this.leaveWaiting(socket);
    this.log(`search of ${socket.id} ${left ? 'ended' : 'was not running'}`);
    socket.emit('reject', {});
  }

  async onForceJoin(socket, data) {
    const req = shape(data, { deviceId: text(128), matchId: text(100) });
    if (!req) return this.drop(socket, 'malformed forceJoin');
    if (socket.deviceId_ !== undefined && socket.deviceId_ !== req.deviceId) {
      return this.drop(socket, 'forceJoin names another device than the connection\'s');
    }
    if (isReservedDeviceId(req.deviceId)) {
      this.drop(socket, 'forceJoin for the computer rival\'s id');
      socket.emit('reject', {});
      return;
    }
    const room = this.rooms.get(req.matchId);
    const seat = room ? room.players.findIndex((p) => p.deviceId === req.deviceId && !p.isBot) : -1;
    if (seat < 0) {
      // A match that has ended since: the device learns its result again.
      const log = await this.store.logByMatch(req.matchId);
      if (log && (log.p1_device === req.deviceId || log.p2_device === req.deviceId)) {
        this.bind(socket, req.deviceId);
        socket.emit('endMatch', this.resultFor(log, req.deviceId));
        return;
      }
      this.log(`forceJoin of ${this.tag(req.deviceId)} to unknown match ${req.matchId}`);
      socket.emit('reject', {});
      return;
    }
    this.bind(socket, req.deviceId);
    this.leaveWaiting(socket);
    this.seat(room, seat, socket);
    // Only the ticks already announced: one still being stored follows, to this socket now.
    socket.emit('reJoin', room.ticks.slice(0, room.heard).map((t) => this.tickFor(room, t, req.deviceId)));
    const draws = this.robots.draws(room);
    if (draws && draws.tickNumber <= room.heard) socket.emit('robotDraws', draws);
  }

  onChat(socket, message) {
    const env = readEnvelope(message);
    if (!env) return this.drop(socket, 'malformed chat');
    const room = this.rooms.get(env.roomName);
    const seat = room ? room.sockets.indexOf(socket) : -1;
    if (seat < 0) return this.drop(socket, 'chat outside a live match');
    const body = shape(env.data, { deviceId: text(128), key: text(64) });
    const sender = room.players[seat].deviceId;
    if (!body || body.deviceId !== sender) return this.drop(socket, 'malformed chat data');
    this.emitEach(room, 'chat', (viewer) => ({
      roomName: room.id, data: { deviceId: this.alias(room, sender, viewer), key: body.key }, hash: null,
    }));
  }
}

module.exports = { MatchChannel };
