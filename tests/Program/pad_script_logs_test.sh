#!/usr/bin/env bash
# Every pad script of the sample set, headless in a game folder of its own
# (the runs save games and options there), with the level requests and
# frames it needs: each ends with 0 and every section played, and its log
# holds no debugger line (nothing on standard error, no rumble stop, no
# sound pan) and no path of the build machine's source folder. Asked for
# (KAVAN4_DEBUG_OUTPUT=1), the debugger's lines are there.
# Usage: pad_script_logs_test.sh <path of Kavan4> <source root> [short]
#   short: a few scripts only (the sanitizer build)
set -uo pipefail
program=$1
source_root=$(realpath "$2")
short=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; cat "$work/out.log" "$work/err.log" 2>/dev/null | tail -40; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS KAVAN4_DEBUG_OUTPUT KAVAN4_SCRIPT_LOG KAVAN4_PARTICLE_LOG
scripts=$(dirname "$program")/Data/PadScripts

# The level a script's "after" waits for when the way there is a request
# (docs/game.md); the others go there from the menu.
request_for() {
  case $1 in
    GrottoRide) echo '10:$/Data/Levels/GrottoRide/GrottoRide.atr' ;;
    GroveWalk) echo '10:$/Data/Levels/Grove/Grove.atr' ;;
    RangeArms) echo '10:$/Data/Levels/Range/Range.atr' ;;
    SkyFlight) echo '10:$/Data/Levels/Sky/Sky.atr' ;;
    WildsWalk | WildWaysWalk) echo '10:$/Data/Levels/Wilds/Wilds.atr' ;;
  esac
}

# Frames: the script's last frame, and room for the menu and the loads
# before its last section starts.
frames_for() {
  local last
  last=$(grep -v '^#' "$1" | grep -oE '^[0-9]+(-[0-9]+)?' | sed 's/.*-//' | sort -n | tail -1)
  echo $((last + 400))
}

run() {
  local name=$1
  KAVAN4_FRAMES=$(frames_for "$scripts/$name.txt") KAVAN4_LEVEL_REQUESTS=$(request_for "$name") \
    KAVAN4_PAD_SCRIPT="$scripts/$name.txt" timeout 300 "$program" >"$work/out.log" 2>"$work/err.log"
  status=$?
}

if [ -n "$short" ]; then
  names="MeadowHazard ArenaDuel GrottoRide"
else
  names=$(cd "$scripts" && ls -- *.txt | sed 's/\.txt$//')
fi
[ -n "$names" ] || fail "no pad scripts in $scripts"
for name in $names; do
  run "$name"
  [ "$status" -eq 0 ] || fail "$name: exit status $status, not 0"
  [ -s "$work/err.log" ] && fail "$name: lines on standard error (the debugger's or errors)"
  grep -qE 'rumble stop|The current setting is' "$work/out.log" && fail "$name: a debugger line in the log"
  # A source file's path (the game folder may lie in the source folder too,
  # and its saves are named with their path).
  grep -qE "$source_root/(App|Config|Engine|Game|Platform|Shared|tools)/" "$work/out.log" &&
    fail "$name: a source file's path in the log"
  grep -q '^Kavan4: shut down, exit code 0$' "$work/out.log" || fail "$name: no shutdown line"
done

# The switch: the dead player's rumble stops and the sound's pan reach
# standard error, and the log itself is the same.
KAVAN4_DEBUG_OUTPUT=1 run MeadowHazard
[ "$status" -eq 0 ] || fail "MeadowHazard with the debugger's lines: exit status $status"
grep -q '^0 rumble stop$' "$work/err.log" || fail "KAVAN4_DEBUG_OUTPUT=1 shows no rumble stop"
grep -q '^The current setting is ' "$work/err.log" || fail "KAVAN4_DEBUG_OUTPUT=1 shows no sound pan"
grep -q 'rumble stop' "$work/out.log" && fail "the rumble stop went to the log"
echo "pad script logs test passed"
