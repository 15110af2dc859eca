#!/bin/bash
# Level 1 played through from launch to the level-up overlay and home to the map: every timed
# step to the frame, each rule once, no `missing` content, and a shot at each main moment.
# The shots stay in <build>/shots/level1_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level1_walkthrough 7
