'use strict';
// Starts the three listeners (REST, in-match channel, lobby channel) on loopback, or on the address
// settings.server.host names ("0.0.0.0": every address, for play across a LAN).
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const https = require('https');
const socketIo = require('socket.io');
const settingsLib = require('./settings');
const { storeTarget, shownTarget, openStore } = require('./openStore');
const { restApp } = require('./rest');
const { MatchChannel } = require('./matchChannel');
const { LobbyChannel } = require('./lobbyChannel');
const { adminApp } = require('./admin');
const { makeLogger } = require('./logger');
const { makePseudonyms } = require('./pseudonyms');
const { FriendInvitations } = require('./friendInvitations');
const { Cluster } = require('./cluster');

// The admin listener has no signature check: it binds to loopback even when the game listens on a LAN.
const ADMIN_HOST = '127.0.0.1';
// Bigger socket frames close that one connection.
const SOCKET_MESSAGE_LIMIT = 64 * 1024;

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

// uri on `port`; with `secure`, an http address becomes https.
function withPort(uri, port, secure = false) {
  const url = new URL(uri);
  url.port = String(port);
  const text = url.toString().replace(/\/$/, '');
  return secure ? text.replace(/^http:/, 'https:') : text;
}

// The settings as a client should see them once the ports are bound: addresses that pointed at
// the REST listener (the gateway and its result page) follow it to its bound port.
function effectiveSettings(settings, ports, adminToken, secure) {
  const restOrigin = new URL(settings.serverUri).origin;
  const follow = (uri) => (new URL(uri).origin === restOrigin ? withPort(uri, ports.rest, secure) : uri);
  const keepQueryEnd = (uri) => {
    const moved = follow(uri);
    return uri.endsWith('=') && !moved.endsWith('=') ? `${moved}=` : moved;
  };
  return {
    ...settings,
    serverUri: withPort(settings.serverUri, ports.rest, secure),
    matchSocketUri: withPort(settings.matchSocketUri, ports.match, secure),
    lobbySocketUri: withPort(settings.lobbySocketUri, ports.lobby, secure),
    gatewayUri: follow(settings.gatewayUri),
    gatewayRedirectUri: keepQueryEnd(settings.gatewayRedirectUri),
    server: { ...settings.server, adminPort: ports.admin, adminToken },
  };
}

function socketServer(httpServer, server) {
  return socketIo(httpServer, {
    serveClient: false,
    cookie: false,
    perMessageDeflate: false,
    pingInterval: server.pingIntervalMs,
    pingTimeout: server.pingTimeoutMs,
    maxHttpBufferSize: SOCKET_MESSAGE_LIMIT,
  });
}

/**
 * options: settingsFile (default config/settings.json) or settings (an object, used instead of the
 * file); server (values merged over settings.server: botWaitSeconds, turnSeconds, ...); store
 * ("sqlite:<path>" or a PostgreSQL URL) or database (a path or ":memory:"), over the settings'
 * server.store and server.database; host (the listening address, over settings.server.host); ports {rest,
 * match, lobby} (0 picks a free port); log (a function taking one line; default stderr); now (a
 * clock in milliseconds, default Date.now).
 * Resolves to { ports, settings, store, close() }.
 */
async function start(options = {}) {
  const raw = options.settings
    || settingsLib.loadSettingsFile(options.settingsFile || settingsLib.DEFAULT_SETTINGS_FILE);
  const host = options.host ? { host: options.host } : {};
  const settings = settingsLib.normalise({
    ...raw, server: { ...(raw.server || {}), ...(options.server || {}), ...host },
  });
  const log = makeLogger(options.log);
  const now = options.now || Date.now;
  const target = storeTarget(options.store || options.database || settings.server.store || settings.server.database);
  const store = await openStore(target, { packagePrefix: settings.packagePrefix, log: (line) => log('store', line) });
  const pseudonyms = makePseudonyms(await store.secret('pseudonyms'));

  const wanted = options.ports || {};
  const pick = (key, uriKey) => (wanted[key] !== undefined ? wanted[key] : settingsLib.portOf(settings[uriKey]).port);

  // Made afresh at every start; it leaves the process only in the written settings (--write-settings).
  const adminToken = crypto.randomBytes(24).toString('hex');
  // With Redis this process is one of a cluster sharing matches and the lobby; without, it runs alone.
  const cluster = settings.server.redis
    ? new Cluster({
      url: settings.server.redis, prefix: settings.server.redisPrefix, log, leaseMs: settings.server.leaseSeconds * 1000,
    })
    : null;
  const invitations = cluster ? cluster.invitations : new FriendInvitations(now);
  // With a certificate and key the three game listeners speak TLS; the admin listener stays plain
  // http on loopback.
  const tls = settings.server.tlsCert
    ? { cert: fs.readFileSync(settingsLib.filePath(settings.server.tlsCert)), key: fs.readFileSync(settingsLib.filePath(settings.server.tlsKey)) }
    : null;
  const listener = (handler) => (tls ? https.createServer(tls, handler) : http.createServer(handler));
  const restServer = listener(restApp({ store, settings, log, now, pseudonyms }));
  const matchHttp = listener();
  const lobbyHttp = listener();
  const adminServer = http.createServer(adminApp({ store, log, token: adminToken }));
  const matchIo = socketServer(matchHttp, settings.server);
  const lobbyIo = socketServer(lobbyHttp, settings.server);
  if (cluster) {
    cluster.attach(matchIo, 'match');
    cluster.attach(lobbyIo, 'lobby');
  }
  const match = new MatchChannel({ io: matchIo, store, settings, log, pseudonyms, invitations, now, cluster });
  new LobbyChannel({
    io: lobbyIo, store, log, identifySeconds: settings.server.identifySeconds, invitations,
    rateLimits: settings.server.rateLimits, cluster,
  });

  let closed = false;
  const close = async () => {
    if (closed) return;
    closed = true;
    await match.close();
    await Promise.all([
      new Promise((resolve) => matchIo.close(() => resolve())),
      new Promise((resolve) => lobbyIo.close(() => resolve())),
      ...[restServer, adminServer].map((s) => new Promise((resolve) => {
        s.close(() => resolve());
        s.closeAllConnections();
      })),
    ]);
    if (cluster) await cluster.close();
    await store.close();
    log('server', 'stopped');
  };

  try {
    if (cluster) await cluster.start();
    await match.open();
    const ports = {
      rest: await listen(restServer, pick('rest', 'serverUri'), settings.server.host),
      match: await listen(matchHttp, pick('match', 'matchSocketUri'), settings.server.host),
      lobby: await listen(lobbyHttp, pick('lobby', 'lobbySocketUri'), settings.server.host),
      // The admin listener stays on loopback whatever address the game listens on.
      admin: await listen(adminServer, wanted.admin !== undefined ? wanted.admin : settings.server.adminPort, ADMIN_HOST),
    };
    log('server', `listening on ${settings.server.host}${tls ? ' (TLS)' : ''}: rest ${ports.rest}, match ${ports.match}, lobby ${ports.lobby}; store ${shownTarget(target)}`);
    log('admin', `listening on http://${ADMIN_HOST}:${ports.admin}`);
    return { ports, settings: effectiveSettings(settings, ports, adminToken, Boolean(tls)), store, close };
  } catch (err) {
    for (const s of [restServer, matchHttp, lobbyHttp, adminServer]) if (s.listening) s.close();
    await match.close();
    if (cluster) await cluster.close();
    await store.close();
    throw err;
  }
}

module.exports = { start };
