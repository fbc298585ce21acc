'use strict';
// The dev server acting as the phone markets' billing service: it issues a purchase token for a product
// and a device, consumes it on request, lists the device's purchases not yet consumed (the inventory
// query of the billing libraries), and tells the game server whether a token is one it issued for that
// product and device and has consumed, as a real server checks a market's receipt. The setting
// server.marketFail ('purchase' or 'consume') makes that step fail, for tests and people.
// The market's order number of a purchase, as receipts carry one.
const orderId = (rowid) => `order-${rowid}`;

class Market {
  constructor(store, failAt) {
    this.store = store;
    this.failAt = failAt;
  }

  // A new purchase of sku by this user, {token, orderId}; null when the market is set to fail here.
  async issue(userId, sku) {
    if (this.failAt === 'purchase') return null;
    const { token, rowid } = await this.store.issueMarketToken(userId, sku);
    return { token, orderId: orderId(rowid) };
  }

  // The consumed purchase, or null: unknown token, another user's, or the market set to fail here.
  async consume(userId, token) {
    if (this.failAt === 'consume') return null;
    if (!await this.store.consumeMarketToken(userId, token)) return null;
    return { sku: (await this.store.marketPurchase(token)).sku, token };
  }

  // Purchases of this user that were charged and never consumed, oldest first.
  async inventory(userId) {
    return (await this.store.unconsumedMarketTokens(userId))
      .map((r) => ({ sku: r.sku, token: r.token, orderId: orderId(r.rowid) }));
  }

  async accepts(userId, token, sku) {
    const row = await this.store.marketPurchase(token);
    return Boolean(row && row.user_id === userId && row.sku === sku && row.consumed === 1);
  }
}

function marketRoutes(route, { market, currentUser, body, text, sendJson, HttpError }) {
  route('post', '/market/purchase', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { sku: text(128) });
    const issued = await market.issue(user.id, b.sku);
    if (issued === null) throw new HttpError(402, 'the market refused the purchase');
    sendJson(res, 200, { sku: b.sku, ...issued });
  });

  route('post', '/market/consume', async (req, res) => {
    const user = await currentUser(req);
    const b = body(req, { token: text(4096) });
    const consumed = await market.consume(user.id, b.token);
    if (consumed === null) throw new HttpError(409, 'the market could not consume the purchase');
    sendJson(res, 200, consumed);
  });

  route('post', '/market/inventory', async (req, res) => {
    sendJson(res, 200, { purchases: await market.inventory((await currentUser(req)).id) });
  });
}

module.exports = { Market, marketRoutes };
