#!/usr/bin/env bash
# Two builds of one commit must be the same bytes, so that the offline copy's name (a hash of the
# files, web/service_worker.cmake) changes only when the game does. Builds the web game
# (tools/web/build.sh), sets its folder aside, makes every file of the folder again (the link, the
# packaged files, the sprite packs, the icons, the page and the worker) and compares them byte for
# byte. FULL=1 builds the whole web tree twice from nothing instead (the compiles too; slower).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
site="$root/build-web/site"
first=$(mktemp -d)
trap 'rm -rf "$first"' EXIT
[ "${FULL:-0}" = 1 ] && rm -rf "$root/build-web"
"$root/tools/web/build.sh" >/dev/null
cp -a "$site/." "$first/"
if [ "${FULL:-0}" = 1 ]; then
  rm -rf "$root/build-web"
  "$root/tools/web/build.sh" >/dev/null
else
  rm -rf "$site"
  cmake --build "$root/build-web" -j "${JOBS:-4}" >/dev/null
fi
if ! diff -rq "$first" "$site" >&2; then
  echo "FAIL two builds of the same tree differ (above)" >&2
  exit 1
fi
echo "ok   two builds of the web game are the same bytes ($(ls "$site" | wc -l) files, offline copy $(grep -m1 -o "slime-[0-9a-f]\{16\}" "$site/sw.js"))"
