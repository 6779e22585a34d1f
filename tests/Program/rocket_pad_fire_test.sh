#!/usr/bin/env bash
# The rocket launcher headless on the sample's pad script MeadowRocket.txt
# (two steps of the wheel to the launcher, the fire button held a second):
# the script log's dump of the Meadow when the program ends shows the held
# launcher back in its idle after one shot and the target dead (its death
# link hides it).
# Usage: rocket_pad_fire_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; grep -E 'Weapon|RocketLauncher|Script: actor (target|Weapon) ' "$work/run.log"; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_SCRIPT_LOG=1
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS
data=$(dirname "$program")
KAVAN4_FRAMES=300 KAVAN4_PAD_SCRIPT="$data/Data/PadScripts/MeadowRocket.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
if grep -v '^Script: ' "$work/run.log" | grep -inE 'error|fatal|fail|cannot|not found'; then
  fail "error lines in the log"
fi
grep -qE '^Script: actor Weapon .* mode .rocket(default)?idle. ' "$work/run.log" || fail "the launcher is not idle at the end"
grep -qE '^Script: actor target .* visible 0 ' "$work/run.log" || fail "the target was not blown up (its death hides it)"
echo "rocket pad fire test passed"
