'use strict';
const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('../testing/helpers');

const ZONE = '5e2b9c4a7d1f3e6b8a0c2d4f';

async function ask(server, query) {
  const res = await fetch(`${server.settings.serverUri}/ads/rewarded?${new URLSearchParams(query)}`);
  return { status: res.status, json: await res.json() };
}

describe('advert network stand-in', () => {
  const servers = [];
  after(() => Promise.all(servers.map((s) => s.close())));
  const serve = async (server) => {
    const s = await startServer({ server });
    servers.push(s);
    return s;
  };

  it('offers an advert of the configured length for a known zone and key', async () => {
    const s = await serve({ adPlaySeconds: 3 });
    const { status, json } = await ask(s, { zone: ZONE, key: s.settings.adAppKey });
    assert.equal(status, 200);
    assert.equal(json.available, true);
    assert.equal(json.seconds, 3);
    assert.match(json.adId, /^[0-9a-f-]{36}$/);
  });

  it('answers each configured error instead of an advert', async () => {
    for (const outcome of ['No Ad Available', 'No Network', 'Expiring']) {
      const s = await serve({ adNetwork: outcome });
      const { status, json } = await ask(s, { zone: ZONE, key: s.settings.adAppKey });
      assert.equal(status, 200, outcome);
      assert.deepEqual(json, { available: false, error: outcome });
    }
  });

  it('refuses a malformed zone id or a wrong application key', async () => {
    const s = await serve({});
    assert.equal((await ask(s, { zone: 'zz', key: s.settings.adAppKey })).status, 400);
    assert.equal((await ask(s, { key: s.settings.adAppKey })).status, 400);
    assert.equal((await ask(s, { zone: ZONE, key: 'other' })).status, 403);
  });

  it('refuses to start on an unknown outcome', async () => {
    await assert.rejects(startServer({ server: { adNetwork: 'sometimes' } }), /server.adNetwork/);
  });
});
