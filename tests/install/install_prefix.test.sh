#!/bin/bash
# cmake --install into a temporary prefix: the files land where a desktop looks for them, the
# installed programs find their content from their own folder (no build path in them), a
# --content given still wins, and the short script plays from outside the build folder.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(dirname "$0")/install_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/root/usr"
cmake --install "$QM_BUILD" --prefix "$prefix" --strip >"$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install failed"; }
prefix=$(realpath "$prefix")
id=net.tarnworks.Quillmoor

for f in games/quillmoor games/quillmoor-view share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/man/man6/quillmoor.6.gz share/man/man6/quillmoor-view.6.gz \
    share/doc/quillmoor/README.md share/doc/quillmoor/copyright share/doc/quillmoor/changelog.gz; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    python3 -c 'import struct,sys; h=open(sys.argv[1],"rb").read(24); sys.exit(h[:4]!=b"\x89PNG" or struct.unpack(">II",h[16:24])!=(int(sys.argv[2]),)*2)' \
        "$png" "$size" || fail "no ${size}x${size} icon at $png"
done
# The metainfo finds its desktop entry and icon where they were installed.
appstreamcli validate-tree --no-net "$work/root" >"$work/tree.log" ||
    { cat "$work/tree.log"; fail "appstreamcli validate-tree"; }
# Every content file, and nothing of the builder's own.
built=$(cd "$QM_BUILD/content" && find . -type f ! -name .content-build.json | sort)
installed=$(cd "$prefix/share/quillmoor/content" && find . -type f | sort)
[ "$built" = "$installed" ] || fail "the installed content differs from the built content"
[ -n "$installed" ] || fail "no content installed"
for exe in quillmoor quillmoor-view; do
    ! grep -a -q -F "$QM_BUILD" "$prefix/games/$exe" || fail "$exe holds the build folder's path"
done

# Found from the program's own folder, also through a link on another folder.
mkdir -p "$work/links"
ln -s "$prefix/games/quillmoor" "$work/links/quillmoor"
for exe in "$prefix/games/quillmoor" "$work/links/quillmoor"; do
    "$exe" --help | grep -q -F -- "--content DIR=$prefix/share/quillmoor/content" ||
        fail "$exe does not default to the installed content"
done
play_short "$prefix/games/quillmoor" "$work/run" || fail "the installed game failed"
check_played "$work/run" || exit 1
"$prefix/games/quillmoor-view" --list Girl1.csb | grep -q '"nodes"' ||
    fail "the installed quillmoor-view does not find its content"

# Content moved away: the default does not fall back on the build's, --content still works.
mv "$prefix/share/quillmoor/content" "$work/moved"
! "$prefix/games/quillmoor" --help | grep -q -F "$QM_BUILD" || fail "the default is the build's content"
play_short "$prefix/games/quillmoor" "$work/run2" --content "$work/moved" ||
    fail "the game failed with --content"
check_played "$work/run2" || exit 1
echo "installed into a prefix: $(du -sh "$prefix" | cut -f1)"
