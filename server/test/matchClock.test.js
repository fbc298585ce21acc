'use strict';
// The in-match channel's clocks, set to fractions of a second: the computer rival's seat and
// the turn time-out.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, restClient, connect, signed, waitForLog, MATCH_EVENTS } = require('../testing/helpers');

// One server per clock setting; `t` holds what the tests use.
function withServer(clocks) {
  const t = { open: [] };
  before(async () => {
    t.server = await startServer({ server: clocks });
    t.api = restClient(t.server);
  });
  after(async () => {
    for (const s of t.open) s.close();
    await t.server.close();
  });
  t.socket = async () => {
    const s = await connect(t.server.settings.matchSocketUri, MATCH_EVENTS);
    t.open.push(s);
    return s;
  };
  t.move = (room, deviceId, x, y) => signed(t.server, room, { cell: { x, y }, deviceId });
  t.botMatch = async (deviceId) => {
    const user = await t.api.register(deviceId);
    const s = await t.socket();
    s.emit('startMatch', { deviceId, matchName: 'match_2_1' });
    const join = await s.next('join');
    return { user, s, join, room: join[0].matchId };
  };
  return t;
}

// Turns never run out here, so the tick numbers are exactly the ones the test plays.
describe('computer rival', () => {
  const t = withServer({ turnSeconds: 60, botWaitSeconds: 0.1 });
  const { socket, move, botMatch } = t;
  let server;
  let api;
  before(() => {
    ({ server, api } = t);
  });

  it('seats a computer rival as entry 1 after the wait and takes the entrance fee', async () => {
    const { user, join, room } = await botMatch('bot-a');
    assert.equal(join.length, 2);
    assert.equal(join[0].deviceId, 'bot-a');
    assert.equal(join[0].isBot, false);
    assert.equal(join[1].deviceId, 'robot');
    assert.equal(join[1].isBot, true);
    assert.ok(join.every((t) => t.matchId === room));
    assert.equal((await api.login('bot-a')).gold, user.gold - 100);
  });

  it('takes the rival\'s moves from the seated player under the id "robot", in turn only', async () => {
    const { s, room } = await botMatch('bot-b');
    s.emit('move', move(room, 'robot', 5, 8));
    s.emit('move', move(room, 'bot-b', 5, 2));
    assert.equal((await s.next('move')).tickNumber, 1);
    s.emit('move', move(room, 'bot-b', 5, 3));
    s.emit('addWall', signed(server, room, { cell: { x: 4, y: 4 }, deviceId: 'robot', wallName: 'Wall-IDle', wallType: 1 }));
    const wall = await s.next('addWall');
    assert.deepEqual([wall.tickNumber, wall.data.deviceId], [2, 'robot']);
    assert.equal(s.pending('move'), 0);
    // A stranger's socket may not play either side.
    const stranger = await socket();
    stranger.emit('move', move(room, 'robot', 5, 8));
    s.emit('move', move(room, 'bot-b', 5, 3));
    assert.equal((await s.next('move')).tickNumber, 3);
  });

  it('does not give friend rooms a computer rival', async () => {
    const inviter = await api.register('bot-friend');
    const waiting = await socket();
    waiting.emit('startMatch', { deviceId: 'bot-friend', matchName: `friend_${inviter.ID}` });
    await waitForLog(server, `user ${inviter.ID} waits in friend_${inviter.ID}`);
    // This arena search began later, so its rival's wait ends after the friend room's would have.
    await botMatch('bot-later');
    assert.equal(waiting.pending('join'), 0);
    waiting.emit('reject');
    await waiting.next('reject');
  });

});

describe('turn time-outs', () => {
  const t = withServer({ turnSeconds: 0.5, botWaitSeconds: 0.05 });
  const { socket, move, botMatch } = t;
  let server;
  let api;
  before(() => {
    ({ server, api } = t);
  });

  it('sends numbered timeOut ticks to both players when a turn runs out', async () => {
    await api.register('to-a');
    await api.register('to-b');
    const [a, b] = [await socket(), await socket()];
    a.emit('startMatch', { deviceId: 'to-a', matchName: 'match_2_2' });
    b.emit('startMatch', { deviceId: 'to-b', matchName: 'match_2_2' });
    const joins = [await a.next('join'), await b.next('join')];
    const second = joins[0][0].deviceId === 'to-a' ? 'to-b' : 'to-a';
    const sockets = { 'to-a': a, 'to-b': b };
    const timeOuts = [await a.next('timeOut'), await b.next('timeOut')];
    // Each device hears of the first player under the id it knows that player by.
    timeOuts.forEach((tick, i) => assert.deepEqual(tick, { tickNumber: 1, tickType: 2, data: { deviceId: joins[i][0].deviceId } }));
    // The turn has passed to the second player, whose move is tick 2.
    sockets[second].emit('move', move(joins[0][0].matchId, second, 5, 8));
    assert.equal((await a.next('move')).tickNumber, 2);
    assert.equal((await b.next('move')).tickNumber, 2);
  });

  it('accepts a win claimed after three rival time-outs in a row', async () => {
    const { s, room, join } = await botMatch('to-claim');
    // The rival never plays; this side plays each of its turns.
    let y = 2;
    for (let missed = 0; missed < 3; missed += 1) {
      s.emit('move', move(room, 'to-claim', 5, y));
      await s.next('move');
      await s.next('timeOut');
      y += 1;
    }
    s.emit('endMatch', signed(server, room, {
      deviceId: 'to-claim', isBot: true, matchName: 'match_2_1',
      playerOneDeviceId: 'to-claim', playerOneName: join[0].name, playerOnePieceId: 1, playerOneWallId: 11,
      playerTwoDeviceId: 'robot', playerTwoName: join[1].name, playerTwoPieceId: 1, playerTwoWallId: 11,
      winState: 0,
    }));
    const result = await s.next('endMatch');
    assert.equal(result.deviceId, 'to-claim');
    assert.equal(result.isBot, true);
    assert.equal(result.playerTwoDeviceId, 'robot');
    const me = await api.login('to-claim');
    assert.equal(me.win, 1);
    const logs = (await api.get('/user/logs', 'to-claim')).json;
    assert.equal(logs[0].playerTwoDeviceId, 'robot');
    assert.deepEqual(logs[0].playerTwoAvatars, join[1].userAvatars, 'the computer rival wears what it wore');
    assert.equal(logs[0].data.filter((t) => t.tickType === 2).length, 3);
  });

  it('settles a match nobody plays: the side that let three turns run out loses', async () => {
    const { s } = await botMatch('to-gone');
    const numbers = [];
    for (let i = 0; i < 5; i += 1) numbers.push((await s.next('timeOut')).tickNumber);
    assert.deepEqual(numbers, [1, 2, 3, 4, 5]);
    const result = await s.next('endMatch');
    assert.equal(result.deviceId, 'robot');
    const me = await api.login('to-gone');
    assert.deepEqual([me.win, me.lose], [0, 1]);
  });
});
