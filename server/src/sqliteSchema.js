'use strict';
// The tables of the SQLite store (the tick log's are in tickStore.js).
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
CREATE TABLE IF NOT EXISTS pair_rewards (
  day TEXT NOT NULL, low_id INTEGER NOT NULL, high_id INTEGER NOT NULL, matches INTEGER NOT NULL,
  PRIMARY KEY (day, low_id, high_id)
);
CREATE TABLE IF NOT EXISTS market_tokens (
  token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, sku TEXT NOT NULL, consumed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS ad_views (
  ad_id TEXT PRIMARY KEY, served_at REAL NOT NULL, seconds REAL NOT NULL,
  reward_token TEXT UNIQUE, redeemed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS match_logs_p1 ON match_logs (p1_device);
CREATE INDEX IF NOT EXISTS match_logs_p2 ON match_logs (p2_device);
CREATE INDEX IF NOT EXISTS inbox_user ON inbox (user_id);
`;

module.exports = { SCHEMA };
