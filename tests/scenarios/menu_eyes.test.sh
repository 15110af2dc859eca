#!/bin/bash
# The main menu's characters follow the finger with their eyes and look ahead again when it lifts.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots="$QM_BUILD/shots/menu_eyes"
run_game "$here/menu_eyes.script" "$work/trace.jsonl" "$work/data" "$shots" || { echo "the game failed"; exit 1; }
python3 "$here/menu_eyes_check.py" "$work/trace.jsonl"
