'use strict';
// Several server processes sharing matches and the lobby through Redis, and one store: a SQLite file, or
// with PW_STORE_URL a PostgreSQL database. Needs a Redis (PW_REDIS_URL, as scripts/test starts one);
// skipped without it.
const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {
  restClient, connect, signed, searchStarted, lobbyPlayer, waitForLog, MATCH_EVENTS, LOBBY_EVENTS,
} = require('../testing/helpers');
const {
  REDIS_URL, startCluster, stopAll,
} = require('../testing/clusterProcesses');
const { freshStore } = require('../testing/testStore');

const SKIP = REDIS_URL ? false : 'PW_REDIS_URL is not set (scripts/test starts a Redis for this suite)';

describe('a cluster of server processes', { skip: SKIP }, () => {
  let dir;
  let nodes = [];
  const sockets = [];

  beforeEach(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-cluster-'));
  });

  afterEach(async () => {
    for (const s of sockets.splice(0)) s.close();
    await stopAll(nodes);
    nodes = [];
    fs.rmSync(dir, { recursive: true, force: true });
  });

  const start = async (count, server = {}) => {
    nodes = await startCluster({
      dir, count, database: await freshStore(path.join(dir, 'game.db')), server: { botWaitSeconds: 60, turnSeconds: 60, ...server },
    });
    return nodes;
  };

  // A Redis of the test's own, to stop and start again: { dir, url }.
  const REDIS_SCRIPT = path.join(__dirname, '..', 'testing', 'redis-temp.sh');
  const ownRedis = (port) => {
    const [folder, url] = execFileSync(REDIS_SCRIPT, port ? ['start', String(port)] : ['start'], { encoding: 'utf8' }).trim().split('\n');
    return { dir: folder, url, port: Number(new URL(url).port) };
  };
  const stopRedis = (r) => execFileSync(REDIS_SCRIPT, ['stop', r.dir]);

  const matchSocket = async (node) => {
    const s = await connect(node.settings.matchSocketUri, MATCH_EVENTS);
    sockets.push(s);
    return s;
  };

  const lobby = async (node, player) => {
    const s = await lobbyPlayer(node, player.id, player.user);
    sockets.push(s);
    return s;
  };

  // Registers the device through the node's REST listener: every node sees the same accounts.
  const register = async (node, id) => ({ id, user: await restClient(node).register(id) });

  // a searches on nodeA and waits; b's search on nodeB pairs them, so nodeB runs the room.
  async function pairAcross(nodeA, nodeB, a, b, matchName = 'match_2_1') {
    a.socket = await matchSocket(nodeA);
    b.socket = await matchSocket(nodeB);
    await searchStarted(nodeA, () => a.socket.emit('startMatch', { deviceId: a.id, matchName }));
    b.socket.emit('startMatch', { deviceId: b.id, matchName });
    a.join = await a.socket.next('join');
    b.join = await b.socket.next('join');
    assert.equal(a.join[0].matchId, b.join[0].matchId);
    return a.join[0].matchId;
  }

  it('plays a match between players on two processes: moves, walls, chat and the result', async () => {
    const [one, two] = await start(2);
    const a = await register(one, 'cl-a');
    const b = await register(two, 'cl-b');
    const room = await pairAcross(one, two, a, b);
    assert.deepEqual(a.join.map((p) => p.name), ['cl-a', 'cl-b']);

    a.socket.emit('move', signed(one, room, { cell: { x: 5, y: 2 }, deviceId: a.id }));
    const moves = [await a.socket.next('move'), await b.socket.next('move')];
    assert.deepEqual(moves.map((t) => [t.tickNumber, t.data.cell.y]), [[1, 2], [1, 2]]);
    assert.equal(moves[0].data.deviceId, a.id);
    assert.notEqual(moves[1].data.deviceId, a.id, 'the rival sees a pseudonym, as on one process');
    b.socket.emit('addWall', signed(two, room, { cell: { x: 4, y: 4 }, deviceId: b.id, wallName: 'Wall-IDle', wallType: 1 }));
    assert.equal((await a.socket.next('addWall')).tickNumber, 2);
    await b.socket.next('addWall');
    // Out of turn, in the rival's name, and from a socket of neither player: refused where the room
    // runs, whatever the process that passed it on.
    b.socket.emit('move', signed(two, room, { cell: { x: 5, y: 8 }, deviceId: b.id }));
    b.socket.emit('move', signed(two, room, { cell: { x: 6, y: 2 }, deviceId: a.id }));
    const stranger = await matchSocket(one);
    stranger.emit('move', signed(one, room, { cell: { x: 4, y: 2 }, deviceId: a.id }));
    a.socket.emit('chat', { roomName: room, data: { deviceId: a.id, key: 'hello' }, hash: null });
    assert.equal((await b.socket.next('chat')).data.key, 'hello');
    a.socket.emit('move', signed(one, room, { cell: { x: 5, y: 3 }, deviceId: a.id }));
    const third = [await b.socket.next('move'), await a.socket.next('move')];
    assert.deepEqual(third.map((t) => [t.tickNumber, t.data.cell]), [[3, { x: 5, y: 3 }], [3, { x: 5, y: 3 }]]);

    // b concedes: a wins, both see it, and each account is settled once in the shared store.
    b.socket.emit('endMatch', signed(two, room, { deviceId: b.join[0].deviceId }));
    const results = [await a.socket.next('endMatch'), await b.socket.next('endMatch')];
    assert.deepEqual(results.map((r) => r.playerOneName), ['cl-a', 'cl-a']);
    assert.equal(results[0].deviceId, a.id);
    const gold = [(await restClient(two).login(a.id)).gold, (await restClient(one).login(b.id)).gold];
    assert.deepEqual(gold, [a.user.gold - 100 + 200, b.user.gold - 100]);
  });

  it('befriends, tells presence and invites to a friend match across processes', async () => {
    const [one, two] = await start(2);
    const a = await register(one, 'fr-a');
    const b = await register(two, 'fr-b');
    a.lobby = await lobby(one, a);
    b.lobby = await lobby(two, b);

    a.lobby.emit('addFriendRequest', { friendTag: b.user.tag });
    assert.equal((await b.lobby.next('addFriendRequest')).friendTag, b.user.tag);
    await a.lobby.next('addFriendRequest');
    b.lobby.emit('acceptFriendRequest', { playerOneId: b.user.ID, playerTwoId: a.user.ID });
    await a.lobby.next('acceptFriendRequest');
    await b.lobby.next('acceptFriendRequest');

    // a asks after b: the question reaches b's process and b's answer comes back to a's.
    a.lobby.emit('check', { userId: a.user.ID, checkId: b.user.ID });
    assert.deepEqual(await b.lobby.next('userState'), { userId: a.user.ID, checkId: b.user.ID });
    b.lobby.emit('userState', { id: b.user.ID, firstId: a.user.ID, state: 2 });
    assert.deepEqual(await a.lobby.next('check'), { id: b.user.ID, firstId: a.user.ID, state: 2 });
    // An answer nobody asked for goes nowhere.
    b.lobby.emit('userState', { id: b.user.ID, firstId: a.user.ID, state: 0 });

    const matchName = `friend_${a.user.ID}`;
    a.lobby.emit('startMatch', { userId: a.user.ID, userName: 'fr-a', friendId: b.user.ID, matchName });
    assert.equal((await b.lobby.next('startMatch')).matchName, matchName);
    // The invitation a's lobby passed on lets b into a's friend room on b's own process.
    await pairAcross(one, two, a, b, matchName);
    assert.equal(a.lobby.pending('check'), 0);

    // Gone from the lobby: b reads as offline and an invitation is turned down at once.
    const gone = b.lobby.id;
    b.lobby.close();
    await waitForLog(two, `disconnect ${gone}`);
    a.lobby.emit('check', { userId: a.user.ID, checkId: b.user.ID });
    assert.equal((await a.lobby.next('check')).state, 1);
    a.lobby.emit('startMatch', { userId: a.user.ID, userName: 'fr-a', friendId: b.user.ID, matchName });
    assert.equal((await a.lobby.next('reject')).friendId, b.user.ID);
  });

  it('resumes a match on another process with every tick when the one running it is killed', async () => {
    const [one, two, three] = await start(3);
    const a = await register(one, 'kill-a');
    const b = await register(two, 'kill-b');
    const room = await pairAcross(one, two, a, b);
    const seen = { a: [], b: [] };
    const both = async (event) => {
      seen.a.push(await a.socket.next(event));
      seen.b.push(await b.socket.next(event));
    };
    a.socket.emit('move', signed(one, room, { cell: { x: 5, y: 2 }, deviceId: a.id }));
    await both('move');
    b.socket.emit('addWall', signed(two, room, { cell: { x: 5, y: 2 }, deviceId: b.id, wallName: 'Wall-IDle', wallType: 0 }));
    await both('addWall');

    two.child.kill('SIGKILL');
    await two.exited;
    // b comes back through the third process; a never left the first, whose room rejoins by itself.
    const back = await matchSocket(three);
    back.emit('forceJoin', { deviceId: b.id, matchName: 'match_2_1', matchId: room });
    assert.deepEqual(await back.next('reJoin'), seen.b);
    assert.deepEqual(await a.socket.next('reJoin'), seen.a);
    assert.equal(nodes.filter((n) => n.logLines.some((l) => l.includes(`room ${room} resumed at tick 2`))).length, 1);

    // The board came back with its wall, and the match goes on.
    a.socket.emit('move', signed(one, room, { cell: { x: 5, y: 3 }, deviceId: a.id }));
    a.socket.emit('move', signed(one, room, { cell: { x: 6, y: 2 }, deviceId: a.id }));
    const next = [await a.socket.next('move'), await back.next('move')];
    assert.deepEqual(next.map((t) => [t.tickNumber, t.data.cell.x]), [[3, 6], [3, 6]]);
    back.emit('move', signed(three, room, { cell: { x: 5, y: 8 }, deviceId: b.id }));
    assert.equal((await a.socket.next('move')).tickNumber, 4);
  });

  it('pairs every player of concurrent searches on three processes exactly once', async () => {
    const cluster = await start(3);
    const players = [];
    for (let i = 0; i < 18; i += 1) {
      const node = cluster[i % 3];
      const p = await register(node, `pair-${i}`);
      p.node = node;
      p.socket = await matchSocket(node);
      players.push(p);
    }
    for (const p of players) p.socket.emit('startMatch', { deviceId: p.id, matchName: 'match_2_1' });
    const joins = await Promise.all(players.map((p) => p.socket.next('join')));
    const rooms = new Map();
    joins.forEach((join, i) => {
      const seated = rooms.get(join[0].matchId) || [];
      seated.push(players[i].id);
      rooms.set(join[0].matchId, seated);
      assert.equal(join.filter((seat) => seat.name === players[i].id).length, 1);
    });
    assert.equal(rooms.size, 9);
    for (const seated of rooms.values()) assert.equal(new Set(seated).size, 2);
    // Each paid one fee: nobody was seated in a second room.
    const api = restClient(cluster[0]);
    for (const p of players) assert.equal((await api.login(p.id)).gold, p.user.gold - 100);
    assert.ok(players.every((p) => p.socket.pending('join') === 0));
  });

  it('seats nobody who left just as the queue paired it: the rival searches on and nobody pays for the empty seat', async () => {
    const cluster = await start(2);
    const [one, two] = cluster;
    const redis = require('redis').createClient(REDIS_URL);
    const command = (name, ...args) => new Promise((resolve, reject) => redis[name](...args, (err, v) => (err ? reject(err) : resolve(v))));
    try {
      // The gone searcher's process: the rival's own, or another one.
      for (const [i, goneOn] of [one, two].entries()) {
        const gone = await register(goneOn, `left-${i}`);
        const rival = await register(two, `rival-${i}`);
        const next = await register(one, `next-${i}`);
        gone.socket = await matchSocket(goneOn);
        await searchStarted(goneOn, () => gone.socket.emit('startMatch', { deviceId: gone.id, matchName: 'match_2_1' }));
        const key = `${goneOn.settings.server.redisPrefix}:waiting:match_2_1`;
        const seat = await command('get', key);
        // Its process takes the seat out of the queue as it closes; a rival's search that took the seat
        // first finds it as it is put back here.
        gone.socket.close();
        await waitForLog(goneOn, `disconnect ${JSON.parse(seat).socketId}`);
        await command('set', key, seat);

        rival.socket = await matchSocket(two);
        rival.socket.emit('startMatch', { deviceId: rival.id, matchName: 'match_2_1' });
        await waitForLog(two, `user ${rival.user.ID} waits in match_2_1`);
        next.socket = await matchSocket(one);
        next.socket.emit('startMatch', { deviceId: next.id, matchName: 'match_2_1' });
        const join = await rival.socket.next('join');
        assert.deepEqual(join.map((p) => p.name).sort(), [next.id, rival.id].sort());
        const api = restClient(one);
        assert.equal((await api.login(gone.id)).gold, gone.user.gold, 'the one who left paid nothing');
        for (const p of [rival, next]) assert.equal((await api.login(p.id)).gold, p.user.gold - 100);
      }
    } finally {
      redis.quit();
    }
  });

  it('keeps running while Redis is away, turns searches down meanwhile, and pairs again once it is back', async () => {
    let redis = ownRedis();
    try {
      nodes = await startCluster({
        dir, count: 2, database: await freshStore(path.join(dir, 'game.db')),
        server: { botWaitSeconds: 60, turnSeconds: 60, redis: redis.url },
      });
      const [one, two] = nodes;
      const a = await register(one, 'away-a');
      const b = await register(two, 'away-b');
      stopRedis(redis);
      await waitForLog(one, 'redis commands:');
      a.socket = await matchSocket(one);
      a.socket.emit('startMatch', { deviceId: a.id, matchName: 'match_2_1' });
      await a.socket.next('reject');
      assert.equal((await restClient(one).login(a.id)).gold, a.user.gold, 'REST answers, and no fee was taken');

      redis = ownRedis(redis.port);
      await Promise.all(nodes.map((n) => waitForLog(n, 'leases renewed again')));
      await pairAcross(one, two, a, b);
    } finally {
      stopRedis(redis);
    }
  });
});
