#!/usr/bin/env bash
# The web server scripts on a port another server holds: each refuses in one line on stderr and
# exits 1, and tools/web/serve.sh does so before building anything or saying where to open.
#   tests/tools/serve_busy_port_test.sh SOURCE_DIR
set -uo pipefail
root=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/slime-busy-port-XXXXXX)
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(60)' >"$work/port" &
holder=$!
trap 'kill $holder 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
failures=0
check() {  # NAME EXPECTED-START COMMAND...
  local name=$1 start=$2; shift 2
  "$@" >"$work/out" 2>"$work/err"; local code=$?
  if [ $code != 1 ]; then echo "FAILED: $name exited $code, not 1"; failures=$((failures + 1)); fi
  if [ "$(wc -l <"$work/err")" != 1 ] || [[ $(cat "$work/err") != "$start"* ]]; then
    echo "FAILED: $name did not say it in one line starting '$start':"; cat "$work/err"; failures=$((failures + 1))
  fi
  if [ -s "$work/out" ]; then echo "FAILED: $name printed: $(cat "$work/out")"; failures=$((failures + 1)); fi
}
# Without --no-build it would build first: the refusal must come before that.
PORT=$port check "serve.sh" "serve.sh: port $port is busy" "$root/tools/web/serve.sh"
check "serve_site.py" "serve_site: port $port on 127.0.0.1 is busy" \
  python3 "$root/tools/web/serve_site.py" "$port" --bind 127.0.0.1 --directory "$work" --encodings gzip
exit $((failures > 0))
