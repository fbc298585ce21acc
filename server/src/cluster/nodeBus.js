'use strict';
// Messages between the server processes of one cluster, over Redis pub/sub: to one process (by its
// node id) or to all. Only processes that hold the Redis address can publish here, so a message is
// trusted as far as the process that sent it checked its content; players never write to it.
const MAX_MESSAGE = 256 * 1024;

class NodeBus {
  constructor({ clients, nodeId, prefix, log }) {
    this.clients = clients;
    this.nodeId = nodeId;
    this.prefix = prefix;
    this.log = log;
    this.handlers = new Map(); // type -> handler(message, fromNode)
    this.sub = clients.subscriber('bus');
    this.sub.subscribe(this.channel(nodeId), `${prefix}:bus:all`);
    this.sub.on('message', (_channel, text) => this.receive(text));
  }

  channel(nodeId) {
    return `${this.prefix}:bus:${nodeId}`;
  }

  on(type, handler) {
    this.handlers.set(type, handler);
  }

  send(nodeId, type, body) {
    if (nodeId === this.nodeId) {
      this.deliver(type, body, this.nodeId);
      return;
    }
    this.clients.publish(this.channel(nodeId), JSON.stringify({ type, from: this.nodeId, body }));
  }

  // To every process, this one included.
  broadcast(type, body) {
    this.clients.publish(`${this.prefix}:bus:all`, JSON.stringify({ type, from: this.nodeId, body }));
  }

  receive(text) {
    if (text.length > MAX_MESSAGE) return;
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      this.log(`bus: a message that is not JSON`);
      return;
    }
    if (!message || typeof message.type !== 'string' || typeof message.from !== 'string') return;
    this.deliver(message.type, message.body, message.from);
  }

  deliver(type, body, from) {
    const handler = this.handlers.get(type);
    if (!handler) return;
    Promise.resolve()
      .then(() => handler(body, from))
      .catch((err) => this.log(`bus: error in ${type}: ${err.stack || err}`));
  }
}

module.exports = { NodeBus };
