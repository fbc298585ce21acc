'use strict';
// Copies the write-ahead log of a database file into the file itself on a thread of its own. The
// disk flushes of a checkpoint then never stall the thread that commits to that file (the event
// loop for the main database, the journal's thread for the tick journal), whose connection runs
// no checkpoints itself (wal_autocheckpoint = 0).
const { Worker, isMainThread, workerData } = require('worker_threads');

const INTERVAL_MS = 1000;

// onFailure: called if the thread cannot run, so the caller can checkpoint by itself again.
function startCheckpointer(file, onFailure) {
  const worker = new Worker(__filename, { workerData: { checkpointFile: file } });
  worker.on('error', onFailure);
  worker.unref();
  return { stop: () => worker.terminate() };
}

// Other threads load this module too (the tick journal's): only the thread started here checkpoints.
if (!isMainThread && workerData && workerData.checkpointFile) {
  const Database = require('better-sqlite3');
  const db = new Database(workerData.checkpointFile);
  setInterval(() => {
    try {
      db.pragma('wal_checkpoint(PASSIVE)');
    } catch {
      // Busy or gone: the next round tries again.
    }
  }, INTERVAL_MS);
}

module.exports = { startCheckpointer };
