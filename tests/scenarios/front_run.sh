# Shared part of the front-end scenarios: runs the game headless on a script.
#   run_game SCRIPT TRACE DATA_DIR SHOTS_DIR [more options...]
# QM_GAME and QM_BUILD are set by the caller from its two arguments; QM_ADS picks the
# desktop ad stand-in (default none).
run_game() {
  local script=$1 trace=$2 data=$3 shots=$4
  shift 4
  "$QM_GAME" --headless --content "$QM_BUILD/content" --script "$script" --trace "$trace" \
    --shots "$shots" --seed 4 --data-dir "$data" --ads "${QM_ADS:-none}" "$@"
}
