'use strict';
// The ticks of live matches on their way into the tick journal (tickStore.js). Each tick is
// announced only once the transaction holding it has committed, so a device never hears of a tick
// that a restart would forget. The ticks of one turn of the event loop travel as one batch to the
// journal's own thread (tickWriter.js), which commits whatever has queued up in one transaction:
// the event loop goes on relaying while the disk and SQLite work. Should that thread fail, the
// batches it had not confirmed are written again on the event loop, which then writes every batch.
const path = require('path');
const { Worker } = require('worker_threads');
const { TickStore } = require('./tickStore');

// A busy turn of the loop sends its first ticks on their way before it ends.
const MAX_BATCH = 64;

class TickJournal {
  // Until start(), the journal is written on the event loop (to recover the stored rooms). A journal
  // that cannot be opened stops the server from starting: its rooms would resume without their ticks.
  constructor(file, log) {
    this.file = file;
    this.log = log;
    this.queue = []; // { roomId, tick, announce } of the batch being gathered
    this.forgotten = []; // rooms whose ticks go with that batch
    this.sent = []; // batches not confirmed yet, in order: { seq, entries, forget }
    this.seq = 0;
    this.scheduled = false;
    this.worker = null;
    this.stopping = false;
    this.drained = [];
    this.inline = new TickStore(file);
  }

  // For writing on the event loop once the thread has failed; null (logged) if even that fails.
  openInline() {
    try {
      return new TickStore(this.file, { checkpoints: true });
    } catch (err) {
      this.log(`cannot open the tick journal ${this.file}: ${err.message}`);
      return null;
    }
  }

  // The stored ticks of the rooms in roomIds, as JSON texts by room; every other room's are deleted.
  recover(roomIds) {
    return this.inline.keepRooms(roomIds);
  }

  // Takes over ticks an older server kept in the main database (see TickStore.import).
  import(rows) {
    this.inline.import(rows);
  }

  // Hands the writing over to the journal's thread.
  start() {
    this.inline.close();
    this.inline = null;
    const worker = new Worker(path.join(__dirname, 'tickWriter.js'), { workerData: { file: this.file } });
    worker.on('message', (m) => {
      if (m.error) this.log(`could not store ticks: ${m.error}`);
      this.confirm(m.seq);
    });
    worker.on('error', (err) => this.log(`the tick journal's thread failed: ${err.message}`));
    worker.on('exit', () => {
      if (this.stopping) return;
      this.log('the tick journal is written on the event loop from now on');
      this.worker = null;
      this.inline = this.openInline();
      this.writeInline();
    });
    this.worker = worker;
  }

  // announce: called once the tick is stored (or, if storing failed, once that is known and logged).
  add(roomId, tick, announce) {
    this.queue.push({ roomId, tick, announce });
    if (this.queue.length >= MAX_BATCH) this.send();
    else this.schedule();
  }

  // The room's ticks are no longer needed (its match is settled); they go after those still on their way.
  forget(roomId) {
    this.forgotten.push(roomId);
    this.schedule();
  }

  // Announces now every tick of roomId still waiting: the caller has just committed them by other
  // means (a settled match's history holds all of its ticks), and they must come before its result.
  release(roomId) {
    for (const entries of [...this.sent.map((b) => b.entries), this.queue]) {
      for (const entry of entries) {
        if (entry.roomId !== roomId || !entry.announce) continue;
        const { announce } = entry;
        entry.announce = null;
        announce();
      }
    }
  }

  schedule() {
    if (this.scheduled) return;
    this.scheduled = true;
    setImmediate(() => {
      this.scheduled = false;
      this.send();
    });
  }

  send() {
    if (this.queue.length === 0 && this.forgotten.length === 0) return;
    this.seq += 1;
    const batch = { seq: this.seq, entries: this.queue, forget: this.forgotten };
    this.queue = [];
    this.forgotten = [];
    this.sent.push(batch);
    if (this.worker) {
      const ticks = batch.entries.map(({ roomId, tick }) => ({ roomId, tick }));
      this.worker.postMessage({ seq: batch.seq, ticks, forget: batch.forget });
    } else {
      this.writeInline();
    }
  }

  // Writes every batch not confirmed yet on the event loop.
  writeInline() {
    if (this.sent.length === 0) return;
    const { seq } = this.sent[this.sent.length - 1];
    try {
      if (!this.inline) throw new Error('the tick journal is not open');
      this.inline.writeBatches(this.sent.map((b) => ({ ticks: b.entries, forget: b.forget })));
    } catch (err) {
      this.log(`could not store ticks: ${err.message}`);
    }
    this.confirm(seq);
  }

  // Every batch up to seq is committed (or known to have failed): its ticks are announced.
  confirm(seq) {
    while (this.sent.length > 0 && this.sent[0].seq <= seq) {
      for (const entry of this.sent.shift().entries) {
        if (entry.announce) entry.announce();
      }
    }
    if (this.sent.length === 0) for (const resolve of this.drained.splice(0)) resolve();
  }

  // Resolves once every tick given so far is stored and announced, and the thread has stopped.
  async close() {
    this.send();
    if (this.sent.length > 0) await new Promise((resolve) => this.drained.push(resolve));
    this.stopping = true;
    if (this.worker) await this.worker.terminate();
    if (this.inline) this.inline.close();
    this.inline = null;
  }
}

module.exports = { TickJournal };
