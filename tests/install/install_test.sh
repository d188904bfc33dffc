#!/usr/bin/env bash
# The installed game, as a user gets it: `cmake --install` into a scratch prefix, then that binary,
# run from a folder outside the source tree, plays plays/rainbow.play to the same trace as the
# build tree's binary, reads its own copy of the data (not the tree's), opens a window with the
# game's icon under Xvfb, and `cpack -G DEB` packs the binary, the .desktop file, the metainfo and
# the icons with computed dependencies; the .deb's files, extracted, play the same trace too.
#
#   tests/install/install_test.sh BUILD_DIR SOURCE_DIR      # ctest runs it as "install"
set -euo pipefail
build=$(cd "$1" && pwd); source=$(cd "$2" && pwd)
app_id=com.example.slime
work=$(mktemp -d /tmp/slime-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"

# --- the trace of the tree's binary, which every installed copy must match ---------------------
"$build/slime" --headless --quiet --play "$source/plays/rainbow.play" --trace "$work/tree.trace"

# Plays rainbow.play with the binary under PREFIX (its own copy of the script) and compares.
plays_like_the_tree() {
  local prefix=$1 what=$2
  if ! "$prefix/bin/slime" --headless --quiet --play "$prefix/share/slime/plays/rainbow.play" --trace "$work/$what.trace"; then
    fail "$what: the installed binary did not play rainbow.play to its end"
  elif ! cmp -s "$work/tree.trace" "$work/$what.trace"; then
    fail "$what: the trace differs from the tree's: $(diff "$work/tree.trace" "$work/$what.trace" | head -3)"
  fi
}

# --- cmake --install into a scratch prefix ------------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
expected=(bin/slime share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
          share/icons/hicolor/scalable/apps/$app_id.svg share/slime/scenes/build.json
          share/slime/assets/sprites/manifest.txt share/slime/assets/icon.png share/slime/plays/rainbow.play)
for size in 16 24 32 48 64 128 256 512; do expected+=(share/icons/hicolor/${size}x$size/apps/$app_id.png); done
for f in "${expected[@]}"; do [ -s "$prefix/$f" ] || fail "install: $f is missing"; done
for size in 16 128 512; do
  file "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png" | grep -q "PNG image data, $size x $size," ||
    fail "install: the ${size}x$size icon is not a $size-pixel PNG"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "install: the .desktop file is not valid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    fail "install: the metainfo is not valid: $(cat "$work/appstream.txt")"
fi
plays_like_the_tree "$prefix" installed

# Moved after installing, it still finds its data beside it.
mv "$prefix" "$work/moved"
prefix=$work/moved
plays_like_the_tree "$prefix" moved
# And it is that copy it reads: with its first scene broken, the installed game says so.
first=$(grep -o '"[A-Za-z]*"' "$prefix/share/slime/scenes/build.json" | sed -n 2p | tr -d '"')  # after "scenes"
cp "$prefix/share/slime/scenes/$first.json" "$work/first-scene.json"
echo '{ "broken": ' > "$prefix/share/slime/scenes/$first.json"
"$prefix/bin/slime" --headless --quiet --seconds 1 2>"$work/broken.txt" >/dev/null || true
grep -qF "$prefix/share/slime/scenes/$first.json: not valid JSON" "$work/broken.txt" ||
  fail "moved: the binary did not read its installed scenes: $(head -c 300 "$work/broken.txt")"
cp "$work/first-scene.json" "$prefix/share/slime/scenes/$first.json"

# --- the window: it opens from the installed files and carries the game's icon -----------------
# In a sanitizer tree the window's leaks are tools/ci/sanitize.sh's to judge (it keeps Mesa's driver
# loaded so that what the driver holds at exit is not read as leaked from an unknown module); here
# only the files and the icon are.
if command -v xvfb-run >/dev/null && command -v xprop >/dev/null; then
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 xvfb-run -a bash -c '
    SDL_AUDIODRIVER=dummy "$1/bin/slime" --quiet --seconds 4 --prefs "$2/prefs.txt" --screenshot "$2/shots" &
    game=$!
    for _ in $(seq 40); do xprop -name Slime -f _NET_WM_ICON 32c "=\$0,\$1\n" _NET_WM_ICON >"$2/icon.txt" 2>/dev/null && break; sleep 0.1; done
    wait $game' _ "$prefix" "$work" || fail "window: the installed game did not end by itself with exit 0"
  grep -qx '_NET_WM_ICON(CARDINAL)=128,128' "$work/icon.txt" || fail "window: no 128x128 icon on the window: $(head -c 120 "$work/icon.txt")"
  ls "$work/shots/"*.png >/dev/null 2>&1 || fail "window: no screenshot was taken"
else
  echo "skip the window (no xvfb-run or xprop)"
fi

# --- the .deb --------------------------------------------------------------------------------------
if command -v dpkg-shlibdeps >/dev/null; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.txt" 2>&1 || fail "deb: cpack failed: $(tail -5 "$work/cpack.txt")"
  deb=$(ls "$work"/deb/*.deb)
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/deb-files.txt"
  for f in bin/slime "${expected[@]}"; do grep -qx "./usr/$f" "$work/deb-files.txt" || fail "deb: ./usr/$f is not in the package"; done
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libsdl2 libcurl libbox2d libc6 fonts-dejavu-core; do
    [[ $depends == *$lib* ]] || fail "deb: Depends has no $lib: $depends"
  done
  dpkg-deb -x "$deb" "$work/root"
  plays_like_the_tree "$work/root/usr" deb
else
  echo "skip the .deb (no dpkg-shlibdeps: apt-get install dpkg-dev)"
fi

[ $failures = 0 ] && echo "install: the installed game and the .deb play as the tree's binary does"
exit $((failures > 0))
