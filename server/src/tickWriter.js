'use strict';
// The thread that writes the tick journal. It takes batches {seq, ticks, forget} in order, commits
// every batch that has queued up in one transaction, and answers {seq} with the last batch that
// transaction holds ({seq, error} when it failed). The event loop meanwhile goes on relaying.
const { parentPort, receiveMessageOnPort, workerData } = require('worker_threads');
const { TickStore } = require('./tickStore');

const store = new TickStore(workerData.file, { checkpoints: true });

parentPort.on('message', (first) => {
  const batches = [first];
  for (let next = receiveMessageOnPort(parentPort); next; next = receiveMessageOnPort(parentPort)) {
    batches.push(next.message);
  }
  const { seq } = batches[batches.length - 1];
  try {
    store.writeBatches(batches);
    parentPort.postMessage({ seq });
  } catch (err) {
    parentPort.postMessage({ seq, error: err.message });
  }
});
