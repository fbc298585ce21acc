'use strict';
// The friend-match invitations the lobby has passed on: a friend room seats its inviter and a friend
// the inviter has invited, nobody else. An invitation lasts until the room opens, it is declined or
// withdrawn, or it grows old.
const INVITATION_MS = 10 * 60 * 1000;

class FriendInvitations {
  constructor(now = Date.now) {
    this.now = now;
    this.open = new Map(); // inviter id -> Map(friend id -> expiry in ms)
  }

  invite(inviterId, friendId) {
    let friends = this.open.get(inviterId);
    if (!friends) {
      friends = new Map();
      this.open.set(inviterId, friends);
    }
    friends.set(friendId, this.now() + INVITATION_MS);
  }

  isInvited(inviterId, friendId) {
    const friends = this.open.get(inviterId);
    const expiry = friends && friends.get(friendId);
    if (expiry === undefined) return false;
    if (expiry > this.now()) return true;
    this.withdraw(inviterId, friendId);
    return false;
  }

  withdraw(inviterId, friendId) {
    const friends = this.open.get(inviterId);
    if (!friends) return;
    friends.delete(friendId);
    if (friends.size === 0) this.open.delete(inviterId);
  }
}

module.exports = { FriendInvitations, INVITATION_MS };
