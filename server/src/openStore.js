'use strict';
// Opens the store a setting names: a PostgreSQL URL ("postgres://..." or "postgresql://..."),
// "sqlite:<path>", or else the SQLite database file (a path, or ":memory:").
const fs = require('fs');
const path = require('path');
const settingsLib = require('./settings');
const { SqliteStore } = require('./store');
const { PostgresStore } = require('./postgresStore');

const POSTGRES = /^postgres(ql)?:\/\//;

// {kind: 'postgres', url} or {kind: 'sqlite', file}.
function storeTarget(name) {
  if (POSTGRES.test(name)) return { kind: 'postgres', url: name };
  const file = name.startsWith('sqlite:') ? name.slice('sqlite:'.length) : name;
  return { kind: 'sqlite', file: settingsLib.databasePath(file) };
}

// The target as a log line may show it: a URL without its password.
function shownTarget(target) {
  if (target.kind === 'sqlite') return target.file;
  try {
    const url = new URL(target.url);
    if (url.password) url.password = '***';
    return url.toString();
  } catch {
    return 'a PostgreSQL address';
  }
}

async function openStore(target, { packagePrefix, log }) {
  if (target.kind === 'postgres') {
    const store = new PostgresStore(target.url, log);
    try {
      return await store.open(packagePrefix);
    } catch (err) {
      await store.close();
      throw new Error(`cannot open the store at ${shownTarget(target)}: ${err.message}`);
    }
  }
  if (target.file !== ':memory:') fs.mkdirSync(path.dirname(target.file), { recursive: true });
  return new SqliteStore(target.file, packagePrefix);
}

module.exports = { storeTarget, shownTarget, openStore };
