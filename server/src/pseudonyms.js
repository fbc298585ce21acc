'use strict';
// Device ids are the players' credentials, so nobody but the device itself ever sees one. Everyone
// else sees a pseudonym: an HMAC of the id under a server secret, scoped to one match or record
// and to the viewer, so it is stable where the client needs it and tells nothing else.
const crypto = require('crypto');

const ROBOT_ID = 'robot';

function makePseudonyms(secret) {
  const mac = (...parts) => crypto.createHmac('sha256', secret).update(parts.join('\n'), 'utf8').digest('hex');
  return {
    // deviceId as the viewer may see it within `scope` (a match id, or a record's name).
    of(scope, deviceId, viewerDeviceId) {
      if (deviceId === viewerDeviceId || deviceId === ROBOT_ID) return deviceId;
      return `p${mac('alias', scope, viewerDeviceId, deviceId).slice(0, 31)}`;
    },
    // A short tag that tells devices apart in the server's log without revealing them.
    tag(deviceId) {
      return `#${mac('log', deviceId).slice(0, 8)}`;
    },
  };
}

module.exports = { makePseudonyms, ROBOT_ID };
