'use strict';
// Shape checks for bodies and event data that come from outside.

const UINT_MAX = 0xffffffff;

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function isInt(v) {
  return Number.isInteger(v) && v >= -0x80000000 && v <= 0x7fffffff;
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

// Socket middleware: events outside `events` are logged and dropped, the others logged and passed on.
// `describe` adds to the log line what the channel knows of the sender.
function knownEventsOnly(socket, events, log, describe = () => '') {
  return (packet, next) => {
    const name = packet[0];
    if (!events.has(name)) {
      log(`dropped unknown event ${JSON.stringify(String(name)).slice(0, 80)} from ${socket.id}`);
      return;
    }
    log(`event ${name} from ${socket.id}${describe()}`);
    next();
  };
}

module.exports = { isObject, isInt, isUint, isText, shape, text, knownEventsOnly };
