'use strict';
// A stand-in for the rewarded-video network: "GET /ads/rewarded?zone=<id>&key=<app key>" answers
// whether an advert is ready for the zone. The setting server.adNetwork picks the answer, so each
// of the network's outcomes can be tried: "available", or one of its errors. Once the player has
// watched an advert to its end, "POST /ads/complete" with its id hands out a reward token, as real
// networks do through their server-side verification; the game server pays an advert only for a
// token the network issued and that was not paid before (the store's claim redeems it).
const crypto = require('crypto');

const ERRORS = ['No Ad Available', 'No Network', 'Expiring'];
const DEFAULTS = { adNetwork: 'available', adPlaySeconds: 5 };
const ZONE = /^[0-9a-f]{24}$/i;
const AD_ID = /^[0-9a-f-]{36}$/;
// The player's clock and ours tick apart by a frame or so.
const PLAY_SLACK_MS = 100;

function adNetworkSettings(server) {
  const merged = { ...DEFAULTS, ...server };
  if (merged.adNetwork !== 'available' && !ERRORS.includes(merged.adNetwork)) {
    throw new Error(`setting server.adNetwork must be "available" or one of ${ERRORS.join(', ')}`);
  }
  if (!(typeof merged.adPlaySeconds === 'number' && merged.adPlaySeconds > 0 && merged.adPlaySeconds <= 60)) {
    throw new Error('setting server.adPlaySeconds must be a number of seconds from 0 to 60');
  }
  return { outcome: merged.adNetwork, playSeconds: merged.adPlaySeconds };
}

function adIdOf(req) {
  try {
    const value = JSON.parse(Buffer.isBuffer(req.body) ? req.body.toString('utf8') : '');
    return value && typeof value.adId === 'string' && AD_ID.test(value.adId) ? value.adId : null;
  } catch {
    return null;
  }
}

function adNetworkRoutes(app, settings, { store, now }) {
  const { outcome, playSeconds } = adNetworkSettings(settings.server);
  // Express 4 does not catch a handler's rejected promise.
  const handle = (fn) => (req, res, next) => fn(req, res).catch(next);

  app.get('/ads/rewarded', handle(async (req, res) => {
    const zone = typeof req.query.zone === 'string' ? req.query.zone : '';
    if (!ZONE.test(zone)) return res.status(400).json({ error: 'unknown zone' });
    if (req.query.key !== settings.adAppKey) return res.status(403).json({ error: 'unknown application key' });
    if (outcome !== 'available') return res.status(200).json({ available: false, error: outcome });
    const adId = crypto.randomUUID();
    await store.serveAd(adId, now(), playSeconds);
    return res.status(200).json({ available: true, adId, zone, seconds: playSeconds });
  }));

  app.post('/ads/complete', handle(async (req, res) => {
    const adId = adIdOf(req);
    const view = adId && await store.adView(adId);
    if (!view) return res.status(404).json({ error: 'unknown advert' });
    if (now() - view.served_at + PLAY_SLACK_MS < view.seconds * 1000) {
      req.refusal = 'advert not played to its end';
      return res.status(403).json({ error: 'advert not played to its end' });
    }
    // A repeated report (its answer lost) gets the same token again.
    const rewardToken = await store.rewardAd(adId, crypto.randomBytes(16).toString('hex'));
    return res.status(200).json({ rewardToken });
  }));
}

module.exports = { adNetworkRoutes, adNetworkSettings, AD_ERRORS: ERRORS };
