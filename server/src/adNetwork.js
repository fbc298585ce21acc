'use strict';
// A stand-in for the rewarded-video network: "GET /ads/rewarded?zone=<id>&key=<app key>" answers
// whether an advert is ready for the zone. The setting server.adNetwork picks the answer, so each
// of the network's outcomes can be tried: "available", or one of its errors.
const crypto = require('crypto');

const ERRORS = ['No Ad Available', 'No Network', 'Expiring'];
const DEFAULTS = { adNetwork: 'available', adPlaySeconds: 5 };
const ZONE = /^[0-9a-f]{24}$/i;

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

function adNetworkRoutes(app, settings) {
  const { outcome, playSeconds } = adNetworkSettings(settings.server);
  app.get('/ads/rewarded', (req, res) => {
    const zone = typeof req.query.zone === 'string' ? req.query.zone : '';
    if (!ZONE.test(zone)) return res.status(400).json({ error: 'unknown zone' });
    if (req.query.key !== settings.adAppKey) return res.status(403).json({ error: 'unknown application key' });
    if (outcome !== 'available') return res.status(200).json({ available: false, error: outcome });
    return res.status(200).json({ available: true, adId: crypto.randomUUID(), zone, seconds: playSeconds });
  });
}

module.exports = { adNetworkRoutes, adNetworkSettings, AD_ERRORS: ERRORS };
