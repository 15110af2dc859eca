#!/bin/bash
# The exit dialog of the snapshot screen, without a promotion server, and the save button's tick.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The saved photo goes to a folder of the test's own, not the user's pictures.
export QM_PICTURES_DIR="$work/pictures"
shots="$QM_BUILD/shots/promo_snapshot"
rm -rf "$shots"
run_game "$here/promo_snapshot.script" "$work/trace.jsonl" "$work/data" "$shots" || {
  echo "the game failed"; exit 1; }
python3 "$here/promo_snapshot_check.py" "$work/trace.jsonl" "$shots" "$QM_PICTURES_DIR"
