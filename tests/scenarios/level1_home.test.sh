#!/bin/bash
# Level 1: home during a pending step cancels it; the map appears after the fade.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level1_home 5
