'use strict';
// Copies the write-ahead log of a database file into the file itself on a thread of its own. The
// disk flushes of a checkpoint then never stall the event loop, where every commit of a live
// match happens; the server's own connection runs no checkpoints (wal_autocheckpoint = 0).
const { Worker, isMainThread, workerData } = require('worker_threads');

const INTERVAL_MS = 1000;

// onFailure: called if the thread cannot run, so the caller can checkpoint by itself again.
function startCheckpointer(file, onFailure) {
  const worker = new Worker(__filename, { workerData: { file } });
  worker.on('error', onFailure);
  worker.unref();
  return { stop: () => worker.terminate() };
}

if (!isMainThread && workerData && workerData.file) {
  const Database = require('better-sqlite3');
  const db = new Database(workerData.file);
  setInterval(() => {
    try {
      db.pragma('wal_checkpoint(PASSIVE)');
    } catch {
      // Busy or gone: the next round tries again.
    }
  }, INTERVAL_MS);
}

module.exports = { startCheckpointer };
