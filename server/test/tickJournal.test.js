'use strict';
const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Database = require('better-sqlite3');
const { TickJournal } = require('../src/tickJournal');
const { TickStore } = require('../src/tickStore');

const tick = (n) => ({ tickNumber: n, tickType: 0, data: { cell: { x: 5, y: 1 + (n % 2) }, deviceId: 'dev' } });
const turn = () => new Promise((resolve) => setImmediate(resolve));
const upTo = (n) => Array.from({ length: n }, (_, i) => i + 1);

describe('tick journal', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-journal-'));
  const open = [];
  after(() => {
    for (const db of open) db.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  // A database file as the server keeps it, and a second connection that sees only commits.
  function database(name) {
    const file = path.join(dir, name);
    const db = new Database(file);
    db.pragma('journal_mode = WAL');
    const store = new TickStore(db);
    const reader = new Database(file, { readonly: true });
    open.push(db, reader);
    const committed = (roomId) => reader.prepare('SELECT tick_number FROM live_tick_log WHERE room_id = ? ORDER BY seq')
      .all(roomId).map((r) => r.tick_number);
    return { db, store, committed };
  }

  it('announces every tick only once it is committed, each room\'s in order, over many batches', async () => {
    const { store, committed } = database('order.db');
    const journal = new TickJournal(store, () => {});
    await journal.recover([]);
    const heard = { a: [], b: [], c: [] };
    const early = [];
    for (let n = 1; n <= 100; n += 1) {
      for (const room of Object.keys(heard)) {
        journal.add(room, tick(n), () => {
          if (!committed(room).includes(n)) early.push([room, n]);
          heard[room].push(n);
        });
      }
      if (n % 30 === 0) await turn();
    }
    await turn();
    assert.deepEqual(early, []);
    for (const room of Object.keys(heard)) assert.deepEqual(heard[room], upTo(100));
  });

  it('compacts the log: settled rooms\' ticks go, and every live room keeps all its ticks at each step', async () => {
    const { store, committed } = database('compact.db');
    const journal = new TickJournal(store, () => {}, { minGarbage: 100, copyRows: 45, deleteRows: 100 });
    await journal.recover([]);
    const rooms = Array.from({ length: 40 }, (_, i) => `room${i}`);
    const live = rooms.slice(30);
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
    while (journal.compaction || steps === 0) {
      play();
      await turn();
      steps += 1;
      for (const room of live) {
        if (!upTo(made.get(room)).every((n) => committed(room).includes(n))) gaps.push([steps, room]);
      }
    }
    assert.deepEqual(gaps, []);
    assert.ok(steps > 3, `compaction took ${steps} steps`);
    for (const room of rooms.slice(0, 30)) assert.deepEqual(committed(room), []);

    const again = new TickJournal(store, () => {});
    const ticks = await again.recover([...live, 'room0']);
    assert.deepEqual([...ticks.keys()].sort(), [...live].sort());
    for (const room of live) {
      assert.deepEqual(ticks.get(room).map((t) => JSON.parse(t)), upTo(made.get(room)).map(tick));
      assert.deepEqual(committed(room), upTo(made.get(room)));
    }
  });

  it('keeps the ticks of a room opened while a compaction clears out an emptied log', async () => {
    const { store, committed } = database('emptied.db');
    const journal = new TickJournal(store, () => {}, { minGarbage: 100, deleteRows: 100 });
    await journal.recover([]);
    for (let n = 1; n <= 10; n += 1) for (let r = 0; r < 10; r += 1) journal.add(`old${r}`, tick(n), () => {});
    await journal.flush();
    for (let r = 0; r < 10; r += 1) journal.forget(`old${r}`);
    // The first step deletes every old row; the new room's first tick comes before the last step.
    await turn();
    journal.add('new', tick(1), () => {});
    await journal.flush();
    while (journal.compaction) await turn();
    assert.deepEqual(committed('new'), [1]);
    assert.deepEqual(committed('old0'), []);
  });

  it('reads back each named room\'s ticks once, in tick order, whatever the log holds', async () => {
    const { db, store, committed } = database('recover.db');
    const insert = db.prepare('INSERT INTO live_tick_log (room_id, tick_number, tick) VALUES (?, ?, ?)');
    const rows = [['a', 2], ['gone', 1], ['a', 1], ['b', 1], ['a', 2], ['a', 3], ['a', 1], ['b', 2]];
    for (const [room, n] of rows) insert.run(room, n, JSON.stringify(tick(n)));
    const ticks = await new TickJournal(store, () => {}).recover(['a', 'b', 'absent']);
    assert.deepEqual([...ticks].map(([room, t]) => [room, t.map((x) => JSON.parse(x).tickNumber)]), [['a', [1, 2, 3]], ['b', [1, 2]]]);
    assert.deepEqual([committed('a'), committed('b'), committed('gone')], [[1, 2, 3], [1, 2], []]);
  });
});
