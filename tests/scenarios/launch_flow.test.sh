#!/bin/bash
# Launch to main menu: start values in order, the policy -> splash -> main menu timings, the
# splash's logo, burst and sound, the main menu's music, sounds, banner flags and intro.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots="$QM_BUILD/shots/launch_flow"
run_game "$here/launch_flow.script" "$work/trace.jsonl" "$work/data" "$shots" || { echo "the game failed"; exit 1; }
python3 "$here/launch_flow_check.py" "$work/trace.jsonl" "$shots"
