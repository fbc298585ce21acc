'use strict';
// Socket.IO 2.x peer for the client's integration tests. Prints "port <n>" once it listens.
//   node echo_server.js [--port N] [--ping-interval MS] [--ping-timeout MS] [--tls-key FILE --tls-cert FILE]
// Events it understands (each from one client connection):
//   echo (...args)        -> emits "echo" with the same arguments back
//   ack (...args, cb)     -> calls the client's acknowledgement with the same arguments
//   ask ()                -> emits "question" with an acknowledgement, then "answered" with what came back
//   drop ()               -> closes the underlying connection without a Socket.IO goodbye
//   kick ()               -> disconnects the socket from the server side ("io server disconnect")
//   garbage ()            -> sends malformed packets, then one "echo" ["after garbage"]
//   count ()              -> emits "count" with the number of Engine.IO connections the server holds
// On connection it emits "hello" with the handshake query; on each heartbeat ping from the client, "pings" with
// the number received so far.
const fs = require('fs');
const path = require('path');

const serverDir = path.resolve(__dirname, '..', '..', '..', 'server');
const io = require(require.resolve('socket.io', { paths: [serverDir] }));

const args = process.argv.slice(2);
function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}

const tlsKey = option('--tls-key', '');
const tlsCert = option('--tls-cert', '');
const httpServer = tlsKey
  ? require('https').createServer({ key: fs.readFileSync(tlsKey), cert: fs.readFileSync(tlsCert) })
  : require('http').createServer();

const server = io(httpServer, {
  transports: ['websocket'],
  pingInterval: Number(option('--ping-interval', 25000)),
  pingTimeout: Number(option('--ping-timeout', 20000)),
  maxHttpBufferSize: 1e6,
  serveClient: false,
});

server.on('connection', (socket) => {
  let pings = 0;
  // Reported unasked, so that the client sends nothing but its heartbeat.
  socket.conn.on('packet', (packet) => {
    if (packet.type === 'ping') socket.emit('pings', ++pings);
  });
  socket.emit('hello', socket.handshake.query);

  socket.on('echo', (...values) => socket.emit('echo', ...values));
  socket.on('ack', (...values) => {
    const callback = values.pop();
    if (typeof callback === 'function') callback(...values);
  });
  socket.on('ask', () => {
    socket.emit('question', { q: 1 }, (...reply) => socket.emit('answered', ...reply));
  });
  socket.on('drop', () => socket.conn.close());
  socket.on('kick', () => socket.disconnect(true));
  socket.on('garbage', () => {
    for (const bad of ['', 'x', '2["no end"', '2{"a":1}', '2[]', '2[1]', '5-[]', '3', '9']) socket.conn.write(bad);
    socket.emit('echo', '\udc00');  // a lone surrogate, escaped by JSON.stringify
    socket.emit('echo', 'after garbage');
  });
  socket.on('count', () => socket.emit('count', server.engine.clientsCount));
});

httpServer.listen(Number(option('--port', 0)), '127.0.0.1', () => {
  process.stdout.write(`port ${httpServer.address().port}\n`);
});
