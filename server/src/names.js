'use strict';
// What a player name and a device id may be. Names show on other players' screens, so they may not
// carry characters that reorder or hide the text around them; device ids may not pose as the computer
// rival, whose matches would then read as that account's own.
const { ROBOT_ID } = require('./pseudonyms');

const NAME_MAX = 32;
// Bidirectional embeddings, overrides and isolates, the implicit marks (LRM, RLM, ALM), and the
// C0/C1 controls with DEL. ZWNJ and ZWJ stay allowed: Persian writing needs them.
const DIRECTION_CONTROLS = /[\u202A-\u202E\u2066-\u2069\u200E\u200F\u061C]/u;
const CONTROLS = /\p{Cc}/u;
// A lone half of a surrogate pair ("\ud800" in the JSON) is no character at all.
const LONE_SURROGATE = /\p{Cs}/u;

// Why a (trimmed) name is refused, as the code the client shows a message for, or null.
function nameRefusal(name) {
  if (typeof name !== 'string' || name.length === 0) return 'name_empty';
  if (LONE_SURROGATE.test(name) || CONTROLS.test(name) || DIRECTION_CONTROLS.test(name)) return 'name_characters';
  if ([...name].length > NAME_MAX) return 'name_long';
  return null;
}

// Whether a device id stands for the computer rival in any spelling a comparison might fold together:
// case, surrounding space or invisible characters, compatibility forms (full-width letters).
function isReservedDeviceId(deviceId) {
  const folded = deviceId.normalize('NFKC').replace(/[\p{Cc}\p{Cf}\p{Z}]/gu, '').toLowerCase();
  return folded === ROBOT_ID;
}

module.exports = { NAME_MAX, nameRefusal, isReservedDeviceId };
