'use strict';
// A match channel that breaks the rules: it seats the one game that asks for a match against a rival of
// its own ("rogue") and relays, on the rival's turn, ticks that no rules allow (a step too far, a move
// without a cell, a wall off the board, a wall across the rival's own), then one legal step.
// Prints "port <n>" once it listens; exits five seconds after its last connection closed (the game
// reconnects in less), or after two minutes.
const path = require('path');

const serverDir = path.resolve(__dirname, '..', '..', 'server');
const io = require(require.resolve('socket.io', { paths: [serverDir] }));

const httpServer = require('http').createServer();
const server = io(httpServer, { transports: ['websocket'], serveClient: false });

const rival = 'rogue';
const ticks = [
  ['move', 0, { cell: { x: 5, y: 6 }, deviceId: rival }],
  ['move', 0, { deviceId: rival }],
  ['addWall', 1, { cell: { x: 5, y: 0 }, deviceId: rival, wallName: 'Wall-Stone', wallType: 1 }],
  ['addWall', 1, { cell: { x: 4, y: 8 }, deviceId: rival, wallName: 'Wall-Stone', wallType: 0 }],
  ['addWall', 1, { cell: { x: 4, y: 8 }, deviceId: rival, wallName: 'Wall-Stone', wallType: 1 }],
  ['move', 0, { cell: { x: 4, y: 9 }, deviceId: rival }],
];

function player(deviceId, name) {
  return { deviceId, name, isBot: false, matchId: 'R', pieceId: 0, wallId: 0, userAvatars: [] };
}

let idle = null;
let own = '';
server.on('connection', (socket) => {
  clearTimeout(idle);
  socket.on('startMatch', (data) => {
    own = String(data && data.deviceId);
    socket.emit('join', [player(own, 'Ava'), player(rival, 'Rogue')]);
  });
  // The game's first move (from its start cell one up) comes back as tick 1; the rival's ticks follow.
  socket.on('move', () => {
    socket.emit('move', { tickNumber: 1, tickType: 0, data: { cell: { x: 5, y: 2 }, deviceId: own } });
    ticks.forEach(([event, tickType, body], i) => {
      setTimeout(() => socket.emit(event, { tickNumber: i + 2, tickType, data: body }), 300 * (i + 1));
    });
  });
  socket.on('disconnect', () => {
    clearTimeout(idle);
    idle = setTimeout(() => process.exit(0), 5000);
  });
});

setTimeout(() => process.exit(0), 120000).unref();
httpServer.listen(0, '127.0.0.1', () => console.log(`port ${httpServer.address().port}`));
