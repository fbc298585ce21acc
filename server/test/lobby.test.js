'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, restClient, connect, waitForLog, LOBBY_EVENTS } = require('../testing/helpers');

describe('lobby channel', () => {
  let server;
  let api;
  const open = [];

  before(async () => {
    server = await startServer();
    api = restClient(server);
  });
  after(async () => {
    for (const s of open) s.close();
    await server.close();
  });

  // A registered player announced on a lobby connection.
  async function player(deviceId, name = deviceId) {
    const user = await api.register(deviceId, name);
    const s = await connect(server.settings.lobbySocketUri, LOBBY_EVENTS);
    open.push(s);
    s.emit('addPlayer', { deviceId, userTag: user.tag, userId: user.ID });
    await waitForLog(server, `user ${user.ID} is online on ${s.id}`);
    return { user, s };
  }

  async function friends(a, b) {
    const x = await player(a);
    const y = await player(b);
    x.s.emit('addFriendRequest', { friendTag: y.user.tag });
    await y.s.next('addFriendRequest');
    await x.s.next('addFriendRequest');
    y.s.emit('acceptFriendRequest', { playerOneId: y.user.ID, playerTwoId: x.user.ID });
    await x.s.next('acceptFriendRequest');
    await y.s.next('acceptFriendRequest');
    return [x, y];
  }

  it('stores a friend request by tag in the addressee\'s inbox and relays it to both', async () => {
    const a = await player('fq-a', 'Alice');
    const b = await player('fq-b');
    a.s.emit('addFriendRequest', { friendTag: b.user.tag });
    assert.deepEqual(await b.s.next('addFriendRequest'), { friendTag: b.user.tag });
    assert.deepEqual(await a.s.next('addFriendRequest'), { friendTag: b.user.tag });
    a.s.emit('addFriendRequest', { friendTag: b.user.tag });
    await b.s.next('addFriendRequest');
    const requests = (await api.get('/inbox', 'fq-b')).json.filter((m) => m.inboxType === 2);
    assert.deepEqual(requests, [{ title: 'Alice', message: a.user.tag, url: null, inboxType: 2, friendId: a.user.ID }]);
  });

  it('makes an accepted request a friendship both ways and tells both players', async () => {
    const [a, b] = await friends('fa-a', 'fa-b');
    assert.deepEqual((await api.login('fa-a')).userFriends, [{ friendId: b.user.ID, friendName: 'fa-b' }]);
    assert.deepEqual((await api.login('fa-b')).userFriends, [{ friendId: a.user.ID, friendName: 'fa-a' }]);
    assert.equal((await api.get('/inbox', 'fa-b')).json.filter((m) => m.inboxType === 2).length, 0);
  });

  it('refuses a request to an unknown tag or to a friend, telling the sender which', async () => {
    const [a, b] = await friends('fr-a', 'fr-b');
    a.s.emit('addFriendRequest', { friendTag: '#NOSUCHTAG' });
    assert.deepEqual(await a.s.next('refuseFriendRequest'), { friendTag: '#NOSUCHTAG', reason: 0 });
    a.s.emit('addFriendRequest', { friendTag: b.user.tag });
    assert.deepEqual(await a.s.next('refuseFriendRequest'), { friendTag: b.user.tag, reason: 1 });
    assert.equal(a.s.pending('addFriendRequest') + b.s.pending('addFriendRequest'), 0);
    assert.equal((await api.get('/inbox', 'fr-b')).json.filter((m) => m.inboxType === 2).length, 0);
  });

  it('drops requests to oneself or of the wrong shape, accepts without a request and other players\' accepts', async () => {
    const a = await player('fd-a');
    const b = await player('fd-b');
    a.s.emit('addFriendRequest', { friendTag: a.user.tag });
    a.s.emit('addFriendRequest', { friendTag: 12 });
    a.s.emit('acceptFriendRequest', { playerOneId: a.user.ID, playerTwoId: b.user.ID });
    b.s.emit('acceptFriendRequest', { playerOneId: a.user.ID, playerTwoId: b.user.ID });
    a.s.emit('check', { userId: a.user.ID, checkId: b.user.ID });
    await a.s.next('check');
    assert.equal(a.s.pending('addFriendRequest') + a.s.pending('acceptFriendRequest'), 0);
    assert.equal(a.s.pending('refuseFriendRequest'), 0);
    assert.deepEqual((await api.login('fd-a')).userFriends, []);
  });

  it('ignores every event of a connection that has not announced its player', async () => {
    const a = await player('anon-a');
    const s = await connect(server.settings.lobbySocketUri, LOBBY_EVENTS);
    open.push(s);
    s.emit('addPlayer', { deviceId: 'anon-a', userTag: '#WRONG', userId: a.user.ID });
    s.emit('addFriendRequest', { friendTag: a.user.tag });
    s.emit('check', { userId: a.user.ID, checkId: a.user.ID });
    await waitForLog(server, `dropped from ${s.id}: check before addPlayer`);
    assert.equal(a.s.pending('addFriendRequest') + s.pending('check'), 0);
  });

  it('passes a check on as userState and brings the answer back as check', async () => {
    const [a, b] = await friends('st-a', 'st-b');
    a.s.emit('check', { userId: a.user.ID, checkId: b.user.ID });
    assert.deepEqual(await b.s.next('userState'), { userId: a.user.ID, checkId: b.user.ID });
    b.s.emit('userState', { id: b.user.ID, firstId: a.user.ID, state: 2 });
    assert.deepEqual(await a.s.next('check'), { id: b.user.ID, firstId: a.user.ID, state: 2 });
    // An answer nobody asked for is dropped.
    b.s.emit('userState', { id: b.user.ID, firstId: a.user.ID, state: 0 });
    a.s.emit('check', { userId: a.user.ID, checkId: b.user.ID });
    await b.s.next('userState');
    b.s.emit('userState', { id: b.user.ID, firstId: a.user.ID, state: 0 });
    assert.deepEqual(await a.s.next('check'), { id: b.user.ID, firstId: a.user.ID, state: 0 });
  });

  it('answers OFFLINE for a friend who is not connected and for players who are not friends', async () => {
    const [a, b] = await friends('off-a', 'off-b');
    const stranger = await player('off-c');
    const gone = b.s.id;
    b.s.close();
    await waitForLog(server, `disconnect ${gone}`);
    a.s.emit('check', { userId: a.user.ID, checkId: b.user.ID });
    assert.deepEqual(await a.s.next('check'), { id: b.user.ID, firstId: a.user.ID, state: 1 });
    a.s.emit('check', { userId: a.user.ID, checkId: stranger.user.ID });
    assert.deepEqual(await a.s.next('check'), { id: stranger.user.ID, firstId: a.user.ID, state: 1 });
    assert.equal(stranger.s.pending('userState'), 0);
  });

  it('relays a friend-match invitation and its rejection, both ways', async () => {
    const [a, b] = await friends('inv-a', 'inv-b');
    const invitation = { userId: a.user.ID, userName: 'inv-a', friendId: b.user.ID, matchName: `friend_${a.user.ID}` };
    a.s.emit('startMatch', invitation);
    assert.deepEqual(await b.s.next('startMatch'), invitation);
    b.s.emit('reject', invitation);
    assert.deepEqual(await a.s.next('reject'), invitation);
    // The inviter withdraws the invitation.
    a.s.emit('reject', invitation);
    assert.deepEqual(await b.s.next('reject'), invitation);
  });

  it('refuses invitations to strangers and for other rooms; an offline friend means an immediate reject', async () => {
    const [a, b] = await friends('io-a', 'io-b');
    const stranger = await player('io-c');
    const invite = (friendId, matchName = `friend_${a.user.ID}`) => ({
      userId: a.user.ID, userName: 'io-a', friendId, matchName,
    });
    a.s.emit('startMatch', invite(stranger.user.ID));
    a.s.emit('startMatch', invite(b.user.ID, `friend_${b.user.ID}`));
    a.s.emit('startMatch', { ...invite(b.user.ID), userId: b.user.ID });
    const gone = b.s.id;
    b.s.close();
    await waitForLog(server, `disconnect ${gone}`);
    a.s.emit('startMatch', invite(b.user.ID));
    assert.deepEqual(await a.s.next('reject'), invite(b.user.ID));
    assert.equal(stranger.s.pending('startMatch'), 0);
  });

  it('drops unknown events and malformed data and keeps serving', async () => {
    const a = await player('junk-a');
    for (const data of [null, 'text', 7, [], { userId: 'x' }]) {
      a.s.emit('check', data);
      a.s.emit('userState', data);
      a.s.emit('startMatch', data);
      a.s.emit('reject', data);
      a.s.emit('acceptFriendRequest', data);
    }
    a.s.emit('noSuchEvent', {});
    a.s.emit('check', { userId: a.user.ID, checkId: 999999 });
    assert.deepEqual(await a.s.next('check'), { id: 999999, firstId: a.user.ID, state: 1 });
    assert.ok(server.logLines.some((l) => l.includes('dropped unknown event "noSuchEvent"')));
  });
});
