#!/bin/bash
# Level 4: home during a pending chain cancels the rest of it; the map appears after the fade.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level4_home 5
