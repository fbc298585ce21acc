'use strict';
// Shared test fixtures: a server on free ports with an in-memory database, a signing REST
// client, and socket.io clients whose events queue up until a test takes them.
const crypto = require('crypto');
const http = require('http');
const path = require('path');
const ioClient = require('socket.io-client');
const { start } = require('../src');
const { freshStore } = require('./testStore');

const SETTINGS_FILE = path.join(__dirname, '..', '..', 'config', 'settings.json');
const FREE_PORTS = { rest: 0, match: 0, lobby: 0, admin: 0 };
const EVENT_WAIT_MS = 5000;

function sha256(text) {
  return crypto.createHash('sha256').update(text, 'utf8').digest('hex');
}

// A clock the tests move by hand.
function manualClock(startMs = Date.UTC(2026, 0, 1)) {
  let t = startMs;
  const now = () => t;
  now.advance = (seconds) => {
    t += seconds * 1000;
  };
  return now;
}

// options.database: a store from testStore.js's freshStore, used again across a restart; without
// it a fresh one (see testStore.js).
async function startServer({ server = {}, ...options } = {}) {
  const lines = [];
  const instance = await start({
    settingsFile: SETTINGS_FILE,
    database: options.database || await freshStore(),
    ports: FREE_PORTS,
    log: (line) => lines.push(line),
    ...options,
    server: { pingIntervalMs: 300, pingTimeoutMs: 200, ...server },
  });
  instance.logLines = lines;
  return instance;
}

function authorization(deviceId, body, salt) {
  return `Basic ${Buffer.from(`${deviceId}:${sha256(deviceId + body + salt)}`, 'utf8').toString('base64')}`;
}

function restClient(server) {
  const base = server.settings.serverUri;
  const salt = server.settings.hashSalt;
  async function request(method, urlPath, deviceId, body = '', { auth } = {}) {
    const headers = { 'content-type': 'application/json' };
    const header = auth !== undefined ? auth : authorization(deviceId, body, salt);
    if (header !== null) headers.authorization = header;
    const res = await fetch(base + urlPath, { method, headers, body: method === 'GET' ? undefined : body });
    const text = await res.text();
    let json;
    try {
      json = JSON.parse(text);
    } catch {
      json = undefined;
    }
    return { status: res.status, text, json };
  }
  return {
    request,
    get: (urlPath, deviceId, opts) => request('GET', urlPath, deviceId, '', opts),
    post: (urlPath, deviceId, value, opts) => request('POST', urlPath, deviceId,
      typeof value === 'string' ? value : JSON.stringify(value), opts),
    // Registers the device and returns its User record.
    async register(deviceId, name = deviceId) {
      const reg = await request('POST', '/user/register', deviceId, JSON.stringify({ deviceId, name }));
      if (reg.status !== 200) throw new Error(`register ${deviceId}: ${reg.status} ${reg.text}`);
      return (await request('GET', '/user/login', deviceId)).json;
    },
    async login(deviceId) {
      return (await request('GET', '/user/login', deviceId)).json;
    },
  };
}

// Posts to the admin listener as a person at the server's machine does: the admin token as a bearer
// token, a JSON body. `headers` are merged over those (an empty value leaves a header out); plain
// node:http, since fetch would not send a Host of the test's choosing.
function adminClient(server) {
  return (route, body, headers = {}) => new Promise((resolve, reject) => {
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    const all = {
      'content-type': 'application/json', authorization: `Bearer ${server.settings.server.adminToken}`,
      'content-length': Buffer.byteLength(text), ...headers,
    };
    const sent = Object.fromEntries(Object.entries(all).filter(([, v]) => v !== ''));
    const req = http.request({ host: '127.0.0.1', port: server.ports.admin, path: route, method: 'POST', headers: sent },
      (res) => {
        let answer = '';
        res.setEncoding('utf8');
        res.on('data', (chunk) => {
          answer += chunk;
        });
        res.on('end', () => {
          let json;
          try {
            json = JSON.parse(answer);
          } catch {
            json = undefined;
          }
          resolve({ status: res.statusCode, json });
        });
      });
    req.on('error', reject);
    req.end(text);
  });
}

// A connected socket.io client whose events are kept in order until next() takes them.
async function connect(url, events) {
  const socket = ioClient(url, { transports: ['websocket'], forceNew: true, reconnection: false });
  const queues = new Map();
  const waiters = new Map();
  for (const name of events) {
    queues.set(name, []);
    waiters.set(name, []);
    socket.on(name, (data) => {
      const waiting = waiters.get(name);
      if (waiting.length > 0) waiting.shift()(data);
      else queues.get(name).push(data);
    });
  }
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  socket.next = (name) => {
    const queued = queues.get(name);
    if (!queued) throw new Error(`event ${name} is not collected`);
    if (queued.length > 0) return Promise.resolve(queued.shift());
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no "${name}" event arrived`)), EVENT_WAIT_MS);
      waiters.get(name).push((data) => {
        clearTimeout(timer);
        resolve(data);
      });
    });
  };
  socket.pending = (name) => queues.get(name).length;
  return socket;
}

// Resolves once the server has logged a line containing `text`; the server's own order of work is
// the only signal that a search is waiting, since the protocol does not acknowledge it.
function waitForLog(server, text, count = 1) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const poll = () => {
      if (logCount(server, text) >= count) resolve();
      else if (Date.now() - started > EVENT_WAIT_MS) reject(new Error(`the server never logged "${text}"`));
      else setTimeout(poll, 5);
    };
    poll();
  });
}

function logCount(server, text) {
  return server.logLines.filter((l) => l.includes(text)).length;
}

// Runs `act`, which starts a search, and resolves once the server has logged one more waiting search.
async function searchStarted(server, act) {
  const before = logCount(server, ' waits in ');
  act();
  await waitForLog(server, ' waits in ', before + 1);
}

const MATCH_EVENTS = ['join', 'move', 'addWall', 'timeOut', 'endMatch', 'reject', 'reJoin', 'chat', 'robotDraws', 'limited',
  'disconnect'];
const LOBBY_EVENTS = ['addFriendRequest', 'acceptFriendRequest', 'refuseFriendRequest', 'startMatch', 'reject',
  'check', 'userState', 'limited', 'disconnect'];

// A lobby connection announced for a registered user, as the game opens one after its sign-in.
async function lobbyPlayer(server, deviceId, user) {
  const s = await connect(server.settings.lobbySocketUri, LOBBY_EVENTS);
  s.emit('addPlayer', { deviceId, userTag: user.tag, userId: user.ID });
  await waitForLog(server, `user ${user.ID} is online on ${s.id}`);
  return s;
}

// The inviter's lobby invites the friend to a match in the inviter's friend room; resolves once the
// friend's lobby has it.
async function inviteToFriendRoom(inviter, friend) {
  const invitation = {
    userId: inviter.user.ID, userName: inviter.user.name, friendId: friend.user.ID,
    matchName: `friend_${inviter.user.ID}`,
  };
  inviter.lobby.emit('startMatch', invitation);
  return friend.lobby.next('startMatch');
}

// A signed envelope exactly as the game client writes it.
function signed(server, roomName, data, salt = server.settings.matchSalt) {
  const text = JSON.stringify(data);
  return { roomName, data, hash: sha256(salt + roomName + text) };
}

// Plays one advert of the network stand-in to its end and returns the reward token it hands out. With a
// manual clock the advert's seconds are moved on by hand; otherwise they are waited for.
async function watchAdvert(server, clock) {
  const zone = server.settings.adZoneId;
  const served = await (await fetch(`${server.settings.serverUri}/ads/rewarded?${new URLSearchParams({
    zone, key: server.settings.adAppKey,
  })}`)).json();
  if (clock) clock.advance(served.seconds);
  else await new Promise((resolve) => { setTimeout(resolve, served.seconds * 1000 + 150); });
  const done = await fetch(`${server.settings.serverUri}/ads/complete`, {
    method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ adId: served.adId }),
  });
  return (await done.json()).rewardToken;
}

module.exports = {
  watchAdvert, sha256, manualClock, startServer, adminClient, lobbyPlayer, inviteToFriendRoom, waitForLog, logCount, searchStarted,
  restClient, connect, signed, authorization, MATCH_EVENTS, LOBBY_EVENTS,
  SETTINGS_FILE,
};
