'use strict';
// All SQL of the server, as prepared statements with bound parameters (the tick log's in tickStore.js).
const crypto = require('crypto');
const Database = require('better-sqlite3');
const catalog = require('./catalog');
const { INT32_MAX } = require('./validate');
const { startCheckpointer } = require('./checkpointer');
const { TickStore } = require('./tickStore');

const SCHEMA = `
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  tag TEXT NOT NULL UNIQUE,
  gold INTEGER NOT NULL,
  trophy INTEGER NOT NULL DEFAULT 0,
  win INTEGER NOT NULL DEFAULT 0,
  lose INTEGER NOT NULL DEFAULT 0,
  xp INTEGER NOT NULL DEFAULT 0,
  piece_id INTEGER NOT NULL,
  wall_id INTEGER NOT NULL,
  free_coin_at REAL,
  wheel_at REAL,
  wheel_credits INTEGER NOT NULL DEFAULT 0,
  ad_claimed INTEGER NOT NULL DEFAULT 0,
  ad_renew_at REAL
);
CREATE TABLE IF NOT EXISTS user_assets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  asset_id INTEGER NOT NULL,
  UNIQUE (user_id, asset_id)
);
CREATE TABLE IF NOT EXISTS user_avatars (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  content_type INTEGER NOT NULL,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  in_use INTEGER NOT NULL,
  UNIQUE (user_id, name)
);
CREATE TABLE IF NOT EXISTS friends (
  user_id INTEGER NOT NULL,
  friend_id INTEGER NOT NULL,
  PRIMARY KEY (user_id, friend_id)
);
CREATE TABLE IF NOT EXISTS inbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  title TEXT,
  message TEXT,
  url TEXT,
  inbox_type INTEGER NOT NULL,
  friend_id INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS matches (
  name TEXT PRIMARY KEY, position INTEGER NOT NULL, entrance INTEGER NOT NULL,
  win_gold INTEGER NOT NULL, lose_gold INTEGER NOT NULL, win_xp INTEGER NOT NULL, lose_xp INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS shop_coins (
  name TEXT PRIMARY KEY, position INTEGER NOT NULL, amount INTEGER NOT NULL,
  price INTEGER NOT NULL, shop_type INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS assets (
  id INTEGER PRIMARY KEY, asset_type INTEGER NOT NULL, price INTEGER NOT NULL, name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS avatar_contents (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, content_type INTEGER NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS avatar_items (
  id INTEGER PRIMARY KEY, content_id INTEGER NOT NULL, name TEXT NOT NULL, price INTEGER NOT NULL,
  UNIQUE (content_id, name)
);
CREATE TABLE IF NOT EXISTS avatar_colors (
  id INTEGER PRIMARY KEY, content_id INTEGER NOT NULL, name TEXT NOT NULL, code TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS gift_codes (
  code TEXT PRIMARY KEY, amount INTEGER NOT NULL, max_uses INTEGER
);
CREATE TABLE IF NOT EXISTS gift_redemptions (
  code TEXT NOT NULL, user_id INTEGER NOT NULL, PRIMARY KEY (code, user_id)
);
CREATE TABLE IF NOT EXISTS market_purchases (
  token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, shop_name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS web_payments (
  user_token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, sku TEXT NOT NULL,
  state TEXT NOT NULL DEFAULT 'open'
);
CREATE TABLE IF NOT EXISTS gateway_payments (
  token TEXT PRIMARY KEY, amount INTEGER NOT NULL, redirect TEXT NOT NULL, state TEXT NOT NULL DEFAULT 'open'
);
CREATE TABLE IF NOT EXISTS match_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  match_id TEXT NOT NULL UNIQUE,
  match_name TEXT NOT NULL,
  p1_device TEXT NOT NULL, p2_device TEXT NOT NULL,
  p1_name TEXT NOT NULL, p2_name TEXT NOT NULL,
  p1_win_state INTEGER NOT NULL,
  p1_piece INTEGER NOT NULL, p2_piece INTEGER NOT NULL,
  p1_wall INTEGER NOT NULL, p2_wall INTEGER NOT NULL,
  data TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS claim_tokens (
  token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, kind TEXT NOT NULL, answer TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS server_secrets (
  name TEXT PRIMARY KEY, value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS live_rooms (
  id TEXT PRIMARY KEY,
  match_name TEXT NOT NULL,
  entrance INTEGER NOT NULL,
  players TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS match_logs_p1 ON match_logs (p1_device);
CREATE INDEX IF NOT EXISTS match_logs_p2 ON match_logs (p2_device);
CREATE INDEX IF NOT EXISTS inbox_user ON inbox (user_id);
`;

const TAG_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';

function randomTag() {
  const bytes = crypto.randomBytes(7);
  let tag = '#';
  for (const b of bytes) tag += TAG_ALPHABET[b % TAG_ALPHABET.length];
  return tag;
}

class Store {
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

  close() {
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
      deleteLiveRoom: p('DELETE FROM live_rooms WHERE id = ?'),
      insertMarketToken: p('INSERT INTO market_purchases (token, user_id, shop_name) VALUES (?, ?, ?)'),
      insertWebPayment: p('INSERT INTO web_payments (user_token, user_id, sku) VALUES (?, ?, ?)'),
      webPayment: p('SELECT * FROM web_payments WHERE user_token = ?'),
      closeWebPayment: p("UPDATE web_payments SET state = ? WHERE user_token = ? AND state = 'open'"),
      insertGatewayPayment: p('INSERT INTO gateway_payments (token, amount, redirect) VALUES (?, ?, ?)'),
      gatewayPayment: p('SELECT * FROM gateway_payments WHERE token = ?'),
      closeGatewayPayment: p("UPDATE gateway_payments SET state = 'paid' WHERE token = ? AND state = 'open'"),
      insertLog: p(`INSERT INTO match_logs (match_id, match_name, p1_device, p2_device, p1_name, p2_name,
                    p1_win_state, p1_piece, p2_piece, p1_wall, p2_wall, data)
                    VALUES (@matchId, @matchName, @p1Device, @p2Device, @p1Name, @p2Name,
                    @p1WinState, @p1Piece, @p2Piece, @p1Wall, @p2Wall, @data)`),
      // The computer rival's side of a match belongs to nobody: an account that holds the id "robot"
      // from before it was reserved does not see other players' matches against it.
      logsOf: p(`SELECT * FROM match_logs WHERE p1_device = ? OR (p2_device = ? AND p2_device <> 'robot')
                 ORDER BY id DESC LIMIT 50`),
      logByMatch: p('SELECT * FROM match_logs WHERE match_id = ?'),
    };
  }

  seed(packagePrefix) {
    const count = this.db.prepare('SELECT COUNT(*) AS n FROM matches').get().n;
    if (count > 0) return;
    const run = this.db.transaction(() => {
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
    run();
  }

  transaction(fn) {
    return this.db.transaction(fn)();
  }

  userByDevice(deviceId) {
    return this.q.userByDevice.get(deviceId);
  }

  userById(id) {
    return this.q.userById.get(id);
  }

  userByTag(tag) {
    return this.q.userByTag.get(tag);
  }

  register(deviceId, name) {
    return this.transaction(() => {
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

  addGold(userId, amount) {
    this.q.addGold.run(amount, userId);
  }

  // False when the balance is short; the balance never goes below zero.
  takeGold(userId, amount) {
    return this.q.takeGold.run(amount, userId, amount).changes === 1;
  }

  userAssets(userId) {
    return this.q.userAssets.all(userId).map((r) => ({ ID: r.id, assetId: r.asset_id }));
  }

  ownsAsset(userId, assetId) {
    return this.q.ownsAsset.get(userId, assetId) !== undefined;
  }

  buyAsset(userId, asset) {
    return this.transaction(() => {
      if (!this.takeGold(userId, Math.max(0, asset.price))) return null;
      const id = Number(this.q.insertUserAsset.run(userId, asset.id).lastInsertRowid);
      return { ID: id, assetId: asset.id };
    });
  }

  selectAsset(userId, asset) {
    if (asset.asset_type === catalog.AssetType.PIECE) this.q.setPiece.run(asset.id, userId);
    else this.q.setWall.run(asset.id, userId);
  }

  userAvatars(userId) {
    return this.q.userAvatars.all(userId).map((r) => ({
      ID: r.id, contentType: r.content_type, name: r.name, color: r.color, use: r.in_use === 1,
    }));
  }

  avatarItemPrice(contentType, name) {
    const row = this.q.avatarItem.get(contentType, name);
    return row ? row.price : null;
  }

  // Charges `price` and makes exactly `avatars` the worn set; false when the gold is short.
  saveAvatar(userId, avatars, price) {
    return this.transaction(() => {
      if (price > 0 && !this.takeGold(userId, price)) return false;
      this.q.clearAvatarUse.run(userId);
      for (const a of avatars) this.q.wearAvatar.run(userId, a.contentType, a.name, a.color);
      return true;
    });
  }

  friendsOf(userId) {
    return this.q.friendsOf.all(userId).map((r) => ({ friendId: r.id, friendName: r.name }));
  }

  areFriends(a, b) {
    return this.q.areFriends.get(a, b) !== undefined;
  }

  inboxOf(userId) {
    return this.q.inboxOf.all(userId).map((r) => ({
      title: r.title, message: r.message, url: r.url, inboxType: r.inbox_type, friendId: r.friend_id,
    }));
  }

  addMessage(userId, m) {
    this.q.insertInbox.run(userId, m.title, m.message, m.url, m.inboxType, 0);
  }

  // Stores a friend request in the addressee's inbox once; true when it is new.
  addFriendRequest(from, to) {
    return this.transaction(() => {
      if (this.q.friendRequest.get(to.id, catalog.InboxType.FRIEND_REQUEST, from.id)) return false;
      this.q.insertInbox.run(to.id, from.name, from.tag, null, catalog.InboxType.FRIEND_REQUEST, from.id);
      return true;
    });
  }

  hasFriendRequest(userId, fromId) {
    return this.q.friendRequest.get(userId, catalog.InboxType.FRIEND_REQUEST, fromId) !== undefined;
  }

  befriend(a, b) {
    this.transaction(() => {
      this.q.addFriend.run(a, b);
      this.q.addFriend.run(b, a);
      this.q.deleteFriendRequests.run(a, catalog.InboxType.FRIEND_REQUEST, b);
      this.q.deleteFriendRequests.run(b, catalog.InboxType.FRIEND_REQUEST, a);
    });
  }

  leaderboard(limit) {
    return this.q.leaderboard.all(limit);
  }

  rankOf(user) {
    return this.q.rankOf.get(user.trophy, user.trophy, user.id).better + 1;
  }

  matches() {
    return this.q.matches.all();
  }

  match(name) {
    return this.q.match.get(name);
  }

  shopCoins() {
    return this.q.shopCoins.all();
  }

  shopCoin(name) {
    return this.q.shopCoin.get(name);
  }

  assets() {
    return this.q.assets.all();
  }

  asset(id) {
    return this.q.asset.get(id);
  }

  avatarCatalogue() {
    const items = this.q.avatarItems.all();
    const colors = this.q.avatarColors.all();
    return this.q.avatarContents.all().map((c) => ({
      name: c.name,
      contentType: c.content_type,
      avatarColors: colors.filter((x) => x.content_id === c.id)
        .map((x) => ({ ID: x.id, name: x.name, code: x.code, avatarContentId: c.id })),
      avatarItems: items.filter((x) => x.content_id === c.id)
        .map((x) => ({ ID: x.id, name: x.name, price: x.price, avatarContentId: c.id })),
    }));
  }

  // 'ok', 'used' (by this player, or used up) or 'unknown'.
  redeemGift(userId, code) {
    return this.transaction(() => {
      const gift = this.q.giftCode.get(code);
      if (!gift) return { result: 'unknown' };
      if (this.q.giftUsedBy.get(code, userId)) return { result: 'used' };
      if (gift.max_uses !== null && this.q.giftUses.get(code).uses >= gift.max_uses) return { result: 'used' };
      this.q.redeemGift.run(code, userId);
      this.addGold(userId, gift.amount);
      return { result: 'ok', amount: gift.amount };
    });
  }

  // Records a market token: 'new', 'repeat' (this user, this pack, credited before) or 'taken'.
  useMarketToken(userId, token, shopName) {
    const seen = this.q.marketToken.get(token);
    if (seen) return seen.user_id === userId && seen.shop_name === shopName ? 'repeat' : 'taken';
    this.q.insertMarketToken.run(token, userId, shopName);
    return 'new';
  }

  // The answer first given for a claim token, as {userId, kind, answer}, or undefined.
  claimToken(token) {
    const row = this.q.claimToken.get(token);
    return row && { userId: row.user_id, kind: row.kind, answer: JSON.parse(row.answer) };
  }

  recordClaimToken(token, userId, kind, answer) {
    this.q.insertClaimToken.run(token, userId, kind, JSON.stringify(answer));
  }

  // A random secret kept with the data, made on first use.
  secret(name) {
    this.q.insertSecret.run(name, crypto.randomBytes(32).toString('hex'));
    return this.q.secret.get(name).value;
  }

  insertLiveRoom(room) {
    this.q.insertLiveRoom.run(room.id, room.matchName, room.entrance, JSON.stringify(room.players));
  }

  // Every live room as stored: {id, matchName, entrance, players}, players still as text for the
  // caller to read and judge. Their ticks are in the tick log (tickStore.js).
  liveRooms() {
    return this.q.liveRooms.all().map((r) => ({
      id: r.id, matchName: r.match_name, entrance: r.entrance, players: r.players,
    }));
  }

  deleteLiveRoom(roomId) {
    this.q.deleteLiveRoom.run(roomId);
  }

  setFreeCoinAt(userId, at) {
    this.q.setFreeCoinAt.run(at, userId);
  }

  setWheelAt(userId, at) {
    this.q.setWheelAt.run(at, userId);
  }

  addWheelCredit(userId) {
    this.q.addWheelCredit.run(userId);
  }

  useWheelCredit(userId) {
    return this.q.useWheelCredit.run(userId).changes === 1;
  }

  setAds(userId, claimed, renewAt) {
    this.q.setAds.run(claimed, renewAt, userId);
  }

  createWebPayment(userId, sku) {
    const token = crypto.randomBytes(16).toString('hex');
    this.q.insertWebPayment.run(token, userId, sku);
    return token;
  }

  webPayment(userToken) {
    return this.q.webPayment.get(userToken);
  }

  // Moves an open payment to `state`; false when it was closed already.
  closeWebPayment(userToken, state) {
    return this.q.closeWebPayment.run(state, userToken).changes === 1;
  }

  createGatewayPayment(amount, redirect) {
    const token = crypto.randomBytes(12).toString('hex');
    this.q.insertGatewayPayment.run(token, amount, redirect);
    return token;
  }

  gatewayPayment(token) {
    return this.q.gatewayPayment.get(token);
  }

  closeGatewayPayment(token) {
    return this.q.closeGatewayPayment.run(token).changes === 1;
  }

  settleUser(userId, { gold, xp, trophy, win, lose }) {
    this.q.settle.run(gold, xp, trophy, win, lose, userId);
  }

  insertLog(log) {
    this.q.insertLog.run(log);
  }

  logsOf(deviceId) {
    return this.q.logsOf.all(deviceId, deviceId);
  }

  logByMatch(matchId) {
    return this.q.logByMatch.get(matchId);
  }
}

module.exports = { Store };
