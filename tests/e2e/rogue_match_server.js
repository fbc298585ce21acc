'use strict';
// A match channel that breaks the rules: it seats the one game that asks for a match against a rival of
// its own ("rogue") and relays, on the rival's turns, ticks that no rules allow (a step too far, a move
// without a cell, a wall off the board, a wall across the rival's own) between legal ones.
// Prints "port <n>" once it listens; exits five seconds after its last connection closed (the game
// reconnects in less), or after two minutes.
const path = require('path');

const serverDir = path.resolve(__dirname, '..', '..', 'server');
const io = require(require.resolve('socket.io', { paths: [serverDir] }));

const httpServer = require('http').createServer();
const server = io(httpServer, { transports: ['websocket'], serveClient: false });

const rival = 'rogue';
// The rival's ticks, each on its turn: the game's own pawn steps to and fro in between, so that the
// numbering keeps the turns (tick n is the move of pawn (n - 1) mod 2) and the game's pawn ends on (5, 2).
const rivalTicks = [
  ['move', 0, { cell: { x: 5, y: 6 }, deviceId: rival }],
  ['move', 0, { deviceId: rival }],
  ['addWall', 1, { cell: { x: 5, y: 0 }, deviceId: rival, wallName: 'Wall-Stone', wallType: 1 }],
  ['addWall', 1, { cell: { x: 4, y: 8 }, deviceId: rival, wallName: 'Wall-Stone', wallType: 0 }],
  ['addWall', 1, { cell: { x: 4, y: 8 }, deviceId: rival, wallName: 'Wall-Stone', wallType: 1 }],
  ['move', 0, { cell: { x: 4, y: 9 }, deviceId: rival }],
];
const ownStep = (y) => ['move', 0, { cell: { x: 5, y }, deviceId: '' }];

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
    const ticks = [];
    rivalTicks.forEach((tick, i) => ticks.push(tick, ownStep(i % 2 === 0 ? 3 : 2)));
    ticks.forEach(([event, tickType, body], i) => {
      const data = body.deviceId === '' ? { ...body, deviceId: own } : body;
      setTimeout(() => socket.emit(event, { tickNumber: i + 2, tickType, data }), 300 * (i + 1));
    });
  });
  socket.on('disconnect', () => {
    clearTimeout(idle);
    idle = setTimeout(() => process.exit(0), 5000);
  });
});

setTimeout(() => process.exit(0), 120000).unref();
httpServer.listen(0, '127.0.0.1', () => console.log(`port ${httpServer.address().port}`));
