'use strict';
// What one server process needs to share matches and the lobby with the others through Redis: its node
// id, the socket.io adapter that carries emits to sockets on other processes, messages between
// processes, room leases, the pairing queue, presence and invitations.
const crypto = require('crypto');
const redisAdapter = require('socket.io-redis');
const { RedisClients, safeUrl } = require('./redisClients');
const { NodeBus } = require('./nodeBus');
const { RoomLeases } = require('./roomLeases');
const { PairingQueue } = require('./pairingQueue');
const { Presence } = require('./presence');
const { SharedInvitations } = require('./sharedInvitations');

class Cluster {
  // leaseMs: how long a room's lease lasts without renewal, so about how soon another process resumes
  // the rooms of one that died.
  // prefix: the start of every key and channel of this cluster.
  constructor({ url, prefix, log, leaseMs }) {
    this.prefix = prefix;
    this.nodeId = crypto.randomUUID();
    this.url = url;
    this.log = (msg) => log('cluster', msg);
    this.clients = new RedisClients(url, this.log);
    this.bus = new NodeBus({ clients: this.clients, nodeId: this.nodeId, prefix, log: this.log });
    this.leases = new RoomLeases({
      clients: this.clients, nodeId: this.nodeId, prefix, leaseMs, log: this.log,
      onLost: (roomId) => this.onLeaseLost(roomId),
    });
    this.onLeaseLost = () => {};
    this.pairing = new PairingQueue({ clients: this.clients, prefix, aliveKeyPrefix: this.leases.aliveKey('') });
    this.presence = new Presence({
      clients: this.clients, prefix, nodeId: this.nodeId, isAlive: (node) => this.leases.isAlive(node),
    });
    this.invitations = new SharedInvitations({ clients: this.clients, prefix });
  }

  // Sockets of `io` in rooms (and by their ids) across every process; `name` keeps the channels of one
  // listener apart from another's.
  attach(io, name) {
    io.adapter(redisAdapter({
      pubClient: this.clients.pub, subClient: this.clients.subscriber(`adapter ${name}`), key: `${this.prefix}-${name}`,
    }));
    // Without a listener an adapter's error (Redis gone) would end the process.
    io.of('/').adapter.on('error', (err) => this.log(`adapter ${name}: ${err.message}`));
  }

  async start() {
    await this.clients.ready();
    await this.leases.start();
    this.log(`node ${this.nodeId} joined through ${safeUrl(this.url)}`);
  }

  async close() {
    this.leases.stop();
    try {
      await this.leases.releaseAll();
    } catch (err) {
      this.log(`leases left to expire: ${err.message}`);
    }
    this.clients.close();
  }
}

module.exports = { Cluster };
