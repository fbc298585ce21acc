'use strict';
// The PostgreSQL store: the same methods as the SQLite store (store.js), for several server
// processes on one database. Where two processes may touch one record, a method locks the row it
// checks (SELECT ... FOR UPDATE) for the rest of its transaction, or checks and writes in one
// conditional statement (UPDATE ... WHERE, INSERT ... ON CONFLICT). Every statement binds its values.
const crypto = require('crypto');
const { Pool } = require('pg');
const catalog = require('./catalog');
const { INT32_MAX } = require('./validate');
const { SCHEMA } = require('./postgresSchema');
const { PostgresTicks } = require('./postgresTicks');
const { randomTag, avatarRecord, avatarCatalogue } = require('./storeRows');

// Connections the pool opens at most: requests past that wait for one.
const POOL_SIZE = 10;
// Transactions that lose a deadlock or a serialization check run again, up to this many times.
const ATTEMPTS = 3;
const RETRIED = new Set(['40001', '40P01']);
// Any number that names this server's schema set-up, so that processes starting together take turns.
const SCHEMA_LOCK = 7215;
// Errors that mean the database cannot be reached or is going away, rather than a refused statement.
const UNAVAILABLE_CODES = new Set(['57P01', '57P02', '57P03', '53300']);
const UNAVAILABLE_ERRNOS = new Set(['ECONNREFUSED', 'ECONNRESET', 'ETIMEDOUT', 'EPIPE', 'ENOTFOUND', 'EHOSTUNREACH']);

const capped = (column, param) => `LEAST(${column}::bigint + ${param}, ${INT32_MAX})`;

function markUnavailable(err) {
  const code = String((err && err.code) || '');
  if (UNAVAILABLE_ERRNOS.has(code) || UNAVAILABLE_CODES.has(code) || code.startsWith('08')
    || /Connection terminated|connection timeout/i.test(String(err && err.message))) {
    err.unavailable = true;
  }
  return err;
}

const LOG_COLUMNS = `match_id, match_name, p1_device, p2_device, p1_name, p2_name, p1_win_state,
  p1_piece, p2_piece, p1_wall, p2_wall, data`;
const logValues = (l) => [l.matchId, l.matchName, l.p1Device, l.p2Device, l.p1Name, l.p2Name, l.p1WinState,
  l.p1Piece, l.p2Piece, l.p1Wall, l.p2Wall, l.data];

class PostgresStore {
  // url: a postgres:// address; log(line) hears of connections lost while idle.
  constructor(url, log) {
    this.pool = new Pool({ connectionString: url, max: POOL_SIZE, connectionTimeoutMillis: 5000 });
    // A connection that breaks while idle is dropped from the pool; the next query opens another.
    this.pool.on('error', (err) => log(`database connection lost: ${err.message}`));
    this.ticks = new PostgresTicks(this);
  }

  // Makes the tables and the catalogue when they are missing; resolves to the store.
  async open(packagePrefix) {
    await this.tx(async (c) => {
      await c.query('SELECT pg_advisory_xact_lock($1)', [SCHEMA_LOCK]);
      await c.query(SCHEMA);
      const { rows } = await c.query('SELECT COUNT(*)::int AS n FROM matches');
      if (rows[0].n === 0) await this.seed(c, packagePrefix);
    });
    return this;
  }

  async close() {
    await this.pool.end();
  }

  async seed(c, packagePrefix) {
    for (const [i, x] of catalog.MATCHES.entries()) {
      await c.query(`INSERT INTO matches (name, position, entrance, win_gold, lose_gold, win_xp, lose_xp)
                     VALUES ($1, $2, $3, $4, $5, $6, $7)`, [x.matchName, i, x.entrance, x.winGold, x.loseGold, x.winXp, x.loseXp]);
    }
    for (const [i, x] of catalog.shopCoins(packagePrefix).entries()) {
      await c.query('INSERT INTO shop_coins (name, position, amount, price, shop_type) VALUES ($1, $2, $3, $4, $5)',
        [x.name, i, x.amount, x.price, x.shopType]);
    }
    for (const x of catalog.ASSETS) {
      await c.query('INSERT INTO assets (id, asset_type, price, name) VALUES ($1, $2, $3, $4)', [x.ID, x.assetType, x.price, x.name]);
    }
    for (const [i, x] of catalog.AVATAR_CONTENTS.entries()) {
      const id = i + 1;
      await c.query('INSERT INTO avatar_contents (id, name, content_type) VALUES ($1, $2, $3)', [id, x.name, x.contentType]);
      for (const [name, price] of x.items) {
        await c.query('INSERT INTO avatar_items (content_id, name, price) VALUES ($1, $2, $3)', [id, name, price]);
      }
      for (const [name, code] of x.colors) {
        await c.query('INSERT INTO avatar_colors (content_id, name, code) VALUES ($1, $2, $3)', [id, name, code]);
      }
    }
    for (const x of catalog.GIFT_CODES) {
      await c.query('INSERT INTO gift_codes (code, amount, max_uses) VALUES ($1, $2, $3)', [x.code, x.amount, x.maxUses]);
    }
  }

  // One statement outside a transaction: its rows.
  async query(sql, params = []) {
    try {
      return (await this.pool.query(sql, params)).rows;
    } catch (err) {
      throw markUnavailable(err);
    }
  }

  async one(sql, params) {
    return (await this.query(sql, params))[0];
  }

  // fn(client) in one transaction, run again when it loses a deadlock or serialization check.
  async tx(fn) {
    for (let attempt = 1; ; attempt += 1) {
      let client;
      try {
        client = await this.pool.connect();
      } catch (err) {
        throw markUnavailable(err);
      }
      let broken = false;
      try {
        await client.query('BEGIN');
        const result = await fn(client);
        await client.query('COMMIT');
        return result;
      } catch (err) {
        try {
          await client.query('ROLLBACK');
        } catch {
          broken = true;
        }
        if (!(RETRIED.has(err.code) && attempt < ATTEMPTS)) throw markUnavailable(err);
      } finally {
        client.release(broken);
      }
    }
  }

  async userByDevice(deviceId) {
    return this.one('SELECT * FROM users WHERE device_id = $1', [deviceId]);
  }

  async userById(id) {
    return this.one('SELECT * FROM users WHERE id = $1', [id]);
  }

  async userByTag(tag) {
    return this.one('SELECT * FROM users WHERE tag = $1', [tag]);
  }

  // The new account's id, or null when the device has one already.
  async register(deviceId, name) {
    return this.tx(async (c) => {
      let id;
      while (id === undefined) {
        const made = await c.query(`INSERT INTO users (device_id, name, tag, gold, piece_id, wall_id)
          VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING id`,
        [deviceId, name, randomTag(), catalog.START_GOLD, catalog.DEFAULT_PIECE_ID, catalog.DEFAULT_WALL_ID]);
        if (made.rows.length === 1) id = made.rows[0].id;
        // Either the device has an account, or the tag drawn is taken: then another is drawn.
        else if ((await c.query('SELECT 1 FROM users WHERE device_id = $1', [deviceId])).rows.length > 0) return null;
      }
      for (const assetId of [catalog.DEFAULT_PIECE_ID, catalog.DEFAULT_WALL_ID]) {
        await c.query('INSERT INTO user_assets (user_id, asset_id) VALUES ($1, $2)', [id, assetId]);
      }
      for (const a of catalog.STARTER_AVATAR) await this.wear(c, id, a);
      for (const m of catalog.WELCOME_INBOX) {
        await c.query('INSERT INTO inbox (user_id, title, message, url, inbox_type, friend_id) VALUES ($1, $2, $3, $4, $5, 0)',
          [id, m.title, m.message, m.url, m.inboxType]);
      }
      return id;
    });
  }

  wear(c, userId, a) {
    return c.query(`INSERT INTO user_avatars (user_id, content_type, name, color, in_use) VALUES ($1, $2, $3, $4, 1)
                    ON CONFLICT (user_id, name) DO UPDATE SET color = EXCLUDED.color, in_use = 1`,
    [userId, a.contentType, a.name, a.color]);
  }

  // The user's row, locked until the transaction ends: every check-and-write of one account's
  // gold, claims or belongings takes it first, so they run one after another.
  async lockUser(c, userId) {
    return (await c.query('SELECT * FROM users WHERE id = $1 FOR UPDATE', [userId])).rows[0];
  }

  async takeGold(c, userId, amount) {
    return (await c.query('UPDATE users SET gold = gold - $1 WHERE id = $2 AND gold >= $1', [amount, userId])).rowCount === 1;
  }

  addGold(c, userId, amount) {
    return c.query(`UPDATE users SET gold = ${capped('gold', '$1')} WHERE id = $2`, [amount, userId]);
  }

  async userAssets(userId) {
    return (await this.query('SELECT id, asset_id FROM user_assets WHERE user_id = $1 ORDER BY id', [userId]))
      .map((r) => ({ ID: r.id, assetId: r.asset_id }));
  }

  async ownsAsset(userId, assetId) {
    return (await this.one('SELECT id FROM user_assets WHERE user_id = $1 AND asset_id = $2', [userId, assetId])) !== undefined;
  }

  // {owned: {ID, assetId}}, or {refusal: 'owned' | 'gold'}.
  async buyAsset(userId, asset) {
    return this.tx(async (c) => {
      await this.lockUser(c, userId);
      const held = await c.query('SELECT 1 FROM user_assets WHERE user_id = $1 AND asset_id = $2', [userId, asset.id]);
      if (held.rows.length > 0) return { refusal: 'owned' };
      if (!await this.takeGold(c, userId, Math.max(0, asset.price))) return { refusal: 'gold' };
      const made = await c.query('INSERT INTO user_assets (user_id, asset_id) VALUES ($1, $2) RETURNING id', [userId, asset.id]);
      return { owned: { ID: made.rows[0].id, assetId: asset.id } };
    });
  }

  async selectAsset(userId, asset) {
    const column = asset.asset_type === catalog.AssetType.PIECE ? 'piece_id' : 'wall_id';
    await this.query(`UPDATE users SET ${column} = $1 WHERE id = $2`, [asset.id, userId]);
  }

  async userAvatars(userId) {
    return (await this.query('SELECT id, content_type, name, color, in_use FROM user_avatars WHERE user_id = $1 ORDER BY id',
      [userId])).map(avatarRecord);
  }

  async avatarItemPrice(contentType, name) {
    const row = await this.one(`SELECT i.price FROM avatar_items i JOIN avatar_contents c ON c.id = i.content_id
                                WHERE c.content_type = $1 AND i.name = $2`, [contentType, name]);
    return row ? row.price : null;
  }

  // Makes exactly `avatars` the worn set and charges priceOf(the avatars held before); the price
  // charged, or null when the gold is short.
  async saveAvatar(userId, avatars, priceOf) {
    return this.tx(async (c) => {
      await this.lockUser(c, userId);
      const held = await c.query('SELECT id, content_type, name, color, in_use FROM user_avatars WHERE user_id = $1 ORDER BY id',
        [userId]);
      const price = priceOf(held.rows.map(avatarRecord));
      if (price > 0 && !await this.takeGold(c, userId, price)) return null;
      await c.query('UPDATE user_avatars SET in_use = 0 WHERE user_id = $1', [userId]);
      for (const a of avatars) await this.wear(c, userId, a);
      return price;
    });
  }

  async friendsOf(userId) {
    return (await this.query(`SELECT u.id, u.name FROM friends f JOIN users u ON u.id = f.friend_id
                              WHERE f.user_id = $1 ORDER BY u.id`, [userId]))
      .map((r) => ({ friendId: r.id, friendName: r.name }));
  }

  async areFriends(a, b) {
    return (await this.one('SELECT 1 FROM friends WHERE user_id = $1 AND friend_id = $2', [a, b])) !== undefined;
  }

  async inboxOf(userId) {
    return (await this.query('SELECT title, message, url, inbox_type, friend_id FROM inbox WHERE user_id = $1 ORDER BY id',
      [userId])).map((r) => ({
      title: r.title, message: r.message, url: r.url, inboxType: r.inbox_type, friendId: r.friend_id,
    }));
  }

  async addMessage(userId, m) {
    await this.query('INSERT INTO inbox (user_id, title, message, url, inbox_type, friend_id) VALUES ($1, $2, $3, $4, $5, 0)',
      [userId, m.title, m.message, m.url, m.inboxType]);
  }

  // Stores a friend request in the addressee's inbox once; true when it is new.
  async addFriendRequest(from, to) {
    return this.tx(async (c) => {
      await this.lockUser(c, to.id);
      const seen = await c.query('SELECT id FROM inbox WHERE user_id = $1 AND inbox_type = $2 AND friend_id = $3',
        [to.id, catalog.InboxType.FRIEND_REQUEST, from.id]);
      if (seen.rows.length > 0) return false;
      await c.query('INSERT INTO inbox (user_id, title, message, url, inbox_type, friend_id) VALUES ($1, $2, $3, NULL, $4, $5)',
        [to.id, from.name, from.tag, catalog.InboxType.FRIEND_REQUEST, from.id]);
      return true;
    });
  }

  async hasFriendRequest(userId, fromId) {
    return (await this.one('SELECT id FROM inbox WHERE user_id = $1 AND inbox_type = $2 AND friend_id = $3',
      [userId, catalog.InboxType.FRIEND_REQUEST, fromId])) !== undefined;
  }

  async befriend(a, b) {
    await this.tx(async (c) => {
      await c.query('INSERT INTO friends (user_id, friend_id) VALUES ($1, $2), ($2, $1) ON CONFLICT DO NOTHING', [a, b]);
      await c.query(`DELETE FROM inbox WHERE inbox_type = $1 AND ((user_id = $2 AND friend_id = $3)
                     OR (user_id = $3 AND friend_id = $2))`, [catalog.InboxType.FRIEND_REQUEST, a, b]);
    });
  }

  async leaderboard(limit) {
    return this.query('SELECT id, name, trophy FROM users ORDER BY trophy DESC, id ASC LIMIT $1', [limit]);
  }

  async rankOf(user) {
    const row = await this.one('SELECT COUNT(*)::int AS better FROM users WHERE trophy > $1 OR (trophy = $1 AND id < $2)',
      [user.trophy, user.id]);
    return row.better + 1;
  }

  async matches() {
    return this.query('SELECT * FROM matches ORDER BY position');
  }

  async match(name) {
    return this.one('SELECT * FROM matches WHERE name = $1', [name]);
  }

  async shopCoins() {
    return this.query('SELECT * FROM shop_coins ORDER BY position');
  }

  async shopCoin(name) {
    return this.one('SELECT * FROM shop_coins WHERE name = $1', [name]);
  }

  async assets() {
    return this.query('SELECT * FROM assets ORDER BY id');
  }

  async asset(id) {
    return this.one('SELECT * FROM assets WHERE id = $1', [id]);
  }

  async avatarCatalogue() {
    const [contents, items, colors] = await Promise.all([
      this.query('SELECT * FROM avatar_contents ORDER BY id'),
      this.query('SELECT * FROM avatar_items ORDER BY id'),
      this.query('SELECT * FROM avatar_colors ORDER BY id'),
    ]);
    return avatarCatalogue(contents, items, colors);
  }

  // False when the code exists.
  async createGiftCode(code, amount, maxUses) {
    const made = await this.query(`INSERT INTO gift_codes (code, amount, max_uses) VALUES ($1, $2, $3)
                                   ON CONFLICT DO NOTHING RETURNING code`, [code, amount, maxUses]);
    return made.length === 1;
  }

  // 'ok', 'used' (by this player, or used up) or 'unknown'. The code's row is locked, so its uses
  // are counted one redemption at a time.
  async redeemGift(userId, code) {
    return this.tx(async (c) => {
      const gift = (await c.query('SELECT * FROM gift_codes WHERE code = $1 FOR UPDATE', [code])).rows[0];
      if (!gift) return { result: 'unknown' };
      const mine = await c.query('SELECT 1 FROM gift_redemptions WHERE code = $1 AND user_id = $2', [code, userId]);
      if (mine.rows.length > 0) return { result: 'used' };
      if (gift.max_uses !== null) {
        const uses = (await c.query('SELECT COUNT(*)::int AS uses FROM gift_redemptions WHERE code = $1', [code])).rows[0].uses;
        if (uses >= gift.max_uses) return { result: 'used' };
      }
      await c.query('INSERT INTO gift_redemptions (code, user_id) VALUES ($1, $2)', [code, userId]);
      await this.addGold(c, userId, gift.amount);
      return { result: 'ok', amount: gift.amount };
    });
  }

  async creditPurchase(c, userId, coin) {
    if (coin.shop_type === catalog.ShopType.FORTUNE) {
      await c.query('UPDATE users SET wheel_credits = wheel_credits + 1 WHERE id = $1', [userId]);
    } else {
      await this.addGold(c, userId, coin.amount);
    }
  }

  // Credits a gold pack (or a paid spin) bought with a market token once: 'new', 'repeat' or 'taken'.
  async creditMarketPurchase(userId, token, coin) {
    return this.tx(async (c) => {
      const made = await c.query(`INSERT INTO market_purchases (token, user_id, shop_name) VALUES ($1, $2, $3)
                                  ON CONFLICT DO NOTHING RETURNING token`, [token, userId, coin.name]);
      if (made.rows.length === 1) {
        await this.creditPurchase(c, userId, coin);
        return 'new';
      }
      const seen = (await c.query('SELECT user_id, shop_name FROM market_purchases WHERE token = $1', [token])).rows[0];
      return seen.user_id === userId && seen.shop_name === coin.name ? 'repeat' : 'taken';
    });
  }

  // A claim paid once per token; see the SQLite store's claim. The token is taken first (a second
  // claim with it waits for the first to commit or roll back), then the account's row is locked and
  // read for decide.
  async claim(userId, kind, token, decide, { adToken } = {}) {
    return this.tx(async (c) => {
      const taken = await c.query(`INSERT INTO claim_tokens (token, user_id, kind) VALUES ($1, $2, $3)
                                   ON CONFLICT DO NOTHING RETURNING token`, [token, userId, kind]);
      if (taken.rows.length === 0) {
        const seen = (await c.query('SELECT user_id, kind, answer FROM claim_tokens WHERE token = $1', [token])).rows[0];
        if (seen.user_id !== userId || seen.kind !== kind) return { status: 'conflict' };
        return { status: 'repeat', answer: JSON.parse(seen.answer) };
      }
      const user = await this.lockUser(c, userId);
      let redeemed = false;
      if (adToken !== undefined) {
        redeemed = (await c.query('UPDATE ad_views SET redeemed = 1 WHERE reward_token = $1 AND redeemed = 0', [adToken]))
          .rowCount === 1;
      }
      const effect = decide(user, redeemed);
      if (effect.spendWheelCredit) {
        const spent = await c.query('UPDATE users SET wheel_credits = wheel_credits - 1 WHERE id = $1 AND wheel_credits > 0',
          [userId]);
        if (spent.rowCount !== 1) throw new Error('no paid spin left');
      }
      await this.addGold(c, userId, effect.gold);
      if (effect.freeCoinAt !== undefined) await c.query('UPDATE users SET free_coin_at = $1 WHERE id = $2', [effect.freeCoinAt, userId]);
      if (effect.wheelAt !== undefined) await c.query('UPDATE users SET wheel_at = $1 WHERE id = $2', [effect.wheelAt, userId]);
      if (effect.ads) {
        await c.query('UPDATE users SET ad_claimed = $1, ad_renew_at = $2 WHERE id = $3', [effect.ads.claimed, effect.ads.renewAt, userId]);
      }
      await c.query('UPDATE claim_tokens SET answer = $1 WHERE token = $2', [JSON.stringify(effect.answer), token]);
      return { status: 'new', answer: effect.answer };
    });
  }

  // A random secret kept with the data, made on first use (by whichever process comes first).
  async secret(name) {
    await this.query('INSERT INTO server_secrets (name, value) VALUES ($1, $2) ON CONFLICT DO NOTHING',
      [name, crypto.randomBytes(32).toString('hex')]);
    return (await this.one('SELECT value FROM server_secrets WHERE name = $1', [name])).value;
  }

  // Takes every human player's fee and stores the room, or does neither: false when a fee is not covered.
  async openRoom(room) {
    const short = new Error('fee not covered');
    try {
      return await this.tx(async (c) => {
        for (const p of room.players) {
          if (!p.isBot && !await this.takeGold(c, p.userId, room.entrance)) throw short;
        }
        await c.query('INSERT INTO live_rooms (id, match_name, entrance, players) VALUES ($1, $2, $3, $4)',
          [room.id, room.matchName, room.entrance, JSON.stringify(room.players)]);
        return true;
      });
    } catch (err) {
      if (err === short) return false;
      throw err;
    }
  }

  async liveRooms() {
    return (await this.query('SELECT * FROM live_rooms')).map((r) => ({
      id: r.id, matchName: r.match_name, entrance: r.entrance, players: r.players,
    }));
  }

  // One live room as liveRooms gives it, or null.
  async liveRoom(roomId) {
    const r = await this.one('SELECT * FROM live_rooms WHERE id = $1', [roomId]);
    return r ? { id: r.id, matchName: r.match_name, entrance: r.entrance, players: r.players } : null;
  }

  // Ends a live room at once: refunds, the history entry when there is one, the room gone. Nothing
  // happens when the room is not live any more (another process ended it).
  async voidRoom(roomId, refunds, log) {
    await this.tx(async (c) => {
      if ((await c.query('DELETE FROM live_rooms WHERE id = $1', [roomId])).rowCount !== 1) return;
      for (const { userId, amount } of refunds) await this.addGold(c, userId, amount);
      if (log) await c.query(`INSERT INTO match_logs (${LOG_COLUMNS}) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)`, logValues(log));
    });
  }

  // Ends a live room with a result; see the SQLite store's settleRoom. Resolves to whether it paid
  // rewards, or null when the room was not live any more (ended by another process).
  async settleRoom(roomId, pair, outcome) {
    return this.tx(async (c) => {
      if ((await c.query('DELETE FROM live_rooms WHERE id = $1', [roomId])).rowCount !== 1) return null;
      let rewarded = true;
      if (pair) {
        const counted = await c.query(`INSERT INTO pair_rewards (day, low_id, high_id, matches) VALUES ($1, $2, $3, 1)
          ON CONFLICT (day, low_id, high_id) DO UPDATE SET matches = pair_rewards.matches + 1
          WHERE pair_rewards.matches < $4 RETURNING matches`, [pair.day, pair.low, pair.high, pair.cap]);
        rewarded = counted.rows.length === 1;
        if (rewarded && counted.rows[0].matches === 1) await c.query('DELETE FROM pair_rewards WHERE day < $1', [pair.day]);
      }
      const { users, log } = outcome(rewarded);
      for (const u of users) {
        await c.query(`UPDATE users SET gold = ${capped('gold', '$1')}, xp = ${capped('xp', '$2')},
                       trophy = ${capped('trophy', '$3')}, win = ${capped('win', '$4')}, lose = ${capped('lose', '$5')}
                       WHERE id = $6`, [u.gold, u.xp, u.trophy, u.win, u.lose, u.userId]);
      }
      await c.query(`INSERT INTO match_logs (${LOG_COLUMNS}) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)`, logValues(log));
      return rewarded;
    });
  }

  async createWebPayment(userId, sku) {
    const token = crypto.randomBytes(16).toString('hex');
    await this.query('INSERT INTO web_payments (user_token, user_id, sku) VALUES ($1, $2, $3)', [token, userId, sku]);
    return token;
  }

  async webPayment(userToken) {
    return this.one('SELECT * FROM web_payments WHERE user_token = $1', [userToken]);
  }

  async createGatewayPayment(amount, redirect) {
    const token = crypto.randomBytes(12).toString('hex');
    await this.query('INSERT INTO gateway_payments (token, amount, redirect) VALUES ($1, $2, $3)', [token, amount, redirect]);
    return token;
  }

  async gatewayPayment(token) {
    return this.one('SELECT * FROM gateway_payments WHERE token = $1', [token]);
  }

  async cancelGatewayPayment(token) {
    await this.query("UPDATE gateway_payments SET state = 'cancelled' WHERE token = $1 AND state = 'open'", [token]);
  }

  // Pays an open gateway payment and credits its web payment in one transaction; see the SQLite store.
  async payGatewayPayment(token, userToken, priceOf) {
    return this.tx(async (c) => {
      const closed = await c.query("UPDATE gateway_payments SET state = 'paid' WHERE token = $1 AND state = 'open' RETURNING amount",
        [token]);
      if (closed.rows.length !== 1) return { result: 'closed' };
      const outcome = await this.payWebPayment(c, userToken, closed.rows[0].amount, priceOf);
      if (outcome.result !== 'paid') await c.query("UPDATE gateway_payments SET state = 'failed' WHERE token = $1", [token]);
      return outcome;
    });
  }

  async payWebPayment(c, userToken, amount, priceOf) {
    const payment = (await c.query('SELECT * FROM web_payments WHERE user_token = $1 FOR UPDATE', [userToken])).rows[0];
    if (!payment || payment.state !== 'open') return { result: 'unknown' };
    const coin = (await c.query('SELECT * FROM shop_coins WHERE name = $1', [payment.sku])).rows[0];
    if (!coin) {
      await c.query("UPDATE web_payments SET state = 'failed' WHERE user_token = $1", [userToken]);
      return { result: 'failed' };
    }
    if (amount !== priceOf(coin)) return { result: 'wrong amount' };
    await c.query("UPDATE web_payments SET state = 'paid' WHERE user_token = $1", [userToken]);
    await this.creditPurchase(c, payment.user_id, coin);
    return { result: 'paid', userId: payment.user_id, coin };
  }

  async issueMarketToken(userId, sku) {
    const token = crypto.randomBytes(16).toString('hex');
    const made = await this.one('INSERT INTO market_tokens (token, user_id, sku) VALUES ($1, $2, $3) RETURNING id',
      [token, userId, sku]);
    return { token, rowid: made.id };
  }

  async marketPurchase(token) {
    return this.one('SELECT id AS rowid, token, user_id, sku, consumed FROM market_tokens WHERE token = $1', [token]);
  }

  async consumeMarketToken(userId, token) {
    const done = await this.query('UPDATE market_tokens SET consumed = 1 WHERE token = $1 AND user_id = $2 RETURNING id',
      [token, userId]);
    return done.length === 1;
  }

  async unconsumedMarketTokens(userId) {
    return this.query('SELECT id AS rowid, sku, token FROM market_tokens WHERE user_id = $1 AND consumed = 0 ORDER BY id', [userId]);
  }

  async serveAd(adId, servedAt, seconds) {
    await this.query('INSERT INTO ad_views (ad_id, served_at, seconds) VALUES ($1, $2, $3)', [adId, servedAt, seconds]);
  }

  async adView(adId) {
    return this.one('SELECT * FROM ad_views WHERE ad_id = $1', [adId]);
  }

  async rewardAd(adId, token) {
    await this.query('UPDATE ad_views SET reward_token = $1 WHERE ad_id = $2 AND reward_token IS NULL', [token, adId]);
    return (await this.adView(adId)).reward_token;
  }

  async logsOf(deviceId) {
    return this.query(`SELECT * FROM match_logs WHERE p1_device = $1 OR (p2_device = $1 AND p2_device <> 'robot')
                       ORDER BY id DESC LIMIT 50`, [deviceId]);
  }

  async logByMatch(matchId) {
    return this.one('SELECT * FROM match_logs WHERE match_id = $1', [matchId]);
  }

  // Test fixtures: sets counters of an account as they would be after many matches.
  async setCounters(userId, { gold, xp, trophy }) {
    await this.query('UPDATE users SET gold = COALESCE($1, gold), xp = COALESCE($2, xp), trophy = COALESCE($3, trophy) WHERE id = $4',
      [gold ?? null, xp ?? null, trophy ?? null, userId]);
  }

  async settleUser(userId, { gold, xp, trophy, win, lose }) {
    await this.query(`UPDATE users SET gold = ${capped('gold', '$1')}, xp = ${capped('xp', '$2')},
                      trophy = ${capped('trophy', '$3')}, win = ${capped('win', '$4')}, lose = ${capped('lose', '$5')}
                      WHERE id = $6`, [gold, xp, trophy, win, lose, userId]);
  }
}

module.exports = { PostgresStore, markUnavailable };
