'use strict';
// A PostgreSQL server that goes away and comes back. The store reaches it through a loopback relay
// that the test cuts (every connection dropped, new ones refused) and opens again on the same port.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const net = require('net');
const { onPostgres, freshStore, runSql } = require('../testing/testStore');
const { startServer, restClient, connect, waitForLog, logCount, signed, MATCH_EVENTS } = require('../testing/helpers');

function relay(target) {
  const sockets = new Set();
  let server = null;
  let port = 0;
  const listen = () => new Promise((resolve) => {
    server = net.createServer((inbound) => {
      const outbound = net.connect(target.port, target.host);
      for (const s of [inbound, outbound]) {
        sockets.add(s);
        s.on('close', () => sockets.delete(s));
        s.on('error', () => {});
      }
      inbound.pipe(outbound).pipe(inbound);
    });
    server.listen(port, '127.0.0.1', () => {
      port = server.address().port;
      resolve(port);
    });
  });
  return {
    open: listen,
    cut: () => new Promise((resolve) => {
      for (const s of sockets) s.destroy();
      server.close(() => resolve());
    }),
  };
}

describe('store outage', { skip: !onPostgres && 'runs against PostgreSQL (PW_STORE_URL)' }, () => {
  let server;
  let api;
  let link;
  let password;
  let direct;
  const open = [];

  before(async () => {
    direct = new URL(await freshStore());
    password = decodeURIComponent(direct.password);
    link = relay({ host: direct.hostname, port: Number(direct.port) });
    const through = new URL(direct);
    through.port = String(await link.open());
    // Two ticks may wait for the store; a third move finds the rooms full.
    server = await startServer({ store: through.toString(), server: { botWaitSeconds: 60, maxUnstoredTicks: 2 } });
    api = restClient(server);
  });
  after(async () => {
    for (const s of open) s.close();
    await server.close();
    await link.cut();
  });

  it('answers 503 while the database is gone, keeps running, and serves again once it is back', async () => {
    const me = await api.register('outage-a');
    await link.cut();
    assert.equal((await api.get('/user/login', 'outage-a')).status, 503);
    assert.equal((await api.post('/user/register', 'outage-b', { deviceId: 'outage-b', name: 'b' })).status, 503);
    assert.equal((await api.get('/config', 'outage-a')).status, 200, 'a request needing no data');
    const s = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
    open.push(s);
    // Its account cannot be read: the search is turned down, and the server goes on.
    s.emit('startMatch', { deviceId: 'outage-a', matchName: 'match_2_1' });
    await s.next('reject');
    await waitForLog(server, 'error in startMatch');

    await link.open();
    // The pool opens new connections for the next requests.
    let back;
    for (let i = 0; i < 20 && (back === undefined || back.status === 503); i += 1) back = await api.get('/user/login', 'outage-a');
    assert.equal(back.status, 200);
    assert.equal(back.json.gold, me.gold);
    assert.equal((await api.post('/user/register', 'outage-b', { deviceId: 'outage-b', name: 'b' })).status, 200);
    s.emit('startMatch', { deviceId: 'outage-a', matchName: 'match_2_1' });
    await waitForLog(server, `user ${me.ID} waits in match_2_1`);
  });

  it('announces a move only once it is stored, keeps it through the outage, and takes none past the bound', async () => {
    // The first test's search is still waiting.
    open[0].emit('reject');
    await open[0].next('reject');
    const [a, b] = ['ticks-a', 'ticks-b'];
    const sockets = {};
    const users = {};
    for (const id of [a, b]) {
      users[id] = await api.register(id);
      sockets[id] = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
      open.push(sockets[id]);
    }
    sockets[a].emit('startMatch', { deviceId: a, matchName: 'match_2_1' });
    await waitForLog(server, `user ${users[a].ID} waits in match_2_1`);
    sockets[b].emit('startMatch', { deviceId: b, matchName: 'match_2_1' });
    const join = await sockets[a].next('join');
    await sockets[b].next('join');
    const room = join[0].matchId;
    const [first, second] = join[0].deviceId === a ? [a, b] : [b, a];
    const move = (id, x, y) => sockets[id].emit('move', signed(server, room, { cell: { x, y }, deviceId: id }));

    await link.cut();
    const refusals = logCount(server, 'could not store');
    move(first, 5, 2);
    await waitForLog(server, 'could not store', refusals + 1);
    move(second, 4, 9);
    await waitForLog(server, 'could not store', refusals + 2);
    move(first, 5, 3);
    await waitForLog(server, `move in ${room}: the store is behind by 2 ticks`);
    // Each device has heard of none of them.
    for (const id of [a, b]) assert.equal(sockets[id].pending('move'), 0);

    await link.open();
    for (const id of [a, b]) {
      assert.equal((await sockets[id].next('move')).tickNumber, 1);
      assert.equal((await sockets[id].next('move')).tickNumber, 2);
    }
    const stored = await runSql(direct.toString(), 'SELECT tick_number FROM live_tick_log WHERE room_id = ? ORDER BY tick_number', [room]);
    assert.deepEqual(stored.map((r) => r.tick_number), [1, 2]);
    // The refused move was not played: it is taken now.
    move(first, 5, 3);
    for (const id of [a, b]) assert.deepEqual((await sockets[id].next('move')).tickNumber, 3);
  });

  it('never logs the database password', () => {
    assert.ok(server.logLines.some((l) => /store postgres:\/\/postgres:\*\*\*@127\.0\.0\.1:/.test(l)), 'the store is named');
    assert.ok(password.length > 0 && server.logLines.every((l) => !l.includes(password)));
  });
});
