#!/bin/bash
# Level 10 played through from launch to the snapshot screen and home to the main menu: every
# timed step to the frame, the gates, the photo, one save, no `missing` content, and a shot at
# each main moment. The shots stay in <build>/shots/level10_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level10_walkthrough 3
