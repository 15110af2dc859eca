#!/usr/bin/env bash
# Builds the libraries the browser build links (static, WebAssembly) from Debian's own source
# packages with Debian's emscripten, into build/web-libs/prefix. Built once per machine: the
# stamp holds the versions, and a run with the same ones does nothing.
#
# The sources come through a private apt state under build/web-libs/apt (its own deb-src list
# and package lists), so the machine's package configuration is never touched.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${QM_WEB_LIBS:-$ROOT/build/web-libs}
PREFIX=$OUT/prefix
JOBS=${JOBS:-$(nproc)}

# Source package = version, as the main archive serves them (the security archive's sources
# are not served everywhere, so only the main one is asked).
PACKAGES=(
    zlib=1:1.2.13.dfsg-1
    libpng1.6=1.6.39-2+deb12u5
    jansson=2.14-2
    pugixml=1.13-0.2
    libsdl2=2.26.5+dfsg-1
    libsdl2-image=2.6.3+dfsg-1
    libsdl2-mixer=2.6.2+dfsg-2
)

command -v emcc >/dev/null || { echo "build_libs: emcc is missing (apt-get install emscripten)" >&2; exit 1; }
want="$(printf '%s\n' "${PACKAGES[@]}")
$(emcc --version | head -n 1)
$(sha256sum "$0" | cut -d' ' -f1)"
if [[ -f $OUT/stamp && "$(cat "$OUT/stamp")" == "$want" ]]; then
    echo "build_libs: up to date in $PREFIX"
    exit 0
fi

rm -rf "$OUT/src" "$OUT/build" "$PREFIX" "$OUT/stamp"
mkdir -p "$OUT/apt/parts" "$OUT/apt/lists/partial" "$OUT/apt/cache/archives/partial" "$OUT/src" "$OUT/build" "$PREFIX"
# The main archive the machine's own list names, as source entries.
{
    grep -hE '^\s*deb\s' /etc/apt/sources.list 2>/dev/null | grep -v security |
        sed -E 's/^\s*deb\s/deb-src /' || true
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
} >"$OUT/apt/parts/main.sources"
: >"$OUT/apt/sources.list"
APT=(-o "Dir::Etc::SourceList=$OUT/apt/sources.list" -o "Dir::Etc::SourceParts=$OUT/apt/parts"
     -o "Dir::State::Lists=$OUT/apt/lists" -o "Dir::Cache=$OUT/apt/cache" -o "APT::Sandbox::User=root")
apt-get "${APT[@]}" -qq update
(cd "$OUT/src" && apt-get "${APT[@]}" -qq source "${PACKAGES[@]}" >/dev/null)

trap 'echo "build_libs: failed; see the logs in $OUT/build" >&2' ERR
srcdir() { find "$OUT/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
# Debian's emscripten finds its JavaScript helpers (acorn) where Debian keeps node modules,
# whichever node runs it.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
CFLAGS_WEB="-O2"
cm() {  # cm NAME SRC [cmake options...]
    local name=$1 src=$2
    shift 2
    emcmake cmake -S "$src" -B "$OUT/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DCMAKE_CXX_FLAGS="$CFLAGS_WEB" "$@" >"$OUT/build/$name.log" 2>&1
    cmake --build "$OUT/build/$name" -j "$JOBS" >>"$OUT/build/$name.log" 2>&1
    cmake --install "$OUT/build/$name" >>"$OUT/build/$name.log" 2>&1
    echo "build_libs: $name done"
}

# zlib's own configure: Debian's source has no Windows files, which its CMake file wants.
(
    cd "$(srcdir zlib)"
    emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j "$JOBS" libz.a &&
        emmake make install
) >"$OUT/build/zlib.log" 2>&1
echo "build_libs: zlib done"
cm libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DM_LIBRARY=""
cm jansson "$(srcdir jansson)" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
    -DJANSSON_WITHOUT_TESTS=ON
cm pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF
cm sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cm sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_TESTS=OFF
cm sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF

rm -rf "$OUT/src" "$OUT/build" "$OUT/apt"
printf '%s\n' "$want" >"$OUT/stamp"
echo "build_libs: done in $PREFIX"
