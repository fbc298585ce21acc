'use strict';
// The dev server acting as the phone markets' billing service: it issues a purchase token for a product
// and a device, consumes it on request, lists the device's purchases not yet consumed (the inventory
// query of the billing libraries), and tells the game server whether a token is one it issued for that
// product and device and has consumed, as a real server checks a market's receipt. The setting
// server.marketFail ('purchase' or 'consume') makes that step fail, for tests and people.
const crypto = require('crypto');

const SCHEMA = `
CREATE TABLE IF NOT EXISTS market_tokens (
  token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, sku TEXT NOT NULL, consumed INTEGER NOT NULL DEFAULT 0
);`;

// The market's order number of a purchase, as receipts carry one.
const orderId = (rowid) => `order-${rowid}`;

class Market {
  constructor(db, failAt) {
    db.exec(SCHEMA);
    this.failAt = failAt;
    this.q = {
      insert: db.prepare('INSERT INTO market_tokens (token, user_id, sku) VALUES (?, ?, ?)'),
      get: db.prepare('SELECT * FROM market_tokens WHERE token = ?'),
      consume: db.prepare('UPDATE market_tokens SET consumed = 1 WHERE token = ?'),
      unconsumed: db.prepare('SELECT rowid, sku, token FROM market_tokens WHERE user_id = ? AND consumed = 0 ORDER BY rowid'),
    };
  }

  // A new purchase of sku by this user, {token, orderId}; null when the market is set to fail here.
  issue(userId, sku) {
    if (this.failAt === 'purchase') return null;
    const token = crypto.randomBytes(16).toString('hex');
    return { token, orderId: orderId(this.q.insert.run(token, userId, sku).lastInsertRowid) };
  }

  // The consumed purchase, or null: unknown token, another user's, or the market set to fail here.
  consume(userId, token) {
    if (this.failAt === 'consume') return null;
    const row = this.q.get.get(token);
    if (!row || row.user_id !== userId) return null;
    this.q.consume.run(token);
    return { sku: row.sku, token };
  }

  // Purchases of this user that were charged and never consumed, oldest first.
  inventory(userId) {
    return this.q.unconsumed.all(userId).map((r) => ({ sku: r.sku, token: r.token, orderId: orderId(r.rowid) }));
  }

  accepts(userId, token, sku) {
    const row = this.q.get.get(token);
    return Boolean(row && row.user_id === userId && row.sku === sku && row.consumed === 1);
  }
}

function marketRoutes(route, { market, currentUser, body, text, sendJson, HttpError }) {
  route('post', '/market/purchase', (req, res) => {
    const user = currentUser(req);
    const b = body(req, { sku: text(128) });
    const issued = market.issue(user.id, b.sku);
    if (issued === null) throw new HttpError(402, 'the market refused the purchase');
    sendJson(res, 200, { sku: b.sku, ...issued });
  });

  route('post', '/market/consume', (req, res) => {
    const user = currentUser(req);
    const b = body(req, { token: text(4096) });
    const consumed = market.consume(user.id, b.token);
    if (consumed === null) throw new HttpError(409, 'the market could not consume the purchase');
    sendJson(res, 200, consumed);
  });

  route('post', '/market/inventory', (req, res) => {
    sendJson(res, 200, { purchases: market.inventory(currentUser(req).id) });
  });
}

module.exports = { Market, marketRoutes };
