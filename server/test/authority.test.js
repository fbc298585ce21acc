'use strict';
// Nobody may act for another player: what one player learns of another never lets them take a
// seat, a search or a lobby binding, and the server plays every action by the rules.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  startServer, restClient, connect, signed, waitForLog, searchStarted, MATCH_EVENTS, LOBBY_EVENTS,
} = require('../testing/helpers');

describe('authority over seats, searches and bindings', () => {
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

  const socket = async (uri = server.settings.matchSocketUri, events = MATCH_EVENTS) => {
    const s = await connect(uri, events);
    open.push(s);
    return s;
  };
  const lobbySocket = () => socket(server.settings.lobbySocketUri, LOBBY_EVENTS);
  const flush = async (s) => {
    s.emit('reject');
    await s.next('reject');
  };
  const move = (room, deviceId, x, y) => signed(server, room, { cell: { x, y }, deviceId });
  const wall = (room, deviceId, x, y, wallType) => signed(server, room,
    { cell: { x, y }, deviceId, wallName: 'Wall-IDle', wallType });
  const endMatch = (room, winner) => signed(server, room, { deviceId: winner, isBot: false, winState: 0 });

  // Two players seated in one room, in entry order, each with the join it received.
  async function pairUp(a, b, matchName = 'match_2_1') {
    // Names unlike the device ids, so a device id found in a record is a leak and not a name.
    const users = { [a]: await api.register(a, 'First'), [b]: await api.register(b, 'Second') };
    const sockets = { [a]: await socket(), [b]: await socket() };
    await searchStarted(server, () => sockets[a].emit('startMatch', { deviceId: a, matchName }));
    sockets[b].emit('startMatch', { deviceId: b, matchName });
    const seat = async (id) => ({ id, user: users[id], socket: sockets[id], join: await sockets[id].next('join') });
    const p = [await seat(a), await seat(b)];
    return { room: p[0].join[0].matchId, p };
  }

  it('keeps a live seat with its device: what the rival saw of it takes over nothing', async () => {
    const { room, p: [victim, rival] } = await pairUp('seat-victim', 'seat-rival');
    const seen = rival.join[0].deviceId;
    assert.notEqual(seen, victim.id);

    const intruder = await socket();
    intruder.emit('forceJoin', { deviceId: seen, matchName: 'match_2_1', matchId: room });
    await intruder.next('reject');
    intruder.emit('endMatch', endMatch(room, rival.id));
    // A connection that speaks for one device is not heard for another, even with the right id.
    rival.socket.emit('forceJoin', { deviceId: victim.id, matchName: 'match_2_1', matchId: room });
    rival.socket.emit('endMatch', endMatch(room, rival.id));
    await flush(rival.socket);
    await flush(intruder);
    assert.equal(victim.socket.pending('endMatch') + rival.socket.pending('reJoin'), 0);

    victim.socket.emit('move', move(room, victim.id, 5, 2));
    assert.equal((await rival.socket.next('move')).tickNumber, 1);
    await victim.socket.next('move');

    // The victim's own reconnect takes the seat over; the old connection no longer plays it.
    const back = await socket();
    back.emit('forceJoin', { deviceId: victim.id, matchName: 'match_2_1', matchId: room });
    assert.equal((await back.next('reJoin')).length, 1);
    rival.socket.emit('move', move(room, rival.id, 5, 8));
    await back.next('move');
    victim.socket.emit('move', move(room, victim.id, 5, 3));
    back.emit('move', move(room, victim.id, 4, 2));
    assert.deepEqual((await rival.socket.next('move')).data.cell, { x: 5, y: 8 });
    assert.deepEqual((await rival.socket.next('move')).data.cell, { x: 4, y: 2 });
  });

  it('searches only for the connection\'s own device, so nobody pays another player\'s fee', async () => {
    const victim = await api.register('fee-victim');
    await api.register('fee-thief');
    const bystander = await api.register('fee-bystander');
    const known = (await api.post('/user/info', 'fee-thief', { userId: victim.ID })).json.deviceId;
    assert.notEqual(known, 'fee-victim');

    const s = await socket();
    s.emit('startMatch', { deviceId: known, matchName: 'match_2_1' });
    await s.next('reject');
    await searchStarted(server, () => s.emit('startMatch', { deviceId: 'fee-thief', matchName: 'match_2_1' }));
    s.emit('startMatch', { deviceId: 'fee-victim', matchName: 'match_2_1' });
    const other = await socket();
    other.emit('startMatch', { deviceId: 'fee-bystander', matchName: 'match_2_1' });
    assert.deepEqual((await other.next('join')).map((t) => t.name), ['fee-thief', 'fee-bystander']);
    assert.equal((await api.login('fee-victim')).gold, victim.gold);
    assert.equal((await api.login('fee-bystander')).gold, bystander.gold - 100);
  });

  it('keeps a lobby binding with its device; a reconnect of that device takes it over', async () => {
    const announce = async (s, deviceId, user) => {
      s.emit('addPlayer', { deviceId, userTag: user.tag, userId: user.ID });
    };
    const victim = await api.register('lob-victim');
    const thief = await api.register('lob-thief');
    const asker = await api.register('lob-asker');
    const vs = await lobbySocket();
    await announce(vs, 'lob-victim', victim);
    await waitForLog(server, `user ${victim.ID} is online on ${vs.id}`);

    const info = (await api.post('/user/info', 'lob-thief', { userId: victim.ID })).json;
    const ts = await lobbySocket();
    await announce(ts, info.deviceId, { tag: info.tag, ID: info.ID });
    await announce(ts, 'lob-thief', thief);
    await waitForLog(server, `user ${thief.ID} is online on ${ts.id}`);
    await announce(ts, 'lob-victim', victim);

    const as = await lobbySocket();
    await announce(as, 'lob-asker', asker);
    await waitForLog(server, `user ${asker.ID} is online on ${as.id}`);
    as.emit('addFriendRequest', { friendTag: victim.tag });
    assert.deepEqual(await vs.next('addFriendRequest'), { friendTag: victim.tag });
    await as.next('addFriendRequest');
    assert.equal(ts.pending('addFriendRequest'), 0);

    const again = await lobbySocket();
    await announce(again, 'lob-victim', victim);
    await waitForLog(server, `user ${victim.ID} is online on ${again.id}`);
    again.emit('acceptFriendRequest', { playerOneId: victim.ID, playerTwoId: asker.ID });
    await as.next('acceptFriendRequest');
    await again.next('acceptFriendRequest');
  });

  it('plays moves and walls by the rules and settles a win only on proof', async () => {
    const { room, p: [p0, p1] } = await pairUp('rule-a', 'rule-b');
    const refused = [
      ['move', move(room, p0.id, 5, 9)],
      ['move', move(room, p0.id, 5, 3)],
      ['move', move(room, p0.id, 6, 2)],
      ['move', move(room, p1.id, 5, 8)],
      ['addWall', wall(room, p0.id, 9, 4, 0)],
    ];
    for (const [event, message] of refused) p0.socket.emit(event, message);
    p0.socket.emit('endMatch', endMatch(room, p0.id));
    const both = async (event) => {
      const seen = [await p0.socket.next(event), await p1.socket.next(event)];
      assert.equal(seen[0].tickNumber, seen[1].tickNumber);
      return seen[0].tickNumber;
    };
    p0.socket.emit('addWall', wall(room, p0.id, 4, 1, 1));
    assert.equal(await both('addWall'), 1);
    // p1 may not cross, overlap or repeat that wall.
    for (const [x, y, type] of [[4, 1, 0], [4, 2, 1], [4, 1, 1]]) {
      p1.socket.emit('addWall', wall(room, p1.id, x, y, type));
    }
    p1.socket.emit('addWall', wall(room, p1.id, 5, 1, 1));
    assert.equal(await both('addWall'), 2);
    // p0 stands in a corridor now: right and left are walled, only up is open.
    p0.socket.emit('move', move(room, p0.id, 6, 1));
    p0.socket.emit('addWall', wall(room, p0.id, 4, 2, 0));
    p0.socket.emit('move', move(room, p0.id, 5, 2));
    assert.equal(await both('move'), 3);
    await flush(p0.socket);
    await flush(p1.socket);
    assert.equal(p1.socket.pending('move') + p1.socket.pending('addWall') + p1.socket.pending('endMatch'), 0);
    assert.ok(server.logLines.some((l) => l.includes(': notAStep')));
    assert.ok(server.logLines.some((l) => l.includes(': cutsPath')));
    assert.ok(server.logLines.some((l) => l.includes('unproven win claim')));
  });

  it('shows every other player\'s device id only as a pseudonym, stable within a match', async () => {
    const { room, p: [a, b] } = await pairUp('sec-a', 'sec-b');
    await server.store.befriend(a.user.ID, b.user.ID);
    const got = [b.join];
    const alias = b.join[0].deviceId;
    assert.equal(b.join[1].deviceId, 'sec-b');
    assert.match(alias, /^p[0-9a-f]{31}$/);

    a.socket.emit('move', move(room, a.id, 5, 2));
    got.push(await b.socket.next('move'));
    b.socket.emit('move', move(room, b.id, 5, 8));
    got.push(await b.socket.next('move'));
    a.socket.emit('chat', { roomName: room, data: { deviceId: a.id, key: 'chat_hi' }, hash: null });
    got.push(await b.socket.next('chat'));
    const back = await socket();
    back.emit('forceJoin', { deviceId: b.id, matchName: 'match_2_1', matchId: room });
    const rejoin = await back.next('reJoin');
    got.push(rejoin);
    a.socket.emit('endMatch', endMatch(room, a.join[1].deviceId));
    const result = await back.next('endMatch');
    got.push(result);
    for (const path of ['/user/logs', '/leaderboard', '/inbox', '/user/login']) {
      got.push((await api.get(path, b.id)).json);
    }
    got.push((await api.post('/user/info', b.id, { userId: a.user.ID })).json);

    assert.ok(!JSON.stringify(got).includes(a.id));
    // What the client matches on: the rival's moves, chat and result carry the rival's pseudonym,
    // its own carry its own id, and the history uses the same names.
    assert.equal(got[1].data.deviceId, alias);
    assert.equal(got[2].data.deviceId, b.id);
    assert.equal(got[3].data.deviceId, alias);
    assert.deepEqual(rejoin.map((t) => t.data.deviceId), [alias, b.id]);
    assert.deepEqual([result.deviceId, result.playerOneDeviceId, result.playerTwoDeviceId], [b.id, alias, b.id]);
    const log = got[6][0];
    assert.deepEqual([log.playerOneDeviceId, log.playerTwoDeviceId], [alias, b.id]);
    assert.deepEqual(log.data.map((t) => t.data.deviceId), [alias, b.id]);
  });
});
