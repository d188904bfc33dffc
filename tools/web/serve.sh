#!/usr/bin/env bash
# Builds the web game and serves it for play on this machine: http://127.0.0.1:8080/ (PORT=N for
# another port; --no-build serves what was built last). Ctrl-C stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
port=${PORT:-8080}
# A busy port is refused before the build, in one line.
if ! python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))' "$port" 2>/dev/null; then
  echo "serve.sh: port $port is busy (another server is listening there); stop it or pick another: PORT=8081 tools/web/serve.sh" >&2
  exit 1
fi
[ "${1:-}" = "--no-build" ] || "$root/tools/web/build.sh"
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl-C stops the server)"
# Compressed as a real static host sends it (tools/web/serve_site.py).
exec python3 "$root/tools/web/serve_site.py" "$port" --bind 127.0.0.1 --directory "$root/build-web/site"
