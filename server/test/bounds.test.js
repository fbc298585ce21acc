'use strict';
// Bounded work and bookkeeping: state questions that nobody answers, connections that never say
// who they are, and received data nested without end.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  startServer, restClient, connect, signed, waitForLog, searchStarted, MATCH_EVENTS, LOBBY_EVENTS,
} = require('../testing/helpers');

describe('bounds', () => {
  let server;
  let api;
  const open = [];

  before(async () => {
    server = await startServer({ server: { turnSeconds: 60, botWaitSeconds: 60, identifySeconds: 0.5 } });
    api = restClient(server);
  });
  after(async () => {
    for (const s of open) s.close();
    await server.close();
  });

  const lobby = async (user) => {
    const s = await connect(server.settings.lobbySocketUri, LOBBY_EVENTS);
    open.push(s);
    s.emit('addPlayer', { deviceId: user.device_id, userTag: user.tag, userId: user.id });
    await waitForLog(server, `user ${user.id} is online on ${s.id}`);
    return s;
  };
  const account = async (deviceId) => server.store.userById(await server.store.register(deviceId, deviceId));

  it('forgets the state questions of closed connections, so later answers still arrive', async () => {
    const asked = await Promise.all(Array.from({ length: 100 }, (_, i) => account(`q-asked-${i}`)));
    const askers = await Promise.all(Array.from({ length: 101 }, (_, i) => account(`q-asker-${i}`)));
    await Promise.all(askers.flatMap((a) => asked.map((b) => server.store.befriend(a.id, b.id))));
    for (const user of asked) await lobby(user);
    for (const user of askers) {
      const s = await lobby(user);
      for (const b of asked) s.emit('check', { userId: user.id, checkId: b.id });
      s.emit('check', { userId: user.id, checkId: 0 });
      await s.next('check');
      s.close();
    }

    const [x, y] = [await account('q-x'), await account('q-y')];
    await server.store.befriend(x.id, y.id);
    const xs = await lobby(x);
    const ys = await lobby(y);
    xs.emit('check', { userId: x.id, checkId: y.id });
    const question = await ys.next('userState');
    ys.emit('userState', { id: y.id, firstId: question.userId, state: 2 });
    assert.deepEqual(await xs.next('check'), { id: y.id, firstId: x.id, state: 2 });
  });

  it('closes connections that name no device within the time allowed, and keeps those that do', async () => {
    await api.register('idle-named');
    const idleMatch = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
    const idleLobby = await connect(server.settings.lobbySocketUri, LOBBY_EVENTS);
    const named = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
    open.push(idleMatch, idleLobby, named);
    await searchStarted(server, () => named.emit('startMatch', { deviceId: 'idle-named', matchName: 'match_2_1' }));
    await idleMatch.next('disconnect');
    await idleLobby.next('disconnect');
    assert.equal(named.connected, true);
  });

  it('drops data nested deeper than the client allows without failing inside the server', async () => {
    const s = await connect(server.settings.matchSocketUri, MATCH_EVENTS);
    open.push(s);
    // Written as text: no JSON library would write it.
    const deep = (n) => `${'['.repeat(n)}{"x":5,"y":2}${']'.repeat(n)}`;
    const data = `{"cell":${deep(30000)},"deviceId":"deep"}`;
    // An event frame as the socket.io client puts it on the wire, and the same data as signed text.
    s.io.engine.write(`2["move",{"roomName":"some-room","data":${data},"hash":null}]`);
    s.emit('move', { roomName: 'some-room', data, hash: signed(server, 'some-room', {}).hash });
    s.emit('startMatch', { deviceId: 'deep-unknown', matchName: 'match_2_1' });
    await waitForLog(server, 'data nested too deeply');
    await s.next('reject');
    const res = await api.post('/user/register', 'deep-user', `{"deviceId":"deep-user","name":${deep(30000)}}`);
    assert.equal(res.status, 400);
    assert.ok(!server.logLines.some((l) => l.includes('error in')));
  });
});
