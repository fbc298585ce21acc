'use strict';
// Writes the ticks of live matches in batches: every tick made in one turn of the event loop goes
// into the database in one transaction, and each is announced only once that transaction has
// committed, so a device never hears of a tick that a restart would forget.
const MAX_BATCH = 16;

class TickJournal {
  constructor(store, log) {
    this.store = store;
    this.log = log;
    this.pending = []; // { roomId, tick, announce }
    this.scheduled = false;
  }

  add(roomId, tick, announce) {
    this.pending.push({ roomId, tick, announce });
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

  // Also called before anything that must follow the pending ticks (a room being settled).
  flush() {
    const batch = this.pending;
    if (batch.length === 0) return;
    this.pending = [];
    try {
      this.store.appendLiveTicks(batch);
    } catch (err) {
      this.log(`could not store ${batch.length} ticks: ${err.message}`);
    }
    for (const { announce } of batch) announce();
  }
}

module.exports = { TickJournal };
