#!/usr/bin/env bash
# Builds the web game into build-web/site/ (docs/web.md): first the native build's assets (sprites
# from rsvg-convert, sounds from tools/synth) and its headless binary, which the web test compares
# with, then the game with emscripten. The folder works from any static web server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-4}
# Debian's emscripten runs its optimiser on node with Debian's acorn.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
for tool in emcmake em++ cmake rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "build.sh: $tool is missing; run ./setup.sh" >&2; exit 2; }
done

native=${WEB_NATIVE_BUILD:-$root/build-webnative}
[ -f "$native/CMakeCache.txt" ] || cmake -S "$root" -B "$native" -DSLIME_DESKTOP=OFF -DSLIME_BENCH=OFF >/dev/null
cmake --build "$native" -j "$jobs" --target assets sprites_2x slime

# SLIME_WEB_TESTING=ON: the browser test's site (web/CMakeLists.txt); a site to publish is built without.
emcmake cmake -S "$root/web" -B "$root/build-web" -DSLIME_NATIVE_ASSETS="$native/assets" \
  -DSLIME_WEB_TESTING="${SLIME_WEB_TESTING:-OFF}" >/dev/null
cmake --build "$root/build-web" -j "$jobs"

site="$root/build-web/site"
bytes=$(find "$site" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
echo "web game in $site: $(find "$site" -type f | wc -l) files, $bytes bytes"
