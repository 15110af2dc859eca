#!/bin/bash
# Level 5 waiting for a child who does not touch it: the buttons' line is said when the buttons
# can be touched, once a round; after the photo only the next arrow is cued.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(cd "$(dirname "$0")" && pwd)/level_run.sh"
level_scenario level5_idle 5
