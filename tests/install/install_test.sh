#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and starts the installed program from / (headless, an
# offline match) with nothing of the build or source tree to lean on. Then builds the two Debian packages,
# checks them with lintian (no error may be reported), unpacks them into a temporary root and plays there:
# the packaged server serves the packaged game, as on a LAN host with both installed. As root, with dpkg
# free, the packages are also installed on the system for real and purged again.
# usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d /tmp/pw-install-XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
for f in bin/pathwalls share/pathwalls/config/settings.json share/pathwalls/assets/i18n/fa.json \
  share/pathwalls/assets/sprites/Tile.svg share/pathwalls/assets/icons/pathwalls.svg \
  share/applications/dev.pathwalls.game.desktop share/metainfo/dev.pathwalls.game.metainfo.xml \
  share/icons/hicolor/scalable/apps/pathwalls.svg share/icons/hicolor/48x48/apps/pathwalls.png \
  share/icons/hicolor/256x256/apps/pathwalls.png share/man/man6/pathwalls.6.gz share/doc/pathwalls/copyright; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
# The server is the package's alone.
[ ! -e "$prefix/lib/pathwalls-server" ] || fail "a plain installation carries the game server"
desktop=$prefix/share/applications/dev.pathwalls.game.desktop
grep -qx 'Exec=pathwalls' "$desktop" && grep -qx 'Icon=pathwalls' "$desktop" || fail "bad desktop entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/dev.pathwalls.game.metainfo.xml" >/dev/null
fi
# Stack protector, fortified calls, full RELRO and PIE in the program as built.
headers=$(readelf -W -h -d -s --dyn-syms "$prefix/bin/pathwalls")
for mark in '__stack_chk_fail' '_chk@' 'BIND_NOW' 'DYN (Position-Independent Executable file)'; do
  [[ $headers == *"$mark"* ]] || fail "the program is not hardened: no $mark"
done
readelf -W -l "$prefix/bin/pathwalls" | grep -q GNU_RELRO || fail "the program has no RELRO segment"

# Plays from a prefix: HOME and the XDG folders point into the temporary directory, so the run touches
# nothing of the tester's.
play_offline() {
  local program=$1 answers state
  answers=$(cd / && printf '%s\n' '{"cmd":"step","frames":5}' '{"cmd":"state"}' '{"cmd":"quit"}' |
    env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
      "$program" --headless --automation --offline-match)
  state=$(sed -n 2p <<<"$answers")
  for part in '"ok":true' '"scene":"Main"' '"online":false' '"cell":[5,1]' '"cell":[5,9]'; do
    [[ $state == *"$part"* ]] || fail "$program: no $part in $state"
  done
  [ -f "$work/data/pathwalls/device-id" ] || fail "$program: no data directory"
  [ "$(cd / && "$program" --version)" = "pathwalls $version" ] || fail "$program: wrong --version"
}
play_offline "$prefix/bin/pathwalls"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null
game_deb=$(ls "$work"/deb/pathwalls_*.deb)
server_deb=$(ls "$work"/deb/pathwalls-server_*.deb 2>/dev/null || true)
depends=$(dpkg-deb -f "$game_deb" Depends)
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libfribidi0 \
  libfontconfig1 libcurl4 libssl3 fonts-noto-core; do
  [[ $depends == *"$package"* ]] || fail "package: $package missing from Depends: $depends"
done
contents=$(dpkg-deb -c "$game_deb")
for f in ./usr/games/pathwalls ./usr/share/games/pathwalls/config/settings.json \
  ./usr/share/games/pathwalls/assets/i18n/fa.json ./usr/share/applications/dev.pathwalls.game.desktop \
  ./usr/share/man/man6/pathwalls.6.gz ./usr/share/doc/pathwalls/copyright ./usr/share/doc/pathwalls/changelog.gz; do
  [[ $contents == *" $f"* ]] || fail "package: $f missing"
done
[[ $contents != *" ./usr/bin/"* ]] || fail "package: a program outside /usr/games"
[ -n "$(dpkg-deb -f "$game_deb" Description | sed -n 2p)" ] || fail "package: no extended description"

if [ -n "$server_deb" ]; then
  contents=$(dpkg-deb -c "$server_deb")
  for f in ./usr/sbin/pathwalls-server ./usr/lib/pathwalls-server/bin/node ./usr/lib/pathwalls-server/src/cli.js \
    ./usr/lib/pathwalls-server/node_modules/better-sqlite3/build/Release/better_sqlite3.node \
    ./usr/lib/pathwalls-server/node_modules/socket.io/package.json ./lib/systemd/system/pathwalls-server.service \
    ./etc/pathwalls-server/settings.json ./usr/share/man/man8/pathwalls-server.8.gz \
    ./usr/share/doc/pathwalls-server/copyright; do
    [[ $contents == *" $f"* ]] || fail "server package: $f missing"
  done
  [[ $contents != *"better-sqlite3/deps/"* ]] || fail "server package: carries the native module's sources"
else
  echo "no server package: server/node_modules or node is missing here"
fi

if command -v lintian >/dev/null; then
  # Errors fail the test; warnings are shown.
  lintian --fail-on error --tag-display-limit 0 "$game_deb" ${server_deb:+"$server_deb"} ||
    fail "lintian reports errors"
else
  echo "lintian is not installed here: the packages were not checked"
fi

# Unpacked into a root of their own, the packaged game plays offline, and against the packaged server
# (its own Node.js and modules, the settings it ships with on free ports) as a LAN host's game does.
root=$work/root
for deb in "$game_deb" ${server_deb:+"$server_deb"}; do dpkg-deb -x "$deb" "$root"; done
play_offline "$root/usr/games/pathwalls"
if [ -n "$server_deb" ]; then
  node -e '
    const fs = require("fs");
    const s = JSON.parse(fs.readFileSync(process.argv[1]));
    for (const k of ["serverUri", "matchSocketUri", "lobbySocketUri"]) s[k] = s[k].replace(/:\d+/, ":0");
    fs.writeFileSync(process.argv[2], JSON.stringify(s));' \
    "$root/etc/pathwalls-server/settings.json" "$work/server-settings.json"
  sed -i "s|/usr/lib/pathwalls-server|$root/usr/lib/pathwalls-server|g" "$root/usr/sbin/pathwalls-server"
  mkfifo "$work/server-out"
  (cd / && exec env -i PATH=/usr/bin:/bin "$root/usr/sbin/pathwalls-server" --settings "$work/server-settings.json" \
    --database "$work/game.db" --write-settings "$work/lan-settings.json" >"$work/server-out" 2>"$work/server.log") &
  server_pid=$!
  exec 3<"$work/server-out"
  read -r -t 30 line <&3 || true
  [ "${line:-}" = ready ] || fail "the packaged server did not start: $(tail -n 5 "$work/server.log")"
  # A game started from / on that server meets its registration panel: the server answered its version
  # check and its sign-in.
  shown=$(cd / && printf '%s\n' '{"cmd":"run","seconds":3}' '{"cmd":"find","path":"RegisterPanel"}' '{"cmd":"quit"}' |
    env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/lan-data" \
      "$root/usr/games/pathwalls" --headless --automation --settings "$work/lan-settings.json" | sed -n 2p)
  [[ $shown == *'"active":true'* ]] || fail "the packaged game did not sign in on the packaged server: $shown"
  kill "$server_pid"
  wait "$server_pid" || true
  server_pid=""
  exec 3<&-
fi

# A real installation, where this machine lets the test make one: as root, one test at a time.
if [ "$(id -u)" -eq 0 ] && command -v flock >/dev/null && ! dpkg -s pathwalls >/dev/null 2>&1; then
  exec 4>/tmp/pathwalls-package-test.lock
  if flock -w 120 4; then
    installed=(pathwalls)
    [ -n "$server_deb" ] && installed+=(pathwalls-server)
    trap 'dpkg --purge "${installed[@]}" >/dev/null 2>&1 || true; cleanup' EXIT
    dpkg -i "$game_deb" ${server_deb:+"$server_deb"} >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(tail -n 5 "$work/dpkg.log")"
    [ "$(cd / && /usr/games/pathwalls --version)" = "pathwalls $version" ] || fail "installed: wrong --version"
    [ -n "$server_deb" ] && { /usr/sbin/pathwalls-server --help >/dev/null || fail "installed server does not run"; }
    dpkg --purge "${installed[@]}" >"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(tail -n 5 "$work/dpkg.log")"
    trap cleanup EXIT
    echo "installed on the system and purged again"
  fi
fi
echo "installed, started from /, packaged and checked: $(basename "$game_deb") ${server_deb:+$(basename "$server_deb")}"
