#!/bin/bash
# Level 7 played through from launch to the level-up overlay and home to the map: every timed
# step to the frame from the moment it was taken, early taps doing nothing, the photos, no
# `missing` content, and a shot at each main moment. The shots stay in
# <build>/shots/level7_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level7_walkthrough 7
