'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const {
  startServer, restClient, manualClock, authorization, sha256, watchAdvert, SETTINGS_FILE,
} = require('../testing/helpers');

describe('REST API', () => {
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

  describe('signatures', () => {
    before(() => api.register('sig-device'));

    it('accepts the Basic digest of device id + body + salt and refuses everything else with 401', async () => {
      const body = JSON.stringify({ userId: 1 });
      const salt = server.settings.hashSalt;
      const cases = [
        ['right signature', authorization('sig-device', body, salt), 200],
        ['no header', null, 401],
        ['digest of another body', authorization('sig-device', body.replace('1', '2'), salt), 401],
        ['digest with another salt', authorization('sig-device', body, 'x'.repeat(18)), 401],
        ['upper-case hex', `Basic ${Buffer.from(`sig-device:${sha256(`sig-device${body}${salt}`).toUpperCase()}`)
          .toString('base64')}`, 401],
        ['not Basic', `Bearer ${sha256('sig-device')}`, 401],
        ['no colon', `Basic ${Buffer.from('sig-device').toString('base64')}`, 401],
        ['garbage', 'Basic %%%', 401],
      ];
      for (const [name, auth, status] of cases) {
        const res = await api.post('/user/info', 'sig-device', body, { auth });
        assert.equal(res.status, status, name);
      }
    });

    it('signs a GET with the device id followed by the salt', async () => {
      const auth = `Basic ${Buffer.from(`sig-device:${sha256(`sig-device${server.settings.hashSalt}`)}`)
        .toString('base64')}`;
      assert.equal((await api.get('/config', 'sig-device', { auth })).status, 200);
    });

    it('checks the signature on every endpoint before anything else', async () => {
      const paths = ['/config', '/user/login', '/match/getMatches', '/shop/coins', '/asset/getAssets', '/avatar',
        '/inbox', '/leaderboard', '/user/logs'];
      for (const p of paths) assert.equal((await api.get(p, 'x', { auth: null })).status, 401, p);
      const posts = ['/user/register', '/user/info', '/giftCode', '/avatar/set', '/asset/purchase', '/asset/select',
        '/shop/purchaseCoin', '/shop/claimFreeCoin', '/shop/claimFortuneWheel', '/user/watchAd', '/shop/payIr'];
      for (const p of posts) assert.equal((await api.post(p, 'x', '{}', { auth: null })).status, 401, p);
    });
  });

  describe('accounts', () => {
    it('answers /config with the lowest client version', async () => {
      const res = await api.get('/config', 'anyone');
      assert.deepEqual(res.json, { key: 'minClientVersion', value: 26 });
    });

    it('answers 404 at login until the device registers, then the full User record', async () => {
      assert.equal((await api.get('/user/login', 'fresh')).status, 404);
      assert.equal((await api.post('/user/register', 'fresh', { deviceId: 'fresh', name: 'Zuz' })).status, 200);
      const res = await api.get('/user/login', 'fresh');
      assert.equal(res.status, 200);
      const u = res.json;
      assert.deepEqual(Object.keys(u), ['ID', 'deviceId', 'name', 'gold', 'trophy', 'win', 'lose', 'xp', 'tag',
        'userAssets', 'freeCoinVideoList', 'userFriends', 'avatarItems', 'pieceId', 'wallId', 'avatarId', 'paidSpins']);
      assert.equal(u.paidSpins, 0);
      assert.equal(u.deviceId, 'fresh');
      assert.equal(u.name, 'Zuz');
      assert.match(u.tag, /^#[A-Z0-9]+$/);
      assert.deepEqual(u.userAssets.map((a) => a.assetId).sort(), [u.pieceId, u.wallId].sort());
      assert.ok(u.avatarItems.length > 0 && u.avatarItems.every((a) => a.use && /^[0-9A-F]{6}$/.test(a.color)));
      assert.equal(u.freeCoinVideoList.freeCoinVideos.length, 3);
    });

    it('refuses registrations that are not the signer\'s, empty names and second accounts', async () => {
      const cases = [
        ['other device id', 'reg-a', { deviceId: 'reg-b', name: 'A' }, 400],
        ['empty name', 'reg-a', { deviceId: 'reg-a', name: '   ' }, 400],
        ['name not a text', 'reg-a', { deviceId: 'reg-a', name: 5 }, 400],
        ['first registration', 'reg-a', { deviceId: 'reg-a', name: 'A' }, 200],
        ['second registration', 'reg-a', { deviceId: 'reg-a', name: 'B' }, 409],
      ];
      for (const [name, device, body, status] of cases) {
        assert.equal((await api.post('/user/register', device, body)).status, status, name);
      }
      assert.equal((await api.login('reg-a')).name, 'A');
    });

    it('gives every account its own tag', async () => {
      const tags = new Set();
      for (let i = 0; i < 20; i += 1) tags.add((await api.register(`tag-${i}`)).tag);
      assert.equal(tags.size, 20);
    });

    it('answers /user/info with another player\'s public profile, 404 for an unknown id', async () => {
      const other = await api.register('info-other', 'Other');
      await api.register('info-me');
      const res = await api.post('/user/info', 'info-me', { userId: other.ID });
      assert.equal(res.status, 200);
      assert.deepEqual(Object.keys(res.json), ['ID', 'deviceId', 'name', 'gold', 'trophy', 'win', 'lose', 'xp', 'tag',
        'pieceId', 'wallId', 'avatarItems']);
      assert.equal(res.json.name, 'Other');
      assert.equal((await api.post('/user/info', 'info-me', { userId: 999999 })).status, 404);
      assert.equal((await api.post('/user/info', 'info-me', { userId: '1' })).status, 400);
    });
  });

  describe('catalogues', () => {
    before(() => api.register('cat'));

    it('lists the matches with the friend entry and the arenas', async () => {
      const matches = (await api.get('/match/getMatches', 'cat')).json;
      assert.ok(matches.some((m) => m.matchName === 'friend'));
      assert.ok(matches.filter((m) => m.matchName.startsWith('match_')).length >= 2);
      assert.deepEqual(Object.keys(matches[0]), ['matchName', 'entrance', 'winGold', 'loseGold', 'winXp', 'loseXp']);
    });

    it('lists the shop with the free pack, the wheel and four packs named by the package prefix', async () => {
      const coins = (await api.get('/shop/coins', 'cat')).json;
      assert.deepEqual(coins.filter((c) => c.shopType === 0).map((c) => c.name), ['free_coin']);
      assert.deepEqual(coins.filter((c) => c.shopType === 1).map((c) => c.name), [`${prefix}.fortuneWheel`]);
      assert.deepEqual(coins.filter((c) => c.shopType === 2).map((c) => c.name),
        [1, 2, 3, 4].map((i) => `${prefix}.goldpack${i}`));
      assert.deepEqual(Object.keys(coins[0]), ['name', 'amount', 'price', 'hasPurchased', 'remainingTime', 'shopType']);
    });

    it('lists pawn and wall skins including the two free defaults', async () => {
      const assets = (await api.get('/asset/getAssets', 'cat')).json;
      const byName = Object.fromEntries(assets.map((a) => [a.name, a]));
      assert.equal(byName['Mohre-Idle'].assetType, 0);
      assert.equal(byName['Wall-IDle'].assetType, 1);
      assert.ok(assets.filter((a) => a.assetType === 0).length > 1);
      assert.ok(assets.filter((a) => a.assetType === 1).length > 1);
    });

    it('lists the avatar catalogue with all eleven content types, items, prices and colours', async () => {
      const contents = (await api.get('/avatar', 'cat')).json;
      assert.deepEqual(contents.map((c) => c.contentType).sort((a, b) => a - b), [...Array(11).keys()]);
      for (const c of contents) {
        assert.ok(c.avatarItems.length > 0, c.name);
        for (const item of c.avatarItems) {
          assert.ok(Number.isInteger(item.price) && !item.name.includes('-d'), item.name);
        }
        for (const color of c.avatarColors) assert.match(color.code, /^#[0-9A-F]{6}$/);
      }
      assert.ok(contents.some((c) => c.avatarColors.length > 0));
    });

    it('keeps the inbox per player', async () => {
      const inbox = (await api.get('/inbox', 'cat')).json;
      assert.ok(Array.isArray(inbox) && inbox.length > 0);
      assert.deepEqual(Object.keys(inbox[0]), ['title', 'message', 'url', 'inboxType', 'friendId']);
      assert.equal((await api.get('/inbox', 'nobody')).status, 404);
    });

    it('puts the player\'s own row last on the leaderboard and answers "null" for an empty history', async () => {
      const me = await api.login('cat');
      const board = (await api.get('/leaderboard', 'cat')).json;
      const last = board[board.length - 1];
      assert.equal(last.userId, me.ID);
      assert.ok(board.length >= 2 && board[0].rank === 1);
      const logs = await api.get('/user/logs', 'cat');
      assert.equal(logs.status, 200);
      assert.equal(logs.text, 'null');
    });
  });

  describe('gift codes', () => {
    it('credits a code once per player: 200, then 403; unknown codes 404', async () => {
      const before = (await api.register('gift-a')).gold;
      const first = await api.post('/giftCode', 'gift-a', { code: 'WELCOME500' });
      assert.equal(first.status, 200);
      assert.deepEqual(first.json, { code: 'WELCOME500', amount: 500 });
      assert.equal((await api.login('gift-a')).gold, before + 500);
      assert.equal((await api.post('/giftCode', 'gift-a', { code: 'WELCOME500' })).status, 403);
      assert.equal((await api.post('/giftCode', 'gift-a', { code: 'NO-SUCH' })).status, 404);
      assert.equal((await api.post('/giftCode', 'gift-a', { code: 7 })).status, 400);
      assert.equal((await api.login('gift-a')).gold, before + 500);
    });

    it('refuses a single-use code to the second player with 403', async () => {
      await api.register('gift-b');
      await api.register('gift-c');
      assert.equal((await api.post('/giftCode', 'gift-b', { code: 'ONESHOT' })).status, 200);
      assert.equal((await api.post('/giftCode', 'gift-c', { code: 'ONESHOT' })).status, 403);
    });
  });

  describe('avatar', () => {
    const wear = (entries) => ({ avatars: entries.map(([contentType, name, color = 'FFFFFF']) => ({
      ID: 0, contentType, name, color, use: false,
    })) });

    it('charges the unowned items, then wears exactly the saved set', async () => {
      const u = await api.register('av-a');
      const res = await api.post('/avatar/set', 'av-a', wear([[8, 'body_01'], [0, 'hair_02', '6B3E26'], [6, 'hat_01']]));
      assert.equal(res.status, 200);
      const after = await api.login('av-a');
      assert.equal(after.gold, u.gold - 150 - 300);
      assert.deepEqual(after.avatarItems.filter((a) => a.use).map((a) => a.name).sort(), ['body_01', 'hair_02', 'hat_01']);
      assert.equal(after.avatarItems.find((a) => a.name === 'hair_02').color, '6B3E26');
      assert.ok(after.avatarItems.some((a) => a.name === 'shirt_01' && !a.use));
      // Owned items cost nothing the second time.
      assert.equal((await api.post('/avatar/set', 'av-a', wear([[0, 'hair_02']]))).status, 200);
      assert.equal((await api.login('av-a')).gold, after.gold);
    });

    it('charges a hair worn under a hat as the hair it shows', async () => {
      const u = await api.register('av-d');
      assert.equal((await api.post('/avatar/set', 'av-d', wear([[0, 'hair_03-d'], [6, 'cap_01']]))).status, 200);
      assert.equal((await api.login('av-d')).gold, u.gold - 300 - 350);
      // The same hair without the cap, and under it again, is owned either way.
      assert.equal((await api.post('/avatar/set', 'av-d', wear([[0, 'hair_03']]))).status, 200);
      assert.equal((await api.post('/avatar/set', 'av-d', wear([[0, 'hair_03-d'], [6, 'cap_01']]))).status, 200);
      assert.equal((await api.login('av-d')).gold, u.gold - 300 - 350);
      // Both pictures of an unowned hair in one save are still one hair.
      const v = await api.register('av-e');
      assert.equal((await api.post('/avatar/set', 'av-e', wear([[0, 'hair_03'], [0, 'hair_03-d']]))).status, 200);
      assert.equal((await api.login('av-e')).gold, v.gold - 300);
    });

    it('refuses a save the gold does not cover, unknown items and malformed entries, changing nothing', async () => {
      const u = await api.register('av-b');
      const cases = [
        ['too expensive', wear([[5, 'shirt_04'], [0, 'hair_04']]), 403],
        ['unknown item', wear([[0, 'hair_99']]), 400],
        ['item of another type', wear([[6, 'hair_02']]), 400],
        ['bad colour', wear([[0, 'hair_01', '#FFFFFF']]), 400],
        ['content type out of range', wear([[11, 'hair_01']]), 400],
        ['not a list', { avatars: 'hair_01' }, 400],
      ];
      for (const [name, body, status] of cases) {
        assert.equal((await api.post('/avatar/set', 'av-b', body)).status, status, name);
      }
      const after = await api.login('av-b');
      assert.equal(after.gold, u.gold);
      assert.deepEqual(after.avatarItems, u.avatarItems);
    });
  });

  describe('skins', () => {
    it('sells a skin for its price, once, and selects only owned skins of the right type', async () => {
      const u = await api.register('skin-a');
      const assets = (await api.get('/asset/getAssets', 'skin-a')).json;
      const gold = assets.find((a) => a.name === 'Mohre-Gold');
      const wall = assets.find((a) => a.name === 'Wall-Stone');
      const dear = assets.filter((a) => a.assetType === 0).sort((a, b) => b.price - a.price)[0];

      assert.equal((await api.post('/asset/select', 'skin-a', { assetId: gold.ID, assetType: 0 })).status, 403);
      const bought = await api.post('/asset/purchase', 'skin-a', { assetId: gold.ID });
      assert.equal(bought.status, 200);
      assert.deepEqual(Object.keys(bought.json), ['ID', 'assetId']);
      assert.equal(bought.json.assetId, gold.ID);
      assert.equal((await api.post('/asset/purchase', 'skin-a', { assetId: gold.ID })).status, 409);
      assert.equal((await api.post('/asset/purchase', 'skin-a', { assetId: 424242 })).status, 404);
      assert.equal((await api.post('/asset/purchase', 'skin-a', { assetId: dear.ID })).status, 403);
      assert.equal((await api.post('/asset/purchase', 'skin-a', { assetId: -1 })).status, 400);

      assert.equal((await api.post('/asset/select', 'skin-a', { assetId: gold.ID, assetType: 1 })).status, 400);
      assert.equal((await api.post('/asset/select', 'skin-a', { assetId: 424242, assetType: 0 })).status, 404);
      assert.equal((await api.post('/asset/select', 'skin-a', { assetId: wall.ID, assetType: 1 })).status, 403);
      assert.equal((await api.post('/asset/select', 'skin-a', { assetId: gold.ID, assetType: 0 })).status, 200);

      const after = await api.login('skin-a');
      assert.equal(after.gold, u.gold - gold.price);
      assert.equal(after.pieceId, gold.ID);
      assert.equal(after.wallId, u.wallId);
      assert.ok(after.userAssets.some((a) => a.assetId === gold.ID));
    });
  });

  describe('shop', () => {
    // A purchase at the market stand-in: the token it issued and consumed for this device.
    const marketToken = async (device, sku) => {
      const issued = await api.post('/market/purchase', device, { sku });
      assert.equal(issued.status, 200);
      assert.equal((await api.post('/market/consume', device, { token: issued.json.token })).status, 200);
      return issued.json.token;
    };

    it('credits a gold pack once per market token; a repeat answers as the first time', async () => {
      const u = await api.register('buy-a');
      const pack = `${prefix}.goldpack2`;
      const body = { shopName: pack, token: await marketToken('buy-a', pack) };
      const first = await api.post('/shop/purchaseCoin', 'buy-a', body);
      assert.equal(first.status, 200);
      assert.deepEqual(first.json, { shopName: pack, amount: 2500, gold: u.gold + 2500, paidSpins: 0, token: body.token });
      assert.deepEqual((await api.post('/shop/purchaseCoin', 'buy-a', body)).json, first.json);
      await api.register('buy-b');
      assert.equal((await api.post('/shop/purchaseCoin', 'buy-b', body)).status, 403);
      assert.equal((await api.post('/shop/purchaseCoin', 'buy-a', { shopName: 'free_coin', token: 't2' })).status, 404);
      assert.equal((await api.post('/shop/purchaseCoin', 'buy-a', { shopName: pack, token: '' })).status, 400);
      assert.equal((await api.login('buy-a')).gold, u.gold + 2500);
      assert.equal((await api.login('buy-b')).gold, u.gold);
    });

    it('refuses a token the market never issued, issued for another pack or device, or not consumed', async () => {
      const u = await api.register('rcpt-a');
      await api.register('rcpt-b');
      const pack = `${prefix}.goldpack1`;
      const other = `${prefix}.goldpack3`;
      const unconsumed = (await api.post('/market/purchase', 'rcpt-a', { sku: pack })).json.token;
      const cases = [
        ['never issued', 'rcpt-a', pack, 'made-up-token'],
        ['another pack', 'rcpt-a', other, await marketToken('rcpt-a', pack)],
        ['another device', 'rcpt-b', pack, await marketToken('rcpt-a', pack)],
        ['not consumed', 'rcpt-a', pack, unconsumed],
      ];
      for (const [what, device, shopName, token] of cases) {
        assert.equal((await api.post('/shop/purchaseCoin', device, { shopName, token })).status, 403, what);
      }
      assert.equal((await api.post('/market/consume', 'rcpt-b', { token: unconsumed })).status, 409,
        'another device cannot consume it');
      assert.equal((await api.login('rcpt-a')).gold, u.gold);
    });

    it('lists the purchases charged and not yet consumed, to their own device only', async () => {
      await api.register('inv-a');
      await api.register('inv-b');
      const pack = `${prefix}.goldpack1`;
      const issued = (await api.post('/market/purchase', 'inv-a', { sku: pack })).json;
      const open = issued.token;
      assert.match(issued.orderId, /^order-\d+$/);
      await marketToken('inv-a', pack);
      assert.deepEqual((await api.post('/market/inventory', 'inv-a', {})).json, { purchases: [{ sku: pack, token: open, orderId: issued.orderId }] });
      assert.deepEqual((await api.post('/market/inventory', 'inv-b', {})).json, { purchases: [] });
      // Consuming again what is consumed already answers as the first time.
      assert.equal((await api.post('/market/consume', 'inv-a', { token: open })).status, 200);
      assert.equal((await api.post('/market/consume', 'inv-a', { token: open })).status, 200);
      assert.deepEqual((await api.post('/market/inventory', 'inv-a', {})).json, { purchases: [] });
    });

    it('gives free gold once per countdown and reports the countdown in the shop list', async () => {
      const u = await api.register('free-a');
      let n = 0;
      const claim = () => api.post('/shop/claimFreeCoin', 'free-a', { shopName: 'freeCoin', token: `free-${n += 1}` });
      const first = await claim();
      assert.equal(first.status, 200);
      assert.equal(first.json.value, server.settings.server.freeCoinSeconds);
      assert.equal((await claim()).status, 403);
      let free = (await api.get('/shop/coins', 'free-a')).json.find((c) => c.name === 'free_coin');
      assert.equal(free.hasPurchased, true);
      assert.equal(free.remainingTime, server.settings.server.freeCoinSeconds);
      clock.advance(server.settings.server.freeCoinSeconds + 1);
      free = (await api.get('/shop/coins', 'free-a')).json.find((c) => c.name === 'free_coin');
      assert.equal(free.hasPurchased, false);
      assert.ok(free.remainingTime < 0);
      assert.equal((await claim()).status, 200);
      assert.equal((await api.login('free-a')).gold, u.gold + 200);
    });

    it('spins the wheel once per countdown for one of its prizes; a paid spin allows one more', async () => {
      const u = await api.register('wheel-a');
      let n = 0;
      const spin = (amount) => api.post('/shop/claimFortuneWheel', 'wheel-a',
        { shopName: 'fortuneWheel', token: `spin-${n += 1}`, amount });
      const prizes = [100, 250, 50, 500];
      assert.equal((await spin(777)).status, 400);
      const first = await spin(500);
      assert.equal(first.status, 200);
      assert.equal(first.json.value, server.settings.server.wheelSeconds);
      assert.equal(first.json.amount, prizes[first.json.prize], 'the server draws and names the prize');
      assert.equal(first.json.gold, u.gold + first.json.amount);
      assert.equal((await spin(250)).status, 403);
      const wheelSku = `${prefix}.fortuneWheel`;
      const bought = await api.post('/shop/purchaseCoin', 'wheel-a',
        { shopName: wheelSku, token: await marketToken('wheel-a', wheelSku) });
      assert.equal(bought.json.paidSpins, 1);
      assert.equal(bought.json.amount, 0);
      assert.equal((await api.login('wheel-a')).paidSpins, 1, 'the paid spin waits in the player record');
      const paid = await spin(100);
      assert.equal(paid.status, 200);
      assert.equal((await spin(500)).status, 403);
      const wheel = (await api.get('/shop/coins', 'wheel-a')).json.find((c) => c.shopType === 1);
      assert.equal(wheel.hasPurchased, true);
      const after = await api.login('wheel-a');
      assert.equal(after.gold, u.gold + first.json.amount + paid.json.amount);
      assert.equal(after.paidSpins, 0);
    });

    it('draws every prize of the wheel at about its share', async () => {
      const counts = [0, 0, 0, 0];
      for (let i = 0; i < 400; i += 1) {
        const device = `draw-${i}`;
        await api.register(device);
        const res = await api.post('/shop/claimFortuneWheel', device, { shopName: 'fortuneWheel', token: `d-${i}`, amount: 50 });
        counts[res.json.prize] += 1;
      }
      // Shares 25, 15, 51 and 9 in a hundred; the bounds are far outside what chance makes of 400 draws.
      assert.ok(counts[2] > counts[0] && counts[0] > counts[1] && counts[3] > 0, JSON.stringify(counts));
    });

    it('pays the advert slots in order, starts the countdown on the first and refuses when all are claimed', async () => {
      const u = await api.register('ad-a');
      let n = 0;
      const watch = async () => api.post('/user/watchAd', 'ad-a', { shopName: 'watchAd', token: await watchAdvert(server, clock) });
      const adSeconds = server.settings.server.adSeconds;
      const first = (await watch()).json;
      const firstAt = clock();
      assert.equal(first.value, adSeconds);
      assert.equal(first.gold, u.gold + first.amount, 'the answer carries the balance');
      clock.advance(10);
      const second = (await watch()).json;
      assert.equal(second.value, adSeconds - (clock() - firstAt) / 1000);
      let list = (await api.login('ad-a')).freeCoinVideoList;
      assert.deepEqual(list.freeCoinVideos.map((v) => v.isClaim), [true, true, false]);
      assert.equal(list.remainingTime, second.value);
      assert.equal((await watch()).status, 200);
      assert.equal((await watch()).status, 403);
      const rewards = list.freeCoinVideos.reduce((sum, v) => sum + v.amount, 0);
      assert.equal((await api.login('ad-a')).gold, u.gold + rewards);
      clock.advance(adSeconds);
      list = (await api.login('ad-a')).freeCoinVideoList;
      assert.deepEqual(list.freeCoinVideos.map((v) => v.isClaim), [false, false, false]);
      assert.ok(list.remainingTime < 0);
      assert.equal((await watch()).status, 200);
    });

    it('pays an advert only for a reward token of the network, once, and only for one played to its end', async () => {
      await api.register('ad-b');
      const claim = (token) => api.post('/user/watchAd', 'ad-b', { shopName: 'watchAd', token });
      const base = server.settings.serverUri;
      const served = await (await fetch(`${base}/ads/rewarded?${new URLSearchParams({
        zone: server.settings.adZoneId, key: server.settings.adAppKey })}`)).json();
      const complete = () => fetch(`${base}/ads/complete`, { method: 'POST', body: JSON.stringify({ adId: served.adId }) });
      assert.equal((await complete()).status, 403, 'closed before its end');
      clock.advance(served.seconds);
      const reward = (await (await complete()).json()).rewardToken;
      assert.equal((await (await complete()).json()).rewardToken, reward, 'a repeated report gets the same token');
      assert.equal((await claim('a-guid-made-up')).status, 403);
      assert.equal((await claim(reward)).status, 200);
      assert.equal((await claim(reward)).status, 200, 'a repeat gets the first answer');
      assert.equal((await api.login('ad-b')).freeCoinVideoList.freeCoinVideos.filter((v) => v.isClaim).length, 1);
      const unknown = await fetch(`${base}/ads/complete`, { method: 'POST', body: JSON.stringify({ adId: crypto.randomUUID() }) });
      assert.equal(unknown.status, 404);
    });

    it('refuses claims with the wrong offer name', async () => {
      await api.register('claim-x');
      const cases = [
        ['/shop/claimFreeCoin', { shopName: 'watchAd', token: 'g' }],
        ['/shop/claimFortuneWheel', { shopName: 'freeCoin', token: 'g', amount: 50 }],
        ['/user/watchAd', { shopName: 'freeCoin', token: 'g' }],
      ];
      for (const [p, body] of cases) assert.equal((await api.post(p, 'claim-x', body)).status, 400, p);
    });
  });

  describe('web payment', () => {
    const gateway = (p, init) => fetch(server.settings.gatewayUri + p, init);
    const send = (body) => gateway('/pg/send', {
      method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body),
    });

    it('credits a pack paid on the gateway page once', async () => {
      const u = await api.register('pay-a');
      const sku = `${prefix}.goldpack1`;
      const token = await api.post('/shop/payIr', 'pay-a', { sku });
      assert.equal(token.status, 200);
      assert.match(token.text, /^[0-9a-f]{32}$/);
      const price = (await api.get('/shop/coins', 'pay-a')).json.find((c) => c.name === sku).price;
      const res = await send({
        api: server.settings.gatewayApiKey, amount: price * 10, redirect: server.settings.gatewayRedirectUri + token.text,
        mobile: null, factorNumber: null, description: 'x', validCardNumber: null,
      });
      assert.equal(res.status, 200);
      const { status, token: pgToken } = await res.json();
      assert.equal(status, 1);
      const shown = await gateway(`/pg/${pgToken}`);
      assert.equal(shown.status, 200);
      assert.match(await shown.text(), /method="post" action="[0-9a-f]+\/pay"/);
      assert.equal((await api.login('pay-a')).gold, u.gold, 'looking at the page pays nothing');
      const state = () => api.post('/shop/payIrState', 'pay-a', { token: token.text });
      assert.equal((await state()).json.state, 'open');
      for (let i = 0; i < 2; i += 1) {
        const paid = await gateway(`/pg/${pgToken}/pay`, { method: 'POST', redirect: 'manual' });
        assert.equal(paid.status, 303);
        assert.equal(paid.headers.get('location'), server.settings.gatewayRedirectUri + token.text);
      }
      assert.equal((await api.login('pay-a')).gold, u.gold + 1000);
      assert.deepEqual((await state()).json, { state: 'paid', shopName: sku, amount: 1000, gold: u.gold + 1000, paidSpins: 0 });
      await api.register('pay-other');
      assert.equal((await api.post('/shop/payIrState', 'pay-other', { token: token.text })).status, 404);
      const result = await fetch(server.settings.gatewayRedirectUri + token.text);
      assert.match(await result.text(), /Payment received/);
    });

    it('credits nothing for a wrong amount, a wrong key or an unknown page', async () => {
      const u = await api.register('pay-b');
      const sku = `${prefix}.goldpack1`;
      const token = (await api.post('/shop/payIr', 'pay-b', { sku })).text;
      const wrongKey = await send({ api: 'nope', amount: 50000, redirect: server.settings.gatewayRedirectUri + token });
      assert.equal(wrongKey.status, 403);
      assert.equal((await wrongKey.json()).status, 0);
      assert.equal((await send({ api: server.settings.gatewayApiKey, amount: 'lots' })).status, 400);
      const cheap = await (await send({
        api: server.settings.gatewayApiKey, amount: 10, redirect: server.settings.gatewayRedirectUri + token,
      })).json();
      await gateway(`/pg/${cheap.token}/pay`, { method: 'POST', redirect: 'manual' });
      assert.equal((await gateway('/pg/unknown')).status, 404);
      assert.equal((await gateway('/pg/unknown/pay', { method: 'POST', redirect: 'manual' })).status, 404);
      const price = (await api.get('/shop/coins', 'pay-b')).json.find((c) => c.name === sku).price;
      const token2 = (await api.post('/shop/payIr', 'pay-b', { sku })).text;
      const right = await (await send({
        api: server.settings.gatewayApiKey, amount: price * 10, redirect: server.settings.gatewayRedirectUri + token2,
      })).json();
      assert.equal((await gateway(`/pg/${right.token}/cancel`, { method: 'POST', redirect: 'manual' })).status, 303);
      await gateway(`/pg/${right.token}/pay`, { method: 'POST', redirect: 'manual' });
      assert.equal((await api.login('pay-b')).gold, u.gold);
      // The cheap payment did not spoil the token: the owner's payment of the right amount is credited.
      const owners = await (await send({
        api: server.settings.gatewayApiKey, amount: price * 10, redirect: server.settings.gatewayRedirectUri + token,
      })).json();
      await gateway(`/pg/${owners.token}/pay`, { method: 'POST', redirect: 'manual' });
      assert.equal((await api.login('pay-b')).gold, u.gold + 1000);
      assert.equal((await api.post('/shop/payIr', 'pay-b', { sku: 'free_coin' })).status, 404);
    });

    it('opens payments that return only to the configured payment-result page', async () => {
      const result = server.settings.gatewayRedirectUri;
      const cases = [
        ['another site', 'http://elsewhere.test/payment/result?user_token=t', 400],
        ['another path', result.replace('/payment/result', '/other') + 't', 400],
        ['another query key', `${result}t&next=http://elsewhere.test`, 400],
        ['not an address', 'javascript:alert(1)', 400],
        ['the result page', `${result}t`, 200],
      ];
      for (const [what, redirect, status] of cases) {
        assert.equal((await send({ api: server.settings.gatewayApiKey, amount: 10, redirect })).status, status, what);
      }
    });
  });

  describe('malformed input', () => {
    before(() => api.register('bad'));

    it('answers bodies that are not JSON or have the wrong types with 400', async () => {
      const cases = [
        ['/user/info', 'not json'],
        ['/user/info', '[1,2]'],
        ['/user/info', 'null'],
        ['/user/info', '{"userId":"7"}'],
        ['/user/info', '{"userId":1.5}'],
        ['/giftCode', '{"code":null}'],
        ['/asset/purchase', '{"assetId":true}'],
        ['/avatar/set', '{"avatars":[null]}'],
        ['/shop/payIr', '\u0000\u0001'],
      ];
      for (const [p, body] of cases) assert.equal((await api.post(p, 'bad', body)).status, 400, `${p} ${body}`);
    });

    it('answers oversized bodies with 413 and unknown paths with 404, and keeps serving', async () => {
      const big = JSON.stringify({ code: 'x'.repeat(200 * 1024) });
      assert.equal((await api.post('/giftCode', 'bad', big)).status, 413);
      assert.equal((await api.get('/no/such/path', 'bad')).status, 404);
      assert.equal((await api.get('/config', 'bad')).status, 200);
    });

    it('logs one line per request and never a salt, a key or an Authorization header', async () => {
      const text = server.logLines.join('\n');
      assert.ok(server.logLines.some((l) => /GET \/user\/login 200 device=#[0-9a-f]{8}$/.test(l)));
      for (const secret of [server.settings.hashSalt, server.settings.matchSalt, server.settings.gatewayApiKey]) {
        assert.ok(!text.includes(secret));
      }
      assert.ok(!/Basic [A-Za-z0-9+/=]{8,}/.test(text));
    });
  });
});

describe('REST API under a path prefix', () => {
  it('serves every path below the prefix of serverUri and nothing outside it', async () => {
    const base = JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8'));
    const server = await startServer({ settings: { ...base, serverUri: 'http://127.0.0.1:0/game/api' } });
    try {
      assert.match(server.settings.serverUri, /^http:\/\/127\.0\.0\.1:\d+\/game\/api$/);
      const api = restClient(server);
      assert.equal((await api.get('/config', 'p')).status, 200);
      const outside = await fetch(`${new URL(server.settings.serverUri).origin}/config`, {
        headers: { authorization: authorization('p', '', server.settings.hashSalt) },
      });
      assert.equal(outside.status, 404);
    } finally {
      await server.close();
    }
  });
});

describe('market stand-in set to fail', () => {
  for (const failAt of ['purchase', 'consume']) {
    it(`fails at ${failAt} and credits nothing`, async () => {
      const server = await startServer({ server: { marketFail: failAt } });
      try {
        const api = restClient(server);
        const u = await api.register('fail-a');
        const sku = `${server.settings.packagePrefix}.goldpack1`;
        const issued = await api.post('/market/purchase', 'fail-a', { sku });
        if (failAt === 'purchase') {
          assert.equal(issued.status, 402);
        } else {
          assert.equal(issued.status, 200);
          assert.equal((await api.post('/market/consume', 'fail-a', { token: issued.json.token })).status, 409);
          assert.equal((await api.post('/shop/purchaseCoin', 'fail-a',
            { shopName: sku, token: issued.json.token })).status, 403);
        }
        assert.equal((await api.login('fail-a')).gold, u.gold);
      } finally {
        server.close();
      }
    });
  }
});
