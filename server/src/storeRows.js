'use strict';
// What every store makes the same way: account tags, and rows turned into the records callers read.
const crypto = require('crypto');

const TAG_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';

function randomTag() {
  const bytes = crypto.randomBytes(7);
  let tag = '#';
  for (const b of bytes) tag += TAG_ALPHABET[b % TAG_ALPHABET.length];
  return tag;
}

function avatarRecord(r) {
  return { ID: r.id, contentType: r.content_type, name: r.name, color: r.color, use: r.in_use === 1 };
}

// The avatar catalogue from its three tables' rows: each content with its colours and items.
function avatarCatalogue(contents, items, colors) {
  return contents.map((c) => ({
    name: c.name,
    contentType: c.content_type,
    avatarColors: colors.filter((x) => x.content_id === c.id)
      .map((x) => ({ ID: x.id, name: x.name, code: x.code, avatarContentId: c.id })),
    avatarItems: items.filter((x) => x.content_id === c.id)
      .map((x) => ({ ID: x.id, name: x.name, price: x.price, avatarContentId: c.id })),
  }));
}

module.exports = { randomTag, avatarRecord, avatarCatalogue };
