#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine is missing, builds, and then plays or tests.
#   tools/setup.sh play [game options...]   build and start the game in a window
#   tools/setup.sh test                     build both presets and run every test in each (those
#                                           that can race three times), then every fuzz target
#                                           briefly (fuzz preset), then the browser version and
#                                           its tests in headless Chromium
#   tools/setup.sh web [--no-serve]         build the browser version into build/web/ and serve
#                                           it on loopback, printing the address (or only build)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config python3 git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libjansson-dev libcurl4-openssl-dev
  libpugixml-dev libcli11-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev
  libegl-mesa0 libgl1-mesa-dri openjdk-17-jdk-headless xdg-utils clang-format
  librsvg2-bin espeak-ng sox libsox-fmt-mp3 lame fonts-dejavu-core imagemagick
  dpkg-dev desktop-file-utils appstream groff-base ffmpeg lintian
  clang libclang-rt-14-dev
  emscripten chromium
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The browser tests' driver comes from npm; a machine whose node brings its own npm keeps it.
install_npm() {
  command -v npm >/dev/null && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends npm
}

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

mode=${1:-play}
shift || true
install_missing
case "$mode" in
  play)
    build default
    exec build/default/quillmoor "$@"
    ;;
  test)
    status=0
    races='^(sockets|threads|display)$'
    # The bridge, the network and the promotion downloader take calls from other threads:
    # their tests also run under ThreadSanitizer.
    echo "== tsan tests of threads and sockets"
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$jobs" --target test_bridge test_bridge_jvm test_net test_promo \
      test_engine
    TSAN_OPTIONS="halt_on_error=1" ctest --preset tsan -j "$jobs" -L '^(sockets|threads)$' || status=1
    # The engine's settings store saves on a thread of its own.
    TSAN_OPTIONS="halt_on_error=1" build/tsan/tests/test_engine || status=1
    for preset in default asan; do
      echo "== $preset build"
      build "$preset"
      echo "== $preset tests"
      ctest --preset "$preset" -j "$jobs" -LE "$races" || status=1
      # Tests that use sockets, threads or a display run three times over, so that a race
      # shows up here rather than in a later run.
      echo "== $preset tests that can race, three times"
      ctest --preset "$preset" -j "$jobs" -L "$races" --repeat until-fail:3 || status=1
    done
    # Every fuzz target on its corpus for a short while (a minute and a half in all).
    echo "== fuzz targets"
    QM_FUZZ_SECONDS=${QM_FUZZ_SECONDS:-15} tools/fuzz.sh || status=1
    echo "== web build and browser tests"
    install_npm
    JOBS=$jobs tools/web/test.sh || status=1
    exit $status
    ;;
  web)
    case "${1:-}" in
      "" | --no-serve) ;;
      *) echo "usage: tools/setup.sh web [--no-serve]" >&2; exit 2 ;;
    esac
    JOBS=$jobs exec tools/web/play.sh "$@"
    ;;
  *)
    echo "usage: tools/setup.sh play [options] | test | web [--no-serve]" >&2
    exit 2
    ;;
esac
