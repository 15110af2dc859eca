#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html, quillmoor.js/.wasm/.data, the
# service worker, the manifest and icons): the libraries' cache first (build_libs.sh), the
# content from the desktop build, then the game with Debian's emscripten.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

tools/web/build_libs.sh
cmake --preset default >/dev/null
# promo_folder: the content, the privacy page the game links to, and the promotion folder the
# browser tests' promotion server answers from.
cmake --build --preset default --target promo_folder >/dev/null

emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQM_WEB_LIBS="$ROOT/build/web-libs/prefix" -DQM_WEB_CONTENT="$ROOT/build/default/content" \
    >build/web-build.log 2>&1 || { tail -n 30 build/web-build.log; exit 1; }
cmake --build build/web-build -j "$JOBS" --target quillmoor

out=build/web
rm -rf "$out.new"
mkdir -p "$out.new/content"
cp build/web-build/quillmoor.js build/web-build/quillmoor.wasm build/web-build/quillmoor.data "$out.new/"
cp tools/web/page/index.html tools/web/page/manifest.webmanifest "$out.new/"
# The pages the game links to inside its content (the privacy page) open as plain pages.
(cd build/default/content &&
    find . -path ./promotion -prune -o -name '*.html' -exec cp --parents {} "$ROOT/$out.new/content/" \;)
icon=packaging/icons/$(sed -n 's/^set(QM_APP_ID \(.*\))/\1/p' packaging/install.cmake).svg
for size in 192 512; do rsvg-convert -w $size -h $size "$icon" -o "$out.new/icon-$size.png"; done
version=$(cat "$out.new"/quillmoor.* | sha256sum | cut -c1-16)
# Compressed copies for servers that send them to browsers taking gzip (tools/web/serve.py
# does); the pictures and sounds inside the content compress little, the rest does.
for f in quillmoor.js quillmoor.wasm quillmoor.data; do gzip -9 -n -k "$out.new/$f"; done
sed "s/@VERSION@/$version/" tools/web/page/sw.js >"$out.new/sw.js"
rm -rf "$out"
mv "$out.new" "$out"
ls -l "$out" | awk 'NR > 1 { printf "  %10d  %s\n", $5, $9 }'
