#!/usr/bin/env bash
# Builds the browser version (tools/web/build.sh) and serves build/web on loopback, for playing
# it in a browser: tools/web/play.sh [--no-serve] (tools/setup.sh web calls it, after installing
# what is missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
[ "${1:-}" = "--no-serve" ] && exit 0
exec python3 tools/web/serve.py build/web "${QM_WEB_PORT:-8080}"
