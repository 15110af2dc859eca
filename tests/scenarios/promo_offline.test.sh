#!/bin/bash
# Without a promotion server: no request at all, the privacy notice on a first start, the
# back-key order on the main menu, the default exit dialog on the main menu, the map and a
# level (closed while the loading overlay is up), and "yes" ending the run with status 0.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots="$QM_BUILD/shots/promo_offline"
rm -rf "$shots"
run_game "$here/promo_offline.script" "$work/trace.jsonl" "$work/data" "$shots" || {
  echo "the game failed"; exit 1; }
python3 "$here/promo_offline_check.py" "$work/trace.jsonl" "$shots"
