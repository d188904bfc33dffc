#!/usr/bin/env bash
# The pictures of what a child sees without reading, for the docs: the moving hints at two moments,
# the touch sparkle, the stretch hands on the slab and the finale. Each style's
# plays/shots/feel_STYLE.play runs in a window on an X server in memory, once at the desktop's size
# (1280x720) and once at a phone's (plays/profiles/phone.json in an 844x390 window), from fresh
# settings; its `shot NAME` pictures go to docs/screenshots/feel/desktop/ and .../phone/ as
# STYLE-NAME.png. The making scene is the same for every style: its pictures are kept once, from
# the rainbow run, as making-NAME.png. The runs (two a style) go side by side and take about two and a half minutes.
#
#   tools/feel_shots.sh [SLIME_BINARY]      # default build/slime
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/slime}
[ -x "$bin" ] || { echo "feel shots: $bin is not built" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "feel shots: needs xvfb-run (package xvfb)" >&2; exit 2; }

# Every style of the list that has its shots play; a style added later without one is named, not shot.
styles=()
while read -r style; do
  if [ -f "plays/shots/feel_$style.play" ]; then styles+=("$style"); else echo "feel shots: $style has no plays/shots/feel_$style.play; skipped" >&2; fi
done < <(grep -v '^#' plays/styles.list | sed '/^[[:space:]]*$/d')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pids=()
for size in desktop phone; do
  profile=()
  [ "$size" = phone ] && profile=(--profile plays/profiles/phone.json --window 844x390)
  for style in "${styles[@]}"; do
    dir="$work/$size/$style"
    mkdir -p "$dir"
    xvfb-run -a "$bin" "${profile[@]}" --prefs "$dir/settings.txt" --play "plays/shots/feel_$style.play" \
      --screenshot "$dir" >"$dir/log" 2>&1 &
    pids+=("$!:$size/$style")
  done
done
failed=0
for entry in "${pids[@]}"; do
  if ! wait "${entry%%:*}"; then
    echo "feel shots: ${entry#*:} failed:" >&2
    tail -5 "$work/${entry#*:}/log" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1

for size in desktop phone; do
  out="docs/screenshots/feel/$size"
  mkdir -p "$out"
  for style in "${styles[@]}"; do
    for picture in "$work/$size/$style"/*.png; do
      name=$(basename "$picture" .png)
      case $name in
        [0-9][0-9]-*) ;;  # the picture each scene gets one second in: not one of ours
        making-*) [ "$style" = rainbow ] && cp "$picture" "$out/$name.png" ;;
        *) cp "$picture" "$out/$style-$name.png" ;;
      esac
    done
  done
  echo "feel shots: $(ls "$out" | wc -l) pictures in $out"
done
