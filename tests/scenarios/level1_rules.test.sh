#!/bin/bash
# Level 1: each armed rule fires once and only while armed; stray taps leave only the trail
# and the eyes; the hand hint and the eye lenses where they must be.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level1_rules 3
