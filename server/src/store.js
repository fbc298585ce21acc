'use strict';
// The SQLite store: the embedded default, one server process on one database file. Every method
// returns a Promise, as every store's do; each one that checks and then writes (gold, tokens,
// claims, rooms) is one transaction, so no other request's writes come between its check and its
// write whatever store runs it. All SQL is in prepared statements with bound parameters (the tick
// log's in tickStore.js).
const crypto = require('crypto');
const Database = require('better-sqlite3');
const catalog = require('./catalog');
const { INT32_MAX } = require('./validate');
const { SCHEMA } = require('./sqliteSchema');
const { startCheckpointer } = require('./checkpointer');
const { TickStore } = require('./tickStore');
const { randomTag, avatarRecord, avatarCatalogue } = require('./storeRows');

class SqliteStore {
  constructor(file, packagePrefix) {
    this.db = new Database(file);
    if (file !== ':memory:') {
      this.db.pragma('journal_mode = WAL');
      // Every tick of a live match is a commit; in WAL mode NORMAL keeps each one safe from a
      // crash or kill of the server without a disk flush per commit.
      this.db.pragma('synchronous = NORMAL');
      this.db.pragma('wal_autocheckpoint = 0');
      this.checkpointer = startCheckpointer(file, () => this.db.pragma('wal_autocheckpoint = 1000'));
    }
    this.db.pragma('foreign_keys = ON');
    this.db.exec(SCHEMA);
    this.ticks = new TickStore(this.db);
    this.prepare();
    this.seed(packagePrefix);
  }

  async close() {
    if (this.checkpointer) this.checkpointer.stop();
    this.db.close();
  }

  prepare() {
    const p = (sql) => this.db.prepare(sql);
    this.q = {
      userByDevice: p('SELECT * FROM users WHERE device_id = ?'),
      userById: p('SELECT * FROM users WHERE id = ?'),
      userByTag: p('SELECT * FROM users WHERE tag = ?'),
      tagTaken: p('SELECT 1 FROM users WHERE tag = ?'),
      insertUser: p(`INSERT INTO users (device_id, name, tag, gold, piece_id, wall_id)
                     VALUES (?, ?, ?, ?, ?, ?)`),
      addGold: p(`UPDATE users SET gold = MIN(gold + ?, ${INT32_MAX}) WHERE id = ?`),
      takeGold: p('UPDATE users SET gold = gold - ? WHERE id = ? AND gold >= ?'),
      setPiece: p('UPDATE users SET piece_id = ? WHERE id = ?'),
      setWall: p('UPDATE users SET wall_id = ? WHERE id = ?'),
      setFreeCoinAt: p('UPDATE users SET free_coin_at = ? WHERE id = ?'),
      setWheelAt: p('UPDATE users SET wheel_at = ? WHERE id = ?'),
      addWheelCredit: p('UPDATE users SET wheel_credits = wheel_credits + 1 WHERE id = ?'),
      useWheelCredit: p('UPDATE users SET wheel_credits = wheel_credits - 1 WHERE id = ? AND wheel_credits > 0'),
      setAds: p('UPDATE users SET ad_claimed = ?, ad_renew_at = ? WHERE id = ?'),
      settle: p(`UPDATE users SET gold = MIN(gold + ?, ${INT32_MAX}), xp = MIN(xp + ?, ${INT32_MAX}),
                 trophy = MIN(trophy + ?, ${INT32_MAX}), win = MIN(win + ?, ${INT32_MAX}),
                 lose = MIN(lose + ?, ${INT32_MAX}) WHERE id = ?`),
      userAssets: p('SELECT id, asset_id FROM user_assets WHERE user_id = ? ORDER BY id'),
      ownsAsset: p('SELECT id FROM user_assets WHERE user_id = ? AND asset_id = ?'),
      insertUserAsset: p('INSERT INTO user_assets (user_id, asset_id) VALUES (?, ?)'),
      userAvatars: p('SELECT id, content_type, name, color, in_use FROM user_avatars WHERE user_id = ? ORDER BY id'),
      clearAvatarUse: p('UPDATE user_avatars SET in_use = 0 WHERE user_id = ?'),
      wearAvatar: p(`INSERT INTO user_avatars (user_id, content_type, name, color, in_use) VALUES (?, ?, ?, ?, 1)
                     ON CONFLICT (user_id, name) DO UPDATE SET color = excluded.color, in_use = 1`),
      friendsOf: p(`SELECT u.id, u.name FROM friends f JOIN users u ON u.id = f.friend_id
                    WHERE f.user_id = ? ORDER BY u.id`),
      areFriends: p('SELECT 1 FROM friends WHERE user_id = ? AND friend_id = ?'),
      addFriend: p('INSERT OR IGNORE INTO friends (user_id, friend_id) VALUES (?, ?)'),
      inboxOf: p('SELECT title, message, url, inbox_type, friend_id FROM inbox WHERE user_id = ? ORDER BY id'),
      insertInbox: p('INSERT INTO inbox (user_id, title, message, url, inbox_type, friend_id) VALUES (?, ?, ?, ?, ?, ?)'),
      friendRequest: p('SELECT id FROM inbox WHERE user_id = ? AND inbox_type = ? AND friend_id = ?'),
      deleteFriendRequests: p('DELETE FROM inbox WHERE user_id = ? AND inbox_type = ? AND friend_id = ?'),
      leaderboard: p('SELECT id, name, trophy FROM users ORDER BY trophy DESC, id ASC LIMIT ?'),
      rankOf: p('SELECT COUNT(*) AS better FROM users WHERE trophy > ? OR (trophy = ? AND id < ?)'),
      matches: p('SELECT * FROM matches ORDER BY position'),
      match: p('SELECT * FROM matches WHERE name = ?'),
      shopCoins: p('SELECT * FROM shop_coins ORDER BY position'),
      shopCoin: p('SELECT * FROM shop_coins WHERE name = ?'),
      assets: p('SELECT * FROM assets ORDER BY id'),
      asset: p('SELECT * FROM assets WHERE id = ?'),
      avatarContents: p('SELECT * FROM avatar_contents ORDER BY id'),
      avatarItems: p('SELECT * FROM avatar_items ORDER BY id'),
      avatarColors: p('SELECT * FROM avatar_colors ORDER BY id'),
      avatarItem: p(`SELECT i.price FROM avatar_items i JOIN avatar_contents c ON c.id = i.content_id
                     WHERE c.content_type = ? AND i.name = ?`),
      giftCode: p('SELECT * FROM gift_codes WHERE code = ?'),
      insertGiftCode: p('INSERT OR IGNORE INTO gift_codes (code, amount, max_uses) VALUES (?, ?, ?)'),
      giftUses: p('SELECT COUNT(*) AS uses FROM gift_redemptions WHERE code = ?'),
      giftUsedBy: p('SELECT 1 FROM gift_redemptions WHERE code = ? AND user_id = ?'),
      redeemGift: p('INSERT INTO gift_redemptions (code, user_id) VALUES (?, ?)'),
      marketToken: p('SELECT user_id, shop_name FROM market_purchases WHERE token = ?'),
      claimToken: p('SELECT user_id, kind, answer FROM claim_tokens WHERE token = ?'),
      insertClaimToken: p('INSERT INTO claim_tokens (token, user_id, kind, answer) VALUES (?, ?, ?, ?)'),
      secret: p('SELECT value FROM server_secrets WHERE name = ?'),
      insertSecret: p('INSERT OR IGNORE INTO server_secrets (name, value) VALUES (?, ?)'),
      insertLiveRoom: p('INSERT INTO live_rooms (id, match_name, entrance, players) VALUES (?, ?, ?, ?)'),
      liveRooms: p('SELECT * FROM live_rooms'),
      liveRoom: p('SELECT * FROM live_rooms WHERE id = ?'),
      deleteLiveRoom: p('DELETE FROM live_rooms WHERE id = ?'),
      insertMarketToken: p('INSERT INTO market_purchases (token, user_id, shop_name) VALUES (?, ?, ?)'),
      insertWebPayment: p('INSERT INTO web_payments (user_token, user_id, sku) VALUES (?, ?, ?)'),
      webPayment: p('SELECT * FROM web_payments WHERE user_token = ?'),
      closeWebPayment: p("UPDATE web_payments SET state = ? WHERE user_token = ? AND state = 'open'"),
      insertGatewayPayment: p('INSERT INTO gateway_payments (token, amount, redirect) VALUES (?, ?, ?)'),
      gatewayPayment: p('SELECT * FROM gateway_payments WHERE token = ?'),
      closeGatewayPayment: p("UPDATE gateway_payments SET state = 'paid' WHERE token = ? AND state = 'open'"),
      cancelGatewayPayment: p("UPDATE gateway_payments SET state = 'cancelled' WHERE token = ? AND state = 'open'"),
      failGatewayPayment: p("UPDATE gateway_payments SET state = 'failed' WHERE token = ?"),
      insertLog: p(`INSERT INTO match_logs (match_id, match_name, p1_device, p2_device, p1_name, p2_name,
                    p1_win_state, p1_piece, p2_piece, p1_wall, p2_wall, data)
                    VALUES (@matchId, @matchName, @p1Device, @p2Device, @p1Name, @p2Name,
                    @p1WinState, @p1Piece, @p2Piece, @p1Wall, @p2Wall, @data)`),
      // The computer rival's side of a match belongs to nobody: an account that holds the id "robot"
      // from before it was reserved does not see other players' matches against it.
      logsOf: p(`SELECT * FROM match_logs WHERE p1_device = ? OR (p2_device = ? AND p2_device <> 'robot')
                 ORDER BY id DESC LIMIT 50`),
      logByMatch: p('SELECT * FROM match_logs WHERE match_id = ?'),
      pairMatches: p('SELECT matches FROM pair_rewards WHERE day = ? AND low_id = ? AND high_id = ?'),
      bumpPair: p(`INSERT INTO pair_rewards (day, low_id, high_id, matches) VALUES (?, ?, ?, 1)
                   ON CONFLICT (day, low_id, high_id) DO UPDATE SET matches = matches + 1`),
      prunePairs: p('DELETE FROM pair_rewards WHERE day < ?'),
      issueMarket: p('INSERT INTO market_tokens (token, user_id, sku) VALUES (?, ?, ?)'),
      marketIssued: p('SELECT rowid, * FROM market_tokens WHERE token = ?'),
      consumeMarket: p('UPDATE market_tokens SET consumed = 1 WHERE token = ? AND user_id = ?'),
      marketUnconsumed: p('SELECT rowid, sku, token FROM market_tokens WHERE user_id = ? AND consumed = 0 ORDER BY rowid'),
      serveAd: p('INSERT INTO ad_views (ad_id, served_at, seconds) VALUES (?, ?, ?)'),
      adView: p('SELECT * FROM ad_views WHERE ad_id = ?'),
      rewardAd: p('UPDATE ad_views SET reward_token = ? WHERE ad_id = ? AND reward_token IS NULL'),
      redeemAd: p('UPDATE ad_views SET redeemed = 1 WHERE reward_token = ? AND redeemed = 0'),
    };
  }

  seed(packagePrefix) {
    const count = this.db.prepare('SELECT COUNT(*) AS n FROM matches').get().n;
    if (count > 0) return;
    this.tx(() => {
      const m = this.db.prepare(`INSERT INTO matches (name, position, entrance, win_gold, lose_gold, win_xp, lose_xp)
                                 VALUES (?, ?, ?, ?, ?, ?, ?)`);
      catalog.MATCHES.forEach((x, i) => m.run(x.matchName, i, x.entrance, x.winGold, x.loseGold, x.winXp, x.loseXp));
      const s = this.db.prepare('INSERT INTO shop_coins (name, position, amount, price, shop_type) VALUES (?, ?, ?, ?, ?)');
      catalog.shopCoins(packagePrefix).forEach((x, i) => s.run(x.name, i, x.amount, x.price, x.shopType));
      const a = this.db.prepare('INSERT INTO assets (id, asset_type, price, name) VALUES (?, ?, ?, ?)');
      for (const x of catalog.ASSETS) a.run(x.ID, x.assetType, x.price, x.name);
      const c = this.db.prepare('INSERT INTO avatar_contents (id, name, content_type) VALUES (?, ?, ?)');
      const it = this.db.prepare('INSERT INTO avatar_items (content_id, name, price) VALUES (?, ?, ?)');
      const co = this.db.prepare('INSERT INTO avatar_colors (content_id, name, code) VALUES (?, ?, ?)');
      catalog.AVATAR_CONTENTS.forEach((x, i) => {
        const id = i + 1;
        c.run(id, x.name, x.contentType);
        for (const [name, price] of x.items) it.run(id, name, price);
        for (const [name, code] of x.colors) co.run(id, name, code);
      });
      const g = this.db.prepare('INSERT INTO gift_codes (code, amount, max_uses) VALUES (?, ?, ?)');
      for (const x of catalog.GIFT_CODES) g.run(x.code, x.amount, x.maxUses);
    });
  }

  tx(fn) {
    return this.db.transaction(fn)();
  }

  async userByDevice(deviceId) {
    return this.q.userByDevice.get(deviceId);
  }

  async userById(id) {
    return this.q.userById.get(id);
  }

  async userByTag(tag) {
    return this.q.userByTag.get(tag);
  }

  // The new account's id, or null when the device has one already.
  async register(deviceId, name) {
    return this.tx(() => {
      if (this.q.userByDevice.get(deviceId)) return null;
      let tag;
      do tag = randomTag(); while (this.q.tagTaken.get(tag));
      const id = Number(this.q.insertUser.run(deviceId, name, tag, catalog.START_GOLD,
        catalog.DEFAULT_PIECE_ID, catalog.DEFAULT_WALL_ID).lastInsertRowid);
      this.q.insertUserAsset.run(id, catalog.DEFAULT_PIECE_ID);
      this.q.insertUserAsset.run(id, catalog.DEFAULT_WALL_ID);
      for (const a of catalog.STARTER_AVATAR) this.q.wearAvatar.run(id, a.contentType, a.name, a.color);
      for (const m of catalog.WELCOME_INBOX) {
        this.q.insertInbox.run(id, m.title, m.message, m.url, m.inboxType, 0);
      }
      return id;
    });
  }

  async userAssets(userId) {
    return this.q.userAssets.all(userId).map((r) => ({ ID: r.id, assetId: r.asset_id }));
  }

  async ownsAsset(userId, assetId) {
    return this.q.ownsAsset.get(userId, assetId) !== undefined;
  }

  // {owned: {ID, assetId}}, or {refusal: 'owned' | 'gold'}.
  async buyAsset(userId, asset) {
    return this.tx(() => {
      if (this.q.ownsAsset.get(userId, asset.id)) return { refusal: 'owned' };
      if (this.q.takeGold.run(Math.max(0, asset.price), userId, Math.max(0, asset.price)).changes !== 1) {
        return { refusal: 'gold' };
      }
      const id = Number(this.q.insertUserAsset.run(userId, asset.id).lastInsertRowid);
      return { owned: { ID: id, assetId: asset.id } };
    });
  }

  async selectAsset(userId, asset) {
    if (asset.asset_type === catalog.AssetType.PIECE) this.q.setPiece.run(asset.id, userId);
    else this.q.setWall.run(asset.id, userId);
  }

  async userAvatars(userId) {
    return this.q.userAvatars.all(userId).map(avatarRecord);
  }

  async avatarItemPrice(contentType, name) {
    const row = this.q.avatarItem.get(contentType, name);
    return row ? row.price : null;
  }

  // Makes exactly `avatars` the worn set and charges priceOf(the avatars held before), a function of
  // what is held at that moment; the price charged, or null when the gold is short.
  async saveAvatar(userId, avatars, priceOf) {
    return this.tx(() => {
      const price = priceOf(this.q.userAvatars.all(userId).map(avatarRecord));
      if (price > 0 && this.q.takeGold.run(price, userId, price).changes !== 1) return null;
      this.q.clearAvatarUse.run(userId);
      for (const a of avatars) this.q.wearAvatar.run(userId, a.contentType, a.name, a.color);
      return price;
    });
  }

  async friendsOf(userId) {
    return this.q.friendsOf.all(userId).map((r) => ({ friendId: r.id, friendName: r.name }));
  }

  async areFriends(a, b) {
    return this.q.areFriends.get(a, b) !== undefined;
  }

  async inboxOf(userId) {
    return this.q.inboxOf.all(userId).map((r) => ({
      title: r.title, message: r.message, url: r.url, inboxType: r.inbox_type, friendId: r.friend_id,
    }));
  }

  async addMessage(userId, m) {
    this.q.insertInbox.run(userId, m.title, m.message, m.url, m.inboxType, 0);
  }

  // Stores a friend request in the addressee's inbox once; true when it is new.
  async addFriendRequest(from, to) {
    return this.tx(() => {
      if (this.q.friendRequest.get(to.id, catalog.InboxType.FRIEND_REQUEST, from.id)) return false;
      this.q.insertInbox.run(to.id, from.name, from.tag, null, catalog.InboxType.FRIEND_REQUEST, from.id);
      return true;
    });
  }

  async hasFriendRequest(userId, fromId) {
    return this.q.friendRequest.get(userId, catalog.InboxType.FRIEND_REQUEST, fromId) !== undefined;
  }

  async befriend(a, b) {
    this.tx(() => {
      this.q.addFriend.run(a, b);
      this.q.addFriend.run(b, a);
      this.q.deleteFriendRequests.run(a, catalog.InboxType.FRIEND_REQUEST, b);
      this.q.deleteFriendRequests.run(b, catalog.InboxType.FRIEND_REQUEST, a);
    });
  }

  async leaderboard(limit) {
    return this.q.leaderboard.all(limit);
  }

  async rankOf(user) {
    return this.q.rankOf.get(user.trophy, user.trophy, user.id).better + 1;
  }

  async matches() {
    return this.q.matches.all();
  }

  async match(name) {
    return this.q.match.get(name);
  }

  async shopCoins() {
    return this.q.shopCoins.all();
  }

  async shopCoin(name) {
    return this.q.shopCoin.get(name);
  }

  async assets() {
    return this.q.assets.all();
  }

  async asset(id) {
    return this.q.asset.get(id);
  }

  async avatarCatalogue() {
    const items = this.q.avatarItems.all();
    const colors = this.q.avatarColors.all();
    return avatarCatalogue(this.q.avatarContents.all(), items, colors);
  }

  // False when the code exists.
  async createGiftCode(code, amount, maxUses) {
    return this.q.insertGiftCode.run(code, amount, maxUses).changes === 1;
  }

  // 'ok', 'used' (by this player, or used up) or 'unknown'.
  async redeemGift(userId, code) {
    return this.tx(() => {
      const gift = this.q.giftCode.get(code);
      if (!gift) return { result: 'unknown' };
      if (this.q.giftUsedBy.get(code, userId)) return { result: 'used' };
      if (gift.max_uses !== null && this.q.giftUses.get(code).uses >= gift.max_uses) return { result: 'used' };
      this.q.redeemGift.run(code, userId);
      this.q.addGold.run(gift.amount, userId);
      return { result: 'ok', amount: gift.amount };
    });
  }

  creditPurchase(userId, coin) {
    if (coin.shop_type === catalog.ShopType.FORTUNE) this.q.addWheelCredit.run(userId);
    else this.q.addGold.run(coin.amount, userId);
  }

  // Credits a gold pack (or a paid spin) bought with a market token once: 'new' (credited now),
  // 'repeat' (this user, this pack, credited before) or 'taken' (by another user or pack).
  async creditMarketPurchase(userId, token, coin) {
    return this.tx(() => {
      const seen = this.q.marketToken.get(token);
      if (seen) return seen.user_id === userId && seen.shop_name === coin.name ? 'repeat' : 'taken';
      this.q.insertMarketToken.run(token, userId, coin.name);
      this.creditPurchase(userId, coin);
      return 'new';
    });
  }

  // A claim paid once per token. A token seen before gives {status: 'repeat', answer} (its first
  // answer, for this user and kind) or {status: 'conflict'}. A new one calls decide(user, redeemed)
  // with the user's row as it is now and, when adToken is given, whether that advert reward token
  // was redeemed just now; decide returns {answer, gold, freeCoinAt?, wheelAt?, ads?, spendWheelCredit?}
  // or throws, which undoes everything. Gives {status: 'new', answer}.
  async claim(userId, kind, token, decide, { adToken } = {}) {
    return this.tx(() => {
      const seen = this.q.claimToken.get(token);
      if (seen) {
        if (seen.user_id !== userId || seen.kind !== kind) return { status: 'conflict' };
        return { status: 'repeat', answer: JSON.parse(seen.answer) };
      }
      const redeemed = adToken !== undefined && this.q.redeemAd.run(adToken).changes === 1;
      const effect = decide(this.q.userById.get(userId), redeemed);
      if (effect.spendWheelCredit && this.q.useWheelCredit.run(userId).changes !== 1) {
        throw new Error('no paid spin left');
      }
      this.q.addGold.run(effect.gold, userId);
      if (effect.freeCoinAt !== undefined) this.q.setFreeCoinAt.run(effect.freeCoinAt, userId);
      if (effect.wheelAt !== undefined) this.q.setWheelAt.run(effect.wheelAt, userId);
      if (effect.ads) this.q.setAds.run(effect.ads.claimed, effect.ads.renewAt, userId);
      this.q.insertClaimToken.run(token, userId, kind, JSON.stringify(effect.answer));
      return { status: 'new', answer: effect.answer };
    });
  }

  // A random secret kept with the data, made on first use.
  async secret(name) {
    this.q.insertSecret.run(name, crypto.randomBytes(32).toString('hex'));
    return this.q.secret.get(name).value;
  }

  // Takes every human player's fee and stores the room, or does neither: false when a fee is not covered.
  async openRoom(room) {
    const short = new Error('fee not covered');
    try {
      return this.tx(() => {
        for (const p of room.players) {
          if (!p.isBot && this.q.takeGold.run(room.entrance, p.userId, room.entrance).changes !== 1) throw short;
        }
        this.q.insertLiveRoom.run(room.id, room.matchName, room.entrance, JSON.stringify(room.players));
        return true;
      });
    } catch (err) {
      if (err === short) return false;
      throw err;
    }
  }

  // Every live room as stored: {id, matchName, entrance, players}, players still as text for the
  // caller to read and judge. Their ticks are in the tick log (tickStore.js).
  async liveRooms() {
    return this.q.liveRooms.all().map((r) => ({
      id: r.id, matchName: r.match_name, entrance: r.entrance, players: r.players,
    }));
  }

  // Ends a live room at once: refunds (user ids and amounts), the history entry when there is one,
  // and the room gone. Nothing happens when the room is not live any more.
  async voidRoom(roomId, refunds, log) {
    this.tx(() => {
      if (this.q.deleteLiveRoom.run(roomId).changes !== 1) return;
      for (const { userId, amount } of refunds) this.q.addGold.run(amount, userId);
      if (log) this.q.insertLog.run(log);
    });
  }

  // One live room as liveRooms gives it, or null.
  async liveRoom(roomId) {
    const r = this.q.liveRoom.get(roomId);
    return r ? { id: r.id, matchName: r.match_name, entrance: r.entrance, players: r.players } : null;
  }

  // Ends a live room with a result. pair: {day, low, high, cap} for two human players, whose
  // rewarded matches of the day are counted (past cap they pay nothing), or null. outcome(rewarded)
  // gives {users: [{userId, gold, xp, trophy, win, lose}], log}. Resolves to whether it paid rewards,
  // or null when the room was not live any more (settled or called off before).
  async settleRoom(roomId, pair, outcome) {
    return this.tx(() => {
      if (this.q.deleteLiveRoom.run(roomId).changes !== 1) return null;
      let rewarded = true;
      if (pair) {
        const row = this.q.pairMatches.get(pair.day, pair.low, pair.high);
        rewarded = !(row && row.matches >= pair.cap);
        if (rewarded) {
          if (!row) this.q.prunePairs.run(pair.day);
          this.q.bumpPair.run(pair.day, pair.low, pair.high);
        }
      }
      const { users, log } = outcome(rewarded);
      for (const u of users) this.q.settle.run(u.gold, u.xp, u.trophy, u.win, u.lose, u.userId);
      this.q.insertLog.run(log);
      return rewarded;
    });
  }

  async createWebPayment(userId, sku) {
    const token = crypto.randomBytes(16).toString('hex');
    this.q.insertWebPayment.run(token, userId, sku);
    return token;
  }

  async webPayment(userToken) {
    return this.q.webPayment.get(userToken);
  }

  async createGatewayPayment(amount, redirect) {
    const token = crypto.randomBytes(12).toString('hex');
    this.q.insertGatewayPayment.run(token, amount, redirect);
    return token;
  }

  async gatewayPayment(token) {
    return this.q.gatewayPayment.get(token);
  }

  async cancelGatewayPayment(token) {
    this.q.cancelGatewayPayment.run(token);
  }

  // Pays an open gateway payment and credits the web payment of userToken, in one transaction, so a
  // payment is never closed without its credit nor credited twice. priceOf(coin) is the amount the
  // pack costs on the gateway. {result: 'closed' (paid or ended before), 'unknown' (no open web
  // payment), 'failed' (its pack is gone), 'wrong amount' or 'paid', userId, coin}. A payment the
  // shop refused is marked failed.
  async payGatewayPayment(token, userToken, priceOf) {
    return this.tx(() => {
      const gateway = this.q.gatewayPayment.get(token);
      if (!gateway || this.q.closeGatewayPayment.run(token).changes !== 1) return { result: 'closed' };
      const outcome = this.payWebPayment(userToken, gateway.amount, priceOf);
      if (outcome.result !== 'paid') this.q.failGatewayPayment.run(token);
      return outcome;
    });
  }

  payWebPayment(userToken, amount, priceOf) {
    const payment = this.q.webPayment.get(userToken);
    if (!payment || payment.state !== 'open') return { result: 'unknown' };
    const coin = this.q.shopCoin.get(payment.sku);
    // A payment of another amount on this token is refused alone: the owner's own payment of the
    // right amount still goes through.
    if (!coin) {
      this.q.closeWebPayment.run('failed', userToken);
      return { result: 'failed' };
    }
    if (amount !== priceOf(coin)) return { result: 'wrong amount' };
    this.q.closeWebPayment.run('paid', userToken);
    this.creditPurchase(payment.user_id, coin);
    return { result: 'paid', userId: payment.user_id, coin };
  }

  // The billing service's side: a purchase token issued, consumed, listed.
  async issueMarketToken(userId, sku) {
    const token = crypto.randomBytes(16).toString('hex');
    return { token, rowid: Number(this.q.issueMarket.run(token, userId, sku).lastInsertRowid) };
  }

  // The purchase as stored {rowid, token, user_id, sku, consumed}, or undefined.
  async marketPurchase(token) {
    return this.q.marketIssued.get(token);
  }

  // Consumes a purchase of this user's; false for an unknown token or another user's.
  async consumeMarketToken(userId, token) {
    return this.q.consumeMarket.run(token, userId).changes === 1;
  }

  async unconsumedMarketTokens(userId) {
    return this.q.marketUnconsumed.all(userId);
  }

  // The advert network's side: an advert served, then its reward token handed out once.
  async serveAd(adId, servedAt, seconds) {
    this.q.serveAd.run(adId, servedAt, seconds);
  }

  async adView(adId) {
    return this.q.adView.get(adId);
  }

  // The advert's reward token, the same one for a repeated report.
  async rewardAd(adId, token) {
    this.q.rewardAd.run(token, adId);
    return this.q.adView.get(adId).reward_token;
  }

  async logsOf(deviceId) {
    return this.q.logsOf.all(deviceId, deviceId);
  }

  async logByMatch(matchId) {
    return this.q.logByMatch.get(matchId);
  }

  // Test fixtures: sets counters of an account as they would be after many matches.
  async setCounters(userId, { gold, xp, trophy }) {
    this.db.prepare('UPDATE users SET gold = COALESCE(?, gold), xp = COALESCE(?, xp), trophy = COALESCE(?, trophy) WHERE id = ?')
      .run(gold ?? null, xp ?? null, trophy ?? null, userId);
  }

  async settleUser(userId, { gold, xp, trophy, win, lose }) {
    this.q.settle.run(gold, xp, trophy, win, lose, userId);
  }
}

module.exports = { SqliteStore };
