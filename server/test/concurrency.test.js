'use strict';
// One player firing the same money request many times at once: the store's calls are asynchronous,
// so the requests run side by side, and each must still pay, charge or credit exactly once.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, restClient, manualClock, watchAdvert } = require('../testing/helpers');

const AT_ONCE = 8;

describe('money requests at once', () => {
  let server;
  let api;
  let prefix;
  const clock = manualClock();

  before(async () => {
    server = await startServer({ now: clock });
    api = restClient(server);
    prefix = server.settings.packagePrefix;
  });
  after(() => server.close());

  const marketToken = async (device, sku) => {
    const issued = await api.post('/market/purchase', device, { sku });
    assert.equal((await api.post('/market/consume', device, { token: issued.json.token })).status, 200);
    return issued.json.token;
  };

  const gatewayPage = async (device, sku) => {
    const userToken = (await api.post('/shop/payIr', device, { sku })).text;
    const price = (await api.get('/shop/coins', device)).json.find((c) => c.name === sku).price;
    const sent = await fetch(`${server.settings.gatewayUri}/pg/send`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ api: server.settings.gatewayApiKey, amount: price * 10, redirect: server.settings.gatewayRedirectUri + userToken }),
    });
    return (await sent.json()).token;
  };

  // prepare(device) returns send(i), the i-th of the requests fired together; gold(answers) is the
  // change of the balance that one credit or charge makes; ok: how many of them may succeed.
  const cases = [
    {
      what: 'a gold pack credited for one market token',
      prepare: async (device) => {
        const body = { shopName: `${prefix}.goldpack2`, token: await marketToken(device, `${prefix}.goldpack2`) };
        return () => api.post('/shop/purchaseCoin', device, body);
      },
      ok: AT_ONCE,
      gold: () => 2500,
    },
    {
      what: 'the free gold claimed with a token per request',
      prepare: async (device) => (i) => api.post('/shop/claimFreeCoin', device, { shopName: 'freeCoin', token: `free-${device}-${i}` }),
      ok: 1,
      gold: () => 100,
    },
    {
      what: 'the free wheel spin with a token per request',
      prepare: async (device) => (i) => api.post('/shop/claimFortuneWheel', device, {
        shopName: 'fortuneWheel', token: `wheel-${device}-${i}`, amount: 50,
      }),
      ok: 1,
      gold: (answers) => answers.find((a) => a.status === 200).json.amount,
    },
    {
      what: 'one advert reward token',
      prepare: async (device) => {
        const token = await watchAdvert(server, clock);
        return () => api.post('/user/watchAd', device, { shopName: 'watchAd', token });
      },
      ok: AT_ONCE,
      gold: () => 50,
    },
    {
      what: 'a gift code',
      prepare: async (device) => () => api.post('/giftCode', device, { code: 'GOLD1000' }),
      ok: 1,
      gold: () => 1000,
    },
    {
      what: 'a pawn bought',
      prepare: async (device) => () => api.post('/asset/purchase', device, { assetId: 2 }),
      ok: 1,
      gold: () => -500,
    },
    {
      what: 'a hat worn for the first time',
      prepare: async (device) => () => api.post('/avatar/set', device, {
        avatars: [{ ID: 0, contentType: 6, name: 'hat_01', color: 'FFFFFF', use: false }],
      }),
      ok: AT_ONCE,
      gold: () => -300,
    },
    {
      what: 'a gateway page paid',
      prepare: async (device) => {
        const page = await gatewayPage(device, `${prefix}.goldpack1`);
        return async () => {
          const paid = await fetch(`${server.settings.gatewayUri}/pg/${page}/pay`, { method: 'POST', redirect: 'manual' });
          return { status: paid.status === 303 ? 200 : paid.status };
        };
      },
      ok: AT_ONCE,
      gold: () => 1000,
    },
  ];

  it('pays, charges or credits each once, however many arrive together', async () => {
    for (const [n, c] of cases.entries()) {
      const device = `once-${n}`;
      const before = await api.register(device);
      const send = await c.prepare(device);
      const answers = await Promise.all(Array.from({ length: AT_ONCE }, (_, i) => send(i)));
      assert.equal(answers.filter((a) => a.status === 200).length, c.ok, `${c.what}: ${answers.map((a) => a.status)}`);
      assert.ok(answers.every((a) => a.status < 500), `${c.what}: ${answers.map((a) => a.status)}`);
      assert.equal((await api.login(device)).gold, before.gold + c.gold(answers), c.what);
    }
  });

  it('registers a device once when its registrations arrive together', async () => {
    const body = JSON.stringify({ deviceId: 'once-register', name: 'once' });
    const answers = await Promise.all(Array.from({ length: AT_ONCE }, () => api.request('POST', '/user/register', 'once-register', body)));
    assert.deepEqual(answers.map((a) => a.status).sort(), [200, ...Array(AT_ONCE - 1).fill(409)]);
  });
});
