'use strict';
const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Database = require('better-sqlite3');
const { TickJournal } = require('../src/tickJournal');
const { TickStore } = require('../src/tickStore');
const { PostgresStore } = require('../src/postgresStore');
const { onPostgres, freshStore } = require('../testing/testStore');

const tick = (n) => ({ tickNumber: n, tickType: 0, data: { cell: { x: 5, y: 1 + (n % 2) }, deviceId: 'dev' } });
const turn = () => new Promise((resolve) => setImmediate(resolve));
const upTo = (n) => Array.from({ length: n }, (_, i) => i + 1);

describe('tick journal', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-journal-'));
  const open = [];
  after(async () => {
    for (const db of open) await db.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  // A database as the server keeps it: the tick store, committed(room) (the room's tick numbers
  // as a second connection sees them, which sees only commits), insert(room, n) (a row put straight
  // into the log) and live(rooms) (rooms stored as live, whose ticks a shared log keeps).
  async function database(name) {
    if (onPostgres) {
      const store = await new PostgresStore(await freshStore(), () => {}).open('test');
      const reader = await new PostgresStore(store.pool.options.connectionString, () => {});
      open.push(store, reader);
      return {
        store: store.ticks,
        committed: async (roomId) => (await reader.query('SELECT tick_number FROM live_tick_log WHERE room_id = $1 ORDER BY seq',
          [roomId])).map((r) => r.tick_number),
        insert: (roomId, n) => store.query('INSERT INTO live_tick_log (room_id, tick_number, tick) VALUES ($1, $2, $3)',
          [roomId, n, JSON.stringify(tick(n))]),
        live: (rooms) => Promise.all(rooms.map((id) => store.query(
          "INSERT INTO live_rooms (id, match_name, entrance, players) VALUES ($1, 'match_2_1', 0, '[]')", [id]))),
      };
    }
    const file = path.join(dir, name);
    const db = new Database(file);
    db.pragma('journal_mode = WAL');
    const reader = new Database(file, { readonly: true });
    open.push(db, reader);
    const store = new TickStore(db);
    const insert = db.prepare('INSERT INTO live_tick_log (room_id, tick_number, tick) VALUES (?, ?, ?)');
    return {
      store,
      committed: (roomId) => reader.prepare('SELECT tick_number FROM live_tick_log WHERE room_id = ? ORDER BY seq')
        .all(roomId).map((r) => r.tick_number),
      insert: (roomId, n) => insert.run(roomId, n, JSON.stringify(tick(n))),
      live: async () => {},
    };
  }

  it('announces every tick only once it is committed, each room\'s in order, over many batches', async () => {
    const { store, committed } = await database('order.db');
    const journal = new TickJournal(store, () => {});
    await journal.recover([]);
    const heard = { a: [], b: [], c: [] };
    const early = [];
    const checks = [];
    for (let n = 1; n <= 100; n += 1) {
      for (const room of Object.keys(heard)) {
        journal.add(room, tick(n), () => {
          checks.push(Promise.resolve(committed(room)).then((ticks) => {
            if (!ticks.includes(n)) early.push([room, n]);
          }));
          heard[room].push(n);
        });
      }
      if (n % 30 === 0) await turn();
    }
    await journal.flush();
    await Promise.all(checks);
    assert.deepEqual(early, []);
    for (const room of Object.keys(heard)) assert.deepEqual(heard[room], upTo(100));
  });

  // The store as seen through a database that can be made to refuse every append.
  function failing(store) {
    const link = { down: true, refused: 0 };
    link.store = Object.create(store, { append: { value: async (entries) => {
      if (link.down) {
        link.refused += 1;
        throw new Error('connection refused');
      }
      return store.append(entries);
    } } });
    return link;
  }
  const until = async (check) => {
    while (!check()) await new Promise((resolve) => setTimeout(resolve, 5));
  };

  it('keeps ticks the store refuses and announces them, in order, once they are stored; full past its bound', async () => {
    const { store, committed } = await database('outage.db');
    const link = failing(store);
    const journal = new TickJournal(link.store, () => {}, {}, { maxUnstored: 40 });
    await journal.recover([]);
    const heard = [];
    for (let n = 1; n <= 40; n += 1) {
      journal.add('out', tick(n), () => heard.push(n));
      if (n % 10 === 0) await turn();
    }
    assert.equal(journal.full(), true);
    // The store has refused batches again and again; none is announced meanwhile.
    await until(() => link.refused >= 3);
    assert.deepEqual(heard, []);
    link.down = false;
    await journal.flush();
    assert.deepEqual(heard, upTo(40));
    assert.deepEqual([...new Set(await committed('out'))].sort((a, b) => a - b), upTo(40));
    assert.equal(journal.full(), false);
  });

  it('gives up on refused ticks when closed, without announcing them', async () => {
    const { store } = await database('closing.db');
    const link = failing(store);
    const lines = [];
    const journal = new TickJournal(link.store, (line) => lines.push(line));
    await journal.recover([]);
    let announced = 0;
    journal.add('gone', tick(1), () => { announced += 1; });
    await until(() => link.refused >= 1);
    await journal.close();
    assert.equal(announced, 0);
    assert.ok(lines.some((l) => l.includes('1 ticks not stored, the server stops')), lines.join('\n'));
  });

  it('compacts the log: settled rooms\' ticks go, and every live room keeps all its ticks at each step', async () => {
    const { store, committed, live: markLive } = await database('compact.db');
    const journal = new TickJournal(store, () => {}, { minGarbage: 100, copyRows: 45, deleteRows: 100 });
    await journal.recover([]);
    const rooms = Array.from({ length: 40 }, (_, i) => `room${i}`);
    const live = rooms.slice(30);
    await markLive(live);
    const made = new Map(rooms.map((r) => [r, 0]));
    const play = () => {
      for (const room of made.keys()) {
        made.set(room, made.get(room) + 1);
        journal.add(room, tick(made.get(room)), () => {});
      }
    };
    for (let n = 0; n < 30; n += 1) play();
    await journal.flush();
    for (const room of rooms.slice(0, 30)) {
      journal.forget(room);
      made.delete(room);
    }
    const gaps = [];
    let steps = 0;
    let deletions = 0;
    const deleteUpTo = store.deleteUpTo.bind(store);
    store.deleteUpTo = (...args) => {
      deletions += 1;
      return deleteUpTo(...args);
    };
    while (journal.compaction || steps === 0) {
      play();
      await turn();
      steps += 1;
      await journal.flush();
      for (const room of live) {
        const ticks = await committed(room);
        if (!upTo(made.get(room)).every((n) => ticks.includes(n))) gaps.push([steps, room]);
      }
    }
    assert.deepEqual(gaps, []);
    assert.ok(deletions > 3, `compaction deleted in ${deletions} steps`);
    await journal.flush();
    for (const room of rooms.slice(0, 30)) assert.deepEqual(await committed(room), []);

    const again = new TickJournal(store, () => {});
    const ticks = await again.recover([...live, 'room0']);
    assert.deepEqual([...ticks.keys()].sort(), [...live].sort());
    for (const room of live) {
      assert.deepEqual(ticks.get(room).map((t) => JSON.parse(t)), upTo(made.get(room)).map(tick));
      assert.deepEqual(await committed(room), upTo(made.get(room)));
    }
  });

  it('keeps the ticks of a room opened while a compaction clears out an emptied log', async () => {
    const { store, committed, live } = await database('emptied.db');
    const journal = new TickJournal(store, () => {}, { minGarbage: 100, deleteRows: 100 });
    await journal.recover([]);
    for (let n = 1; n <= 10; n += 1) for (let r = 0; r < 10; r += 1) journal.add(`old${r}`, tick(n), () => {});
    await journal.flush();
    for (let r = 0; r < 10; r += 1) journal.forget(`old${r}`);
    // The first step deletes every old row; the new room's first tick comes before the last step.
    await turn();
    await live(['new']);
    journal.add('new', tick(1), () => {});
    await journal.flush();
    while (journal.compaction) await turn();
    assert.deepEqual(await committed('new'), [1]);
    assert.deepEqual(await committed('old0'), []);
  });

  it('reads back each named room\'s ticks once, in tick order, whatever the log holds', async () => {
    const { store, committed, insert, live } = await database('recover.db');
    await live(['a', 'b', 'absent']);
    const rows = [['a', 2], ['gone', 1], ['a', 1], ['b', 1], ['a', 2], ['a', 3], ['a', 1], ['b', 2]];
    for (const [room, n] of rows) await insert(room, n);
    const ticks = await new TickJournal(store, () => {}).recover(['a', 'b', 'absent']);
    assert.deepEqual([...ticks].map(([room, t]) => [room, t.map((x) => JSON.parse(x).tickNumber)]), [['a', [1, 2, 3]], ['b', [1, 2]]]);
    assert.deepEqual([await committed('a'), await committed('b'), await committed('gone')], [[1, 2, 3], [1, 2], []]);
  });
});
