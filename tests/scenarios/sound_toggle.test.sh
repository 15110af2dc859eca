#!/bin/bash
# The sound toggle: off on the main menu, still off on the map (music at volume 0, the off
# picture on its button); a second run with the same data folder starts with the sound on.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots="$QM_BUILD/shots/sound_toggle"
run_game "$here/sound_toggle_off.script" "$work/run1.jsonl" "$work/data" "$shots" || { echo "run 1 failed"; exit 1; }
cp "$work/data/settings.json" "$work/after_run1.json" 2>/dev/null
run_game "$here/sound_toggle_restart.script" "$work/run2.jsonl" "$work/data" "$shots" || { echo "run 2 failed"; exit 1; }
python3 "$here/sound_toggle_check.py" "$work/run1.jsonl" "$work/run2.jsonl" "$work/after_run1.json" "$shots"
