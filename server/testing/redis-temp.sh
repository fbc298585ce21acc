#!/usr/bin/env bash
# A throwaway Redis for tests on a free 127.0.0.1 port, in a folder of its own, nothing kept on disk.
#   redis-temp.sh start [PORT]   prints the folder on the first line and the URL (redis://127.0.0.1:PORT) on
#                                the second; without PORT a free one
#   redis-temp.sh stop DIR
set -euo pipefail
case "${1:-}" in
start)
  dir=$(mktemp -d)
  # Port 0 is not a choice for redis-server: ask the kernel for a free port, then hand it over.
  port=${2:-$(node -e "const s = require('net').createServer().listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); })")}
  redis-server --port "$port" --bind 127.0.0.1 --dir "$dir" --save "" --appendonly no \
    --daemonize yes --pidfile "$dir/redis.pid" --logfile "$dir/redis.log" >/dev/null
  for _ in $(seq 1 100); do
    if redis-cli -p "$port" ping 2>/dev/null | grep -q PONG; then
      echo "$dir"
      echo "redis://127.0.0.1:$port"
      exit 0
    fi
    sleep 0.1
  done
  echo "redis-temp.sh: redis-server did not answer on port $port; its log:" >&2
  cat "$dir/redis.log" >&2 || true
  exit 1
  ;;
stop)
  dir=${2:?redis-temp.sh stop DIR}
  if [ -f "$dir/redis.pid" ]; then
    pid=$(cat "$dir/redis.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: redis-temp.sh start | stop DIR" >&2
  exit 2
  ;;
esac
