#!/bin/bash
# Level 2: home during a pending chain cancels the rest of it (during a dig, and while a girl
# slides in after an item) and the map appears after the fade.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level2_home 11
