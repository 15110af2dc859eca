#!/bin/bash
# Level 6 played from the map: both girls dressed in all their categories, switched back and
# forth, the photo, next, and home to the map: every timed step to the frame, the gates, no
# `missing` content, and a shot at each main moment.
# The shots stay in <build>/shots/level6_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level6_walkthrough 5
