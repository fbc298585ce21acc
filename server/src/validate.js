'use strict';
// Shape checks for bodies and event data that come from outside.

const UINT_MAX = 0xffffffff;
// The largest value of the client's signed 32-bit fields.
const INT32_MAX = 0x7fffffff;

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function isInt(v) {
  return Number.isInteger(v) && v >= -0x80000000 && v <= INT32_MAX;
}

function isUint(v) {
  return Number.isInteger(v) && v >= 0 && v <= UINT_MAX;
}

function isText(v, max) {
  return typeof v === 'string' && v.length > 0 && v.length <= max;
}

// The object when every listed member has the right type, else null.
// A spec maps member names to checks: (value) => boolean.
function shape(value, spec) {
  if (!isObject(value)) return null;
  for (const [key, check] of Object.entries(spec)) {
    if (!check(value[key])) return null;
  }
  return value;
}

const text = (max) => (v) => isText(v, max);

// The deepest JSON nesting any received value may have, as the game client caps it.
const MAX_DEPTH = 64;

// Whether arrays and objects in `value` nest at most `max` levels deep; walked without recursion,
// so a hostile value costs at most its own size.
function withinDepth(value, max = MAX_DEPTH) {
  const stack = [[value, 0]];
  while (stack.length > 0) {
    const [v, depth] = stack.pop();
    if (v === null || typeof v !== 'object') continue;
    if (depth + 1 > max) return false;
    for (const child of Object.values(v)) stack.push([child, depth + 1]);
  }
  return true;
}

// Socket middleware: events outside `events`, events whose data nests too deeply and events over the
// sender's rate (`limit(name)` names the limit reached, or null) are dropped, and written to `dropLog`
// (a sampled log); the sender of a limited event hears "limited" {event} at most once a second. The
// others are logged and passed on. `describe` adds what the channel knows of the sender.
function guardEvents(socket, events, log, describe = () => '', { limit = () => null, dropLog = log } = {}) {
  return (packet, next) => {
    const name = packet[0];
    if (!events.has(name)) {
      dropLog(`dropped unknown event ${JSON.stringify(String(name)).slice(0, 80)} from ${socket.id}`);
      return;
    }
    if (!packet.slice(1).every((arg) => withinDepth(arg))) {
      dropLog(`dropped ${name} from ${socket.id}: data nested too deeply`);
      return;
    }
    const limited = limit(name);
    if (limited) {
      dropLog(`dropped ${name} from ${socket.id}${describe()}: over the ${limited} rate`);
      const t = Date.now();
      if (!(socket.limitedAt_ > t - 1000)) {
        socket.limitedAt_ = t;
        socket.emit('limited', { event: name });
      }
      return;
    }
    log(`event ${name} from ${socket.id}${describe()}`);
    next();
  };
}

module.exports = { INT32_MAX, isObject, isInt, isUint, isText, shape, text, withinDepth, MAX_DEPTH, guardEvents };
