#!/bin/bash
# Level 1's level-up overlay: 17.6 s after the third digit with the tick sound stopped,
# dead buttons on its first frame, refresh replaying the level from its start.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level1_levelup 8
