#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests, from the Debian packages (postgresql):
#   eval "$(server/testing/pg-temp.sh start)"   # sets PW_PG_DIR and PW_PG_URL
#   server/testing/pg-temp.sh stop "$PW_PG_DIR"
# start makes a cluster in a new temporary folder, listening on 127.0.0.1 only, on a free port, with
# its socket inside that folder and a random password; it prints the two shell assignments. As
# root, the cluster runs as the user postgres (initdb refuses root). Durability is off (fsync): the
# data is thrown away. stop ends the cluster and removes the folder.
set -euo pipefail

bindir() {
  local dir
  if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
    dirname "$(command -v pg_ctl)"
    return
  fi
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
  if [ -z "$dir" ] || [ ! -x "$dir/initdb" ]; then
    echo "pg-temp: PostgreSQL is not installed (apt-get install postgresql)" >&2
    exit 1
  fi
  echo "$dir"
}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

free_port() {
  node -e "const s = require('net').createServer().listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); });"
}

case "${1:-}" in
  start)
    bin=$(bindir)
    dir=$(mktemp -d "${TMPDIR:-/tmp}/pw-pg.XXXXXX")
    chmod 700 "$dir"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
    password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
    as_owner sh -c "umask 077 && printf '%s\n' '$password' > '$dir/password'"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=scram-sha-256 --pwfile="$dir/password" \
      --no-sync -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
    port=$(free_port)
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start -o \
      "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      >/dev/null; then
      cat "$dir/server.log" >&2 || true
      rm -rf "$dir"
      exit 1
    fi
    echo "PW_PG_DIR='$dir'"
    echo "PW_PG_URL='postgres://postgres:$password@127.0.0.1:$port/postgres'"
    ;;
  stop)
    dir=${2:?usage: pg-temp.sh stop DIR}
    if [ -d "$dir/data" ]; then
      as_owner "$(bindir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: pg-temp.sh start | stop DIR" >&2
    exit 2
    ;;
esac
