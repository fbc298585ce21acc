'use strict';
// One share of the load test (see load.js): its players, their sockets and their moves. Both
// sockets of a match live in the same worker, so a relay is timed on one clock.
const crypto = require('crypto');
const ioClient = require('socket.io-client');

const REGISTER_CONCURRENCY = 32;
const DRAIN_MS = 2000;
// Each side shuttles between its start cell and the cell in front of it: always legal, never a win.
const SHUTTLE = [[{ x: 5, y: 1 }, { x: 5, y: 2 }], [{ x: 5, y: 9 }, { x: 5, y: 8 }]];

const sha256 = (text) => crypto.createHash('sha256').update(text, 'utf8').digest('hex');

function authorization(deviceId, body, salt) {
  return `Basic ${Buffer.from(`${deviceId}:${sha256(deviceId + body + salt)}`, 'utf8').toString('base64')}`;
}

async function register(settings, deviceId) {
  const body = JSON.stringify({ deviceId, name: 'load' });
  const res = await fetch(`${settings.serverUri}/user/register`, {
    method: 'POST', body, headers: { authorization: authorization(deviceId, body, settings.hashSalt) },
  });
  if (res.status !== 200) throw new Error(`register ${deviceId}: ${res.status}`);
}

async function inBatches(items, size, fn) {
  for (let i = 0; i < items.length; i += size) await Promise.all(items.slice(i, i + size).map(fn));
}

function connect(uri) {
  const socket = ioClient(uri, { transports: ['websocket'], forceNew: true, reconnection: false });
  return new Promise((resolve, reject) => {
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', reject);
  });
}

class Match {
  // nodes: the settings of the server processes the two players connect to (the same one, or two).
  constructor(nodes, interval, stats) {
    this.nodes = nodes;
    this.settings = nodes[0];
    this.interval = interval;
    this.stats = stats;
    this.sides = [];
    this.sentAt = new Map(); // tick number -> { at: when the move for it was sent, measured }
    this.tickNumber = 0;
    this.playing = false;
  }

  // Seats both players: the first waits, the second is paired with it.
  async seat(arena, ids) {
    const sockets = await Promise.all(ids.map((_, i) => connect(this.nodes[i].matchSocketUri)));
    const joins = sockets.map((s) => new Promise((resolve) => s.once('join', resolve)));
    sockets[0].emit('startMatch', { deviceId: ids[0], matchName: arena });
    await new Promise((resolve) => setTimeout(resolve, 2));
    sockets[1].emit('startMatch', { deviceId: ids[1], matchName: arena });
    const seen = await Promise.all(joins);
    this.room = seen[0][0].matchId;
    for (let i = 0; i < 2; i += 1) {
      const seat = seen[i][0].deviceId === ids[i] ? 0 : 1;
      this.sides[seat] = { id: ids[i], socket: sockets[i], at: 0 };
    }
    this.sides.forEach((side, seat) => side.socket.on('move', (tick) => this.onTick(seat, tick)));
  }

  // The first move goes `delay` ms from now, every later one `interval` ms after its turn began.
  start(delay) {
    this.playing = true;
    setTimeout(() => this.sendMove(), delay);
  }

  schedule() {
    if (!this.playing) return;
    setTimeout(() => this.sendMove(), this.interval);
  }

  sendMove() {
    if (!this.playing) return;
    const seat = this.tickNumber % 2;
    const side = this.sides[seat];
    side.at = 1 - side.at;
    const data = { cell: SHUTTLE[seat][side.at], deviceId: side.id };
    const text = JSON.stringify(data);
    const { measuring } = this.stats;
    this.sentAt.set(this.tickNumber + 1, { at: process.hrtime.bigint(), measured: measuring });
    if (measuring) this.stats.sent += 1;
    side.socket.emit('move', { roomName: this.room, data, hash: sha256(this.settings.matchSalt + this.room + text) });
  }

  // A tick as one side receives it; the rival's copy of a move times the relay.
  onTick(seat, tick) {
    const mover = (tick.tickNumber - 1) % 2;
    if (seat === mover) return;
    const sent = this.sentAt.get(tick.tickNumber);
    if (sent === undefined) return;
    this.sentAt.delete(tick.tickNumber);
    if (sent.measured) {
      this.stats.relayed += 1;
      this.stats.latencies.push(Number(process.hrtime.bigint() - sent.at) / 1e6);
    }
    this.tickNumber = tick.tickNumber;
    this.schedule();
  }

  close() {
    for (const side of this.sides) side.socket.close();
  }
}

process.once('message', async ({ nodes, matches, interval, prefix }) => {
  const settings = nodes[0];
  // Only moves sent once the warm-up is over count.
  const stats = { measuring: false, sent: 0, relayed: 0, latencies: [] };
  const ids = Array.from({ length: matches }, (_, i) => [`${prefix}-${i}-a`, `${prefix}-${i}-b`]);
  await inBatches(ids.flat(), REGISTER_CONCURRENCY, (id) => register(settings, id));
  const games = [];
  process.on('message', async (m) => {
    if (m.type === 'seat') {
      // Pairs are seated one after another, so that the server pairs exactly these two.
      for (const [i, pair] of ids.entries()) {
        const game = new Match([nodes[i % nodes.length], nodes[(i + 1) % nodes.length]], interval, stats);
        await game.seat(m.arena, pair);
        games.push(game);
      }
      process.send({ type: 'seated', matches: games.length });
    } else if (m.type === 'play') {
      // Players do not all move in the same millisecond: the first moves are spread over one interval.
      games.forEach((g, i) => g.start(((i + m.phase) / games.length) * interval));
    } else if (m.type === 'measure') {
      stats.measuring = true;
    } else if (m.type === 'stop') {
      for (const g of games) g.playing = false;
      await new Promise((resolve) => setTimeout(resolve, DRAIN_MS));
      for (const g of games) g.close();
      // Exiting before the message is out would lose it.
      process.send({ type: 'done', ...stats }, () => process.exit(0));
    }
  });
  process.send({ type: 'registered' });
});
