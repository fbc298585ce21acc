'use strict';
// The REST API: every request is signed by its device id (HTTP Basic, see signing.js).
const express = require('express');
const catalog = require('./catalog');
const records = require('./records');
const { verifyRequest } = require('./signing');
const { shape, isUint, isInt, text, withinDepth } = require('./validate');
const { gatewayRoutes } = require('./gateway');
const { ROBOT_ID } = require('./pseudonyms');
const { leaderboardRows } = require('./leaderboard');
const crypto = require('crypto');
const { adNetworkRoutes } = require('./adNetwork');
const { Market, marketRoutes } = require('./market');
const { nameRefusal, isReservedDeviceId } = require('./names');
const { TokenBuckets, sampledLog } = require('./rateLimit');

const BODY_LIMIT = '64kb';
const LEADERBOARD_SIZE = 10;
const MAX_AVATAR_ENTRIES = 32;
const COLOR = /^[0-9A-Fa-f]{6}$/;

class HttpError extends Error {
  constructor(status, reason) {
    super(reason);
    this.status = status;
  }
}

function sendJson(res, status, value) {
  res.status(status).type('application/json').send(JSON.stringify(value));
}

function rawBody(req) {
  return Buffer.isBuffer(req.body) ? req.body : Buffer.alloc(0);
}

function parseJson(req) {
  const body = rawBody(req);
  let value;
  try {
    value = JSON.parse(body.toString('utf8'));
  } catch {
    throw new HttpError(400, 'body is not JSON');
  }
  if (!withinDepth(value)) throw new HttpError(400, 'body nested too deeply');
  return value;
}

function body(req, spec) {
  const value = shape(parseJson(req), spec);
  if (!value) throw new HttpError(400, 'body has the wrong shape');
  return value;
}

// What a credit changed, as the client checks it: the gold this purchase added, and the player's
// balance and unspent paid spins as they are now (also when the purchase was credited before).
// (A gold pack credits its amount, the wheel entry one paid spin.)
async function creditRecord(store, userId, coin) {
  const user = await store.userById(userId);
  return {
    shopName: coin.name,
    amount: coin.shop_type === catalog.ShopType.FORTUNE ? 0 : coin.amount,
    gold: records.int32(user.gold),
    paidSpins: user.wheel_credits,
  };
}

// The wheel's draw from a uniform r in 0..99: 0-50 prize 2, 51-75 prize 0, 76-90 prize 1, 91-99 prize 3.
function wheelPrize(r) {
  if (r <= 50) return 2;
  if (r <= 75) return 0;
  if (r <= 90) return 1;
  return 3;
}

function isPaidOffer(coin) {
  return coin && (coin.shop_type === catalog.ShopType.DEFAULT || coin.shop_type === catalog.ShopType.FORTUNE);
}

// A hair drawn under a hat is its hair with "-d" after the name: the same item, priced and owned as one.
function itemName(contentType, name) {
  return contentType === catalog.AvatarContentType.HAIR && name.endsWith('-d') ? name.slice(0, -2) : name;
}

async function avatarItemPrice(store, contentType, name) {
  const exact = await store.avatarItemPrice(contentType, name);
  if (exact !== null) return exact;
  if (itemName(contentType, name) === name) return null;
  return store.avatarItemPrice(contentType, itemName(contentType, name));
}

// What the gateway charges for a pack: its price in the gateway's smaller unit.
const gatewayPrice = (coin) => coin.price * 10;

function restApp({ store, settings, log, now, pseudonyms }) {
  const salt = settings.hashSalt;
  const server = settings.server;
  const nowSeconds = () => now() / 1000;
  const market = new Market(store, server.marketFail);
  const app = express();
  app.disable('x-powered-by');
  app.set('etag', false);

  const calls = new TokenBuckets(server.rateLimits.rest);
  // Requests anyone can send in bulk (unsigned, or over the rate) are logged by sample.
  const bulkLog = sampledLog((line) => log('rest', line));
  app.use((req, res, next) => {
    res.on('finish', () => {
      const who = req.deviceId === undefined ? '' : ` device=${pseudonyms.tag(req.deviceId)}`;
      const shownPath = req.logPath || req.path;
      const line = `${req.method} ${shownPath} ${res.statusCode}${who}${req.refusal ? ` (${req.refusal})` : ''}`;
      if (res.statusCode === 401 || res.statusCode === 429) bulkLog(line);
      else log('rest', line);
    });
    next();
  });
  app.use(express.raw({ type: () => true, limit: BODY_LIMIT }));

  // The stand-in gateway and the payment-result page are browser pages, not signed requests.
  gatewayRoutes(app, {
    store,
    settings,
    priceOf: gatewayPrice,
    onPaid: ({ userId, coin }) => log('gateway', `payment for ${coin.name} credited to user ${userId}`),
  });
  adNetworkRoutes(app, settings, { store, now });

  const api = express.Router();

  api.use((req, res, next) => {
    const deviceId = verifyRequest(req.get('authorization'), rawBody(req), salt);
    if (deviceId === null) {
      req.refusal = 'bad signature';
      res.status(401).type('text/plain').send('unauthorized');
      return;
    }
    req.deviceId = deviceId;
    if (!calls.take(deviceId)) {
      req.refusal = 'over the rate';
      res.set('Retry-After', String(Math.max(1, calls.wait(deviceId))));
      res.status(429).type('text/plain').send('too many requests');
      return;
    }
    next();
  });

  const route = (method, path, handler) => {
    api[method](path, (req, res, next) => {
      Promise.resolve().then(() => handler(req, res)).catch(next);
    });
  };

  const currentUser = async (req) => {
    const user = await store.userByDevice(req.deviceId);
    if (!user) throw new HttpError(404, 'no account');
    return user;
  };

  route('get', '/config', async (req, res) => {
    sendJson(res, 200, { key: 'minClientVersion', value: server.minClientVersion });
  });

  route('get', '/user/login', async (req, res) => {
    sendJson(res, 200, await records.userRecord(store, await currentUser(req), nowSeconds()));
  });

  route('post', '/user/register', async (req, res) => {
    const b = body(req, { deviceId: text(128), name: (v) => typeof v === 'string' });
    if (b.deviceId !== req.deviceId) throw new HttpError(400, 'deviceId differs from the signer');
    if (isReservedDeviceId(req.deviceId)) throw new HttpError(403, 'reserved device id');
    const name = b.name.trim();
    // The body is the reason's code, which the game turns into a message.
    const refusal = nameRefusal(name);
    if (refusal) throw new HttpError(400, refusal);
    const id = await store.register(req.deviceId, name);
    if (id === null) throw new HttpError(409, 'already registered');
    sendJson(res, 200, { ID: id });
  });

  route('get', '/match/getMatches', async (req, res) => {
    sendJson(res, 200, (await store.matches()).map(records.matchRecord));
  });

  route('get', '/shop/coins', async (req, res) => {
    const user = await store.userByDevice(req.deviceId);
    sendJson(res, 200, (await store.shopCoins()).map((c) => records.shopCoinRecord(c, user, nowSeconds())));
  });

  route('get', '/asset/getAssets', async (req, res) => {
    sendJson(res, 200, (await store.assets()).map(records.assetRecord));
  });

  route('get', '/avatar', async (req, res) => {
    sendJson(res, 200, await store.avatarCatalogue());
  });

  route('get', '/inbox', async (req, res) => {
    sendJson(res, 200, await store.inboxOf((await currentUser(req)).id));
  });

  route('get', '/leaderboard', async (req, res) => {
    sendJson(res, 200, await leaderboardRows(store, await currentUser(req), LEADERBOARD_SIZE));
  });

  route('get', '/user/logs', async (req, res) => {
    const user = await currentUser(req);
    const rows = await store.logsOf(user.device_id);
    // The viewer and a frequent rival stand in many rows: each player is read once per request.
    const worn = new Map();
    for (const row of rows) {
      for (const deviceId of [row.p1_device, row.p2_device]) {
        if (deviceId === ROBOT_ID || worn.has(deviceId)) continue;
        worn.set(deviceId, []);
        const player = await store.userByDevice(deviceId);
        if (player) worn.set(deviceId, await store.userAvatars(player.id));
      }
    }
    const avatarsOf = (deviceId) => (deviceId === ROBOT_ID ? catalog.botAvatars() : worn.get(deviceId));
    const logs = rows.map((row) => records.logRecord(row,
      (deviceId) => pseudonyms.of(row.match_id, deviceId, user.device_id), avatarsOf));
    if (logs.length === 0) res.status(200).type('application/json').send('null');
    else sendJson(res, 200, logs);
  });

  route('post', '/user/info', async (req, res) => {
    const me = await currentUser(req);
    const b = body(req, { userId: isUint });
    const other = await store.userById(b.userId);
    if (!other) throw new HttpError(404, 'no such user');
    const shown = pseudonyms.of(`user:${other.id}`, other.device_id, me.device_id);
    sendJson(res, 200, await records.userInfoRecord(store, other, shown));
  });

  route('post', '/giftCode', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { code: (v) => typeof v === 'string' && v.length <= 64 });
    const outcome = await store.redeemGift(user.id, b.code.trim());
    if (outcome.result === 'unknown') throw new HttpError(404, 'unknown code');
    if (outcome.result === 'used') throw new HttpError(403, 'code used');
    sendJson(res, 200, { code: b.code.trim(), amount: outcome.amount });
  });

  route('post', '/avatar/set', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { avatars: (v) => Array.isArray(v) && v.length <= MAX_AVATAR_ENTRIES });
    const seen = new Set();
    const items = new Map(); // item -> its price
    const wear = [];
    for (const entry of b.avatars) {
      const a = shape(entry, {
        contentType: (v) => Number.isInteger(v) && v >= 0 && v <= 10,
        name: text(64),
        color: (v) => typeof v === 'string' && COLOR.test(v),
      });
      if (!a) throw new HttpError(400, 'bad avatar entry');
      if (seen.has(a.name)) continue;
      seen.add(a.name);
      const item = itemName(a.contentType, a.name);
      const itemPrice = await avatarItemPrice(store, a.contentType, a.name);
      if (itemPrice === null) throw new HttpError(400, 'unknown avatar item');
      // A hair and its picture under a hat are one item: charged once, in the same save too.
      if (!items.has(item)) items.set(item, Math.max(0, itemPrice));
      wear.push({ contentType: a.contentType, name: a.name, color: a.color.toUpperCase() });
    }
    // Priced against what the player holds as the save is stored: two saves at once charge an item once.
    const price = await store.saveAvatar(user.id, wear, (held) => {
      const owned = new Set(held.map((a) => itemName(a.contentType, a.name)));
      let sum = 0;
      for (const [item, itemPrice] of items) if (!owned.has(item)) sum += itemPrice;
      return sum;
    });
    if (price === null) throw new HttpError(403, 'not enough gold');
    sendJson(res, 200, { key: 'price', value: price });
  });

  route('post', '/asset/purchase', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { assetId: isUint });
    const asset = await store.asset(b.assetId);
    if (!asset) throw new HttpError(404, 'unknown asset');
    const bought = await store.buyAsset(user.id, asset);
    if (bought.refusal === 'owned') throw new HttpError(409, 'already owned');
    if (bought.refusal === 'gold') throw new HttpError(403, 'not enough gold');
    sendJson(res, 200, bought.owned);
  });

  route('post', '/asset/select', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { assetId: isUint, assetType: isInt });
    const asset = await store.asset(b.assetId);
    if (!asset) throw new HttpError(404, 'unknown asset');
    if (asset.asset_type !== b.assetType || asset.asset_type === catalog.AssetType.AVATAR) {
      throw new HttpError(400, 'wrong asset type');
    }
    if (!await store.ownsAsset(user.id, asset.id)) throw new HttpError(403, 'not owned');
    await store.selectAsset(user.id, asset);
    sendJson(res, 200, {});
  });

  route('post', '/shop/purchaseCoin', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { shopName: text(128), token: text(4096) });
    const coin = await store.shopCoin(b.shopName);
    if (!isPaidOffer(coin)) throw new HttpError(404, 'not a paid offer');
    // 403 and 409 are final for the token: not a purchase of this player's, or credited to another one.
    if (!await market.accepts(user.id, b.token, coin.name)) throw new HttpError(403, 'not a consumed purchase of this pack');
    const outcome = await store.creditMarketPurchase(user.id, b.token, coin);
    if (outcome === 'taken') throw new HttpError(409, 'token used for another purchase');
    sendJson(res, 200, { ...await creditRecord(store, user.id, coin), token: b.token });
  });

  marketRoutes(route, { market, currentUser, body, text, sendJson, HttpError });

  route('post', '/shop/claimFreeCoin', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { shopName: text(64), token: text(128) });
    if (b.shopName !== 'freeCoin' && b.shopName !== catalog.FREE_COIN_NAME) throw new HttpError(400, 'wrong offer');
    const coin = await store.shopCoin(catalog.FREE_COIN_NAME);
    sendJson(res, 200, await claimOnce(user, 'freeCoin', b.token, (now) => {
      const t = nowSeconds();
      if (now.free_coin_at !== null && t < now.free_coin_at) throw new HttpError(403, 'countdown running');
      return {
        answer: { key: catalog.FREE_COIN_NAME, value: Math.ceil(server.freeCoinSeconds) },
        gold: coin.amount,
        freeCoinAt: t + server.freeCoinSeconds,
      };
    }));
  });

  route('post', '/shop/claimFortuneWheel', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { shopName: text(64), token: text(128), amount: isInt });
    if (b.shopName !== 'fortuneWheel') throw new HttpError(400, 'wrong offer');
    if (!catalog.WHEEL_PRIZES.includes(b.amount)) throw new HttpError(400, 'not a prize of the wheel');
    // The client's amount is its own draw; the prize paid is drawn here and named in the answer.
    const answer = await claimOnce(user, 'fortuneWheel', b.token, (now) => {
      const t = nowSeconds();
      const free = now.wheel_at === null || t >= now.wheel_at;
      if (!free && now.wheel_credits <= 0) throw new HttpError(403, 'countdown running');
      const prize = wheelPrize(crypto.randomInt(0, 100));
      const amount = catalog.WHEEL_PRIZES[prize];
      const availableAt = free ? t + server.wheelSeconds : now.wheel_at;
      return {
        answer: { key: 'fortuneWheel', value: Math.ceil(availableAt - t), prize, amount },
        gold: amount,
        ...(free ? { wheelAt: availableAt } : { spendWheelCredit: true }),
      };
    });
    sendJson(res, 200, await withBalance(user.id, answer));
  });

  route('post', '/user/watchAd', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { shopName: text(64), token: text(128) });
    if (b.shopName !== 'watchAd') throw new HttpError(400, 'wrong offer');
    // The token is the ad network's reward token of an advert watched to its end; a repeat of a paid
    // claim gets its first answer.
    const answer = await claimOnce(user, 'watchAd', b.token, (now, redeemed) => {
      const t = nowSeconds();
      const { claimed, renewAt } = records.adState(now, t);
      if (claimed >= catalog.AD_REWARDS.length) throw new HttpError(403, 'every slot claimed');
      if (!redeemed) throw new HttpError(403, 'not a reward of a watched advert');
      const renew = renewAt === null ? t + server.adSeconds : renewAt;
      const amount = catalog.AD_REWARDS[claimed];
      return {
        answer: { key: 'watchAd', value: Math.ceil(renew - t), amount },
        gold: amount,
        ads: { claimed: claimed + 1, renewAt: renew },
      };
    }, { adToken: b.token });
    sendJson(res, 200, await withBalance(user.id, answer));
  });

  route('post', '/shop/payIr', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { sku: text(128) });
    const coin = await store.shopCoin(b.sku);
    if (!isPaidOffer(coin)) throw new HttpError(404, 'not a paid offer');
    res.status(200).type('text/plain').send(await store.createWebPayment(user.id, coin.name));
  });

  // How a web payment of this player's ended: 'paid', 'open' (not paid yet) or 'failed', with what
  // the credit changed.
  route('post', '/shop/payIrState', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { token: text(128) });
    const payment = await store.webPayment(b.token);
    if (!payment || payment.user_id !== user.id) throw new HttpError(404, 'no such payment');
    const coin = await store.shopCoin(payment.sku);
    sendJson(res, 200, { state: payment.state, ...await creditRecord(store, user.id, coin) });
  });

  // A claim's answer with the player's balance and paid spins as they are now, also for a repeated claim.
  async function withBalance(userId, answer) {
    const user = await store.userById(userId);
    return { ...answer, gold: records.int32(user.gold), paidSpins: user.wheel_credits };
  }

  // A claim token is taken once: its first answer is kept, and a repeat of the same claim by the
  // same player gets that answer again without a second credit. decide(user as stored now,
  // redeemed) judges a new claim inside the store's transaction (see the store's claim).
  async function claimOnce(user, kind, token, decide, options) {
    const outcome = await store.claim(user.id, kind, token, decide, options);
    if (outcome.status === 'conflict') throw new HttpError(409, 'token used for another claim');
    return outcome.answer;
  }

  api.use((req, res) => {
    req.refusal = 'no such endpoint';
    res.status(404).type('text/plain').send('not found');
  });

  const prefix = new URL(settings.serverUri).pathname.replace(/\/+$/, '');
  app.use(prefix || '/', api);

  // eslint-disable-next-line no-unused-vars
  app.use((err, req, res, next) => {
    if (err instanceof HttpError) {
      req.refusal = err.message;
      res.status(err.status).type('text/plain').send(err.message);
      return;
    }
    if (err && err.type === 'entity.too.large') {
      req.refusal = 'body too large';
      res.status(413).type('text/plain').send('body too large');
      return;
    }
    if (err && typeof err.status === 'number' && err.status >= 400 && err.status < 500) {
      req.refusal = 'unreadable body';
      res.status(400).type('text/plain').send('bad request');
      return;
    }
    // The database cannot be reached: the request may be tried again once it is back.
    if (err && err.unavailable) {
      req.refusal = `store unavailable: ${err.message}`;
      res.status(503).type('text/plain').send('store unavailable');
      return;
    }
    req.refusal = `internal error: ${err && err.message}`;
    res.status(500).type('text/plain').send('internal error');
  });

  return app;
}

module.exports = { restApp };
