'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, restClient, adminClient } = require('../testing/helpers');

describe('leaderboard and admin inbox messages', () => {
  let server;
  let api;
  let admin;

  before(async () => {
    server = await startServer();
    api = restClient(server);
    const post = adminClient(server);
    admin = (body, route = '/admin/inbox') => post(route, body);
    // Twelve players with 120, 110, ..., 10 trophies: p0 leads, p11 is last.
    for (let i = 0; i < 12; i += 1) {
      const user = await api.register(`lb-${i}`, `p${i}`);
      await server.store.setCounters(user.ID, { trophy: 120 - i * 10 });
    }
  });
  after(() => server.close());

  it('lists the best players other than the asker with their ranks, then the asker once, last', async () => {
    const cases = [
      // [asker, ranks of the listed others, the asker's rank]
      ['lb-0', [2, 3, 4, 5, 6, 7, 8, 9, 10, 11], 1],
      ['lb-4', [1, 2, 3, 4, 6, 7, 8, 9, 10, 11], 5],
      ['lb-9', [1, 2, 3, 4, 5, 6, 7, 8, 9, 11], 10],
      ['lb-11', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], 12],
    ];
    for (const [device, ranks, own] of cases) {
      const me = await api.login(device);
      const board = (await api.get('/leaderboard', device)).json;
      const others = board.slice(0, -1);
      assert.deepEqual(others.map((r) => r.rank), ranks, device);
      assert.ok(others.every((r) => r.userId !== me.ID), `${device} is listed among the others`);
      assert.deepEqual(board[board.length - 1], { rank: own, name: me.name, score: me.trophy, userId: me.ID });
    }
  });

  it('posts plain and link messages by tag or user id, appended to the inbox', async () => {
    const me = await api.login('lb-3');
    const before = (await api.get('/inbox', 'lb-3')).json.length;
    assert.equal((await admin(JSON.stringify({ tag: me.tag, title: 'Hello', message: 'Plain text' }))).status, 200);
    assert.equal((await admin(JSON.stringify({
      userId: me.ID, title: 'News', message: 'Read it', url: 'https://example.org/n',
    }))).status, 200);
    const inbox = (await api.get('/inbox', 'lb-3')).json;
    assert.equal(inbox.length, before + 2);
    assert.deepEqual(inbox.slice(-2), [
      { title: 'Hello', message: 'Plain text', url: null, inboxType: 0, friendId: 0 },
      { title: 'News', message: 'Read it', url: 'https://example.org/n', inboxType: 1, friendId: 0 },
    ]);
  });

  it('refuses bad bodies, unknown players and unknown routes without storing anything', async () => {
    const me = await api.login('lb-5');
    const before = (await api.get('/inbox', 'lb-5')).json.length;
    const cases = [
      ['not JSON', '{title', 400],
      ['no title', JSON.stringify({ tag: me.tag, message: 'x' }), 400],
      ['message not text', JSON.stringify({ tag: me.tag, title: 't', message: 5 }), 400],
      ['url not text', JSON.stringify({ tag: me.tag, title: 't', message: 'm', url: 7 }), 400],
      ['title too long', JSON.stringify({ tag: me.tag, title: 'x'.repeat(129), message: 'm' }), 400],
      ['unknown tag', JSON.stringify({ tag: '#NOBODY', title: 't', message: 'm' }), 404],
      ['unknown id', JSON.stringify({ userId: 999999, title: 't', message: 'm' }), 404],
      ['nobody named', JSON.stringify({ title: 't', message: 'm' }), 404],
      ['body too big', JSON.stringify({ tag: me.tag, title: 't', message: 'm'.repeat(20000) }), 413],
    ];
    for (const [name, body, status] of cases) {
      assert.equal((await admin(body)).status, status, name);
    }
    assert.equal((await admin('{}', '/admin/other')).status, 404);
    assert.equal((await api.get('/inbox', 'lb-5')).json.length, before);
  });
});
