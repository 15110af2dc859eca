#!/bin/bash
# The whole game from launch through all ten levels, the photo, the snapshot screen and home:
# no `missing` content, every level's end reached, exit status 0. The shots stay in
# <build>/shots/whole_game for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario whole_game 5
