'use strict';
// How many rewarded matches two accounts have played against each other today (UTC). Past a daily
// cap their matches still count as played, but pay no gold, experience or trophies, so two accounts
// that agree on the result cannot farm one another. The store counts them in the settlement's
// transaction (settleRoom).
class PairRewards {
  constructor(capPerDay, now) {
    this.cap = capPerDay;
    this.now = now;
  }

  // What the store counts a match between the two users that ends now against: {day, low, high, cap}.
  pair(userA, userB) {
    const day = new Date(this.now()).toISOString().slice(0, 10);
    const [low, high] = userA < userB ? [userA, userB] : [userB, userA];
    return { day, low, high, cap: this.cap };
  }
}

module.exports = { PairRewards };
