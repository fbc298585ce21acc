'use strict';
// Attacks a scripted client or a web page could try against the server, one table per channel; each
// must be refused and leave nothing behind.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  startServer, restClient, connect, signed, waitForLog, adminClient, lobbyPlayer, inviteToFriendRoom,
  MATCH_EVENTS, LOBBY_EVENTS,
} = require('../testing/helpers');

function withServer(serverSettings) {
  const t = { open: [] };
  before(async () => {
    t.server = await startServer({ server: serverSettings });
    t.api = restClient(t.server);
  });
  after(async () => {
    for (const s of t.open) s.close();
    await t.server.close();
  });
  t.match = async () => {
    const s = await connect(t.server.settings.matchSocketUri, MATCH_EVENTS);
    t.open.push(s);
    return s;
  };
  // A registered player with a lobby connection and an in-match connection.
  t.player = async (deviceId) => {
    const user = await t.api.register(deviceId);
    const lobby = await lobbyPlayer(t.server, deviceId, user);
    t.open.push(lobby);
    return { deviceId, user, lobby, match: await t.match() };
  };
  t.befriend = (a, b) => t.server.store.befriend(a.user.ID, b.user.ID);
  return t;
}

// The JSON text of a registration whose name member is `nameJson` as written (so that it may hold
// escapes a serialiser would never write, such as a lone surrogate).
const registration = (deviceId, nameJson) => `{"deviceId":${JSON.stringify(deviceId)},"name":${nameJson}}`;

describe('REST attacks', () => {
  const t = withServer({ turnSeconds: 60, botWaitSeconds: 0.05 });

  it('refuses names that reorder, hide or break the text around them, saying why', async () => {
    const cases = [
      ['bidi override', JSON.stringify('\u202EAdmin support'), 'name_characters'],
      ['bidi isolate', JSON.stringify('\u2067x\u2069'), 'name_characters'],
      ['right-to-left mark', JSON.stringify('a\u200Fb'), 'name_characters'],
      ['NUL', JSON.stringify('a\u0000b'), 'name_characters'],
      ['newline', JSON.stringify('two\nlines'), 'name_characters'],
      ['C1 control', JSON.stringify('a\u0085b'), 'name_characters'],
      ['lone surrogate', '"a\\ud800b"', 'name_characters'],
      ['empty', '""', 'name_empty'],
      ['only spaces', '"   "', 'name_empty'],
      ['33 characters', JSON.stringify('x'.repeat(33)), 'name_long'],
    ];
    for (const [what, nameJson, reason] of cases) {
      const device = `name-${what}`;
      const res = await t.api.post('/user/register', device, registration(device, nameJson));
      assert.deepEqual([res.status, res.text], [400, reason], what);
      assert.equal((await t.api.get('/user/login', device)).status, 404, what);
    }
    // Persian needs the zero-width non-joiner; an emoji is one character, not a lone surrogate.
    for (const [i, name] of ['\u0645\u06CC\u200C\u0631\u0648\u062F', 'Ali \uD83D\uDE00'].entries()) {
      const device = `name-ok-${i}`;
      assert.equal((await t.api.post('/user/register', device, { deviceId: device, name })).status, 200, name);
      assert.equal((await t.api.login(device)).name, name);
    }
  });

  it('refuses to register the computer rival\'s id in any spelling', async () => {
    for (const device of ['robot', 'Robot', 'ROBOT', ' robot', 'robot\u200B', '\uFF52\uFF4F\uFF42\uFF4F\uFF54']) {
      const res = await t.api.post('/user/register', device, { deviceId: device, name: 'Sneaky' });
      assert.equal(res.status, 403, JSON.stringify(device));
      assert.equal((await t.api.get('/user/login', device)).status, 404);
    }
  });

  it('keeps a bot match in its human player\'s history only, also from an account stored as "robot"', async () => {
    await t.api.register('history-owner');
    const s = await t.match();
    s.emit('startMatch', { deviceId: 'history-owner', matchName: 'match_2_1' });
    const room = (await s.next('join'))[0].matchId;
    s.emit('endMatch', signed(t.server, room, { deviceId: 'robot' }));
    await s.next('endMatch');
    assert.equal((await t.api.get('/user/logs', 'history-owner')).json.length, 1);
    // An account made before the id was reserved.
    await t.server.store.register('robot', 'Old robot');
    assert.equal((await t.api.get('/user/logs', 'robot')).text, 'null');
    // Nor can it rejoin the finished match to learn its result.
    const spy = await t.match();
    spy.emit('forceJoin', { deviceId: 'robot', matchName: 'match_2_1', matchId: room });
    await spy.next('reject');
    assert.equal(spy.pending('endMatch'), 0);
    // Nor search for a match under it.
    spy.emit('startMatch', { deviceId: 'robot', matchName: 'match_2_1' });
    await spy.next('reject');
  });
});

describe('in-match channel attacks', () => {
  const t = withServer({ turnSeconds: 60, botWaitSeconds: 60, pairRewardsPerDay: 2 });

  it('seats in a friend room only its inviter and a friend the inviter invited', async () => {
    const [host, invited, other, stranger] = [await t.player('fr-host'), await t.player('fr-invited'),
      await t.player('fr-other'), await t.player('fr-stranger')];
    await t.befriend(host, invited);
    await t.befriend(host, other);
    await t.befriend(invited, other);
    const room = `friend_${host.user.ID}`;
    const search = (p) => p.match.emit('startMatch', { deviceId: p.deviceId, matchName: room });
    // Two friends of the host, neither invited nor the host, try to meet in its room.
    const refused = [
      ['a friend who was not invited', other],
      ['a stranger', stranger],
      ['the invited friend before the invitation', invited],
    ];
    for (const [what, p] of refused) {
      search(p);
      assert.ok(await p.match.next('reject'), what);
    }
    await inviteToFriendRoom(host, invited);
    // An invitation to one friend lets in that friend alone, and only to sit with the host.
    search(invited);
    await waitForLog(t.server, `user ${invited.user.ID} waits in ${room}`);
    search(other);
    await other.match.next('reject');
    search(host);
    assert.deepEqual((await host.match.next('join')).map((u) => u.name), ['fr-invited', 'fr-host']);
    await invited.match.next('join');
  });

  it('pays matches between the same two accounts only up to the daily cap', async () => {
    const [a, b] = [await t.player('cap-a'), await t.player('cap-b')];
    await t.befriend(a, b);
    const trophies = [];
    for (let i = 0; i < 3; i += 1) {
      await inviteToFriendRoom(a, b);
      a.match.emit('startMatch', { deviceId: 'cap-a', matchName: `friend_${a.user.ID}` });
      await waitForLog(t.server, `user ${a.user.ID} waits in friend_${a.user.ID}`, i + 1);
      b.match.emit('startMatch', { deviceId: 'cap-b', matchName: `friend_${a.user.ID}` });
      const join = await b.match.next('join');
      await a.match.next('join');
      // b concedes: a wins.
      b.match.emit('endMatch', signed(t.server, join[0].matchId, { deviceId: join[0].deviceId }));
      await a.match.next('endMatch');
      await b.match.next('endMatch');
      const me = await t.api.login('cap-a');
      trophies.push([me.trophy, me.win, me.xp]);
    }
    const [first, second, third] = trophies;
    assert.ok(second[0] > first[0] && second[2] > first[2], 'the second match of the day still pays');
    assert.deepEqual([third[0], third[2]], [second[0], second[2]], 'the third pays neither trophies nor experience');
    assert.equal(third[1], 3, 'it still counts as a win');
  });
});

describe('lobby channel attacks', () => {
  const t = withServer({});

  it('relays a declined invitation under the inviter\'s stored name, whatever the sender wrote', async () => {
    const [host, friend] = [await t.player('rn-host'), await t.player('rn-friend')];
    await t.befriend(host, friend);
    const invitation = await inviteToFriendRoom(host, friend);
    friend.lobby.emit('reject', { ...invitation, userName: '\u202EAdmin support' });
    assert.equal((await host.lobby.next('reject')).userName, 'rn-host');
  });
});

describe('admin listener attacks', () => {
  const t = withServer({});

  it('takes only JSON with the admin token on a loopback Host, and only web links', async () => {
    const me = await t.api.register('admin-target');
    const post = adminClient(t.server);
    const message = { tag: me.tag, title: 't', message: 'm' };
    const inboxSize = async () => (await t.api.get('/inbox', 'admin-target')).json.length;
    const before = await inboxSize();
    const cases = [
      ['no token', '/admin/giftCode', { code: 'MINT', amount: 1e9 }, { authorization: '' }, 401],
      ['another token', '/admin/giftCode', { code: 'MINT', amount: 1e9 }, { authorization: 'Bearer 00' }, 401],
      ['token as Basic', '/admin/inbox', message, { authorization: `Basic ${t.server.settings.server.adminToken}` }, 401],
      ['a form post', '/admin/giftCode', 'code=MINT&amount=1000000000',
        { 'content-type': 'application/x-www-form-urlencoded' }, 415],
      ['text/plain', '/admin/inbox', JSON.stringify(message), { 'content-type': 'text/plain' }, 415],
      ['a rebound host name', '/admin/giftCode', { code: 'MINT', amount: 1e9 }, { host: 'attacker.example:80' }, 403],
      ['a javascript link', '/admin/inbox', { ...message, url: 'javascript:alert(1)' }, {}, 400],
      ['a data link', '/admin/inbox', { ...message, url: 'data:text/html,<b>x</b>' }, {}, 400],
      ['a relative link', '/admin/inbox', { ...message, url: '/local' }, {}, 400],
    ];
    for (const [what, route, body, headers, status] of cases) {
      assert.equal((await post(route, body, headers)).status, status, what);
    }
    assert.equal((await t.api.post('/giftCode', 'admin-target', { code: 'MINT' })).status, 404, 'no code was made');
    assert.equal(await inboxSize(), before, 'no message was stored');
    assert.equal((await post('/admin/inbox', { ...message, url: 'https://example.org/' })).status, 200);
    assert.equal((await post('/admin/inbox', message, { host: 'localhost' })).status, 200);
  });

  it('makes a new token at every start', async () => {
    const other = await startServer();
    try {
      assert.match(other.settings.server.adminToken, /^[0-9a-f]{48}$/);
      assert.notEqual(other.settings.server.adminToken, t.server.settings.server.adminToken);
    } finally {
      await other.close();
    }
  });
});

describe('floods', () => {
  // Refills so slow that nothing comes back while a test runs; the limit on all events set apart.
  const slow = (burst) => ({ perSecond: 0.001, burst });
  const t = withServer({
    turnSeconds: 60,
    botWaitSeconds: 60,
    rateLimits: {
      friendRequest: slow(5), invitation: slow(5), chat: slow(10), move: slow(40), rest: slow(30), events: slow(5000),
    },
  });
  // Resolves once every event `s` sent before has been handled: the answer to a state question about
  // nobody comes back at once, in order.
  const settled = async (p) => {
    p.lobby.emit('check', { userId: p.user.ID, checkId: 999999 });
    await p.lobby.next('check');
  };
  const drain = (s, event) => {
    let n = 0;
    while (s.pending(event) > 0) {
      s.next(event);
      n += 1;
    }
    return n;
  };

  it('delivers a burst of friend requests or invitations only up to the device\'s limit, and says so', async () => {
    const [spammer, target, friend] = [await t.player('fl-spam'), await t.player('fl-target'), await t.player('fl-friend')];
    await t.befriend(spammer, friend);
    for (let i = 0; i < 500; i += 1) spammer.lobby.emit('addFriendRequest', { friendTag: target.user.tag });
    const invitation = { userId: spammer.user.ID, userName: 'x', friendId: friend.user.ID, matchName: `friend_${spammer.user.ID}` };
    for (let i = 0; i < 300; i += 1) spammer.lobby.emit('startMatch', invitation);
    await settled(spammer);
    await settled(target);
    await settled(friend);
    assert.equal(drain(target.lobby, 'addFriendRequest'), 5);
    assert.equal(drain(friend.lobby, 'startMatch'), 5);
    const notices = [];
    while (spammer.lobby.pending('limited') > 0) notices.push((await spammer.lobby.next('limited')).event);
    assert.ok(notices.length >= 1 && notices.length <= 2, 'one notice a second at most');
    assert.ok(notices.includes('addFriendRequest'));
  });

  it('relays a chat or move flood only up to the limit and answers "limited"', async () => {
    const pair = async (x, y) => {
      const [a, b] = [await t.player(x), await t.player(y)];
      a.match.emit('startMatch', { deviceId: x, matchName: 'match_2_1' });
      await waitForLog(t.server, `user ${a.user.ID} waits in match_2_1`);
      b.match.emit('startMatch', { deviceId: y, matchName: 'match_2_1' });
      const join = await b.match.next('join');
      await a.match.next('join');
      return { a, b, room: join[0].matchId };
    };
    const chat = await pair('fl-chat-a', 'fl-chat-b');
    for (let i = 0; i < 200; i += 1) {
      chat.a.match.emit('chat', { roomName: chat.room, data: { deviceId: 'fl-chat-a', key: 'chat_hi' }, hash: null });
    }
    assert.deepEqual(await chat.a.match.next('limited'), { event: 'chat' });
    assert.ok(drain(chat.b.match, 'chat') <= 10);
    // Moves the rules refuse count as much as the others.
    const moves = await pair('fl-move-a', 'fl-move-b');
    for (let i = 0; i < 100; i += 1) {
      moves.a.match.emit('move', signed(t.server, moves.room, { cell: { x: 1, y: 1 }, deviceId: 'fl-move-a' }));
    }
    assert.deepEqual(await moves.a.match.next('limited'), { event: 'move' });
  });

  it('answers REST calls over the rate with 429 and keeps the log short', async () => {
    await t.api.register('fl-rest');
    const statuses = [];
    for (let i = 0; i < 60; i += 1) statuses.push((await t.api.get('/user/login', 'fl-rest')).status);
    assert.ok(statuses.slice(0, 28).every((s) => s === 200));
    assert.ok(statuses.slice(30).every((s) => s === 429));
    const limited = await t.api.get('/inbox', 'fl-rest');
    assert.deepEqual([limited.status, limited.text], [429, 'too many requests']);
    const before = t.server.logLines.length;
    const s = await t.match();
    for (let i = 0; i < 3000; i += 1) s.emit('noSuchEvent', { i });
    s.emit('startMatch', { deviceId: 'fl-nobody', matchName: 'match_2_1' });
    await s.next('reject');
    assert.ok(t.server.logLines.length - before < 200, `${t.server.logLines.length - before} lines for 3000 bad events`);
  });
});
