#!/bin/bash
# Main menu -> map -> main menu: the play button asks for the banner and opens the map, the map's
# intro runs on time, a level not built yet leaves the map as it is, home goes back to the main
# menu, whose music is already playing.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots="$QM_BUILD/shots/menu_map"
run_game "$here/menu_map.script" "$work/trace.jsonl" "$work/data" "$shots" || { echo "the game failed"; exit 1; }
python3 "$here/menu_map_check.py" "$work/trace.jsonl" "$shots"
