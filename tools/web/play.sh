#!/usr/bin/env bash
# Builds the browser version (tools/web/build.sh) and serves build/web on loopback, for playing
# it in a browser: tools/web/play.sh [--no-serve]. Either set-up command installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
[ "${1:-}" = "--no-serve" ] && exit 0
port=${QM_WEB_PORT:-8080}
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
