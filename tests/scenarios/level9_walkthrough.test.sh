#!/bin/bash
# Level 9 played through from launch to the level-up overlay and home to the map: every timed
# step to the frame, the gates, the rub counts and their sounds, no `missing` content, and a
# shot at each main moment. The shots stay in <build>/shots/level9_walkthrough.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level9_walkthrough 9
