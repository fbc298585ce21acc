#!/usr/bin/env node
'use strict';
// devserver [--settings FILE] [--database PATH|:memory:] [--store sqlite:PATH|postgres://...] [--host ADDRESS]
//           [--write-settings FILE] [--tls-cert FILE --tls-key FILE] [--redis URL]
const fs = require('fs');
const path = require('path');
const { start } = require('./index');
const { isStoreName } = require('./settings');

const USAGE = 'usage: devserver [--settings FILE] [--database PATH|:memory:] [--store sqlite:PATH|postgres://...]'
  + ' [--host ADDRESS] [--write-settings FILE] [--tls-cert FILE --tls-key FILE] [--redis URL]';

// A relative path is taken from the working directory, as a shell user means it.
function fromHere(file) {
  return file === ':memory:' ? file : path.resolve(file);
}

function parseArgs(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      i += 1;
      return argv[i];
    };
    if (arg === '--settings') options.settingsFile = path.resolve(value());
    else if (arg === '--database') options.database = value();
    else if (arg === '--store') options.store = value();
    else if (arg === '--host') options.host = value();
    else if (arg === '--write-settings') options.writeSettings = path.resolve(value());
    else if (arg === '--tls-cert') options.tlsCert = path.resolve(value());
    else if (arg === '--tls-key') options.tlsKey = path.resolve(value());
    else if (arg === '--redis') options.redis = value();
    else if (arg === '--help' || arg === '-h') options.help = true;
    else throw new Error(`unknown argument ${arg}`);
  }
  return options;
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (err) {
    process.stderr.write(`${err.message}\n${USAGE}\n`);
    process.exit(2);
  }
  if (options.help) {
    process.stdout.write(`${USAGE}\n`);
    return;
  }
  const { database, store } = options;
  if (store !== undefined && !isStoreName(store)) {
    process.stderr.write(`--store takes sqlite:PATH or a postgres:// address\n${USAGE}\n`);
    process.exit(2);
  }
  const server = await start({
    settingsFile: options.settingsFile,
    database: database === undefined ? database : fromHere(database),
    store: store && store.startsWith('sqlite:') ? `sqlite:${fromHere(store.slice('sqlite:'.length))}` : store,
    host: options.host,
    server: {
      ...(options.tlsCert ? { tlsCert: options.tlsCert } : {}), ...(options.tlsKey ? { tlsKey: options.tlsKey } : {}),
      ...(options.redis !== undefined ? { redis: options.redis } : {}),
    },
  });
  if (options.writeSettings) {
    const tmp = `${options.writeSettings}.tmp`;
    // It holds the salts, like the settings file it was made from.
    fs.writeFileSync(tmp, `${JSON.stringify(server.settings, null, 2)}\n`, { mode: 0o600 });
    fs.renameSync(tmp, options.writeSettings);
  }
  const stop = () => {
    server.close().then(() => process.exit(0), () => process.exit(1));
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  process.stdout.write('ready\n');
}

main().catch((err) => {
  process.stderr.write(`devserver: ${err.message}\n`);
  process.exit(1);
});
