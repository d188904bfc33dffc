#!/usr/bin/env bash
# Builds the web game and serves it for play on this machine: http://127.0.0.1:8080/ (PORT=N for
# another port; --no-build serves what was built last). Ctrl-C stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ "${1:-}" = "--no-build" ] || "$root/tools/web/build.sh"
port=${PORT:-8080}
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl-C stops the server)"
# Compressed as a real static host sends it (tools/web/serve_site.py).
exec python3 "$root/tools/web/serve_site.py" "$port" --bind 127.0.0.1 --directory "$root/build-web/site"
