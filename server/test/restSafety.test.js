'use strict';
// The REST API's handling of credentials, claim tokens, counters and item names.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  startServer, restClient, authorization, watchAdvert,
} = require('../testing/helpers');

describe('REST safety', () => {
  let server;
  let api;

  before(async () => {
    server = await startServer({ server: { adPlaySeconds: 0.05 } });
    api = restClient(server);
  });
  after(() => server.close());

  it('checks a non-ASCII device id over its UTF-8 bytes, as the client signs it', async () => {
    const deviceId = 'دستگاه-۷-✓';
    const user = await api.register(deviceId, 'Unicode');
    assert.equal(user.deviceId, deviceId);
    assert.equal((await api.get('/user/login', deviceId)).status, 200);
  });

  it('credits each claim token once; a repeat gets the first answer again', async () => {
    const u = await api.register('tok-a');
    const reward = await watchAdvert(server);
    const claims = [
      ['/user/watchAd', { shopName: 'watchAd', token: reward }],
      ['/shop/claimFreeCoin', { shopName: 'freeCoin', token: 'free-guid-1' }],
      ['/shop/claimFortuneWheel', { shopName: 'fortuneWheel', token: 'wheel-guid-1', amount: 500 }],
    ];
    let paid = 0;
    for (const [path, body] of claims) {
      const first = await api.post(path, 'tok-a', body);
      assert.equal(first.status, 200, path);
      paid += first.json.amount ?? 100;
      for (let i = 0; i < 2; i += 1) assert.deepEqual(await api.post(path, 'tok-a', body), first, path);
    }
    assert.equal((await api.login('tok-a')).gold, u.gold + paid);
    // The same token for another claim, or by another player, is refused.
    assert.equal((await api.post('/user/watchAd', 'tok-a', { shopName: 'watchAd', token: 'free-guid-1' })).status, 409);
    await api.register('tok-b');
    assert.equal((await api.post('/user/watchAd', 'tok-b', { shopName: 'watchAd', token: reward })).status, 409);
    assert.equal((await api.post('/user/watchAd', 'tok-a', { shopName: 'watchAd', token: await watchAdvert(server) }))
      .status, 200);
  });

  it('never lets gold, experience or trophies pass the largest signed 32-bit integer', async () => {
    const u = await api.register('rich-a');
    await server.store.setCounters(u.ID, { gold: 2147483000, xp: 2147483640, trophy: 2147483645 });
    assert.equal((await api.post('/giftCode', 'rich-a', { code: 'GOLD1000' })).status, 200);
    await server.store.settleUser(u.ID, { gold: 200, xp: 50, trophy: 10, win: 1, lose: 0 });
    const me = await api.login('rich-a');
    assert.deepEqual([me.gold, me.xp, me.trophy], [2147483647, 2147483647, 2147483647]);
  });

  it('takes avatar items by their exact catalogue names, a hair also with one "-d"', async () => {
    await api.register('av-names');
    const wear = (contentType, name) => api.post('/avatar/set', 'av-names',
      { avatars: [{ contentType, name, color: 'FFFFFF' }] });
    const cases = [
      [0, 'hair_02-d', 200],
      [0, 'hair_01-d-d-d', 400],
      [0, 'hair_01-d-d', 400],
      [0, 'hai-dr_01', 400],
      [0, 'hair_01x', 400],
      [6, 'hat_01-d', 400],
      [6, 'hat_01', 200],
    ];
    for (const [contentType, name, status] of cases) assert.equal((await wear(contentType, name)).status, status, name);
  });

  it('logs no device id, token, salt or Authorization value', async () => {
    const deviceId = 'log-device-7f3a9c';
    const from = server.logLines.length;
    await api.register(deviceId);
    await api.post('/user/watchAd', deviceId, { shopName: 'watchAd', token: 'log-token-55aa' });
    await api.post('/user/login', deviceId, '', { auth: authorization(deviceId, 'x', server.settings.hashSalt) });
    const pay = await api.post('/pg/send', deviceId, {
      api: server.settings.gatewayApiKey, amount: 50000, redirect: `${server.settings.gatewayRedirectUri}pay-user-token-1`,
    });
    const gatewayToken = pay.json.token;
    await fetch(`${server.settings.serverUri}/pg/${gatewayToken}`);
    const text = server.logLines.join('\n');
    for (const secret of [deviceId, 'log-token-55aa', gatewayToken, server.settings.hashSalt,
      server.settings.matchSalt, server.settings.gatewayApiKey]) {
      assert.ok(!text.includes(secret), secret);
    }
    assert.ok(!/Basic [A-Za-z0-9+/=]{8,}/.test(text));
    // Lines still tell this device's requests apart from others', by a short tag.
    const tags = new Set(server.logLines.slice(from).filter((l) => l.includes('device=')).map((l) => l.split('device=')[1].split(' ')[0]));
    assert.equal(tags.size, 1);
    assert.match([...tags][0], /^#[0-9a-f]{8}$/);
  });
});
