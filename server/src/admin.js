'use strict';
// The admin listener: lets a person running the dev server, or a test, put a message into a
// player's inbox or make gift codes. It binds to the loopback address only and refuses any peer that
// is not loopback. A browser on the same machine is such a peer, so every request must also carry the
// admin token made at start as a bearer token (no web page can read or set it), name a loopback Host
// (a rebound DNS name cannot) and send JSON (no form post can).
const express = require('express');
const { sameText } = require('./signing');
const catalog = require('./catalog');
const { shape, isUint, isText } = require('./validate');
const { giftRoutes } = require('./giftAdmin');

const BODY_LIMIT = '16kb';
const TITLE_MAX = 128;
const MESSAGE_MAX = 4000;
const URL_MAX = 2048;
const LOOPBACK = new Set(['127.0.0.1', '::1', '::ffff:127.0.0.1']);
const LOOPBACK_HOST = /^(127\.0\.0\.1|localhost|\[::1\])(:[0-9]{1,5})?$/i;
const JSON_TYPE = /^application\/json\s*(;\s*charset=utf-8\s*)?$/i;
const LINK_SCHEMES = new Set(['http:', 'https:']);

// Whether a link is one the game may open: an absolute http or https address.
function isWebLink(text) {
  try {
    return LINK_SCHEMES.has(new URL(text).protocol);
  } catch {
    return false;
  }
}

const messageShape = {
  title: (v) => isText(v, TITLE_MAX),
  message: (v) => typeof v === 'string' && v.length <= MESSAGE_MAX,
  url: (v) => v === undefined || v === null || (typeof v === 'string' && v.length <= URL_MAX),
};

// The addressee by `userId` or by `tag`; undefined when neither names an account.
function addressee(store, body) {
  if (isUint(body.userId)) return store.userById(body.userId);
  if (typeof body.tag === 'string') return store.userByTag(body.tag);
  return undefined;
}

function adminApp({ store, log, token }) {
  const app = express();
  app.disable('x-powered-by');
  const refuse = (res, status, error) => res.status(status).json({ error });
  app.use((req, res, next) => {
    if (!LOOPBACK.has(req.socket.remoteAddress)) return refuse(res, 403, 'loopback only');
    if (!LOOPBACK_HOST.test(req.get('host') || '')) return refuse(res, 403, 'the Host must be a loopback address');
    const auth = /^Bearer (\S+)$/.exec(req.get('authorization') || '');
    if (!auth || !sameText(auth[1], token)) return refuse(res, 401, 'needs the admin token as a bearer token');
    if (req.method !== 'GET' && !JSON_TYPE.test(req.get('content-type') || '')) {
      return refuse(res, 415, 'the body must be application/json');
    }
    return next();
  });
  app.use(express.json({ limit: BODY_LIMIT, type: () => true }));

  // POST /admin/inbox {userId | tag, title, message, url?}: a plain message, or a link message
  // when `url` is given. The link is stored as it is: the game decides what it opens.
  app.post('/admin/inbox', (req, res, next) => sendMessage(req, res).catch(next));

  async function sendMessage(req, res) {
    const b = shape(req.body, messageShape);
    if (!b) {
      res.status(400).json({ error: 'needs title (text), message (text) and an optional url (text)' });
      return;
    }
    const user = await addressee(store, b);
    if (!user) {
      res.status(404).json({ error: 'no player with that userId or tag' });
      return;
    }
    const link = typeof b.url === 'string' && b.url !== '';
    if (link && !isWebLink(b.url)) {
      res.status(400).json({ error: 'url must be an http or https address' });
      return;
    }
    await store.addMessage(user.id, {
      title: b.title, message: b.message, url: link ? b.url : null,
      inboxType: link ? catalog.InboxType.URL : catalog.InboxType.DEFAULT,
    });
    log('admin', `inbox message for user ${user.id}`);
    res.status(200).json({ userId: user.id });
  }

  giftRoutes(app, { store, log });

  app.use((req, res) => res.status(404).json({ error: 'unknown admin route' }));
  // Bodies that are not JSON or too big end here, as a status, never as a crash.
  // Express knows an error handler by its four parameters.
  app.use((err, req, res, next) => {
    if (!err.status) {
      res.status(err.unavailable ? 503 : 500).json({ error: err.unavailable ? 'store unavailable' : 'internal error' });
      return;
    }
    res.status(err.status < 500 ? err.status : 400).json({ error: 'bad request body' });
  });
  return app;
}

module.exports = { adminApp };
