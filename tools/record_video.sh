#!/usr/bin/env bash
# Plays a script headless, records its frames and makes them into a video with ffmpeg.
#   tools/record_video.sh [options] SCRIPT OUT [-- game options...]
# OUT ending in .webm gives VP9 video, .gif an animated picture (a palette made for the clip).
# Options:
#   --fps N        pictures a second (default 30, at most 60)
#   --from S       leave out the first S seconds of game time (default 0)
#   --size WxH     scale the video to this size (default: the game's frames, 960x640)
#   --game PATH    the game (default build/default/quillmoor of this checkout)
#   --seed N       the game's seed (default 1, so a clip can be made again exactly)
#   --keep DIR     record the frames into DIR (which must hold none) and keep them
# The game runs with a throw-away data folder, and photos it takes go to a temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fps=30 from=0 size="" game="$root/build/default/quillmoor" seed=1 keep=""
usage() {  # usage STATUS: the comment above, on standard output for --help
    if [ "$1" -eq 0 ]; then
        sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    else
        sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
    fi
    exit "$1"
}
while [ $# -gt 0 ]; do
    case "$1" in
        --fps) fps=${2:?}; shift 2 ;;
        --from) from=${2:?}; shift 2 ;;
        --size) size=${2:?}; shift 2 ;;
        --game) game=${2:?}; shift 2 ;;
        --seed) seed=${2:?}; shift 2 ;;
        --keep) keep=${2:?}; shift 2 ;;
        -h|--help) usage 0 ;;
        --) break ;;
        -*) echo "record_video.sh: unknown option $1" >&2; usage 2 ;;
        *) break ;;
    esac
done
[ $# -ge 2 ] || usage 2
script=$1 out=$2
shift 2
[ "${1:-}" = "--" ] && shift

[[ "$fps" =~ ^[1-9][0-9]*$ ]] && [ "$fps" -le 60 ] || { echo "record_video.sh: --fps must be 1 to 60" >&2; exit 2; }
[[ "$from" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "record_video.sh: --from takes seconds" >&2; exit 2; }
[ -z "$size" ] || [[ "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "record_video.sh: --size takes WxH" >&2; exit 2; }
case "$out" in
    *.webm|*.gif) ;;
    *) echo "record_video.sh: OUT must end in .webm or .gif" >&2; exit 2 ;;
esac
[ -r "$script" ] || { echo "record_video.sh: cannot read $script" >&2; exit 2; }
[ -x "$game" ] || { echo "record_video.sh: no game at $game (build it, or give --game)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "record_video.sh: ffmpeg is missing (apt-get install ffmpeg)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=${keep:-$work/frames}
QM_PICTURES_DIR="$work/pictures" "$game" --headless --script "$script" --seed "$seed" \
    --data-dir "$work/data" --shots "$work/shots" --record "$frames" --record-fps "$fps" "$@"

count=$(find "$frames" -maxdepth 1 -name '[0-9][0-9][0-9][0-9][0-9][0-9].png' | wc -l)
first=$(awk -v s="$from" -v f="$fps" 'BEGIN { printf "%d", s * f + 0.5 }')
[ "$first" -lt "$count" ] || { echo "record_video.sh: the run is shorter than --from $from s" >&2; exit 1; }

scale=()
[ -z "$size" ] || scale=(-vf "scale=${size/x/:}:flags=lanczos")
input=(-framerate "$fps" -start_number "$first" -i "$frames/%06d.png")
case "$out" in
    *.webm)
        ffmpeg -hide_banner -loglevel error -y "${input[@]}" "${scale[@]}" -c:v libvpx-vp9 \
            -pix_fmt yuv420p -b:v 0 -crf 38 -row-mt 1 -deadline good -cpu-used 4 -threads 2 -an "$out"
        ;;
    *.gif)
        filters="${size:+scale=${size/x/:}:flags=lanczos,}split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_scale=4"
        ffmpeg -hide_banner -loglevel error -y "${input[@]}" -filter_complex "$filters" "$out"
        ;;
esac
echo "$out: $((count - first)) frames at $fps a second"
