'use strict';
// The ticks of live matches on their way into the tick log (tickStore.js). Every tick made in one
// turn of the event loop goes into the database in one transaction, and each is announced only once
// that transaction has committed, so a device never hears of a tick that a restart would forget.
//
// The log is only appended to. A settled room's ticks stay in it until the log holds more than
// twice the ticks of the live rooms; then a compaction copies the live rooms' ticks (kept here for
// that purpose) to the end of the log and deletes every row older than the copies, in steps of
// about a millisecond, one per turn of the event loop. At every point a live room's ticks are all
// in the log, some perhaps twice, which reading the log sorts out.
//
// PostgreSQL's tick store never deletes a live room's rows (keepsLiveRows): there a compaction only
// deletes the rows of settled rooms. In a cluster (shared) no process compacts the log at all; a
// settled room's ticks are deleted with it.
//
// The store's calls are asynchronous. Batches are stored side by side, each as soon as it is made
// (a SQLite store's calls run one by one, at once), and announced in the order they were made; a
// store where they may commit out of order keeps live rooms' rows (keepsLiveRows), and reading the
// log sorts each room's ticks by number.
//
// A batch the store refuses (the database is gone for a while) is kept and tried again until it is
// stored; it and every later batch are announced only then, so what the devices have heard is in
// the log even across an outage. The ticks waiting to be stored are bounded (maxUnstored): past it
// the journal is full, and the rooms take no new ticks until the store catches up. Only when the
// server stops during an outage are ticks given up on, and that is logged.
const MAX_BATCH = 16;
const RETRY = { firstMs: 100, maxMs: 3000 };
const COMPACTION = {
  minGarbage: 20000, // the log may hold this many dead ticks however few rooms are live
  copyRows: 500, // ticks copied in one step (about a millisecond)
  deleteRows: 2000, // old rows deleted in one step (about as long)
};

class TickJournal {
  // store: the TickStore; compaction: limits other than COMPACTION's (for tests); shared: the log is
  // shared with other processes (a cluster), each appending the ticks of the rooms it runs, so no
  // process may rewrite or compact it: a settled room's ticks are deleted with it instead.
  // maxUnstored: ticks that may wait to be stored before the journal is full.
  constructor(store, log, compaction = {}, { shared = false, maxUnstored = 100000 } = {}) {
    this.store = store;
    this.maxUnstored = maxUnstored;
    this.unstored = 0; // ticks added and not stored yet
    this.closing = false;
    this.pauses = new Set(); // the waits before trying a batch again, cut short by close()
    this.log = log;
    this.limits = { ...COMPACTION, ...compaction };
    this.shared = shared;
    this.pending = []; // { roomId, tick, announce }
    this.scheduled = false;
    this.rooms = new Map(); // live room id -> its ticks (objects, or JSON texts as read back)
    this.liveRows = 0;
    this.rows = 0; // rows in the log
    this.compaction = null; // { upTo, rooms }
    this.announced = Promise.resolve(); // the newest batch's announcements
  }

  // The ticks of the rooms in roomIds as JSON texts in tick order, by room. The log is written
  // anew with only these: the ticks of any other room (settled just before the server stopped)
  // and any copies are gone.
  async recover(roomIds) {
    const live = new Map(roomIds.map((id) => [id, new Map()]));
    for (const row of await this.store.rows()) {
      const ticks = live.get(row.room_id);
      if (ticks && !ticks.has(row.tick_number)) ticks.set(row.tick_number, row.tick);
    }
    const entries = [];
    const byRoom = new Map();
    for (const [roomId, ticks] of live) {
      if (ticks.size === 0) continue;
      const texts = [...ticks.keys()].sort((a, b) => a - b).map((n) => ticks.get(n));
      byRoom.set(roomId, texts);
      this.rooms.set(roomId, [...texts]);
      for (const tick of texts) entries.push({ roomId, tick });
    }
    await this.store.replace(entries);
    this.liveRows = entries.length;
    this.rows = entries.length;
    return byRoom;
  }

  // A shared log is read and deleted by room, so it needs an index of them.
  async open() {
    if (this.shared) await this.store.indexRooms();
  }

  // The ticks of one room taken over from another process, as JSON texts in tick order.
  async recoverRoom(roomId) {
    const ticks = new Map();
    for (const row of await this.store.roomRows(roomId)) if (!ticks.has(row.tick_number)) ticks.set(row.tick_number, row.tick);
    const texts = [...ticks.keys()].sort((a, b) => a - b).map((n) => ticks.get(n));
    this.release(roomId);
    this.rooms.set(roomId, [...texts]);
    this.liveRows += texts.length;
    return texts;
  }

  // True while so many ticks wait to be stored that no room may add more.
  full() {
    return this.unstored >= this.maxUnstored;
  }

  // announce: called once the tick is stored.
  add(roomId, tick, announce) {
    this.pending.push({ roomId, tick, announce });
    this.unstored += 1;
    let ticks = this.rooms.get(roomId);
    if (!ticks) {
      ticks = [];
      this.rooms.set(roomId, ticks);
    }
    ticks.push(tick);
    this.liveRows += 1;
    // A busy turn of the loop does not hold its first ticks back for long.
    if (this.pending.length >= MAX_BATCH) {
      this.flush();
      return;
    }
    if (!this.scheduled) {
      this.scheduled = true;
      setImmediate(() => {
        this.scheduled = false;
        this.flush();
      });
    }
  }

  // Also called before anything that must follow the pending ticks (a room being settled): resolves
  // once every tick added so far is stored and announced.
  flush() {
    const batch = this.pending;
    if (batch.length === 0) return this.announced;
    this.pending = [];
    const stored = this.storeBatch(batch);
    this.announced = Promise.all([this.announced, stored]).then(([, kept]) => {
      if (kept) for (const { announce } of batch) announce();
      this.maybeCompact();
    }).catch((err) => this.log(`tick journal: ${err.stack || err}`));
    return this.announced;
  }

  // Resolves to true once the batch is stored, trying again after a pause each time the store fails,
  // or to false once the server stops while it fails.
  async storeBatch(batch) {
    for (let attempt = 1, delay = RETRY.firstMs; ; attempt += 1, delay = Math.min(2 * delay, RETRY.maxMs)) {
      try {
        await this.store.append(batch);
        this.rows += batch.length;
        this.unstored -= batch.length;
        if (attempt > 1) this.log(`stored ${batch.length} ticks at attempt ${attempt}`);
        return true;
      } catch (err) {
        if (this.closing) {
          this.log(`${batch.length} ticks not stored, the server stops: ${err.message}`);
          return false;
        }
        if (attempt === 1) this.log(`could not store ${batch.length} ticks, trying again: ${err.message}`);
        await this.pause(delay);
      }
    }
  }

  pause(ms) {
    return new Promise((resolve) => {
      const wait = { resolve, timer: setTimeout(() => this.endPause(wait), ms) };
      this.pauses.add(wait);
    });
  }

  endPause(wait) {
    clearTimeout(wait.timer);
    this.pauses.delete(wait);
    wait.resolve();
  }

  // Stores what it can of the pending ticks: a batch the store refuses now is given up on (logged)
  // rather than waited for.
  async close() {
    this.closing = true;
    for (const wait of [...this.pauses]) this.endPause(wait);
    await this.flush();
  }

  // The room's ticks are no longer needed (its match is settled, its history stored).
  forget(roomId) {
    if (!this.release(roomId)) return;
    // After the room's last batch (a settled room adds no more).
    if (this.shared) {
      this.announced.then(() => this.store.deleteRoom(roomId))
        .catch((err) => this.log(`could not delete the ticks of ${roomId}: ${err.message}`));
    }
    this.maybeCompact();
  }

  // The room runs elsewhere now: its ticks stay in the log, this process stops keeping them.
  release(roomId) {
    const ticks = this.rooms.get(roomId);
    if (!ticks) return false;
    this.rooms.delete(roomId);
    this.liveRows -= ticks.length;
    return true;
  }

  // Starts a compaction when the log holds enough dead ticks; called between store calls.
  maybeCompact() {
    if (this.shared || this.compaction || this.rows < 2 * this.liveRows + this.limits.minGarbage) return;
    this.compaction = { upTo: null, rooms: null };
    this.compactLater();
  }

  compactLater() {
    setImmediate(async () => {
      try {
        // The rooms to copy are those live when the last row to delete is known: every tick at or
        // before it is in their ticks here, every later one stays.
        if (this.compaction.upTo === null) {
          this.compaction.upTo = await this.store.lastSeq();
          this.compaction.rooms = this.store.keepsLiveRows ? [] : [...this.rooms.keys()];
        }
        if (await this.compactStep()) this.compactLater();
        else this.compaction = null;
      } catch (err) {
        this.log(`tick log compaction stopped: ${err.message}`);
        this.compaction = null;
      }
    });
  }

  // One step of a compaction: copies of some live rooms' ticks, or else a run of old rows deleted.
  // False once it is done.
  async compactStep() {
    const c = this.compaction;
    if (c.rooms.length > 0) {
      const copies = [];
      while (c.rooms.length > 0 && copies.length < this.limits.copyRows) {
        const roomId = c.rooms.pop();
        for (const tick of this.rooms.get(roomId) || []) copies.push({ roomId, tick });
      }
      await this.store.append(copies);
      this.rows += copies.length;
      return true;
    }
    const deleted = await this.store.deleteUpTo(c.upTo, this.limits.deleteRows);
    this.rows -= deleted;
    return deleted === this.limits.deleteRows;
  }
}

module.exports = { TickJournal };
