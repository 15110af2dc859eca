#!/bin/bash
# Level 7 finished without decorating anything: both ticks still lead to the level-up overlay
# and the camera never takes a picture.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level7_plain 3
