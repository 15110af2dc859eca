#!/bin/bash
# Level 3 played through from the map: every timed step to the frame, each rule and its gate,
# a decoration of each kind, the photo saved into the pictures folder, next, and no `missing`
# content. The shots stay in <build>/shots/level3_walkthrough for people to look at.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
# The saved photo goes to a folder of this run, which the checker looks into.
QM_PICTURES_DIR=$(mktemp -d)
export QM_PICTURES_DIR
level_scenario level3_walkthrough 7
status=$?
rm -rf "$QM_PICTURES_DIR"
exit $status
