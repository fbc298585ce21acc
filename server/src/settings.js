'use strict';
// Reads the shared settings file and turns its addresses into listen ports.
const fs = require('fs');
const path = require('path');

const REPO_ROOT = path.resolve(__dirname, '..', '..');
const DEFAULT_SETTINGS_FILE = path.join(REPO_ROOT, 'config', 'settings.json');

const { rateLimits } = require('./rateLimit');

const SERVER_DEFAULTS = {
  minClientVersion: 26,
  botWaitSeconds: 10,
  turnSeconds: 27,
  database: 'server/data/game.db',
  host: '127.0.0.1',
  freeCoinSeconds: 4 * 3600,
  wheelSeconds: 24 * 3600,
  adSeconds: 12 * 3600,
  pingIntervalMs: 25000,
  pingTimeoutMs: 20000,
  // The admin listener's port on 127.0.0.1; 0 picks a free one (logged, and written by --write-settings).
  adminPort: 0,
  identifySeconds: 10,
  // How long the computer rival waits for the device to send the action it would take before the
  // server plays it (fractions allowed; the device's robot acts about a second into the turn).
  robotSeconds: 2,
  // Rewarded matches two accounts may play against each other in a day; later ones pay nothing.
  pairRewardsPerDay: 5,
  // The market stand-in fails at this step: '' (never), 'purchase' or 'consume'.
  marketFail: '',
  // Redis (redis://HOST:PORT) shared by the processes of a cluster; '' runs this process alone.
  redis: '',
  // The start of every Redis key and channel of this cluster: clusters sharing one Redis keep apart.
  redisPrefix: 'pw',
  // In a cluster: how long a room's lease lasts unrenewed, so about how soon another process resumes
  // the rooms of one that died.
  leaseSeconds: 3,
  // Ticks that may wait for the store (while the database is gone) before rooms take no more moves.
  maxUnstoredTicks: 100000,
};

function loadSettingsFile(file) {
  const text = fs.readFileSync(file, 'utf8');
  const parsed = JSON.parse(text);
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) {
    throw new Error(`settings file ${file} does not hold a JSON object`);
  }
  return parsed;
}

function requireText(settings, key, length) {
  const value = settings[key];
  if (typeof value !== 'string' || value.length === 0) throw new Error(`setting ${key} is missing`);
  if (length !== undefined && value.length !== length) {
    throw new Error(`setting ${key} must be ${length} characters long`);
  }
  return value;
}

function portOf(uri, key) {
  let url;
  try {
    url = new URL(uri);
  } catch {
    throw new Error(`setting ${key} is not an address`);
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error(`setting ${key} must be an http or https address`);
  const port = url.port === '' ? (url.protocol === 'https:' ? 443 : 80) : Number(url.port);
  return { port, prefix: url.pathname.replace(/\/+$/, '') };
}

function positiveNumber(value, key) {
  if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) {
    throw new Error(`setting server.${key} must be a positive number`);
  }
  return value;
}

// Settings with every value the server needs checked; `server` gets its defaults filled in.
function normalise(raw) {
  const settings = { ...raw };
  requireText(settings, 'serverUri');
  requireText(settings, 'matchSocketUri');
  requireText(settings, 'lobbySocketUri');
  requireText(settings, 'hashSalt', 18);
  requireText(settings, 'matchSalt', 12);
  requireText(settings, 'gatewayApiKey');
  requireText(settings, 'packagePrefix');
  if (typeof settings.gatewayUri !== 'string') settings.gatewayUri = settings.serverUri;
  if (typeof settings.gatewayRedirectUri !== 'string') {
    settings.gatewayRedirectUri = `${settings.serverUri}/payment/result?user_token=`;
  }
  const server = { ...SERVER_DEFAULTS, ...(raw.server || {}) };
  if (!Number.isInteger(server.minClientVersion)) throw new Error('setting server.minClientVersion must be an integer');
  for (const key of ['botWaitSeconds', 'turnSeconds', 'freeCoinSeconds', 'wheelSeconds', 'adSeconds',
    'pingIntervalMs', 'pingTimeoutMs', 'identifySeconds', 'robotSeconds', 'leaseSeconds']) {
    positiveNumber(server[key], key);
  }
  if (!['', 'purchase', 'consume'].includes(server.marketFail)) {
    throw new Error("setting server.marketFail must be '', 'purchase' or 'consume'");
  }
  if (!Number.isInteger(server.maxUnstoredTicks) || server.maxUnstoredTicks < 1) {
    throw new Error('setting server.maxUnstoredTicks must be a whole number above 0');
  }
  if (!Number.isInteger(server.pairRewardsPerDay) || server.pairRewardsPerDay < 0) {
    throw new Error('setting server.pairRewardsPerDay must be a whole number');
  }
  server.rateLimits = rateLimits(server.rateLimits);
  // Made at every start, never read from a file (a written settings file fed back in holds an old one).
  delete server.adminToken;
  // TLS: both files or neither; with them every game address is served as https.
  for (const key of ['tlsCert', 'tlsKey']) {
    if (server[key] !== undefined && server[key] !== '' && typeof server[key] !== 'string') {
      throw new Error(`setting server.${key} must be a file name`);
    }
  }
  if (Boolean(server.tlsCert) !== Boolean(server.tlsKey)) {
    throw new Error('settings server.tlsCert and server.tlsKey go together: a certificate and its key');
  }
  if (!server.tlsCert) {
    for (const key of ['serverUri', 'matchSocketUri', 'lobbySocketUri']) {
      if (/^https:/i.test(settings[key])) throw new Error(`setting ${key} is https: it needs server.tlsCert and server.tlsKey`);
    }
  }
  if (typeof server.database !== 'string' || server.database === '') throw new Error('setting server.database is missing');
  if (typeof server.redis !== 'string' || (server.redis !== '' && !/^rediss?:\/\/[^\s]+$/.test(server.redis))) {
    throw new Error("setting server.redis must be a redis:// address or ''");
  }
  if (typeof server.redisPrefix !== 'string' || !/^[A-Za-z0-9_-]{1,32}$/.test(server.redisPrefix)) {
    throw new Error('setting server.redisPrefix must be 1 to 32 letters, digits, _ or -');
  }
  // The store, when named, is used instead of the database file: "sqlite:<path>" or a PostgreSQL URL.
  if (server.store !== undefined && server.store !== '' && !isStoreName(server.store)) {
    throw new Error('setting server.store must be "sqlite:<path>" or a postgres:// address');
  }
  if (typeof server.host !== 'string' || server.host === '') throw new Error('setting server.host must be an address');
  if (!Number.isInteger(server.adminPort) || server.adminPort < 0 || server.adminPort > 65535) {
    throw new Error('setting server.adminPort must be a port number');
  }
  settings.server = server;
  return settings;
}

const isStoreName = (v) => typeof v === 'string' && (/^sqlite:./.test(v) || /^postgres(ql)?:\/\/./.test(v));

// A relative database path is taken from the repository root, like the settings file itself.
function databasePath(database) {
  if (database === ':memory:' || path.isAbsolute(database)) return database;
  return path.join(REPO_ROOT, database);
}

// A relative file name of the settings (the TLS certificate and key) is taken from the repository root.
function filePath(file) {
  return path.isAbsolute(file) ? file : path.join(REPO_ROOT, file);
}

module.exports = {
  REPO_ROOT, DEFAULT_SETTINGS_FILE, loadSettingsFile, normalise, portOf, databasePath, filePath, isStoreName,
};
