#!/bin/bash
# The banner reply squeezing later screens: once with the desktop stand-in answering at
# 960 x 640, once on a 16:9 window with an explicit reply of 144 pixels.
set -u
QM_GAME=$1 QM_BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/front_run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

QM_ADS=simulated run_game "$here/banner_squeeze.script" "$work/sim.jsonl" "$work/sim" \
  "$QM_BUILD/shots/banner_squeeze_sim" || { echo "the game failed (simulated)"; status=1; }
python3 "$here/banner_squeeze_check.py" "$work/sim.jsonl" 960x640 64 || status=1

# The same script with the Java side's reply written in just after the map opens.
sed 's/^wait 1$/bridge {"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"144"}}\nwait 1/' \
  "$here/banner_squeeze.script" > "$work/wide.script"
run_game "$work/wide.script" "$work/wide.jsonl" "$work/wide" "$QM_BUILD/shots/banner_squeeze_wide" \
  --window 1280x720 || { echo "the game failed (16:9)"; status=1; }
python3 "$here/banner_squeeze_check.py" "$work/wide.jsonl" 1280x720 144 || status=1
exit $status
