'use strict';
// The in-match channel: matchmaking by match name, computer rivals, signed moves and walls
// relayed as numbered ticks, turn time-outs, settlement, rejoin and chat.
const crypto = require('crypto');
const catalog = require('./catalog');
const { verifyMatchMessage } = require('./signing');
const { shape, isObject, isText, text, knownEventsOnly } = require('./validate');

const TickType = { MOVE: 0, ADD_WALL: 1, TIME_OUT: 2 };
const ROBOT_ID = 'robot';
const FRIEND_ROOM = /^friend_([1-9][0-9]{0,9})$/;
const START_CELLS = [{ x: 5, y: 1 }, { x: 5, y: 9 }];
const GOAL_ROWS = [9, 1];
const WALLS_PER_SIDE = 10;
const MISSES_TO_LOSE = 3;
// A settled match stays known this long so that a late "forceJoin" still learns the result.
const SETTLED_LINGER_MS = 60 * 1000;
const EVENTS = new Set(['startMatch', 'reject', 'move', 'addWall', 'endMatch', 'chat', 'forceJoin']);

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
  } else {
    data = message.data;
    dataText = JSON.stringify(data);
  }
  if (!isObject(data)) return null;
  return { roomName: message.roomName, data, dataText, hash: message.hash };
}

class MatchChannel {
  constructor({ io, store, settings, log }) {
    this.io = io;
    this.store = store;
    this.salt = settings.matchSalt;
    this.botWaitMs = settings.server.botWaitSeconds * 1000;
    this.turnMs = settings.server.turnSeconds * 1000;
    this.log = (msg) => log('match', msg);
    this.waiting = new Map(); // match name -> { socket, user, timer }
    this.rooms = new Map(); // room id -> room
    io.on('connection', (socket) => this.onConnection(socket));
  }

  close() {
    for (const w of this.waiting.values()) clearTimeout(w.timer);
    for (const room of this.rooms.values()) clearTimeout(room.timer);
    this.waiting.clear();
    this.rooms.clear();
  }

  onConnection(socket) {
    socket.rooms_ = new Set();
    this.log(`connect ${socket.id}`);
    socket.use(knownEventsOnly(socket, EVENTS, this.log));
    const on = (event, handler) => socket.on(event, (data) => {
      try {
        handler.call(this, socket, data);
      } catch (err) {
        this.log(`error in ${event}: ${err.stack || err}`);
      }
    });
    on('startMatch', this.onStartMatch);
    on('reject', this.onReject);
    on('move', (s, d) => this.onAction(s, d, TickType.MOVE));
    on('addWall', (s, d) => this.onAction(s, d, TickType.ADD_WALL));
    on('endMatch', this.onEndMatch);
    on('chat', this.onChat);
    on('forceJoin', this.onForceJoin);
    socket.on('disconnect', (reason) => {
      this.log(`disconnect ${socket.id} (${reason})`);
      this.leaveWaiting(socket);
      for (const id of socket.rooms_) {
        const room = this.rooms.get(id);
        if (!room) continue;
        for (const p of room.players) if (p.socket === socket) p.socket = null;
      }
    });
  }

  drop(socket, why) {
    this.log(`dropped from ${socket.id}: ${why}`);
  }

  // The catalogue entry whose rewards a match name plays for, or null when the user may not use it.
  arenaFor(user, matchName) {
    const friend = FRIEND_ROOM.exec(matchName);
    if (friend) {
      const inviterId = Number(friend[1]);
      if (inviterId !== user.id && !this.store.areFriends(user.id, inviterId)) return null;
      return this.store.match('friend') || null;
    }
    if (matchName === 'friend') return null;
    return this.store.match(matchName) || null;
  }

  onStartMatch(socket, data) {
    const req = shape(data, { deviceId: text(128), matchName: text(64) });
    if (!req) return this.drop(socket, 'malformed startMatch');
    const user = this.store.userByDevice(req.deviceId);
    const arena = user ? this.arenaFor(user, req.matchName) : null;
    this.leaveWaiting(socket);
    if (!arena || user.gold < arena.entrance) {
      this.log(`refused search of ${req.deviceId} for ${req.matchName}`);
      socket.emit('reject', {});
      return;
    }
    const other = this.waiting.get(req.matchName);
    if (other && other.user.id !== user.id && other.socket.connected) {
      this.waiting.delete(req.matchName);
      clearTimeout(other.timer);
      this.pair(req.matchName, arena, other, { socket, user });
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
    this.log(`${user.device_id} waits in ${req.matchName}`);
  }

  leaveWaiting(socket) {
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
    const paid = this.store.transaction(() => {
      const a = this.store.takeGold(first.user.id, arena.entrance);
      const b = a && this.store.takeGold(second.user.id, arena.entrance);
      if (a && !b) this.store.addGold(first.user.id, arena.entrance);
      return a && b;
    });
    if (!paid) {
      this.log(`pairing in ${matchName} refused: entrance fee not covered`);
      first.socket.emit('reject', {});
      second.socket.emit('reject', {});
      return;
    }
    this.openRoom(matchName, arena, [this.human(first), this.human(second)]);
  }

  seatBot(matchName, arena, seat) {
    if (this.waiting.get(matchName) !== seat) return;
    this.waiting.delete(matchName);
    seat.socket.waitingFor_ = undefined;
    if (!this.store.takeGold(seat.user.id, arena.entrance)) {
      seat.socket.emit('reject', {});
      return;
    }
    this.openRoom(matchName, arena, [this.human(seat), this.bot()]);
  }

  human({ socket, user: waitingAs }) {
    // The skins may have changed while the player waited.
    const user = this.store.userById(waitingAs.id);
    return {
      socket, userId: user.id, deviceId: user.device_id, name: user.name, isBot: false,
      pieceId: user.piece_id, wallId: user.wall_id, userAvatars: this.store.userAvatars(user.id),
    };
  }

  bot() {
    const pick = (list) => list[crypto.randomInt(list.length)];
    const pieces = catalog.ASSETS.filter((a) => a.assetType === catalog.AssetType.PIECE);
    const walls = catalog.ASSETS.filter((a) => a.assetType === catalog.AssetType.WALL);
    return {
      socket: null, userId: null, deviceId: ROBOT_ID, name: pick(catalog.BOT_NAMES), isBot: true,
      pieceId: pick(pieces).ID, wallId: pick(walls).ID,
      userAvatars: catalog.STARTER_AVATAR.map((a) => ({ ID: 0, ...a, use: true })),
    };
  }

  openRoom(matchName, arena, players) {
    const id = crypto.randomUUID();
    const room = {
      id, matchName, arena, players, ticks: [], tickNumber: 0, timer: null,
      misses: [0, 0], walls: [0, 0], cells: START_CELLS.map((c) => ({ ...c })), result: null,
    };
    this.rooms.set(id, room);
    const tiny = players.map((p) => ({
      deviceId: p.deviceId, name: p.name, isBot: p.isBot, matchId: id,
      pieceId: p.pieceId, wallId: p.wallId, userAvatars: p.userAvatars,
    }));
    for (const p of players) {
      if (!p.socket) continue;
      p.socket.join(id);
      p.socket.rooms_.add(id);
    }
    this.log(`room ${id} (${matchName}): ${players.map((p) => p.deviceId).join(' vs ')}`);
    this.io.to(id).emit('join', tiny);
    this.restartTurnClock(room);
  }

  restartTurnClock(room) {
    clearTimeout(room.timer);
    room.timer = setTimeout(() => this.onTurnTimeout(room), this.turnMs);
  }

  onTurnTimeout(room) {
    if (room.result) return;
    // A side that let its turns run out in a row loses; its rival had one turn to claim it.
    const loser = room.misses.findIndex((m) => m >= MISSES_TO_LOSE);
    if (loser >= 0) {
      this.settle(room, 1 - loser, 'time-outs');
      return;
    }
    const side = room.tickNumber % 2;
    room.misses[side] += 1;
    this.emitTick(room, 'timeOut', TickType.TIME_OUT, { deviceId: room.players[side].deviceId });
  }

  emitTick(room, event, tickType, data) {
    room.tickNumber += 1;
    const tick = { tickNumber: room.tickNumber, tickType, data };
    room.ticks.push(tick);
    this.io.to(room.id).emit(event, tick);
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
    const seat = room.players.findIndex((p) => p.socket === socket);
    if (seat < 0) return refuse(`comes from a socket not seated in ${room.id}`);
    return { room, seat, data: env.data };
  }

  // The side a message acts for: the sender's own, or the computer rival the sender's device plays.
  actingSide(room, seat, deviceId) {
    const side = room.players.findIndex((p) => p.deviceId === deviceId);
    if (side === seat) return side;
    if (side >= 0 && room.players[side].isBot) return side;
    return -1;
  }

  onAction(socket, message, tickType) {
    const what = tickType === TickType.MOVE ? 'move' : 'addWall';
    const found = this.signedRoom(socket, message, what);
    if (!found) return;
    const { room, seat, data } = found;
    if (room.result) return this.drop(socket, `${what} after the end of ${room.id}`);
    let body;
    if (tickType === TickType.MOVE) {
      body = shape(data, { cell: cellIn(1, 9), deviceId: text(128) });
      body = body && { cell: { x: body.cell.x, y: body.cell.y }, deviceId: body.deviceId };
    } else {
      body = shape(data, { cell: cellIn(1, 8), deviceId: text(128), wallName: text(64), wallType: inRange(0, 1) });
      body = body && {
        cell: { x: body.cell.x, y: body.cell.y }, deviceId: body.deviceId, wallName: body.wallName,
        wallType: body.wallType,
      };
    }
    if (!body) return this.drop(socket, `malformed ${what} data`);
    const side = this.actingSide(room, seat, body.deviceId);
    if (side < 0) return this.drop(socket, `${what} for a side the sender does not play`);
    if (side !== room.tickNumber % 2) return this.drop(socket, `${what} out of turn in ${room.id}`);
    if (tickType === TickType.ADD_WALL) {
      if (room.walls[side] >= WALLS_PER_SIDE) return this.drop(socket, 'no walls left');
      room.walls[side] += 1;
    } else {
      room.cells[side] = { ...body.cell };
    }
    room.misses[side] = 0;
    this.emitTick(room, what, tickType, body);
  }

  onEndMatch(socket, message) {
    const found = this.signedRoom(socket, message, 'endMatch');
    if (!found) return;
    const { room, seat, data } = found;
    if (room.result) return this.log(`endMatch for ${room.id} after it was settled`);
    if (!isText(data.deviceId, 128)) return this.drop(socket, 'malformed endMatch data');
    const winner = room.players.findIndex((p) => p.deviceId === data.deviceId);
    if (winner < 0) return this.drop(socket, 'endMatch names a stranger as winner');
    // Conceding is always accepted; claiming one's own win needs the goal row or the rival's time-outs.
    if (winner === seat) {
      const reached = room.cells[winner].y === GOAL_ROWS[winner];
      if (!reached && room.misses[1 - winner] < MISSES_TO_LOSE) {
        return this.drop(socket, `unproven win claim in ${room.id}`);
      }
    }
    this.settle(room, winner, 'claim');
  }

  settle(room, winner, how) {
    clearTimeout(room.timer);
    const [one, two] = room.players;
    const arena = room.arena;
    const result = {
      deviceId: room.players[winner].deviceId,
      isBot: two.isBot,
      matchName: arena.name,
      playerOneDeviceId: one.deviceId,
      playerOneName: one.name,
      playerOnePieceId: one.pieceId,
      playerOneWallId: one.wallId,
      playerTwoDeviceId: two.deviceId,
      playerTwoName: two.name,
      playerTwoPieceId: two.pieceId,
      playerTwoWallId: two.wallId,
      winState: catalog.WinState.WIN,
    };
    room.result = result;
    this.store.transaction(() => {
      room.players.forEach((p, i) => {
        if (p.isBot) return;
        const won = i === winner;
        this.store.settleUser(p.userId, {
          gold: Math.max(0, won ? arena.win_gold : arena.lose_gold),
          xp: Math.max(0, won ? arena.win_xp : arena.lose_xp),
          trophy: won ? catalog.WIN_TROPHIES : 0,
          win: won ? 1 : 0,
          lose: won ? 0 : 1,
        });
      });
      this.store.insertLog({
        matchId: room.id, matchName: arena.name,
        p1Device: one.deviceId, p2Device: two.deviceId, p1Name: one.name, p2Name: two.name,
        p1WinState: winner === 0 ? catalog.WinState.WIN : catalog.WinState.LOSE,
        p1Piece: one.pieceId, p2Piece: two.pieceId, p1Wall: one.wallId, p2Wall: two.wallId,
        data: JSON.stringify(room.ticks),
      });
    });
    this.log(`room ${room.id} settled by ${how}: ${result.deviceId} wins`);
    this.io.to(room.id).emit('endMatch', result);
    for (const p of room.players) {
      if (!p.socket) continue;
      p.socket.leave(room.id);
      p.socket.rooms_.delete(room.id);
    }
    room.timer = setTimeout(() => this.rooms.delete(room.id), SETTLED_LINGER_MS);
  }

  onReject(socket) {
    const left = this.leaveWaiting(socket);
    this.log(`search of ${socket.id} ${left ? 'ended' : 'was not running'}`);
    socket.emit('reject', {});
  }

  onForceJoin(socket, data) {
    const req = shape(data, { deviceId: text(128), matchId: text(100) });
    if (!req) return this.drop(socket, 'malformed forceJoin');
    const room = this.rooms.get(req.matchId);
    const seat = room ? room.players.findIndex((p) => p.deviceId === req.deviceId && !p.isBot) : -1;
    if (seat < 0) {
      this.log(`forceJoin of ${req.deviceId} to unknown match ${req.matchId}`);
      socket.emit('reject', {});
      return;
    }
    if (room.result) {
      socket.emit('endMatch', room.result);
      return;
    }
    this.leaveWaiting(socket);
    const previous = room.players[seat].socket;
    if (previous && previous !== socket) {
      previous.leave(room.id);
      previous.rooms_.delete(room.id);
    }
    room.players[seat].socket = socket;
    socket.join(room.id);
    socket.rooms_.add(room.id);
    socket.emit('reJoin', room.ticks);
  }

  onChat(socket, message) {
    const env = readEnvelope(message);
    if (!env) return this.drop(socket, 'malformed chat');
    const room = this.rooms.get(env.roomName);
    const seat = room ? room.players.findIndex((p) => p.socket === socket) : -1;
    if (seat < 0 || room.result) return this.drop(socket, 'chat outside a live match');
    const body = shape(env.data, { deviceId: text(128), key: text(64) });
    if (!body || body.deviceId !== room.players[seat].deviceId) return this.drop(socket, 'malformed chat data');
    this.io.to(room.id).emit('chat', { roomName: room.id, data: { deviceId: body.deviceId, key: body.key }, hash: null });
  }
}

module.exports = { MatchChannel, TickType, ROBOT_ID };
