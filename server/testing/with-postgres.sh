#!/usr/bin/env bash
# Runs a command with PW_STORE_URL naming a throwaway PostgreSQL cluster (testing/pg-temp.sh), and
# stops the cluster when the command ends, however it ends:
#   server/testing/with-postgres.sh node --test test/
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
env_lines=$("$here/pg-temp.sh" start)
eval "$env_lines"
trap '"$here/pg-temp.sh" stop "$PW_PG_DIR"' EXIT
trap 'exit 130' INT TERM
PW_STORE_URL=$PW_PG_URL "$@"
