#!/usr/bin/env bash
# The menu with a feed of 40 icons, each a 1024 x 1024 progressive JPEG at its own address: the
# desktop window's frame times (--stats) and its peak memory with that feed and without one, so
# that what decoding the icons costs a frame shows beside the menu's own cost (docs/reliability.md,
# "Faults tried"). With `bomb` every icon is a 4 MiB scan bomb instead (tools/bench/scan_bomb.py),
# and the figures of 20 visits to a feed of them that changes on each visit follow, from the test
# that holds them (tests/reliability/scan_bomb_feed_test.cpp).
#
#   tools/bench/big_icons.sh [SECONDS] [photo|bomb]   # default 15 photo; needs build/slime, xvfb-run, cjpeg
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-15}
kind=${2:-photo}
bin=$root/build/slime
[ -x "$bin" ] || { echo "big_icons: build the game first (./test or cmake --build build)" >&2; exit 2; }
for tool in xvfb-run cjpeg python3; do
  command -v "$tool" >/dev/null || { echo "big_icons: $tool is missing (./setup.sh test installs it)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# A picture with fine detail everywhere, as a photograph has, so the JPEG is large (about 300 KB).
python3 - "$work/picture.ppm" <<'PY'
import random, sys
random.seed(7)
n = 1024
noise = bytes(b & 31 for b in random.randbytes(n * n * 3))
pixels = bytes(((x * 3 + y) ^ noise[i]) & 255 if i % 3 == 0 else ((y * 2) ^ noise[i]) & 255 if i % 3 == 1 else ((x + y * 5) ^ noise[i]) & 255
               for i, (x, y) in enumerate((p % n, p // n) for p in range(n * n) for _ in range(3)))
open(sys.argv[1], "wb").write(b"P6 %d %d 255\n" % (n, n) + pixels)
PY
if [ "$kind" = bomb ]; then
  python3 "$root/tools/bench/scan_bomb.py" "$work/icon.jpg" --side 1024 --scans 400000
else
  cjpeg -progressive -quality 90 "$work/picture.ppm" > "$work/icon.jpg"
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
records=()
for i in $(seq 40); do
  ln -s icon.jpg "$work/icon$i.jpg"
  records+=("{\"id\":$i,\"bundle_id\":\"com.example.app$i\",\"image_url\":\"\",\"active\":true,\"image_link\":\"http://127.0.0.1:$port/icon$i.jpg\",\"hit_link\":\"http://127.0.0.1:$port/hit/$i\"}")
done
(IFS=,; echo "[${records[*]}]") > "$work/feed.json"
# Consent given before, so the game goes straight on to the menu.
printf '{ "feedUrl": "http://127.0.0.1:%s/feed.json", "allowLocalFeed": true, "consent": { "stored": "obtained" } }\n' "$port" > "$work/feed-profile.json"
printf '{ "feedUrl": "none", "consent": { "stored": "obtained" } }\n' > "$work/no-feed-profile.json"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work" >/dev/null 2>&1 &
server=$!
sleep 1
echo "big_icons: 40 records, each icon $(stat -c %s "$work/icon.jpg") bytes of progressive JPEG ($kind), 1024 x 1024"

for run in feed no-feed; do
  echo "== $run: $seconds s of the window"
  rm -f "$work/prefs.txt"
  xvfb-run -a env SDL_AUDIODRIVER=dummy /usr/bin/time -f 'peak resident memory %M KB' "$bin" --profile "$work/$run-profile.json" \
    --prefs "$work/prefs.txt" --seconds "$seconds" --stats --trace "$work/$run.trace" 2>&1 |
    grep -E 'frames|scenes|Menu|Scene|peak' | sed 's/^slime: //'
  echo "   icons fetched: $(grep -c 'http GET http://127.0.0.1:'"$port"'/icon' "$work/$run.trace" || true)," \
       "refused as over budget: $(grep -c 'image-over-budget' "$work/$run.trace" || true)"
done

if [ "$kind" = bomb ]; then
  tests=$root/build/tests/slime_tests
  [ -x "$tests" ] || { echo "big_icons: build the tests for the 20 visits' figures" >&2; exit 2; }
  echo "== 20 visits to a feed of scan bombs that changes on each visit (live frames, decoding on the worker)"
  "$tests" --gtest_filter='ScanBombFeedTest.*' --gtest_output="xml:$work/visits.xml" >/dev/null 2>&1 || echo "   the test FAILED"
  grep -oE 'name="[a-z_]+" value="[^"]*"' "$work/visits.xml" | sed -E 's/name="([a-z_]+)" value="([^"]*)"/   \1: \2/'
fi
