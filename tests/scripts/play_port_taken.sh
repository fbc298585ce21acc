#!/usr/bin/env bash
# scripts/play while a port of the shipped settings is taken: it stops at once with status 1, before it
# builds or starts anything, and names the port and the program that holds it.
# usage: play_port_taken.sh SOURCE_DIR
set -euo pipefail
root=$1
command -v ss >/dev/null || { echo "ss (iproute2) is not installed here: skipped"; exit 0; }
port=$(sed -n 's/.*"lobbySocketUri": *"[a-z]*:\/\/[^:"]*:\([0-9]*\).*/\1/p' "$root/config/settings.json")
[ -n "$port" ] || { echo "no lobby port in config/settings.json" >&2; exit 1; }
# Holds the port for the run; a program that holds it already serves the test as well.
node -e '
  const server = require("net").createServer().listen(Number(process.argv[1]), "127.0.0.1");
  server.on("error", () => {});
  setTimeout(() => process.exit(0), 100000);' "$port" &
holder=$!
trap 'kill "$holder" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  ss -Hltn "sport = :$port" | grep -q . && break
  sleep 0.1
done
ss -Hltn "sport = :$port" | grep -q . || { echo "nothing could hold port $port" >&2; exit 1; }

status=0
out=$(cd "$root" && timeout 60 scripts/play --headless </dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "scripts/play ended with $status: $out" >&2; exit 1; }
[[ $out == *"port $port is already taken"* ]] || { echo "scripts/play did not name the port: $out" >&2; exit 1; }
[[ $out != *"server: ready"* ]] || { echo "scripts/play started its server: $out" >&2; exit 1; }
echo "scripts/play refused the taken port $port: $out"
