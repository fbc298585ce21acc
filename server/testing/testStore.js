'use strict';
// The store the server tests run against. By default SQLite: in memory, or a file a test names.
// With PW_STORE_URL set to a PostgreSQL server's address (as from testing/pg-temp.sh), every
// server a test starts gets a new database of its own on that server instead.
const path = require('path');
const crypto = require('crypto');

const BASE_URL = process.env.PW_STORE_URL || '';
const onPostgres = /^postgres(ql)?:\/\//.test(BASE_URL);

async function withClient(url, fn) {
  const { Client } = require('pg');
  const client = new Client({ connectionString: url });
  await client.connect();
  try {
    return await fn(client);
  } finally {
    await client.end();
  }
}

// A store nobody used yet: with PostgreSQL the URL of a new database; else `file` (a path) or
// ":memory:".
async function freshStore(file = ':memory:') {
  if (!onPostgres) return file;
  const name = `pw_test_${crypto.randomBytes(6).toString('hex')}`;
  await withClient(BASE_URL, (c) => c.query(`CREATE DATABASE ${name}`));
  const url = new URL(BASE_URL);
  url.pathname = `/${name}`;
  return url.toString();
}

// Runs one statement on a stopped server's store, its values as ? in order.
async function runSql(store, sql, params = []) {
  if (/^postgres(ql)?:\/\//.test(store)) {
    let n = 0;
    return withClient(store, async (c) => (await c.query(sql.replace(/\?/g, () => `$${(n += 1)}`), params)).rows);
  }
  const Database = require('better-sqlite3');
  const db = new Database(path.resolve(store));
  try {
    const statement = db.prepare(sql);
    return statement.reader ? statement.all(...params) : (statement.run(...params), []);
  } finally {
    db.close();
  }
}

module.exports = { onPostgres, freshStore, runSql, withClient };
