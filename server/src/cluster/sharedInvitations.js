'use strict';
// The friend-match invitations of FriendInvitations kept in Redis, so that the process seating a friend
// room knows of an invitation another process's lobby passed on. They expire by themselves.
const { INVITATION_MS } = require('../friendInvitations');

class SharedInvitations {
  constructor({ clients, prefix }) {
    this.clients = clients;
    this.prefix = prefix;
  }

  key(inviterId, friendId) {
    return `${this.prefix}:invitation:${inviterId}:${friendId}`;
  }

  async invite(inviterId, friendId) {
    await this.clients.call('SET', this.key(inviterId, friendId), '1', 'PX', INVITATION_MS);
  }

  async isInvited(inviterId, friendId) {
    return (await this.clients.call('EXISTS', this.key(inviterId, friendId))) === 1;
  }

  async withdraw(inviterId, friendId) {
    await this.clients.call('DEL', this.key(inviterId, friendId));
  }
}

module.exports = { SharedInvitations };
