'use strict';
const crypto = require('crypto');

function sha256Hex(...parts) {
  const hash = crypto.createHash('sha256');
  for (const part of parts) hash.update(typeof part === 'string' ? Buffer.from(part, 'utf8') : part);
  return hash.digest('hex');
}

function sameText(a, b) {
  const x = Buffer.from(String(a), 'utf8');
  const y = Buffer.from(String(b), 'utf8');
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

// The device id of a correctly signed request, or null. The Basic password must be
// SHA-256(device id + body + salt) in lower-case hex; the credentials are UTF-8, as the client writes them.
function verifyRequest(header, body, salt) {
  if (typeof header !== 'string') return null;
  const match = /^Basic ([A-Za-z0-9+/]+=*)$/.exec(header.trim());
  if (!match) return null;
  const credentials = Buffer.from(match[1], 'base64').toString('utf8');
  const colon = credentials.indexOf(':');
  if (colon <= 0) return null;
  const deviceId = credentials.slice(0, colon);
  const password = credentials.slice(colon + 1);
  const expected = sha256Hex(deviceId, body, salt);
  return sameText(password, expected) ? deviceId : null;
}

// A match message is signed over salt + room name + the exact text of its data member.
function verifyMatchMessage(hash, salt, roomName, dataText) {
  if (typeof hash !== 'string' || hash.length !== 64) return false;
  return sameText(hash, sha256Hex(salt, roomName, dataText));
}

module.exports = { sha256Hex, sameText, verifyRequest, verifyMatchMessage };
