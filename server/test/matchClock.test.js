'use strict';
// The in-match channel's clocks, set to fractions of a second: the computer rival's seat and
// the turn time-out.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, restClient, connect, signed, waitForLog, MATCH_EVENTS } = require('../testing/helpers');
const robot = require('../src/robot');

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
  const t = withServer({ turnSeconds: 60, botWaitSeconds: 0.1, robotSeconds: 60 });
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

  it('takes from the seated player under the id "robot" only the action the robot takes with the server\'s draws', async () => {
    const { s, room } = await botMatch('bot-b');
    s.emit('move', move(room, 'robot', 5, 8));
    s.emit('move', move(room, 'bot-b', 5, 2));
    assert.equal((await s.next('move')).tickNumber, 1);
    const { tickNumber, draws } = await s.next('robotDraws');
    assert.equal(tickNumber, 1);
    // The robot's own choice with those draws, worked out as the device's robot does.
    let used = 0;
    const choice = robot.think({
      pawns: [{ x: 5, y: 2, goal: 9 }, { x: 5, y: 9, goal: 1 }], walls: [], wallCounts: [0, 0],
    }, 45, () => draws[used++]);
    assert.equal(used, draws.length, 'the draws are exactly the ones the robot uses');
    const isChoice = (tickType, x, y, wallType) => choice.tickType === tickType && choice.cell.x === x
      && choice.cell.y === y && (tickType === 0 || choice.wallType === wallType);
    const wall = (x, y) => signed(server, room, { cell: { x, y }, deviceId: 'robot', wallName: 'Wall-IDle', wallType: 1 });
    const refused = [
      ...[[5, 8], [6, 9], [4, 9]].filter(([x, y]) => !isChoice(0, x, y)).map(([x, y]) => ['move', move(room, 'robot', x, y)]),
      ['addWall', isChoice(1, 4, 4, 1) ? wall(3, 3) : wall(4, 4)],
    ];
    for (const [event, message] of refused) s.emit(event, message);
    s.emit('move', move(room, 'bot-b', 5, 3));
    // A stranger's socket may not play either side.
    const stranger = await socket();
    stranger.emit('move', move(room, 'robot', choice.cell.x, choice.cell.y));
    const event = choice.tickType === 0 ? 'move' : 'addWall';
    const data = choice.tickType === 0 ? { cell: choice.cell, deviceId: 'robot' }
      : { cell: choice.cell, deviceId: 'robot', wallName: 'Wall-IDle', wallType: choice.wallType };
    s.emit(event, signed(server, room, data));
    const played = await s.next(event);
    assert.deepEqual([played.tickNumber, played.data.deviceId, played.data.cell], [2, 'robot', choice.cell]);
    assert.equal(s.pending('move') + s.pending('addWall'), 0, 'nothing else was taken');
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

  it('plays the robot\'s turn itself when the device does not', async () => {
    const { s, room } = await botMatch('bot-silent');
    s.emit('move', move(room, 'bot-silent', 5, 2));
    await s.next('move');
    const { draws } = await s.next('robotDraws');
    let used = 0;
    const choice = robot.think({
      pawns: [{ x: 5, y: 2, goal: 9 }, { x: 5, y: 9, goal: 1 }], walls: [], wallCounts: [0, 0],
    }, 45, () => draws[used++]);
    const played = await s.next(choice.tickType === 0 ? 'move' : 'addWall');
    assert.deepEqual([played.tickNumber, played.data.deviceId, played.data.cell], [2, 'robot', choice.cell]);
    assert.equal(s.pending('timeOut'), 0);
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
    await api.register('to-claim-a');
    await api.register('to-claim-b');
    const [a, b] = [await socket(), await socket()];
    a.emit('startMatch', { deviceId: 'to-claim-a', matchName: 'match_2_2' });
    b.emit('startMatch', { deviceId: 'to-claim-b', matchName: 'match_2_2' });
    const join = await a.next('join');
    await b.next('join');
    const room = join[0].matchId;
    const [first, second] = join[0].deviceId === 'to-claim-a' ? ['to-claim-a', join[1].deviceId] : [join[0].deviceId, 'to-claim-a'];
    const mover = first === 'to-claim-a' ? a : b;
    const moverId = first === 'to-claim-a' ? 'to-claim-a' : 'to-claim-b';
    // The rival never plays; this side plays each of its turns.
    for (let y = 2; y < 5; y += 1) {
      mover.emit('move', move(room, moverId, 5, y));
      await mover.next('move');
      await mover.next('timeOut');
    }
    const rival = first === 'to-claim-a' ? second : join[0].deviceId;
    mover.emit('endMatch', signed(server, room, { deviceId: moverId, isBot: false, playerTwoDeviceId: rival }));
    assert.equal((await mover.next('endMatch')).deviceId, moverId);
    const me = await api.login(moverId);
    assert.equal(me.win, 1);
    const logs = (await api.get('/user/logs', moverId)).json;
    assert.equal(logs[0].data.filter((t) => t.tickType === 2).length, 3);
  });

  it('lets a player who lets three turns run out lose; the computer rival plays each of its own', async () => {
    const { s, join } = await botMatch('to-gone');
    const result = await s.next('endMatch');
    assert.equal(result.deviceId, 'robot');
    const me = await api.login('to-gone');
    assert.deepEqual([me.win, me.lose], [0, 1]);
    const logs = (await api.get('/user/logs', 'to-gone')).json;
    assert.equal(logs[0].playerTwoDeviceId, 'robot');
    assert.deepEqual(logs[0].playerTwoAvatars, join[1].userAvatars, 'the computer rival wears what it wore');
    const ticks = logs[0].data;
    // The third time-out settles the match at the end of the robot's next turn.
    assert.deepEqual(ticks.map((t) => t.tickNumber), [1, 2, 3, 4, 5]);
    ticks.forEach((t, i) => assert.equal(t.tickType === 2, i % 2 === 0, `tick ${t.tickNumber}`));
    assert.ok(ticks.filter((t) => t.tickType !== 2).every((t) => t.data.deviceId === 'robot'));
  });
});
