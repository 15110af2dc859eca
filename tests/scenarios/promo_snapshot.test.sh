#!/bin/bash
# The exit dialog of the snapshot screen, without a promotion server.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots="$QM_BUILD/shots/promo_snapshot"
rm -rf "$shots"
run_game "$here/promo_snapshot.script" "$work/trace.jsonl" "$work/data" "$shots" || {
  echo "the game failed"; exit 1; }
python3 "$here/promo_snapshot_check.py" "$work/trace.jsonl" "$shots"
