'use strict';
// A loopback HTTP relay to the game server that can hold one request at a chosen step, so a test can
// kill the game or the server while that request is in flight. Usage: node holding_proxy.js <port>.
// It prints "ready <port>" once it listens. Commands, one a line on standard input:
//   hold <path> before   the next request for <path> waits before it is passed on
//   hold <path> after    the next request for <path> is passed on, and its answer waits
//   release              the held request goes on (to the server as it is now, or back to the game)
//   cut                  the held request's connection is closed without an answer
// It prints "held <path>" when a request is held. It stops when its standard input closes.
const http = require('http');
const readline = require('readline');

const target = Number(process.argv[2]);
let rule = null;
let held = null;

function forward(req, body, onAnswer) {
  const upstream = http.request({
    host: '127.0.0.1', port: target, method: req.method, path: req.url, headers: { ...req.headers, connection: 'close' },
  }, (res) => {
    const chunks = [];
    res.on('data', (c) => chunks.push(c));
    res.on('end', () => onAnswer({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    res.on('error', () => onAnswer(null));
  });
  upstream.on('error', () => onAnswer(null));
  upstream.end(body);
}

function answer(res, reply) {
  if (!reply) {
    res.socket.destroy();
    return;
  }
  const headers = { ...reply.headers, connection: 'close' };
  delete headers['transfer-encoding'];
  headers['content-length'] = String(reply.body.length);
  res.writeHead(reply.status, headers);
  res.end(reply.body);
}

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const body = Buffer.concat(chunks);
    const path = req.url.split('?')[0];
    const match = rule && rule.path === path && !held;
    if (!match) {
      forward(req, body, (reply) => answer(res, reply));
      return;
    }
    const { when } = rule;
    rule = null;
    if (when === 'before') {
      held = { release: () => forward(req, body, (reply) => answer(res, reply)), cut: () => res.socket.destroy() };
      process.stdout.write(`held ${path}\n`);
      return;
    }
    forward(req, body, (reply) => {
      held = { release: () => answer(res, reply), cut: () => res.socket.destroy() };
      process.stdout.write(`held ${path}\n`);
    });
  });
});

server.listen(0, '127.0.0.1', () => process.stdout.write(`ready ${server.address().port}\n`));

const lines = readline.createInterface({ input: process.stdin });
lines.on('line', (line) => {
  const [command, path, when] = line.trim().split(/\s+/);
  if (command === 'hold') rule = { path, when };
  if ((command === 'release' || command === 'cut') && held) {
    const h = held;
    held = null;
    h[command]();
  }
});
lines.on('close', () => process.exit(0));
