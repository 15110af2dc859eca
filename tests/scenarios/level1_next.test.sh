#!/bin/bash
# Level 1's next button: on to level 2 with the click cut, or nothing while level 2 is not built.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level1_next 6
