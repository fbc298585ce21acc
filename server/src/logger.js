'use strict';
// One line per request or event. Callers pass only what is safe to show: never a salt,
// a signature or an Authorization header.

function makeLogger(sink) {
  const write = sink || ((line) => process.stderr.write(`${line}\n`));
  return (channel, message) => {
    write(`${new Date().toISOString()} [${channel}] ${message}`);
  };
}

module.exports = { makeLogger };
