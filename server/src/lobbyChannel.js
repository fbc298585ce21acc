'use strict';
// The lobby channel: presence by user id, friend requests and accepts, friend-match
// invitations and their rejection, and state questions between friends. In a cluster, presence is
// shared (cluster/presence.js): what goes to a user connected to another process goes out through the
// socket.io adapter, and the answer to a state question goes to the asker's process.
const { shape, isUint, text, guardEvents } = require('./validate');
const { TokenBuckets, sampledLog, eventLimitReached } = require('./rateLimit');
const { inOrder } = require('./inOrder');

const UserState = { ONLINE: 0, OFFLINE: 1, IN_MATCH: 2 };
// Why a friend request was turned down, as "refuseFriendRequest" tells its sender.
const FriendRefusal = { UNKNOWN_TAG: 0, ALREADY_FRIENDS: 1 };
const EVENTS = new Set(['addPlayer', 'addFriendRequest', 'acceptFriendRequest', 'startMatch', 'reject', 'check',
  'userState']);
// A state question waits this long for its answer, and a user may have this many waiting.
const QUESTION_MS = 10 * 1000;
const MAX_QUESTIONS_PER_USER = 200;
// The rate limit each event counts against besides the limit on all events.
const LIMIT_OF = { addFriendRequest: 'friendRequest', startMatch: 'invitation' };

const invitationShape = {
  userId: isUint, userName: (v) => typeof v === 'string' && v.length <= 128, friendId: isUint, matchName: text(64),
};

class LobbyChannel {
  constructor({ io, store, log, identifySeconds, invitations, rateLimits, cluster = null }) {
    this.io = io;
    this.cluster = cluster;
    this.store = store;
    this.invitations = invitations;
    this.log = (msg) => log('lobby', msg);
    this.dropLog = sampledLog(this.log);
    this.limits = {
      events: new TokenBuckets(rateLimits.events),
      friendRequest: new TokenBuckets(rateLimits.friendRequest),
      invitation: new TokenBuckets(rateLimits.invitation),
    };
    this.identifyMs = identifySeconds * 1000;
    this.online = new Map(); // user id -> socket
    // "asker:asked" -> { asker, asked (sockets), timer }: state questions waiting for their answer.
    // Each is also listed on both sockets (questions_), so a disconnect clears its own.
    this.questions = new Map();
    if (cluster) {
      cluster.bus.on('lobby:unbind', (m) => this.onUnbind(m));
      cluster.bus.on('lobby:answer', (m) => this.onRemoteAnswer(m));
    }
    io.on('connection', (socket) => this.onConnection(socket));
  }

  onConnection(socket) {
    this.log(`connect ${socket.id}`);
    socket.questions_ = new Set();
    // A connection that never says which player it is gets closed.
    socket.identifyTimer_ = setTimeout(() => {
      if (socket.userId_ !== undefined) return;
      this.log(`closing ${socket.id}: no player named`);
      socket.disconnect(true);
    }, this.identifyMs);
    socket.use(guardEvents(socket, EVENTS, this.log,
      () => (socket.userId_ ? ` (user ${socket.userId_})` : ''),
      { dropLog: this.dropLog, limit: (name) => this.limitReached(socket, name) }));
    const on = (event, handler, needsUser = true) => socket.on(event, inOrder(socket, async (data) => {
      const user = socket.userId_ ? await this.store.userById(socket.userId_) : undefined;
      if (needsUser && !user) {
        this.drop(socket, `${event} before addPlayer`);
        return;
      }
      await handler.call(this, socket, user, data);
    }, (err) => this.log(`error in ${event}: ${err.stack || err}`)));
    on('addPlayer', this.onAddPlayer, false);
    on('addFriendRequest', this.onAddFriend);
    on('acceptFriendRequest', this.onAcceptFriend);
    on('startMatch', this.onInvite);
    on('reject', this.onRejectInvite);
    on('check', this.onCheck);
    on('userState', this.onUserState);
    socket.on('disconnect', (reason) => {
      this.log(`disconnect ${socket.id} (${reason})`);
      clearTimeout(socket.identifyTimer_);
      for (const key of [...socket.questions_]) this.forget(key);
      const id = socket.userId_;
      if (id && this.online.get(id) === socket) {
        this.online.delete(id);
        if (this.cluster) {
          this.cluster.presence.clear(id, socket.id).catch((err) => this.log(`presence of user ${id}: ${err.message}`));
        }
      }
    });
  }

  // The user connected to another process: this connection speaks for it no more.
  onUnbind({ userId, socketId }) {
    const socket = this.online.get(userId);
    if (!socket || socket.id !== socketId) return;
    socket.userId_ = undefined;
    this.online.delete(userId);
  }

  forget(key) {
    const q = this.questions.get(key);
    if (!q) return;
    clearTimeout(q.timer);
    q.asker.questions_.delete(key);
    q.asked.questions_.delete(key);
    this.questions.delete(key);
  }

  asking(socket) {
    let n = 0;
    for (const key of socket.questions_) if (this.questions.get(key).asker === socket) n += 1;
    return n;
  }

  drop(socket, why) {
    this.dropLog(`dropped from ${socket.id}: ${why}`);
  }

  // The rate limit an event of this connection's device goes over, or null.
  limitReached(socket, name) {
    return eventLimitReached(this.limits, LIMIT_OF, socket, name);
  }

  // True when the user is online (on any process of a cluster) and was sent the event.
  async send(userId, event, data) {
    const socket = this.online.get(userId);
    if (socket) {
      socket.emit(event, data);
      return true;
    }
    const elsewhere = this.cluster && (await this.cluster.presence.get(userId));
    if (!elsewhere) return false;
    this.io.to(elsewhere.socketId).emit(event, data);
    return true;
  }

  async onAddPlayer(socket, _user, data) {
    const req = shape(data, { deviceId: text(128), userTag: text(32), userId: isUint });
    if (!req) return this.drop(socket, 'malformed addPlayer');
    if (socket.deviceId_ !== undefined && socket.deviceId_ !== req.deviceId) {
      return this.drop(socket, 'addPlayer names another device than the connection\'s');
    }
    const user = await this.store.userByDevice(req.deviceId);
    if (!user || user.id !== req.userId || user.tag !== req.userTag) {
      return this.drop(socket, `addPlayer for user ${req.userId} does not match its account`);
    }
    // Gone while its account was read: it must not be listed as online.
    if (!socket.connected) return;
    // A new connection of the same device (a reconnect) takes the binding over.
    const previous = this.online.get(user.id);
    if (previous && previous !== socket) previous.userId_ = undefined;
    socket.deviceId_ = req.deviceId;
    socket.userId_ = user.id;
    clearTimeout(socket.identifyTimer_);
    this.online.set(user.id, socket);
    this.log(`user ${user.id} is online on ${socket.id}`);
    if (!this.cluster) return;
    const before = await this.cluster.presence.set(user.id, socket.id);
    if (before && before.node !== this.cluster.nodeId) {
      this.cluster.bus.send(before.node, 'lobby:unbind', { userId: user.id, socketId: before.socketId });
    }
  }

  async onAddFriend(socket, me, data) {
    const req = shape(data, { friendTag: text(32) });
    if (!req) return this.drop(socket, 'malformed addFriendRequest');
    const refuse = (reason, why) => {
      socket.emit('refuseFriendRequest', { friendTag: req.friendTag, reason });
      this.drop(socket, why);
    };
    const target = await this.store.userByTag(req.friendTag);
    if (!target) return refuse(FriendRefusal.UNKNOWN_TAG, 'friend request to an unknown tag');
    if (target.id === me.id) return this.drop(socket, 'friend request to oneself');
    if (await this.store.areFriends(me.id, target.id)) {
      return refuse(FriendRefusal.ALREADY_FRIENDS, 'friend request to a friend');
    }
    await this.store.addFriendRequest(me, target);
    const relay = { friendTag: target.tag };
    await this.send(target.id, 'addFriendRequest', relay);
    socket.emit('addFriendRequest', relay);
  }

  async onAcceptFriend(socket, me, data) {
    const req = shape(data, { playerOneId: isUint, playerTwoId: isUint });
    if (!req) return this.drop(socket, 'malformed acceptFriendRequest');
    if (req.playerOneId !== me.id) return this.drop(socket, 'accept on behalf of another user');
    if (!await this.store.hasFriendRequest(me.id, req.playerTwoId)) return this.drop(socket, 'accept without a request');
    await this.store.befriend(me.id, req.playerTwoId);
    const relay = { playerOneId: me.id, playerTwoId: req.playerTwoId };
    socket.emit('acceptFriendRequest', relay);
    await this.send(req.playerTwoId, 'acceptFriendRequest', relay);
  }

  async onInvite(socket, me, data) {
    const req = shape(data, invitationShape);
    if (!req) return this.drop(socket, 'malformed startMatch');
    if (req.userId !== me.id || req.matchName !== `friend_${me.id}`) {
      return this.drop(socket, 'invitation on behalf of another user');
    }
    if (!await this.store.areFriends(me.id, req.friendId)) return this.drop(socket, 'invitation to a stranger');
    const invitation = { userId: me.id, userName: me.name, friendId: req.friendId, matchName: req.matchName };
    // The invitation is recorded first: the friend may answer it at once, on another process.
    await this.invitations.invite(me.id, req.friendId);
    if (!(await this.send(req.friendId, 'startMatch', invitation))) {
      // Nobody would come: the inviter's search ends at once.
      await this.invitations.withdraw(me.id, req.friendId);
      socket.emit('reject', invitation);
    }
  }

  async onRejectInvite(socket, me, data) {
    const req = shape(data, invitationShape);
    if (!req) return this.drop(socket, 'malformed reject');
    let other;
    if (req.userId === me.id) other = req.friendId;
    else if (req.friendId === me.id) other = req.userId;
    else return this.drop(socket, 'reject of somebody else\'s invitation');
    if (!await this.store.areFriends(me.id, other)) return this.drop(socket, 'reject towards a stranger');
    if (req.matchName !== `friend_${req.userId}`) return this.drop(socket, 'reject of an invitation that was never made');
    await this.invitations.withdraw(req.userId, req.friendId);
    // The name is the inviter's as the server has it, whatever the sender wrote.
    const inviter = req.userId === me.id ? me : await this.store.userById(req.userId);
    await this.send(other, 'reject', {
      userId: req.userId, userName: inviter.name, friendId: req.friendId, matchName: req.matchName,
    });
  }

  async onCheck(socket, me, data) {
    const req = shape(data, { userId: isUint, checkId: isUint });
    if (!req) return this.drop(socket, 'malformed check');
    if (req.userId !== me.id) return this.drop(socket, 'check on behalf of another user');
    const friends = await this.store.areFriends(me.id, req.checkId);
    let asked = this.online.get(req.checkId);
    if (!asked && friends && this.cluster) {
      const elsewhere = await this.cluster.presence.get(req.checkId);
      if (elsewhere) asked = this.remoteAsked(elsewhere);
    }
    // Only friends learn each other's state; everybody else reads as offline.
    if (!asked || !friends || !socket.connected) {
      socket.emit('check', { id: req.checkId, firstId: me.id, state: UserState.OFFLINE });
      return;
    }
    const key = `${me.id}:${req.checkId}`;
    this.forget(key);
    if (this.asking(socket) >= MAX_QUESTIONS_PER_USER) return this.drop(socket, 'too many state questions waiting');
    const q = { asker: socket, asked, timer: setTimeout(() => this.forget(key), QUESTION_MS) };
    this.questions.set(key, q);
    socket.questions_.add(key);
    asked.questions_.add(key);
    asked.emit('userState', { userId: me.id, checkId: req.checkId });
  }

  // A lobby connection of another process, as far as a state question needs one.
  remoteAsked({ socketId }) {
    return { remote: true, questions_: new Set(), emit: (event, body) => this.io.to(socketId).emit(event, body) };
  }

  async onUserState(socket, me, data) {
    const req = shape(data, {
      id: isUint, firstId: isUint, state: (v) => v === UserState.ONLINE || v === UserState.IN_MATCH,
    });
    if (!req) return this.drop(socket, 'malformed userState');
    if (req.id !== me.id) return this.drop(socket, 'state answer on behalf of another user');
    const key = `${req.firstId}:${me.id}`;
    const q = this.questions.get(key);
    if (!q && this.cluster) {
      // Asked from another process: the answer goes there, which checks that it asked.
      const asker = await this.cluster.presence.get(req.firstId);
      if (asker && asker.node !== this.cluster.nodeId) {
        this.cluster.bus.send(asker.node, 'lobby:answer', { firstId: req.firstId, id: me.id, state: req.state });
        return;
      }
    }
    if (!q || q.asked !== socket) return this.drop(socket, 'state answer without a question');
    this.forget(key);
    q.asker.emit('check', { id: me.id, firstId: req.firstId, state: req.state });
  }

  // The answer to a question this process asked of a user connected to another process.
  onRemoteAnswer({ firstId, id, state }) {
    const key = `${firstId}:${id}`;
    const q = this.questions.get(key);
    if (!q || !q.asked.remote || (state !== UserState.ONLINE && state !== UserState.IN_MATCH)) return;
    this.forget(key);
    q.asker.emit('check', { id, firstId, state });
  }
}

module.exports = { LobbyChannel, UserState };
