#!/bin/bash
# Level 4 played through from launch to the level-up overlay and home to the map: every timed
# step to the frame, the rub counter of the three rubbing tools, tools let go early, the taps
# that do nothing, no `missing` content, and a shot at each main moment.
# The shots stay in <build>/shots/level4_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level4_walkthrough 7
