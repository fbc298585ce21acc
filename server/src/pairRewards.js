'use strict';
// How many rewarded matches two accounts have played against each other today (UTC). Past a daily
// cap their matches still count as played, but pay no gold, experience or trophies, so two accounts
// that agree on the result cannot farm one another.
const SCHEMA = `
CREATE TABLE IF NOT EXISTS pair_rewards (
  day TEXT NOT NULL, low_id INTEGER NOT NULL, high_id INTEGER NOT NULL, matches INTEGER NOT NULL,
  PRIMARY KEY (day, low_id, high_id)
);`;

class PairRewards {
  constructor(db, capPerDay, now) {
    db.exec(SCHEMA);
    this.cap = capPerDay;
    this.now = now;
    this.count = db.prepare('SELECT matches FROM pair_rewards WHERE day = ? AND low_id = ? AND high_id = ?');
    this.bump = db.prepare(`INSERT INTO pair_rewards (day, low_id, high_id, matches) VALUES (?, ?, ?, 1)
                            ON CONFLICT (day, low_id, high_id) DO UPDATE SET matches = matches + 1`);
    this.prune = db.prepare('DELETE FROM pair_rewards WHERE day < ?');
  }

  // Whether a match between the two users that ends now pays its rewards; counts it when it does.
  // Runs inside the settlement's transaction.
  take(userA, userB) {
    const day = new Date(this.now()).toISOString().slice(0, 10);
    const [low, high] = userA < userB ? [userA, userB] : [userB, userA];
    const row = this.count.get(day, low, high);
    if (row && row.matches >= this.cap) return false;
    if (!row) this.prune.run(day);
    this.bump.run(day, low, high);
    return true;
  }
}

module.exports = { PairRewards };
