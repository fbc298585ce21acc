'use strict';
// The tick log in PostgreSQL: the methods of tickStore.js over the table live_tick_log. Several
// server processes may share the log, each appending the ticks of the rooms it runs, so nothing
// here deletes the ticks of a room that is still live (in live_rooms): a compaction of one process
// clears only settled rooms' ticks, and another process can resume a live room from the log.
const INSERT = `INSERT INTO live_tick_log (room_id, tick_number, tick)
  SELECT room_id, tick_number, tick FROM unnest($1::text[], $2::int[], $3::text[])
  WITH ORDINALITY AS t(room_id, tick_number, tick, n) ORDER BY n`;

// The entries as the three arrays INSERT takes.
function columns(entries) {
  const rooms = [];
  const numbers = [];
  const texts = [];
  for (const { roomId, tick } of entries) {
    const text = typeof tick === 'string' ? tick : JSON.stringify(tick);
    rooms.push(roomId);
    numbers.push(typeof tick === 'string' ? JSON.parse(tick).tickNumber : tick.tickNumber);
    texts.push(text);
  }
  return [rooms, numbers, texts];
}

class PostgresTicks {
  // store: the PostgresStore, whose pool and error handling these calls share.
  constructor(store) {
    this.store = store;
    // A compaction leaves live rooms' rows where they are: it need not copy them first.
    this.keepsLiveRows = true;
  }

  // entries: [{roomId, tick}], the tick as an object or as its JSON text; one statement, its rows
  // numbered in the order given.
  async append(entries) {
    if (entries.length > 0) await this.store.query(INSERT, columns(entries));
  }

  // The log written anew for the rooms in entries, in one transaction: their old rows go, and so do
  // those of rooms no longer live; other live rooms' rows stay.
  async replace(entries) {
    const rooms = [...new Set(entries.map((e) => e.roomId))];
    await this.store.tx(async (c) => {
      await c.query(`DELETE FROM live_tick_log WHERE room_id = ANY($1::text[])
                     OR room_id NOT IN (SELECT id FROM live_rooms)`, [rooms]);
      if (entries.length > 0) await c.query(INSERT, columns(entries));
    });
  }

  // Every row, oldest first: {room_id, tick_number, tick}.
  async rows() {
    return this.store.query('SELECT room_id, tick_number, tick FROM live_tick_log ORDER BY seq');
  }

  // The schema has the index by room (live_tick_log_room) that reading and deleting one room's rows use.
  async indexRooms() {}

  // One room's rows, oldest first: {tick_number, tick}.
  async roomRows(roomId) {
    return this.store.query('SELECT tick_number, tick FROM live_tick_log WHERE room_id = $1 ORDER BY seq', [roomId]);
  }

  async deleteRoom(roomId) {
    await this.store.query('DELETE FROM live_tick_log WHERE room_id = $1', [roomId]);
  }

  // The seq of the newest row, 0 when there is none.
  async lastSeq() {
    const row = await this.store.one('SELECT COALESCE(MAX(seq), 0)::float8 AS seq FROM live_tick_log');
    return row.seq;
  }

  // Deletes up to `limit` of the oldest rows with seq <= `upTo` of rooms no longer live; how many.
  async deleteUpTo(upTo, limit) {
    const gone = await this.store.query(`DELETE FROM live_tick_log WHERE seq IN (
      SELECT seq FROM live_tick_log l WHERE seq <= $1
      AND NOT EXISTS (SELECT 1 FROM live_rooms r WHERE r.id = l.room_id) ORDER BY seq LIMIT $2) RETURNING seq`, [upTo, limit]);
    return gone.length;
  }
}

module.exports = { PostgresTicks };
