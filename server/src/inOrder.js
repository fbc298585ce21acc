'use strict';
// A connection's events handled one at a time: each handler runs to its end, its store calls
// included, before the connection's next event starts, so one client's events never interleave.
function inOrder(socket, handler, onError) {
  return (data) => {
    socket.inOrder_ = (socket.inOrder_ || Promise.resolve()).then(() => handler(data)).catch(onError);
  };
}

module.exports = { inOrder };
