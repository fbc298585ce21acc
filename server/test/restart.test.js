'use strict';
const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Database = require('better-sqlite3');
const { onPostgres, freshStore, runSql } = require('../testing/testStore');
const { startServer, restClient, connect, signed, searchStarted, MATCH_EVENTS } = require('../testing/helpers');
const { startServerProcess } = require('../testing/serverProcess');

// The server as its own process, so that it can be killed outright.
const serverProcess = (dir, database) => startServerProcess({ dir, database, server: { turnSeconds: 60, botWaitSeconds: 60 } });

describe('file database', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-'));
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  it('keeps accounts, gold, friends, redeemed codes and match logs across a restart', async () => {
    const database = await freshStore(path.join(dir, 'nested', 'game.db'));
    let server = await startServer({ database, server: { botWaitSeconds: 0.05, turnSeconds: 60 } });
    let api = restClient(server);
    const me = await api.register('keep-a', 'Keeper');
    const friend = await api.register('keep-b');
    await server.store.befriend(me.ID, friend.ID);
    await api.post('/giftCode', 'keep-a', { code: 'GOLD1000' });
    const s = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
    s.emit('startMatch', { deviceId: 'keep-a', matchName: 'match_2_1' });
    const room = (await s.next('join'))[0].matchId;
    s.emit('move', signed(server, room, { cell: { x: 5, y: 2 }, deviceId: 'keep-a' }));
    await s.next('move');
    s.emit('endMatch', signed(server, room, { deviceId: 'robot' }));
    await s.next('endMatch');
    s.close();
    const before = await api.login('keep-a');
    const beforeLogs = (await api.get('/user/logs', 'keep-a')).json;
    const catalogue = (await api.get('/match/getMatches', 'keep-a')).json;
    await server.close();

    server = await startServer({ database });
    api = restClient(server);
    assert.deepEqual(await api.login('keep-a'), before);
    assert.equal(before.gold, me.gold + 1000 - 100);
    assert.equal(before.lose, 1);
    assert.deepEqual(before.userFriends.map((f) => f.friendId), [friend.ID]);
    assert.deepEqual((await api.get('/user/logs', 'keep-a')).json, beforeLogs);
    assert.equal(beforeLogs[0].data.length, 1);
    assert.deepEqual((await api.get('/match/getMatches', 'keep-a')).json, catalogue);
    assert.equal((await api.post('/giftCode', 'keep-a', { code: 'GOLD1000' })).status, 403);
    assert.equal((await api.register('keep-c')).ID, friend.ID + 1);
    await server.close();
  });
});

describe('live matches across a restart', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-live-'));
  const open = [];
  after(() => {
    for (const s of open) s.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  const socket = async (server) => {
    const s = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
    open.push(s);
    return s;
  };

  // Two players seated together; each entry has its device id, socket and the join it saw.
  async function pairUp(server, api, a, b) {
    const users = [await api.register(a), await api.register(b)];
    const sockets = [await socket(server), await socket(server)];
    await searchStarted(server, () => sockets[0].emit('startMatch', { deviceId: a, matchName: 'match_2_1' }));
    sockets[1].emit('startMatch', { deviceId: b, matchName: 'match_2_1' });
    const joins = [await sockets[0].next('join'), await sockets[1].next('join')];
    return { room: joins[0][0].matchId, p: [a, b].map((id, i) => ({ id, user: users[i], socket: sockets[i], join: joins[i] })) };
  }

  it('resumes a match after the server was killed, and calls off one it cannot resume with the fees refunded', async () => {
    const database = await freshStore(path.join(dir, 'game.db'));
    let server = await serverProcess(dir, database);
    if (onPostgres) {
      // The database's password reaches the server in its environment, not on its command line.
      const password = decodeURIComponent(new URL(database).password);
      assert.ok(password && !fs.readFileSync(`/proc/${server.child.pid}/cmdline`, 'utf8').includes(password));
    }
    let api = restClient(server);
    const m = await pairUp(server, api, 'live-a', 'live-b');
    const [p0, p1] = m.p;
    const seen = [[], []];
    const both = async (event) => {
      for (const i of [0, 1]) seen[i].push(await m.p[i].socket.next(event));
    };
    p0.socket.emit('move', signed(server, m.room, { cell: { x: 5, y: 2 }, deviceId: p0.id }));
    await both('move');
    // A wall right above p0, placed by p1.
    p1.socket.emit('addWall', signed(server, m.room, { cell: { x: 5, y: 2 }, deviceId: p1.id, wallName: 'Wall-IDle', wallType: 0 }));
    await both('addWall');

    const broken = await pairUp(server, api, 'void-a', 'void-b');
    broken.p[0].socket.emit('move', signed(server, broken.room, { cell: { x: 5, y: 2 }, deviceId: 'void-a' }));
    await broken.p[1].socket.next('move');

    server.child.kill('SIGKILL');
    await server.exited;
    // A stored tick that breaks the rules: that match cannot go on.
    await runSql(database, 'UPDATE live_tick_log SET tick = ? WHERE room_id = ?',
      [JSON.stringify({ tickNumber: 1, tickType: 0, data: { cell: { x: 5, y: 5 }, deviceId: 'void-a' } }), broken.room]);

    server = await serverProcess(dir, database);
    api = restClient(server);
    const back = [await socket(server), await socket(server)];
    back.forEach((s, i) => s.emit('forceJoin', { deviceId: m.p[i].id, matchName: 'match_2_1', matchId: m.room }));
    for (const i of [0, 1]) assert.deepEqual(await back[i].next('reJoin'), seen[i]);
    // The board came back with its wall: p0 cannot walk through it, but may step aside.
    back[0].emit('move', signed(server, m.room, { cell: { x: 5, y: 3 }, deviceId: p0.id }));
    back[0].emit('move', signed(server, m.room, { cell: { x: 6, y: 2 }, deviceId: p0.id }));
    const next = [await back[0].next('move'), await back[1].next('move')];
    assert.deepEqual(next.map((t) => [t.tickNumber, t.data.cell.x]), [[3, 6], [3, 6]]);
    assert.deepEqual(next.map((t) => t.data.deviceId), [p0.id, p1.join[0].deviceId]);

    for (const [i, player] of broken.p.entries()) {
      const s = await socket(server);
      s.emit('forceJoin', { deviceId: player.id, matchName: 'match_2_1', matchId: broken.room });
      const result = await s.next('endMatch');
      assert.deepEqual([result.deviceId, result.winState], ['', 2], `player ${i}`);
      assert.equal((await api.login(player.id)).gold, player.user.gold);
    }
    server.child.kill('SIGTERM');
    await server.exited;
  });

  it('takes over the ticks of live matches from the table older SQLite servers kept them in', { skip: onPostgres && 'a SQLite file only' }, async () => {
    const older = path.join(dir, 'older.db');
    let server = await serverProcess(dir, older);
    const api = restClient(server);
    const m = await pairUp(server, api, 'old-a', 'old-b');
    const seen = [[], []];
    for (const [mover, y] of [[0, 2], [1, 8], [0, 3]]) {
      const p = m.p[mover];
      p.socket.emit('move', signed(server, m.room, { cell: { x: 5, y }, deviceId: p.id }));
      for (const i of [0, 1]) seen[i].push(await m.p[i].socket.next('move'));
    }
    server.child.kill('SIGKILL');
    await server.exited;
    // As an older server left it: one row per room and tick number.
    let db = new Database(older);
    db.exec(`CREATE TABLE live_ticks (room_id TEXT NOT NULL, tick_number INTEGER NOT NULL, tick TEXT NOT NULL,
             PRIMARY KEY (room_id, tick_number)) WITHOUT ROWID;
             INSERT INTO live_ticks SELECT room_id, tick_number, tick FROM live_tick_log;
             DROP TABLE live_tick_log;`);
    db.close();

    server = await serverProcess(dir, older);
    const back = [await socket(server), await socket(server)];
    back.forEach((s, i) => s.emit('forceJoin', { deviceId: m.p[i].id, matchName: 'match_2_1', matchId: m.room }));
    for (const i of [0, 1]) assert.deepEqual(await back[i].next('reJoin'), seen[i]);
    server.child.kill('SIGTERM');
    await server.exited;
    db = new Database(older, { readonly: true });
    assert.equal(db.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'live_ticks'").get().n, 0);
    db.close();
  });
});
