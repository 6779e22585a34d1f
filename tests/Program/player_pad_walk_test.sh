#!/usr/bin/env bash
# The player walks the Meadow headless on the sample's pad script
# (MeadowWalk.txt: stand, walk north for 2 s, turn right, jump, crouch,
# stand); the script log's dump of the Meadow when it is left shows the
# player standing where the walk ends, turned right.
# Usage: player_pad_walk_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; grep -E 'Script: actor player |Level Load' "$work/run.log"; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_SCRIPT_LOG=1
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS
data=$(dirname "$program")
KAVAN4_FRAMES=660 KAVAN4_PAD_SCRIPT="$data/Data/PadScripts/MeadowWalk.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
if grep -v '^Script: ' "$work/run.log" | grep -inE 'error|fatal|fail|cannot|not found'; then
  fail "error lines in the log"
fi
line=$(grep -E "^Script: actor player " "$work/run.log" | head -1)
[ -n "$line" ] || fail "the player was not dumped"
echo "$line" | grep -q " mode 'Idle' " || fail "the player does not stand: $line"
# Start (-3, -6) facing north (yaw pi); the walk ends near (-3, 6), turned
# right by about 0.24 (the Meadow's time runs at half speed then).
read -r x z yaw <<<"$(echo "$line" | sed -E 's/.* position ([^ ]+) [^ ]+ ([^ ]+) .* yaw ([^ ]+) .*/\1 \2 \3/')"
awk -v x="$x" -v z="$z" -v yaw="$yaw" 'BEGIN {
  pi = 3.14159265; turned = yaw; if (turned < 0) turned += 2 * pi
  ok = (x + 3) ^ 2 < 0.25 && (z - 6) ^ 2 < 0.25 && (turned - (pi - 0.24)) ^ 2 < 0.01
  exit ok ? 0 : 1 }' || fail "the player stands at ($x, $z), yaw $yaw, not at (-3, 6) turned right"
echo "player pad walk test passed"
