#!/usr/bin/env bash
# The desktop game's budgets in one run (docs/performance.md): `--autoplay all` in a window under
# Xvfb with the software and the OpenGL renderer (Mesa's llvmpipe where there is no GPU), at
# 1280x720 and in a dense 1920x1080 window (sprites drawn enlarged at twice the pixels), each printing its peak
# memory (as the process holds it, /usr/bin/time's maximum resident set) and its frame work p99
# (`--stats`: events, game and drawing, without presenting) against the budget.
#   tools/bench/desktop_budgets.sh [SLIME_BINARY]        # default build/slime; SPEED=4 by default
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/slime}
speed=${SPEED:-4}
[ -x "$bin" ] || { echo "desktop budgets: $bin is not built" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "desktop budgets: needs xvfb-run (./setup.sh)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "desktop budgets: needs /usr/bin/time (package time)" >&2; exit 2; }
out=build/bench-desktop
mkdir -p "$out"
over=0
printf '%-10s %-10s %10s %10s %12s %10s\n' renderer window "peak MiB" budget "work p99 ms" budget
for renderer in software opengl; do
  for window in 1280x720 1920x1080; do
    budget=150; [ "$window" = 1920x1080 ] && budget=200
    log="$out/$renderer-$window.log"
    rm -f "$out/$renderer-$window.settings.txt"
    SDL_RENDER_DRIVER=$renderer /usr/bin/time -f 'peak_kb %M' xvfb-run -a -s "-screen 0 2000x1200x24" \
      "$bin" --window "$window" --autoplay all --speed "$speed" --stats --quiet \
      --prefs "$out/$renderer-$window.settings.txt" >"$log" 2>&1 || { echo "desktop budgets: $renderer $window failed, see $log" >&2; exit 1; }
    used=$(grep -o "(.* renderer" "$log" | head -1 | tr -d '(' | awk '{print $1}')
    kb=$(awk '/^peak_kb/ { print $2 }' "$log")
    p99=$(awk '/all scenes/ { print $6 }' "$log")
    mib=$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')
    verdict=ok
    awk -v m="$mib" -v b="$budget" -v p="$p99" 'BEGIN { exit !(m < b && p < 8) }' || { verdict=OVER; over=1; }
    printf '%-10s %-10s %10s %10s %12s %10s  %s%s\n' "$renderer" "$window" "$mib" "< $budget" "$p99" "< 8" "$verdict" \
      "$([ "$used" = "$renderer" ] || echo " (the $used renderer ran)")"
  done
done
echo "logs in $out/"
exit 0
