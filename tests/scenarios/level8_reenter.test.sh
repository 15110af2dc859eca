#!/bin/bash
# Level 8 left through home with a step pending and entered again: nothing carries over.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level8_reenter 3
