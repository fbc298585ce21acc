'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, restClient, adminClient } = require('../testing/helpers');

describe('gift codes made through the admin listener', () => {
  let server;
  let api;
  let create;

  before(async () => {
    server = await startServer();
    api = restClient(server);
    const post = adminClient(server);
    create = (body) => post('/admin/giftCode', body);
  });
  after(() => server.close());

  it('makes a code that each player redeems once, and refuses it when it exists', async () => {
    assert.equal((await create({ code: 'SPRING-750', amount: 750 })).status, 200);
    assert.equal((await create({ code: 'SPRING-750', amount: 10 })).status, 409);
    for (const device of ['gift-admin-a', 'gift-admin-b']) {
      const before = (await api.register(device)).gold;
      const first = await api.post('/giftCode', device, { code: 'SPRING-750' });
      assert.deepEqual([first.status, first.json], [200, { code: 'SPRING-750', amount: 750 }]);
      assert.equal((await api.post('/giftCode', device, { code: 'SPRING-750' })).status, 403);
      assert.equal((await api.login(device)).gold, before + 750);
    }
    assert.equal((await api.post('/giftCode', 'gift-admin-a', { code: 'NEVER-MADE' })).status, 404);
  });

  it('stops a limited code after its last use', async () => {
    assert.equal((await create({ code: 'ONLY-ONE', amount: 5, maxUses: 1 })).status, 200);
    await api.register('gift-admin-c');
    await api.register('gift-admin-d');
    assert.equal((await api.post('/giftCode', 'gift-admin-c', { code: 'ONLY-ONE' })).status, 200);
    assert.equal((await api.post('/giftCode', 'gift-admin-d', { code: 'ONLY-ONE' })).status, 403);
  });

  it('refuses a code it could never redeem and amounts that are not gold', async () => {
    const cases = [
      ['no code', { amount: 5 }],
      ['empty code', { code: '', amount: 5 }],
      ['too long for the redeem route', { code: 'x'.repeat(65), amount: 5 }],
      ['a space', { code: 'TWO WORDS', amount: 5 }],
      ['a control character', { code: 'BAD\u0007', amount: 5 }],
      ['zero gold', { code: 'ZERO', amount: 0 }],
      ['fractional gold', { code: 'HALF', amount: 2.5 }],
      ['gold as text', { code: 'TEXT', amount: '5' }],
      ['zero uses', { code: 'NOUSE', amount: 5, maxUses: 0 }],
    ];
    for (const [name, body] of cases) assert.equal((await create(body)).status, 400, name);
    await api.register('gift-admin-e');
    assert.equal((await api.post('/giftCode', 'gift-admin-e', { code: 'ZERO' })).status, 404);
  });
});
