#!/bin/bash
# Level 2 played through from launch to the level-up overlay and home to the map: every armed
# step to the frame, the early and repeated taps doing nothing, an item let go outside the
# trolley going back to its shelf, no `missing` content, and a shot at each main moment.
# The shots stay in <build>/shots/level2_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level2_walkthrough 7
