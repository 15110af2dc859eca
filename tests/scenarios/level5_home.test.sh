#!/bin/bash
# Level 5: home while a timed step is pending; the step never runs and the map appears.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level5_home 5
