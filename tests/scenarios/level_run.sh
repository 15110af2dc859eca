# Shared part of the level scenarios: plays one script headless from launch and checks its
# trace (and shots) with the script's checker; a level walkthrough also with the cue and voice
# checks.
#   level_scenario NAME SEED      runs NAME.script, then NAME_check.py TRACE SHOTS
# The caller passes the game and the build folder as its two arguments ($1, $2).
level_scenario() {
  local name=$1 seed=$2
  local here work shots
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  work=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  shots="$QM_BUILD/shots/$name"
  rm -rf "$shots"
  # Photos the game hands to the gallery land here, not in the user's pictures folder.
  export QM_PICTURES_DIR="$work/pictures"
  "$QM_GAME" --headless --content "$QM_BUILD/content" --script "$here/$name.script" \
    --trace "$work/trace.jsonl" --shots "$shots" --seed "$seed" --data-dir "$work/data" --ads none ||
    { echo "$name: the game failed"; return 1; }
  python3 "$here/${name}_check.py" "$work/trace.jsonl" "$shots" || return 1
  # A walkthrough also shows that each of its steps was cued, and that its lines fit.
  case $name in
    level*_walkthrough)
      python3 "$here/cue_check.py" "$work/trace.jsonl" || return 1
      python3 "$here/../content/voice_fit.py" "$work/trace.jsonl" "$QM_BUILD/content" || return 1 ;;
  esac
}
