'use strict';
// A match-channel connection held by another process, as the process that runs the room sees it. What
// the room emits to it goes out through the socket.io adapter to that connection; being seated in a
// room or leaving one is told to its process, which from then on sends the connection's events for
// that room here. The device it speaks for is the one its own process bound it to.

// The rooms a remote connection is seated in; adding and removing tell its process.
class SeatSet extends Set {
  constructor(onAdd, onDelete) {
    super();
    this.onAdd = onAdd;
    this.onDelete = onDelete;
  }

  add(roomId) {
    if (!this.has(roomId)) {
      super.add(roomId);
      this.onAdd(roomId);
    }
    return this;
  }

  delete(roomId) {
    const had = super.delete(roomId);
    if (had) this.onDelete(roomId);
    return had;
  }
}

class RemoteSocket {
  constructor({ io, bus, node, id, deviceId, onEmpty }) {
    this.io = io;
    this.node = node;
    this.id = id;
    this.deviceId_ = deviceId;
    this.connected = true;
    this.rooms_ = new SeatSet(
      (roomId) => bus.send(node, 'match:seated', { socketId: id, roomId, deviceId: this.deviceId_ }),
      (roomId) => {
        bus.send(node, 'match:unseated', { socketId: id, roomId });
        if (this.rooms_.size === 0) onEmpty(this);
      },
    );
  }

  emit(event, data) {
    this.io.to(this.id).emit(event, data);
  }
}

module.exports = { RemoteSocket };
