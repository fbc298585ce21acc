'use strict';
// Admin route that creates gift codes, for tests and for a person running the dev server. It is
// mounted on the loopback-only admin listener, which checks the peer before any route runs.
const { isUint } = require('./validate');

// The redeem route accepts codes of up to this length; longer ones could never be redeemed.
const CODE_MAX = 64;
const AMOUNT_MAX = 1000000000;
// Printable, no spaces: what a player can type and the redeem route does not trim away.
const CODE_PATTERN = /^[\x21-\x7e]+$/;

const isCode = (v) => typeof v === 'string' && v.length <= CODE_MAX && CODE_PATTERN.test(v);
const isAmount = (v) => Number.isInteger(v) && v > 0 && v <= AMOUNT_MAX;

function giftRoutes(app, { store, log }) {
  // POST /admin/giftCode {code, amount, maxUses?}: a new code worth `amount` gold, redeemable once by
  // each player and by at most `maxUses` players when that is given. 409 when the code exists.
  app.post('/admin/giftCode', (req, res, next) => created(req, res).catch(next));

  async function created(req, res) {
    const b = req.body || {};
    const limited = b.maxUses !== undefined && b.maxUses !== null;
    if (!isCode(b.code) || !isAmount(b.amount) || (limited && !(isUint(b.maxUses) && b.maxUses > 0))) {
      res.status(400).json({
        error: `needs code (1 to ${CODE_MAX} printable characters, no spaces), amount (gold, 1 to ${AMOUNT_MAX}) and an optional maxUses (a positive whole number)`,
      });
      return;
    }
    if (!await store.createGiftCode(b.code, b.amount, limited ? b.maxUses : null)) {
      res.status(409).json({ error: 'that code exists' });
      return;
    }
    log('admin', `gift code created, worth ${b.amount}`);
    res.status(200).json({ code: b.code, amount: b.amount, maxUses: limited ? b.maxUses : null });
  }
}

module.exports = { giftRoutes };
