'use strict';
// The dev server over TLS: a certificate authority made for the test with the openssl command signs
// the server's certificate; clients that trust it play, clients that check another name refuse.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const https = require('https');
const ioClient = require('socket.io-client');
const { startServer, authorization, SETTINGS_FILE } = require('../testing/helpers');
const { makeCertificates } = require('../testing/certificates');

function get(uri, deviceId, salt, ca) {
  return new Promise((resolve, reject) => {
    const req = https.get(uri, { ca, headers: { authorization: authorization(deviceId, '', salt) } }, (res) => {
      let body = '';
      res.on('data', (c) => {
        body += c;
      });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);
  });
}

describe('TLS', () => {
  let certs;
  let server;
  before(async () => {
    certs = makeCertificates('IP:127.0.0.1');
    server = await startServer({ server: { tlsCert: certs.cert, tlsKey: certs.key } });
  });
  after(async () => {
    await server.close();
    fs.rmSync(certs.dir, { recursive: true, force: true });
  });

  it('serves REST and both channels as https to a client that trusts its authority', async () => {
    for (const key of ['serverUri', 'matchSocketUri', 'lobbySocketUri']) assert.match(server.settings[key], /^https:\/\/127\.0\.0\.1:\d+$/, key);
    const config = await get(`${server.settings.serverUri}/config`, 'tls-a', server.settings.hashSalt, certs.ca);
    assert.deepEqual([config.status, JSON.parse(config.body).key], [200, 'minClientVersion']);
    for (const key of ['matchSocketUri', 'lobbySocketUri']) {
      const s = ioClient(server.settings[key], { transports: ['websocket'], forceNew: true, reconnection: false, ca: certs.ca });
      await new Promise((resolve, reject) => {
        s.once('connect', resolve);
        s.once('connect_error', reject);
      });
      s.close();
    }
  });

  it('is refused by a client that does not trust it or checks another name', async () => {
    const uri = `${server.settings.serverUri}/config`;
    await assert.rejects(get(uri, 'tls-b', server.settings.hashSalt, undefined), /unable to (verify|get local issuer)|self-signed/);
    const elsewhere = uri.replace('127.0.0.1', 'localhost');
    await assert.rejects(get(elsewhere, 'tls-b', server.settings.hashSalt, certs.ca), /altnames|localhost/i);
  });

  it('will not start with https addresses but no certificate, or half of one', async () => {
    const shipped = JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8'));
    await assert.rejects(startServer({ settings: { ...shipped, serverUri: 'https://127.0.0.1:0' } }), /needs server.tlsCert/);
    await assert.rejects(startServer({ server: { tlsCert: certs.cert } }), /go together/);
  });
});
