'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  startServer, restClient, connect, signed, waitForLog, lobbyPlayer, inviteToFriendRoom, MATCH_EVENTS,
} = require('../testing/helpers');

// Long clocks: nothing times out and no computer rival is seated while these tests run.
describe('in-match channel', () => {
  let server;
  let api;
  const open = [];

  before(async () => {
    server = await startServer({ server: { turnSeconds: 60, botWaitSeconds: 60 } });
    api = restClient(server);
  });
  after(async () => {
    for (const s of open) s.close();
    await server.close();
  });

  const socket = async () => {
    const s = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
    open.push(s);
    return s;
  };

  // Seats two fresh players in one room; returns them in entry order.
  async function pairUp(a, b, matchName = 'match_2_1') {
    const users = { [a]: await api.register(a), [b]: await api.register(b) };
    const sockets = { [a]: await socket(), [b]: await socket() };
    sockets[a].emit('startMatch', { deviceId: a, matchName });
    sockets[b].emit('startMatch', { deviceId: b, matchName });
    const joins = { [a]: await sockets[a].next('join'), [b]: await sockets[b].next('join') };
    // Each device finds itself under its own id; entry 0 plays first.
    const first = joins[a][0].deviceId === a ? a : b;
    const second = first === a ? b : a;
    const seat = (id, index) => ({
      id, socket: sockets[id], user: users[id], join: joins[id], rival: joins[id][1 - index].deviceId,
    });
    const m = { room: joins[a][0].matchId, join: joins[first], p: [seat(first, 0), seat(second, 1)] };
    // deviceId as the player of seat `viewer` sees it.
    m.view = (viewer, deviceId) => (deviceId === m.p[viewer].id ? deviceId : m.p[viewer].rival);
    return m;
  }

  const move = (room, deviceId, x, y) => signed(server, room, { cell: { x, y }, deviceId });
  const wall = (room, deviceId, x, y, wallType = 0) => signed(server, room,
    { cell: { x, y }, deviceId, wallName: 'Wall-IDle', wallType });
  const endMatch = (room, m, winner) => signed(server, room, {
    deviceId: winner, isBot: false, matchName: 'match_2_1',
    playerOneDeviceId: m.p[0].id, playerOneName: m.join[0].name, playerOnePieceId: 1, playerOneWallId: 11,
    playerTwoDeviceId: m.p[1].id, playerTwoName: m.join[1].name, playerTwoPieceId: 1, playerTwoWallId: 11,
    winState: 0,
  });
  // A round trip on the same socket: everything it sent before has been handled.
  const flush = async (s) => {
    s.emit('reject');
    await s.next('reject');
  };

  it('plays a whole match: join, numbered ticks to both devices, chat, one settlement and a stored log', async () => {
    const m = await pairUp('full-a', 'full-b');
    const [p0, p1] = m.p;
    assert.deepEqual(Object.keys(m.join[0]), ['deviceId', 'name', 'isBot', 'matchId', 'pieceId', 'wallId', 'userAvatars']);
    assert.deepEqual(p1.join.map((t) => t.deviceId), [p1.rival, p1.id]);
    assert.deepEqual(p0.join.map(({ deviceId, ...rest }) => rest), p1.join.map(({ deviceId, ...rest }) => rest));
    assert.ok(m.join.every((t) => t.isBot === false && t.matchId === m.room && t.userAvatars.length > 0));
    const arena = (await api.get('/match/getMatches', p0.id)).json.find((x) => x.matchName === 'match_2_1');
    assert.equal((await api.login(p0.id)).gold, p0.user.gold - arena.entrance);

    const ticks = [];
    const expectTick = async (event, tickNumber, data) => {
      const seen = [await p0.socket.next(event), await p1.socket.next(event)];
      seen.forEach((tick, viewer) => assert.deepEqual(tick,
        { tickNumber, tickType: event === 'move' ? 0 : 1, data: { ...data, deviceId: m.view(viewer, data.deviceId) } }));
      ticks.push(seen);
    };

    p0.socket.emit('move', move(m.room, p0.id, 5, 2));
    await expectTick('move', 1, { cell: { x: 5, y: 2 }, deviceId: p0.id });

    // Dropped: out of turn, a wrong signature, a side the sender does not play, an unknown room.
    p0.socket.emit('move', move(m.room, p0.id, 5, 3));
    p1.socket.emit('move', { ...move(m.room, p1.id, 4, 9), hash: '0'.repeat(64) });
    p1.socket.emit('move', move(m.room, p0.id, 5, 3));
    p1.socket.emit('move', move('no-such-room', p1.id, 4, 9));
    p1.socket.emit('addWall', wall(m.room, p1.id, 7, 4));
    await expectTick('addWall', 2, { cell: { x: 7, y: 4 }, deviceId: p1.id, wallName: 'Wall-IDle', wallType: 0 });

    p1.socket.emit('chat', { roomName: m.room, data: { deviceId: p1.id, key: 'chat_hello' }, hash: null });
    const chats = [await p0.socket.next('chat'), await p1.socket.next('chat')];
    chats.forEach((c, viewer) => assert.deepEqual(c,
      { roomName: m.room, data: { deviceId: m.view(viewer, p1.id), key: 'chat_hello' }, hash: null }));

    // p0 walks to its goal row while p1 steps along its own; a win claimed early is dropped.
    let n = 3;
    for (let y = 3; y <= 9; y += 1) {
      p0.socket.emit('move', move(m.room, p0.id, 5, y));
      await expectTick('move', n, { cell: { x: 5, y }, deviceId: p0.id });
      n += 1;
      if (y === 9) break;
      if (y === 5) p0.socket.emit('endMatch', endMatch(m.room, m, p0.id));
      const x = y % 2 ? 4 : 3;
      p1.socket.emit('move', move(m.room, p1.id, x, 9));
      await expectTick('move', n, { cell: { x, y: 9 }, deviceId: p1.id });
      n += 1;
    }
    assert.equal(p0.socket.pending('endMatch') + p1.socket.pending('endMatch'), 0);

    // Both devices report the result, the loser naming the winner as it knows it; the first settles it.
    p1.socket.emit('endMatch', endMatch(m.room, m, p1.rival));
    p0.socket.emit('endMatch', endMatch(m.room, m, p0.id));
    const results = [await p0.socket.next('endMatch'), await p1.socket.next('endMatch')];
    results.forEach((r, viewer) => {
      assert.equal(r.deviceId, m.view(viewer, p0.id));
      assert.equal(r.playerOneDeviceId, m.view(viewer, p0.id));
      assert.equal(r.playerTwoDeviceId, m.view(viewer, p1.id));
      assert.equal(r.matchName, 'match_2_1');
    });
    await flush(p0.socket);
    await flush(p1.socket);

    const winner = await api.login(p0.id);
    const loser = await api.login(p1.id);
    assert.equal(winner.gold, p0.user.gold - arena.entrance + arena.winGold);
    assert.equal(loser.gold, p1.user.gold - arena.entrance + Math.max(0, arena.loseGold));
    assert.deepEqual([winner.win, winner.lose, winner.xp], [1, 0, arena.winXp]);
    assert.deepEqual([loser.win, loser.lose, loser.xp], [0, 1, arena.loseXp]);
    assert.ok(winner.trophy > loser.trophy);

    for (const viewer of [0, 1]) {
      const logs = (await api.get('/user/logs', m.p[viewer].id)).json;
      assert.equal(logs.length, 1);
      assert.equal(logs[0].playerOneDeviceId, m.view(viewer, p0.id));
      assert.equal(logs[0].playerTwoDeviceId, m.view(viewer, p1.id));
      assert.equal(logs[0].playerOneWinState, 0);
      assert.equal(logs[0].matchName, 'match_2_1');
      assert.deepEqual(logs[0].data, ticks.map((seen) => seen[viewer]));
      // What each player wears, for the replay's portraits.
      assert.deepEqual(logs[0].playerOneAvatars, winner.avatarItems);
      assert.deepEqual(logs[0].playerTwoAvatars, loser.avatarItems);
    }

    // The room is closed for moves now.
    p1.socket.emit('move', move(m.room, p1.id, 5, 8));
    await flush(p1.socket);
    assert.equal(p1.socket.pending('move'), 0);
  });

  it('drops wrongly signed messages of every kind', async () => {
    const m = await pairUp('sig-a', 'sig-b');
    const [p0] = m.p;
    const data = { cell: { x: 5, y: 2 }, deviceId: p0.id };
    const bad = [
      signed(server, m.room, data, 'wrong-salt!!'),
      { ...signed(server, 'other-room', data), roomName: m.room },
      { ...signed(server, m.room, data), data: { cell: { x: 5, y: 3 }, deviceId: p0.id } },
      { roomName: m.room, data, hash: null },
      { roomName: m.room, data },
      { roomName: m.room, data: { cell: { x: 0, y: 2 }, deviceId: p0.id }, hash: 'x' },
      signed(server, m.room, { cell: { x: 10, y: 2 }, deviceId: p0.id }),
      signed(server, m.room, { cell: { x: 5 }, deviceId: p0.id }),
      'just text',
      42,
      null,
    ];
    for (const message of bad) p0.socket.emit('move', message);
    p0.socket.emit('endMatch', { ...endMatch(m.room, m, m.p[1].id), hash: 'f'.repeat(64) });
    p0.socket.emit('addWall', signed(server, m.room, { cell: { x: 9, y: 4 }, deviceId: p0.id, wallName: 'w', wallType: 0 }));
    p0.socket.emit('addWall', signed(server, m.room, { cell: { x: 4, y: 4 }, deviceId: p0.id, wallName: 'w', wallType: 2 }));
    // A signed data text is accepted too, checked over exactly that text.
    const text = JSON.stringify({ cell: { x: 5, y: 2 }, deviceId: p0.id });
    p0.socket.emit('move', { roomName: m.room, data: text, hash: signed(server, m.room, JSON.parse(text)).hash });
    const tick = await p0.socket.next('move');
    assert.equal(tick.tickNumber, 1);
    await flush(p0.socket);
    assert.equal(p0.socket.pending('move') + p0.socket.pending('addWall') + p0.socket.pending('endMatch'), 0);
  });

  it('gives each side at most ten walls', async () => {
    const m = await pairUp('walls-a', 'walls-b');
    const [p0, p1] = m.p;
    const both = async (event) => {
      const seen = [await p0.socket.next(event), await p1.socket.next(event)];
      assert.equal(seen[0].tickNumber, seen[1].tickNumber);
      return seen[0].tickNumber;
    };
    // Rows of walls with a gap at column 9, so both pawns keep their way.
    for (let i = 0; i < 10; i += 1) {
      p0.socket.emit('addWall', wall(m.room, p0.id, 1 + 2 * (i % 4), 2 + 2 * Math.floor(i / 4)));
      assert.equal(await both('addWall'), 2 * i + 1);
      p1.socket.emit('move', move(m.room, p1.id, 5, i % 2 ? 9 : 8));
      assert.equal(await both('move'), 2 * i + 2);
    }
    p0.socket.emit('addWall', wall(m.room, p0.id, 7, 7));
    p0.socket.emit('move', move(m.room, p0.id, 5, 2));
    assert.equal(await both('move'), 21);
    assert.equal(p0.socket.pending('addWall') + p1.socket.pending('addWall'), 0);
  });

  it('settles a surrender: the side that concedes names its rival, and a move sent just before comes first and is kept', async () => {
    const m = await pairUp('sur-a', 'sur-b');
    const [p0, p1] = m.p;
    const order = [[], []];
    m.p.forEach((p, i) => ['move', 'endMatch'].forEach((event) => p.socket.on(event, () => order[i].push(event))));
    p0.socket.emit('move', move(m.room, p0.id, 5, 2));
    p0.socket.emit('endMatch', endMatch(m.room, m, p0.rival));
    assert.equal((await p1.socket.next('endMatch')).deviceId, p1.id);
    assert.equal((await p0.socket.next('endMatch')).deviceId, p0.rival);
    assert.deepEqual(order, [['move', 'endMatch'], ['move', 'endMatch']]);
    const [log] = (await api.get('/user/logs', p1.id)).json;
    assert.deepEqual(log.data.map((t) => t.data.cell), [{ x: 5, y: 2 }]);
  });

  it('answers forceJoin with the ticks so far and relays the next ticks to the new connection', async () => {
    const m = await pairUp('rj-a', 'rj-b');
    const [p0, p1] = m.p;
    p0.socket.emit('move', move(m.room, p0.id, 5, 2));
    const t1 = await p0.socket.next('move');
    await p1.socket.next('move');
    p1.socket.emit('addWall', wall(m.room, p1.id, 3, 3, 1));
    const t2 = await p0.socket.next('addWall');
    p0.socket.close();

    const again = await socket();
    again.emit('forceJoin', { deviceId: p0.id, matchName: 'match_2_1', matchId: m.room });
    assert.deepEqual(await again.next('reJoin'), [t1, t2]);
    again.emit('move', move(m.room, p0.id, 5, 3));
    assert.equal((await p1.socket.next('move')).tickNumber, 3);
    p1.socket.emit('move', move(m.room, p1.id, 5, 8));
    assert.equal((await again.next('move')).tickNumber, 3);
    assert.equal((await again.next('move')).tickNumber, 4);

    const stranger = await socket();
    stranger.emit('forceJoin', { deviceId: 'rj-nobody', matchName: 'match_2_1', matchId: m.room });
    await stranger.next('reject');
    stranger.emit('forceJoin', { deviceId: p0.id, matchName: 'match_2_1', matchId: 'no-such-room' });
    await stranger.next('reject');
  });

  it('ends a search on reject, so the next searcher is not paired with the one who left', async () => {
    await api.register('rej-a');
    await api.register('rej-b');
    await api.register('rej-c');
    const [a, b, c] = [await socket(), await socket(), await socket()];
    a.emit('startMatch', { deviceId: 'rej-a', matchName: 'match_2_2' });
    a.emit('reject');
    await a.next('reject');
    b.emit('startMatch', { deviceId: 'rej-b', matchName: 'match_2_2' });
    await waitForLog(server, `user ${(await api.login('rej-b')).ID} waits in match_2_2`);
    c.emit('startMatch', { deviceId: 'rej-c', matchName: 'match_2_2' });
    const join = await c.next('join');
    assert.equal(join[1].deviceId, 'rej-c');
    assert.deepEqual((await b.next('join')).map((t) => t.name), ['rej-b', 'rej-c']);
    assert.equal(a.pending('join'), 0);
    assert.equal((await api.login('rej-a')).gold, (await api.login('rej-b')).gold + 500);
  });

  it('refuses searches for unknown players, unaffordable arenas and friend rooms of strangers', async () => {
    const owner = await api.register('ref-owner');
    await api.register('ref-stranger');
    const s = await socket();
    const refused = [
      { deviceId: 'ref-unknown', matchName: 'match_2_1' },
      { deviceId: 'ref-stranger', matchName: 'match_2_3' },
      { deviceId: 'ref-stranger', matchName: 'no_such_arena' },
      { deviceId: 'ref-stranger', matchName: 'friend' },
      { deviceId: 'ref-stranger', matchName: `friend_${owner.ID}` },
    ];
    for (const req of refused) {
      s.emit('startMatch', req);
      await s.next('reject');
    }
    s.emit('startMatch', { deviceId: 'ref-stranger' });
    s.emit('startMatch', { deviceId: ['x'], matchName: 'match_2_1' });
    await flush(s);
    assert.equal(s.pending('reject') + s.pending('join'), 0);
  });

  it('seats two friends in the inviter\'s friend room', async () => {
    const inviter = await api.register('fr-a');
    const friend = await api.register('fr-b');
    await server.store.befriend(inviter.ID, friend.ID);
    const lobbies = [await lobbyPlayer(server, 'fr-a', inviter), await lobbyPlayer(server, 'fr-b', friend)];
    open.push(...lobbies);
    await inviteToFriendRoom({ user: inviter, lobby: lobbies[0] }, { user: friend, lobby: lobbies[1] });
    const [a, b] = [await socket(), await socket()];
    a.emit('startMatch', { deviceId: 'fr-a', matchName: `friend_${inviter.ID}` });
    await waitForLog(server, `user ${inviter.ID} waits in friend_${inviter.ID}`);
    b.emit('startMatch', { deviceId: 'fr-b', matchName: `friend_${inviter.ID}` });
    assert.deepEqual((await b.next('join')).map((t) => t.name), ['fr-a', 'fr-b']);
    assert.equal((await a.next('join'))[0].deviceId, 'fr-a');
    assert.equal((await api.login('fr-a')).gold, inviter.gold);
  });

  it('drops unknown events and oversized frames and keeps serving', async () => {
    await api.register('big-a');
    const s = await socket();
    s.emit('noSuchEvent', { x: 1 });
    s.emit('disconnecting', {});
    await flush(s);
    const big = await socket();
    big.emit('chat', { roomName: 'x'.repeat(200 * 1024), data: {}, hash: null });
    await big.next('disconnect');
    s.emit('startMatch', { deviceId: 'big-unknown', matchName: 'match_2_1' });
    await s.next('reject');
  });
});
