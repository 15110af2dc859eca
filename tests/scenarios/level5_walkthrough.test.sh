#!/bin/bash
# Level 5 played from the map: every category applied on both girls, the girls changing
# places back and forth, the photo, and next; every timed step to the frame, the gates, no
# `missing` content, and a shot at each main moment. The shots stay in
# <build>/shots/level5_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level5_walkthrough 5
