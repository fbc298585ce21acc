'use strict';
// One line per request or event. Callers pass only what is safe to show: never a salt,
// a signature or an Authorization header.

// Standard error, the lines of one turn of the event loop written together: under load a write
// for every line would be a system call for every message relayed. Lines still waiting when the
// process exits are written then.
let waiting = null;

function flushStderr() {
  if (waiting === null) return;
  const text = `${waiting.join('\n')}\n`;
  waiting = null;
  process.stderr.write(text);
}

function toStderr(line) {
  if (waiting === null) {
    waiting = [];
    setImmediate(flushStderr);
  }
  waiting.push(line);
}

process.on('exit', flushStderr);

function makeLogger(sink) {
  const write = sink || toStderr;
  return (channel, message) => {
    write(`${new Date().toISOString()} [${channel}] ${message}`);
  };
}

module.exports = { makeLogger };
