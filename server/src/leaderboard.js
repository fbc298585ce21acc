'use strict';
const records = require('./records');

// The leaderboard answer: the best players other than the asker, by trophies, with their true
// ranks, then the asker's own row last (the client pins the last entry as the player's row).
// The asker therefore never appears twice, wherever they stand.

async function leaderboardRows(store, user, size) {
  const others = (await store.leaderboard(size + 1))
    .map((r, i) => ({ rank: i + 1, name: r.name, score: records.int32(r.trophy), userId: r.id }))
    .filter((row) => row.userId !== user.id)
    .slice(0, size);
  return [...others, { rank: await store.rankOf(user), name: user.name, score: records.int32(user.trophy), userId: user.id }];
}

module.exports = { leaderboardRows };
