#!/bin/bash
# Level 3: a thing let go outside the trolley returns exactly to its shelf place and can be
# dropped in after all; home during a pending step cancels it.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level3_rules 11
