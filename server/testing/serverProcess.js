'use strict';
// The server as its own process on free loopback ports, for tests that kill it and for the load
// script: the shared settings with every address on port 0, written to a folder of the caller's.
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const SETTINGS_FILE = path.join(__dirname, '..', '..', 'config', 'settings.json');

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
  const child = spawn(process.execPath,
    [...nodeArgs, path.join(serverDir, 'src', 'cli.js'), '--settings', input,
      /^postgres(ql)?:\/\//.test(database) ? '--store' : '--database', database, '--write-settings', output],
    { stdio: ['ignore', 'pipe', keepLog ? 'pipe' : 'ignore'] });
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
