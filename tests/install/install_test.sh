#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, starts the installed program from / (headless, an
# offline match) with nothing of the build or source tree to lean on, and builds the Debian package.
# usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d /tmp/pw-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
for f in bin/pathwalls share/pathwalls/config/settings.json share/pathwalls/assets/i18n/fa.json \
  share/pathwalls/assets/sprites/Tile.svg share/pathwalls/assets/icons/pathwalls.svg \
  share/applications/dev.pathwalls.game.desktop share/metainfo/dev.pathwalls.game.metainfo.xml \
  share/icons/hicolor/scalable/apps/pathwalls.svg share/icons/hicolor/48x48/apps/pathwalls.png \
  share/icons/hicolor/256x256/apps/pathwalls.png; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
desktop=$prefix/share/applications/dev.pathwalls.game.desktop
grep -qx 'Exec=pathwalls' "$desktop" && grep -qx 'Icon=pathwalls' "$desktop" || { echo "bad desktop entry" >&2; exit 1; }
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/dev.pathwalls.game.metainfo.xml" >/dev/null
fi

# HOME and the XDG folders point into the temporary directory: the run touches nothing of the tester's.
answers=$(cd / && printf '%s\n' '{"cmd":"step","frames":5}' '{"cmd":"state"}' '{"cmd":"quit"}' |
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    "$prefix/bin/pathwalls" --headless --automation --offline-match)
state=$(sed -n 2p <<<"$answers")
for part in '"ok":true' '"scene":"Main"' '"online":false' '"cell":[5,1]' '"cell":[5,9]'; do
  [[ $state == *"$part"* ]] || { echo "installed program: no $part in $state" >&2; exit 1; }
done
[ -f "$work/data/pathwalls/device-id" ] || { echo "installed program: no data directory" >&2; exit 1; }
[ "$(cd / && "$prefix/bin/pathwalls" --version)" = "pathwalls $version" ] ||
  { echo "installed program: wrong --version" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null
deb=$(ls "$work"/deb/pathwalls_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libfribidi0 \
  libfontconfig1 libcurl4 libssl3 fonts-noto-core; do
  [[ $depends == *"$package"* ]] || { echo "package: $package missing from Depends: $depends" >&2; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/pathwalls ./usr/share/pathwalls/config/settings.json ./usr/share/pathwalls/assets/i18n/fa.json \
  ./usr/share/applications/dev.pathwalls.game.desktop; do
  [[ $contents == *" $f"* ]] || { echo "package: $f missing" >&2; exit 1; }
done
echo "installed, started from /, packaged: $(basename "$deb")"
