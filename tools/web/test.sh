#!/usr/bin/env bash
# End-to-end test of the web build in Chromium, then in Firefox ESR and WebKitGTK (docs/web.md):
# builds the web game, serves it on a free port of 127.0.0.1 for as long as the test runs (with a
# small icon feed beside it), runs the play scripts natively for their traces, and drives the page
# with tests/web/web_e2e.js, then tests/web/engines.js.
# PLAYS=a,b chooses the play scripts (NAME+feed: NAME with the icon feed); WEB_NATIVE_BUILD as for
# build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
plays=${PLAYS:-rainbow,shell,pink,blue,shell+feed}
limit=3000000  # bytes a phone downloads before the first scene

command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${CHROMIUM:-}" ] ||
  { echo "test.sh: no chromium on PATH; run ./setup.sh" >&2; exit 2; }
command -v node >/dev/null && command -v npm >/dev/null || { echo "test.sh: node and npm are needed" >&2; exit 2; }

# The test's site takes ?profile= in live play (web/CMakeLists.txt); tools/web/build.sh alone builds
# the one to publish.
SLIME_WEB_TESTING=ON "$root/tools/web/build.sh"
native=${WEB_NATIVE_BUILD:-$root/build-webnative}
site="$root/build-web/site"
# sprites-2x.pack is fetched after the first scene, and only by a dense screen; the install
# prompt's screenshots by the browser alone.
bytes=$(find "$site" -type f ! -name sprites-2x.pack ! -name 'screenshot-*' -printf '%s\n' | awk '{s += $1} END {print s}')
if [ "$bytes" -ge "$limit" ]; then
  echo "FAIL the web folder without sprites-2x.pack is $bytes bytes, over the $limit a child's device may download" >&2
  exit 1
fi
echo "ok   the web folder without sprites-2x.pack is $bytes bytes (under $limit); sprites-2x.pack $(stat -c %s "$site/sprites-2x.pack") bytes"

# What the server shows: the site as built, and a feed of two icons on the same origin.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
serve="$root/build-web/e2e-root"
rm -rf "$serve"
mkdir -p "$serve/feed"
for f in "$site"/*; do ln -s "$f" "$serve/$(basename "$f")"; done
feed="http://127.0.0.1:$port/feed/icons.json"
cp "$native/assets/sprites/shell_play.png" "$serve/feed/i1.png"
cp "$native/assets/sprites/shell_back.png" "$serve/feed/i2.png"
cat > "$serve/feed/icons.json" <<JSON
[{"id":1,"bundle_id":"com.example.one","image_url":"","active":true,"image_link":"http://127.0.0.1:$port/feed/i1.png","hit_link":"http://127.0.0.1:$port/feed/hit1"},
 {"id":2,"bundle_id":"com.example.two","image_url":"","active":true,"image_link":"http://127.0.0.1:$port/feed/i2.png","hit_link":"http://127.0.0.1:$port/feed/hit2"}]
JSON
printf '{ "feedUrl": "%s", "allowLocalFeed": true }\n' "$feed" > "$root/build-web/e2e-feed-profile.json"

# The servers end by themselves after the longest the test may take, and at once when the test is
# over. Served as a real static host serves it, compressed (tools/web/serve_site.py): brotli or gzip,
# and from a second port as a host that sends gzip only, for the slow phone's first frame there.
timeout 900 python3 "$root/tools/web/serve_site.py" "$port" --bind 127.0.0.1 --directory "$serve" >"$root/build-web/server.log" 2>&1 &
server=$!
gzip_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
timeout 900 python3 "$root/tools/web/serve_site.py" "$gzip_port" --bind 127.0.0.1 --directory "$serve" --encodings gzip \
  >"$root/build-web/server-gzip.log" 2>&1 &
gzip_server=$!
# And a plain static host that sends every file as it is.
plain_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
timeout 900 python3 "$root/tools/web/serve_site.py" "$plain_port" --bind 127.0.0.1 --directory "$serve" --encodings '' \
  >"$root/build-web/server-plain.log" 2>&1 &
plain_server=$!
trap 'kill "$server" "$gzip_server" "$plain_server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html', timeout=1)" 2>/dev/null && break
  sleep 0.1
done

# The native headless runs the page must match.
traces="$root/build-web/native-traces"
rm -rf "$traces"
mkdir -p "$traces"
IFS=, read -ra names <<< "$plays"
for name in "${names[@]}"; do
  play=${name%+feed}
  profile=()
  [ -f "$root/plays/profiles/$play.json" ] && profile=(--profile "plays/profiles/$play.json")
  [ "$play" != "$name" ] && profile=(--profile "$root/build-web/e2e-feed-profile.json")
  (cd "$root" && "$native/slime" --headless --play "plays/$play.play" "${profile[@]}" --trace "$traces/$name.trace" >/dev/null 2>&1) ||
    { echo "FAIL plays/$play.play does not run natively; see: $native/slime --headless --play plays/$play.play" >&2; exit 1; }
done

# playwright-core at the version the lock file pins; it drives the system's Chromium, never its own.
(cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)

node "$root/tests/web/web_e2e.js" --site "http://127.0.0.1:$port/" --traces "$traces" --root "$root" --plays "$plays" \
  --feed "$feed" --shot "$root/build-web/web-selection.png" --site-dir "$site" --serve-dir "$serve" \
  --native "$native/slime" --gzip-site "http://127.0.0.1:$gzip_port/" --plain-site "http://127.0.0.1:$plain_port/"

# The other engines: Firefox ESR and WebKitGTK (tests/web/engines.js serves the site itself, so it
# can take the network away). WebKit's MiniBrowser needs a display; Firefox's sound a sound card,
# here PulseAudio's null sink where no sound server runs. ENGINES= (empty) skips them.
engines=${ENGINES-firefox,webkit}
if [ -n "$engines" ]; then
  started_pulse=0
  if command -v pulseaudio >/dev/null && ! pactl info >/dev/null 2>&1; then
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=slime_null" \
      --load=module-native-protocol-unix 2>/dev/null && started_pulse=1
  fi
  status=0
  xvfb-run -a -s "-screen 0 1400x900x24" node "$root/tests/web/engines.js" --engines "$engines" --site-dir "$site" \
    --traces "$traces" --root "$root" --play rainbow || status=$?
  [ "$started_pulse" = 1 ] && pulseaudio --kill 2>/dev/null || true
  exit "$status"
fi
