#!/bin/bash
# With the promotion server running: a launch that fetches the lists and the three pictures,
# the main menu's large picture and cycler (tiles on time, store links matching the tile
# shown), back closing the picture, the privacy notice and its link, the exit dialog with the
# promoted apps on the main menu and on the map, and "yes" ending the run with status 0. Real
# time, so that the pictures are on disk before the main menu asks for them, as on a phone.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
. "$here/promo_run.sh"
work=$(mktemp -d)
trap 'stop_promo_server; rm -rf "$work"' EXIT
start_promo_server "$work" || exit 1
shots="$QM_BUILD/shots/promo_server"
rm -rf "$shots"
run_game "$here/promo_server.script" "$work/trace.jsonl" "$work/data" "$shots" --realtime \
  --promo-server "$PROMO_URL"
rc=$?
[ $rc -eq 0 ] || { echo "the game ended with status $rc"; exit 1; }
python3 "$here/promo_server_check.py" "$work/trace.jsonl" "$shots" "$PROMO_URL" "$work/data"
