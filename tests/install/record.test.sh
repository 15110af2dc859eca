#!/bin/bash
# --record writes one picture per 1/N s of game time without changing what the game does, in
# the letterbox's shape with --keep-aspect, and refuses a folder that is not empty;
# tools/record_video.sh makes the frames into a WebM and a GIF that ffprobe reads back.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(dirname "$0")/install_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QM_PICTURES_DIR="$work/pictures"
script="$here/record.script"
# Each run starts from fresh stored settings, as the game's first launch does.
run() { "$QM_GAME" --headless --script "$script" --data-dir "$(mktemp -d -p "$work")" --seed 5 "$@"; }
frames() { find "$1" -name '[0-9][0-9][0-9][0-9][0-9][0-9].png' | wc -l; }
size() { python3 -c 'import struct,sys; h=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II",h[16:24]))' "$1"; }

run --trace "$work/plain.jsonl" || fail "the plain run failed"
run --trace "$work/rec.jsonl" --record "$work/f30" || fail "the recorded run failed"
cmp -s "$work/plain.jsonl" "$work/rec.jsonl" || fail "recording changed the trace"
# Frames at 0, 1/30, ... of game time from the first frame (at 1/60 s) to the last.
end=$(tail -1 "$work/rec.jsonl" | python3 -c 'import json,sys; print(json.load(sys.stdin)["t"])')
want=$(python3 -c "import math; print(math.floor(($end - 1/60) * 30 + 1e-6) + 1)")
[ "$(frames "$work/f30")" = "$want" ] || fail "$(frames "$work/f30") frames at 30/s, not $want for $end s"
[ "$(size "$work/f30/000000.png")" = 960x640 ] || fail "frames are $(size "$work/f30/000000.png")"
run --record "$work/f60" --record-fps 60 || fail "the 60/s run failed"
[ "$(frames "$work/f60")" = "$(python3 -c "print(round($end * 60))")" ] || fail "not every frame at 60/s"

# The picture is the design's box: with --keep-aspect it keeps the design's shape.
run --window 1200x640 --record "$work/wide" --record-fps 5 || fail "the wide run failed"
run --window 1200x640 --keep-aspect --record "$work/kept" --record-fps 5 || fail "the kept run failed"
[ "$(size "$work/wide/000000.png")" = 1200x640 ] || fail "stretched frames are $(size "$work/wide/000000.png")"
[ "$(size "$work/kept/000000.png")" = 960x640 ] || fail "kept frames are $(size "$work/kept/000000.png")"

# A folder with frames is refused (they would mix), and so is one holding anything else; a bad
# rate is a bad option.
run --record "$work/f30" 2>"$work/err"
[ $? -eq 1 ] && grep -q "is not empty" "$work/err" || fail "a folder with frames was used"
mkdir -p "$work/other" && echo notes >"$work/other/notes.txt"
run --record "$work/other" 2>"$work/err"
[ $? -eq 1 ] && [ "$(ls "$work/other")" = notes.txt ] || fail "frames went into a folder of other files"
run --record "$work/r0" --record-fps 0 2>/dev/null
[ $? -eq 2 ] || fail "--record-fps 0 was taken"

probe() {
    ffprobe -v error -count_frames -select_streams v:0 \
        -show_entries stream=width,height,nb_read_frames:format=duration -of default=nw=1 "$1"
}
bash "${QM_SOURCE_DIR:?}/tools/record_video.sh" --game "$QM_GAME" "$script" "$work/clip.webm" \
    >/dev/null || fail "record_video.sh (webm) failed"
bash "$QM_SOURCE_DIR/tools/record_video.sh" --game "$QM_GAME" --fps 10 --size 240x160 "$script" \
    "$work/clip.gif" >/dev/null || fail "record_video.sh (gif) failed"
python3 - "$(probe "$work/clip.webm")" "$(probe "$work/clip.gif")" "$want" <<'PY' || exit 1
import sys
def parse(text):
    return dict(l.split("=", 1) for l in text.splitlines())
webm, gif, want = parse(sys.argv[1]), parse(sys.argv[2]), int(sys.argv[3])
errors = []
if (webm["width"], webm["height"], int(webm["nb_read_frames"])) != ("960", "640", want):
    errors.append("webm %s" % webm)
if abs(float(webm["duration"]) - want / 30) > 0.05:
    errors.append("webm lasts %s s, not %.2f" % (webm["duration"], want / 30))
if (gif["width"], gif["height"], int(gif["nb_read_frames"])) != ("240", "160", 10):
    errors.append("gif %s" % gif)
if errors:
    print("FAIL: " + "; ".join(errors))
    sys.exit(1)
print("webm: %s frames, %s s; gif: %s frames" % (webm["nb_read_frames"], webm["duration"], gif["nb_read_frames"]))
PY
