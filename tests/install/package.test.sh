#!/bin/bash
# The Debian package: cpack -G DEB makes it with its library dependencies read from the
# programs; unpacked into a temporary root (dpkg -x), the game plays the short script with the
# unpacked program and content from outside the build folder.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(dirname "$0")/install_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build_package "$work"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillmoor ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
depends=$(field Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libjansson4 \
    libpugixml1v5; do
    echo ", $depends," | grep -q -F -e ", $lib " -e ", $lib," || fail "Depends lacks $lib: $depends"
done
listing=$(dpkg-deb -c "$deb")
for f in ./usr/games/quillmoor ./usr/games/quillmoor-view ./usr/share/quillmoor/content/ \
    ./usr/share/applications/net.tarnworks.Quillmoor.desktop \
    ./usr/share/metainfo/net.tarnworks.Quillmoor.metainfo.xml \
    ./usr/share/man/man6/quillmoor.6.gz ./usr/share/man/man6/quillmoor-view.6.gz \
    ./usr/share/doc/quillmoor/copyright ./usr/share/doc/quillmoor/changelog.gz; do
    echo "$listing" | grep -q -F " $f" || fail "the package lacks $f"
done

dpkg -x "$deb" "$work/root" || fail "dpkg -x failed"
# The changelog is of this version, and the copyright file carries both licences' texts.
doc="$work/root/usr/share/doc/quillmoor"
head=$(gunzip -c "$doc/changelog.gz" | head -1)
[ "$head" = "quillmoor ($(field Version)) unstable; urgency=medium" ] || fail "changelog starts: $head"
for licence in "MIT:Permission is hereby granted" "CC-BY-4.0:Creative Commons Attribution 4.0"; do
    grep -A1 -x "License: ${licence%%:*}" "$doc/copyright" | grep -q -F " ${licence#*:}" ||
        fail "the copyright file lacks the ${licence%%:*} text"
done
play_short "$work/root/usr/games/quillmoor" "$work/run" || fail "the unpacked game failed"
check_played "$work/run" || exit 1
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(field Installed-Size) KiB"
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
