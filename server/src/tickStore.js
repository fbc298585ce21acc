'use strict';
// The SQL of the tick log: the ticks of live matches, in the order they were made. Rows are only
// ever appended at the end of the table, so a commit of many ticks of many rooms touches one or two
// pages; the ticks of a settled room are left where they are and cleared away by the journal's
// compaction (see tickJournal.js), which deletes the oldest rows in runs.

// AUTOINCREMENT: a seq is never given out twice, not even once the table has been emptied, so the
// rows a compaction deletes (those up to the last seq when it began) never include a newer one.
const SCHEMA = `
CREATE TABLE IF NOT EXISTS live_tick_log (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  room_id TEXT NOT NULL,
  tick_number INTEGER NOT NULL,
  tick TEXT NOT NULL
);
`;

class TickStore {
  // db: the main database's connection.
  constructor(db) {
    this.db = db;
    db.exec(SCHEMA);
    this.takeOverTable();
    const insert = db.prepare('INSERT INTO live_tick_log (room_id, tick_number, tick) VALUES (?, ?, ?)');
    this.all = db.prepare('SELECT room_id, tick_number, tick FROM live_tick_log ORDER BY seq');
    this.ofRoom = db.prepare('SELECT tick_number, tick FROM live_tick_log WHERE room_id = ? ORDER BY seq');
    this.deleteOfRoom = db.prepare('DELETE FROM live_tick_log WHERE room_id = ?');
    this.last = db.prepare('SELECT MAX(seq) AS seq FROM live_tick_log');
    this.deleteOldest = db.prepare(`DELETE FROM live_tick_log WHERE seq IN
      (SELECT seq FROM live_tick_log WHERE seq <= ? ORDER BY seq LIMIT ?)`);
    const clear = db.prepare('DELETE FROM live_tick_log');
    this.appendAll = db.transaction((entries) => {
      for (const { roomId, tick } of entries) {
        if (typeof tick === 'string') insert.run(roomId, JSON.parse(tick).tickNumber, tick);
        else insert.run(roomId, tick.tickNumber, JSON.stringify(tick));
      }
    });
    this.replaceAll = db.transaction((entries) => {
      clear.run();
      this.appendAll(entries);
    });
  }

  // Older servers kept the ticks in a table keyed by room and tick number; its rows move into the
  // log, in one transaction with the table's removal.
  takeOverTable() {
    const old = this.db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'live_ticks'").get();
    if (!old) return;
    this.db.transaction(() => {
      this.db.exec(`INSERT INTO live_tick_log (room_id, tick_number, tick)
                    SELECT room_id, tick_number, tick FROM live_ticks ORDER BY room_id, tick_number;
                    DROP TABLE live_ticks;`);
    })();
  }

  // entries: [{roomId, tick}], the tick as an object or as its JSON text; one transaction.
  async append(entries) {
    this.appendAll(entries);
  }

  // The log made anew with only these entries, in one transaction.
  async replace(entries) {
    this.replaceAll(entries);
  }

  // Every row, oldest first: {room_id, tick_number, tick}.
  async rows() {
    return this.all.all();
  }

  // For reading and deleting one room's rows, which only a log shared by several processes does.
  async indexRooms() {
    this.db.exec('CREATE INDEX IF NOT EXISTS live_tick_log_room ON live_tick_log (room_id)');
  }

  // One room's rows, oldest first: {tick_number, tick}.
  async roomRows(roomId) {
    return this.ofRoom.all(roomId);
  }

  async deleteRoom(roomId) {
    this.deleteOfRoom.run(roomId);
  }

  // The seq of the newest row, 0 when there is none.
  async lastSeq() {
    return this.last.get().seq || 0;
  }

  // Deletes up to `limit` of the oldest rows with seq <= `upTo`; how many it deleted.
  async deleteUpTo(upTo, limit) {
    return this.deleteOldest.run(upTo, limit).changes;
  }
}

module.exports = { TickStore };
