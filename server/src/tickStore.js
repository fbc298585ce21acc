'use strict';
// The SQL of the tick journal: the ticks of live matches, kept in a database file of their own
// beside the main one. Only one connection writes it (the journal's thread, see tickWriter.js), so
// a commit of ticks never waits for the main database's write lock, nor holds it up.
const path = require('path');
const Database = require('better-sqlite3');
const { startCheckpointer } = require('./checkpointer');

const SCHEMA = `
CREATE TABLE IF NOT EXISTS live_ticks (
  room_id TEXT NOT NULL,
  tick_number INTEGER NOT NULL,
  tick TEXT NOT NULL,
  PRIMARY KEY (room_id, tick_number)
) WITHOUT ROWID;
`;

// The journal's file for a database file ("data/game.db" -> "data/game-ticks.db").
function journalFile(database) {
  if (database === ':memory:') return database;
  const ext = path.extname(database);
  return `${database.slice(0, database.length - ext.length)}-ticks${ext}`;
}

class TickStore {
  // checkpoints: run the file's checkpoints on a thread of their own (for the connection that
  // writes while matches are played).
  constructor(file, { checkpoints = false } = {}) {
    this.db = new Database(file);
    if (file !== ':memory:') {
      this.db.pragma('journal_mode = WAL');
      // As in the main database: each commit survives a crash or kill of the server without a flush.
      this.db.pragma('synchronous = NORMAL');
      if (checkpoints) {
        this.db.pragma('wal_autocheckpoint = 0');
        this.checkpointer = startCheckpointer(file, () => this.db.pragma('wal_autocheckpoint = 1000'));
      }
    }
    this.db.exec(SCHEMA);
    // A tick written again (after its thread failed, or from an older database) is the same tick.
    const insert = this.db.prepare('INSERT OR IGNORE INTO live_ticks (room_id, tick_number, tick) VALUES (?, ?, ?)');
    const forget = this.db.prepare('DELETE FROM live_ticks WHERE room_id = ?');
    this.all = this.db.prepare('SELECT room_id, tick FROM live_ticks ORDER BY room_id, tick_number');
    const write = this.db.transaction((ticks, forgotten) => {
      for (const { roomId, tickNumber, text } of ticks) insert.run(roomId, tickNumber, text);
      for (const roomId of forgotten) forget.run(roomId);
    });
    // batches: [{ticks: [{roomId, tick}], forget: [roomId]}] in order, in one transaction. A room is
    // forgotten only after its last tick, so its ticks all go in before it goes.
    this.writeBatches = (batches) => {
      const ticks = [];
      const forgotten = [];
      for (const batch of batches) {
        for (const { roomId, tick } of batch.ticks) {
          ticks.push({ roomId, tickNumber: tick.tickNumber, text: JSON.stringify(tick) });
        }
        forgotten.push(...batch.forget);
      }
      write(ticks, forgotten);
    };
    // rows: {room_id, tick_number, tick} as an older server kept them in the main database.
    this.import = (rows) => write(rows.map((r) => ({ roomId: r.room_id, tickNumber: r.tick_number, text: r.tick })), []);
    this.forgetRooms = (roomIds) => write([], roomIds);
  }

  // The stored ticks of each room in `roomIds` as JSON texts in tick order; the ticks of any other
  // room (one settled just before the server stopped) are deleted.
  keepRooms(roomIds) {
    const keep = new Set(roomIds);
    const ticks = new Map();
    const others = new Set();
    for (const row of this.all.iterate()) {
      if (!keep.has(row.room_id)) {
        others.add(row.room_id);
        continue;
      }
      if (!ticks.has(row.room_id)) ticks.set(row.room_id, []);
      ticks.get(row.room_id).push(row.tick);
    }
    this.forgetRooms([...others]);
    return ticks;
  }

  close() {
    if (this.checkpointer) this.checkpointer.stop();
    this.db.close();
  }
}

module.exports = { TickStore, journalFile };
