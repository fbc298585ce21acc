#!/bin/sh
# The game server on the Node.js that the package brings, which its native modules were built for.
exec /usr/lib/pathwalls-server/bin/node /usr/lib/pathwalls-server/src/cli.js "$@"
