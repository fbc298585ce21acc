'use strict';
// The server as its own process on free loopback ports, for tests that kill it and for the load
// script: the shared settings with every address on port 0, written to a folder of the caller's.
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const SETTINGS_FILE = path.join(__dirname, '..', '..', 'config', 'settings.json');

// The command-line options naming the store, and the environment the server runs in: a database
// password goes in PGPASSWORD, which the pg client reads, since a command line is shown to every
// user of the machine (ps).
function storeOptions(database) {
  if (!/^postgres(ql)?:\/\//.test(database)) return { args: ['--database', database], env: process.env };
  const url = new URL(database);
  const password = decodeURIComponent(url.password);
  url.password = '';
  return { args: ['--store', url.toString()], env: password ? { ...process.env, PGPASSWORD: password } : process.env };
}

/**
 * dir: a folder for the settings files; database: the database file or a PostgreSQL URL; server: values merged over
 * settings.server; serverDir: the server to run (default this one); keepLog: collect its stderr
 * lines in logLines (otherwise it is discarded); nodeArgs: options for node itself (a profiler's).
 * Resolves once it has printed "ready" to
 * { child, exited, logLines, settings } with settings holding the bound addresses.
 */
async function startServerProcess({
  dir, database, server = {}, serverDir = path.join(__dirname, '..'), keepLog = true, nodeArgs = [],
}) {
  const input = path.join(dir, 'settings.json');
  const output = path.join(dir, 'bound.json');
  fs.rmSync(output, { force: true });
  const base = JSON.parse(fs.readFileSync(SETTINGS_FILE, 'utf8'));
  const free = 'http://127.0.0.1:0';
  fs.writeFileSync(input, JSON.stringify({
    ...base,
    serverUri: free,
    matchSocketUri: free,
    lobbySocketUri: free,
    gatewayUri: free,
    gatewayRedirectUri: `${free}/payment/result?user_token=`,
    server: { ...base.server, ...server },
  }));
  const store = storeOptions(database);
  const child = spawn(process.execPath,
    [...nodeArgs, path.join(serverDir, 'src', 'cli.js'), '--settings', input, ...store.args, '--write-settings', output],
    { stdio: ['ignore', 'pipe', keepLog ? 'pipe' : 'ignore'], env: store.env });
  const logLines = [];
  if (keepLog) child.stderr.on('data', (d) => logLines.push(...String(d).split('\n')));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      if (String(d).includes('ready')) resolve();
    });
    exited.then((code) => reject(new Error(`server exited with ${code}: ${logLines.join('\n')}`)));
  });
  return { child, exited, logLines, settings: JSON.parse(fs.readFileSync(output, 'utf8')) };
}

module.exports = { startServerProcess };
