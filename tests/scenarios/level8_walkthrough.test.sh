#!/bin/bash
# Level 8 played through from launch to the level-up overlay and home to the map: every timed
# step to the frame, early and repeated taps doing nothing, the item grid, no `missing` content,
# and a shot at each main moment. The shots stay in <build>/shots/level8_walkthrough.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level8_walkthrough 8
