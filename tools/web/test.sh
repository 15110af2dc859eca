#!/usr/bin/env bash
# Builds the browser version and runs the browser tests in headless Chromium on loopback.
#   tools/web/test.sh [test names...]     (all by default; see tools/web/driver/run_tests.js)
#   tools/web/test.sh --measure [--runs N] [--against DIR]
#                                         the build's figures instead (tools/web/driver/measure.js):
#                                         bytes and time to the first frame, frame times; the
#                                         scripted walkthrough N times, in turns with the build
#                                         in DIR (another build/web) when given, and the medians
# Traces, shots and console lines stay in build/web-tests/<test> for people to look at.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
tools/web/build.sh >/dev/null
# The desktop game draws the pictures the browser's are compared with.
[[ -n ${QM_DESKTOP_GAME:-} ]] || cmake --build --preset default --target quillmoor >/dev/null

# The driver (playwright-core, which uses the system Chromium and downloads no browser), from
# the lock file, installed again only when that changes.
node_dir=build/web-node
if ! cmp -s tools/web/driver/package-lock.json "$node_dir/package-lock.json" ||
    [[ ! -d $node_dir/node_modules/playwright-core ]]; then
    rm -rf "$node_dir"
    mkdir -p "$node_dir"
    cp tools/web/driver/package.json tools/web/driver/package-lock.json tools/web/driver/.npmrc "$node_dir/"
    (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
export NODE_PATH=$ROOT/$node_dir/node_modules
if [[ ${1:-} == --measure ]]; then
    mkdir -p build/web-tests
    QM_SHOT_DIR=$ROOT/build/web-tests exec node tools/web/driver/measure.js build/web tests/scenarios "${@:2}"
fi
exec node tools/web/driver/run_tests.js build/web tests/scenarios build/web-tests "$@"
