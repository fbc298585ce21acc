'use strict';
const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Database = require('better-sqlite3');
const { TickJournal } = require('../src/tickJournal');

const tick = (n) => ({ tickNumber: n, tickType: 0, data: { cell: { x: 5, y: 1 + (n % 2) }, deviceId: 'dev' } });
const turn = () => new Promise((resolve) => setImmediate(resolve));

function storedRows(file) {
  const db = new Database(file, { readonly: true });
  const rows = db.prepare('SELECT room_id, tick_number, tick FROM live_ticks ORDER BY room_id, tick_number').all();
  db.close();
  return rows;
}

describe('tick journal', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-journal-'));
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  // Adds `count` ticks to each room, a few per turn of the event loop, and resolves with the order
  // they were announced in once all are.
  function play(journal, rooms, count, onAnnounce = () => {}) {
    const heard = [];
    return new Promise((resolve) => {
      let left = rooms.length * count;
      (async () => {
        for (let n = 1; n <= count; n += 1) {
          for (const room of rooms) {
            journal.add(room, tick(n), () => {
              heard.push([room, n]);
              onAnnounce(room, n);
              left -= 1;
              if (left === 0) resolve(heard);
            });
          }
          if (n % 30 === 0) await turn();
        }
      })();
    });
  }

  it('announces every tick only once it is committed, each room\'s in order, over many batches', async () => {
    const file = path.join(dir, 'order.db');
    const journal = new TickJournal(file, () => {});
    journal.recover([]);
    journal.start();
    const reader = new Database(file, { readonly: true });
    const committed = reader.prepare('SELECT tick FROM live_ticks WHERE room_id = ? AND tick_number = ?');
    const early = [];
    const heard = await play(journal, ['a', 'b', 'c'], 100, (room, n) => {
      const row = committed.get(room, n);
      if (!row || JSON.parse(row.tick).tickNumber !== n) early.push([room, n]);
    });
    reader.close();
    await journal.close();
    assert.deepEqual(early, []);
    for (const room of ['a', 'b', 'c']) {
      assert.deepEqual(heard.filter(([r]) => r === room).map(([, n]) => n), Array.from({ length: 100 }, (_, i) => i + 1));
    }
  });

  it('keeps the ticks of the rooms it is told of, and none of a forgotten room or any other', async () => {
    const file = path.join(dir, 'forget.db');
    let journal = new TickJournal(file, () => {});
    journal.recover([]);
    journal.start();
    const done = play(journal, ['settled', 'live', 'stray'], 20);
    journal.forget('settled');
    await done;
    await journal.close();
    assert.deepEqual([...new Set(storedRows(file).map((r) => r.room_id))], ['live', 'stray']);

    journal = new TickJournal(file, () => {});
    const ticks = journal.recover(['live', 'gone']);
    journal.start();
    await journal.close();
    assert.deepEqual([...ticks.keys()], ['live']);
    assert.deepEqual(ticks.get('live').map((t) => JSON.parse(t)), Array.from({ length: 20 }, (_, i) => tick(i + 1)));
    assert.deepEqual([...new Set(storedRows(file).map((r) => r.room_id))], ['live']);
  });

  it('announces a released room\'s waiting ticks at once and only once; other rooms still wait for their commit', async () => {
    const journal = new TickJournal(path.join(dir, 'release.db'), () => {});
    journal.recover([]);
    journal.start();
    const heard = [];
    const add = (room, n) => journal.add(room, tick(n), () => heard.push(`${room}${n}`));
    add('settled', 1);
    add('other', 1);
    await turn();
    add('settled', 2);
    journal.release('settled');
    assert.deepEqual(heard, ['settled1', 'settled2']);
    await journal.close();
    assert.deepEqual(heard, ['settled1', 'settled2', 'other1']);
  });

  it('writes on the event loop when its thread dies, losing none of the ticks the thread had not confirmed', async () => {
    const file = path.join(dir, 'fallback.db');
    const lines = [];
    const journal = new TickJournal(file, (line) => lines.push(line));
    journal.recover([]);
    journal.start();
    // Ticks go to the thread while it is being stopped: it confirms none of them.
    journal.worker.terminate();
    const first = play(journal, ['r'], 90);
    await first;
    while (!lines.some((l) => l.includes('written on the event loop'))) await turn();
    const later = [];
    for (let n = 91; n <= 100; n += 1) journal.add('r', tick(n), () => later.push(n));
    await turn();
    assert.deepEqual(later, Array.from({ length: 10 }, (_, i) => 91 + i));
    await journal.close();
    assert.deepEqual(storedRows(file).map((r) => r.tick_number), Array.from({ length: 100 }, (_, i) => i + 1));
  });
});
