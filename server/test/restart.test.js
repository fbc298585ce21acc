'use strict';
const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { startServer, restClient, connect, signed, MATCH_EVENTS } = require('../testing/helpers');

describe('file database', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-'));
  const database = path.join(dir, 'nested', 'game.db');
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  it('keeps accounts, gold, friends, redeemed codes and match logs across a restart', async () => {
    let server = await startServer({ database, server: { botWaitSeconds: 0.05, turnSeconds: 60 } });
    let api = restClient(server);
    const me = await api.register('keep-a', 'Keeper');
    const friend = await api.register('keep-b');
    server.store.befriend(me.ID, friend.ID);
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
