'use strict';
const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { SETTINGS_FILE, authorization, connect, MATCH_EVENTS, LOBBY_EVENTS } = require('../testing/helpers');
const { makeCertificates } = require('../testing/certificates');

const DEVSERVER = path.join(__dirname, '..', '..', 'scripts', 'devserver');

function run(args) {
  const child = spawn(DEVSERVER, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  child.stdoutText = '';
  child.stderrText = '';
  child.stdout.on('data', (d) => { child.stdoutText += d; });
  child.stderr.on('data', (d) => { child.stderrText += d; });
  child.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.ready = new Promise((resolve, reject) => {
    child.stdout.on('data', () => {
      if (child.stdoutText.includes('\n')) resolve();
    });
    child.exited.then((code) => reject(new Error(`devserver exited with ${code}: ${child.stderrText}`)));
  });
  // Tests that expect the process to fail never wait for "ready".
  child.ready.catch(() => {});
  return child;
}

describe('scripts/devserver', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-cli-'));
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  it('serves TLS with --tls-cert and --tls-key, and writes https addresses and the admin token for its owner only',
    async () => {
      const certs = makeCertificates('IP:127.0.0.1');
      const settings = JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8'));
      const input = path.join(dir, 'tls-settings.json');
      const output = path.join(dir, 'tls-bound.json');
      fs.writeFileSync(input, JSON.stringify({
        ...settings, serverUri: 'http://127.0.0.1:0', matchSocketUri: 'http://127.0.0.1:0', lobbySocketUri: 'http://127.0.0.1:0',
      }));
      const child = run(['--settings', input, '--database', ':memory:', '--write-settings', output,
        '--tls-cert', certs.cert, '--tls-key', certs.key]);
      try {
        await child.ready;
        const bound = JSON.parse(fs.readFileSync(output, 'utf8'));
        for (const key of ['serverUri', 'matchSocketUri', 'lobbySocketUri']) assert.match(bound[key], /^https:\/\//, key);
        assert.match(bound.server.adminToken, /^[0-9a-f]{48}$/);
        assert.equal(fs.statSync(output).mode & 0o777, 0o600);
      } finally {
        child.kill('SIGTERM');
        await child.exited;
        fs.rmSync(certs.dir, { recursive: true, force: true });
      }
    });

  it('starts on the ports of a settings file, prints only "ready", writes the bound settings and stops on SIGTERM',
    async () => {
      const settings = JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8'));
      const input = path.join(dir, 'settings.json');
      const output = path.join(dir, 'bound.json');
      fs.writeFileSync(input, JSON.stringify({
        ...settings,
        serverUri: 'http://127.0.0.1:0',
        matchSocketUri: 'http://127.0.0.1:0',
        lobbySocketUri: 'http://127.0.0.1:0',
        gatewayUri: 'http://127.0.0.1:0',
        gatewayRedirectUri: 'http://127.0.0.1:0/payment/result?user_token=',
      }));
      const child = run(['--settings', input, '--database', ':memory:', '--write-settings', output]);
      await child.ready;
      assert.equal(child.stdoutText, 'ready\n');
      const bound = JSON.parse(fs.readFileSync(output, 'utf8'));
      const port = (uri) => Number(new URL(uri).port);
      assert.ok([bound.serverUri, bound.matchSocketUri, bound.lobbySocketUri].every((u) => port(u) > 0));
      assert.equal(bound.gatewayUri, bound.serverUri);
      assert.equal(bound.gatewayRedirectUri, `${bound.serverUri}/payment/result?user_token=`);

      const res = await fetch(`${bound.serverUri}/config`, {
        headers: { authorization: authorization('cli', '', bound.hashSalt) },
      });
      assert.equal(res.status, 200);
      for (const [uri, events] of [[bound.matchSocketUri, MATCH_EVENTS], [bound.lobbySocketUri, LOBBY_EVENTS]]) {
        (await connect(uri, events)).close();
      }
      child.kill('SIGTERM');
      assert.equal(await child.exited, 0);
      assert.equal(child.stdoutText, 'ready\n');
      assert.ok(!child.stderrText.includes(bound.hashSalt) && !child.stderrText.includes(bound.matchSalt));
    });

  it('keeps its data where --store or the setting server.store names it, the flag first', async () => {
    const settings = JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8'));
    const free = 'http://127.0.0.1:0';
    const input = path.join(dir, 'store-settings.json');
    fs.writeFileSync(input, JSON.stringify({
      ...settings, serverUri: free, matchSocketUri: free, lobbySocketUri: free, gatewayUri: free,
      gatewayRedirectUri: `${free}/payment/result?user_token=`,
      server: { ...settings.server, store: `sqlite:${path.join(dir, 'from-setting.db')}` },
    }));
    for (const [args, file] of [[[], 'from-setting.db'], [['--store', `sqlite:${path.join(dir, 'from-flag.db')}`], 'from-flag.db']]) {
      const child = run(['--settings', input, ...args]);
      await child.ready;
      child.kill('SIGTERM');
      assert.equal(await child.exited, 0);
      assert.ok(fs.existsSync(path.join(dir, file)), file);
      assert.match(child.stderrText, new RegExp(`store ${path.join(dir, file).replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`));
    }
  });

  it('refuses unknown arguments and unreadable settings', async () => {
    const unknown = run(['--nonsense']);
    assert.equal(await unknown.exited, 2);
    const store = run(['--store', 'mysql://127.0.0.1/game']);
    assert.equal(await store.exited, 2);
    assert.match(store.stderrText, /--store takes sqlite:PATH or a postgres:\/\/ address/);
    const missing = run(['--settings', path.join(dir, 'missing.json')]);
    assert.equal(await missing.exited, 1);
    const badSalt = path.join(dir, 'bad.json');
    fs.writeFileSync(badSalt, JSON.stringify({ ...JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8')), hashSalt: 'short' }));
    const short = run(['--settings', badSalt, '--database', ':memory:']);
    assert.equal(await short.exited, 1);
    assert.match(short.stderrText, /hashSalt must be 18 characters/);
    assert.equal(short.stdoutText, '');
    const badStore = path.join(dir, 'bad-store.json');
    const base = JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8'));
    fs.writeFileSync(badStore, JSON.stringify({ ...base, server: { ...base.server, store: 'game.db' } }));
    const unnamed = run(['--settings', badStore]);
    assert.equal(await unnamed.exited, 1);
    assert.match(unnamed.stderrText, /server.store must be "sqlite:<path>" or a postgres:\/\/ address/);
  });
});
