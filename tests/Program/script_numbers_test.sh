#!/usr/bin/env bash
# The sample's number scripts, run headless with the script log: the
# keeper's counters, the level's variables (some of them copies of history
# values), its clock and time warp at the end, and the arrival of "MemU"
# (cause 29) from the save device's existence check.
# Usage: script_numbers_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; cat "$work/run.log" 2>/dev/null; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_SCRIPT_LOG=1
# The menu passed by one select as soon as it reads the pad (frame 1).
export KAVAN4_PAD_SCRIPT="$(dirname "$program")/Data/PadScripts/PassMenu.txt"
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS

# Eight seconds of the first level: the keeper's timer runs out three times.
KAVAN4_FRAMES=480 "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
grep -q '^Kavan4: shut down, exit code 0$' "$work/run.log" || fail "no shutdown line"
if grep -v '^Script: ' "$work/run.log" | grep -inE 'error|fatal|fail|cannot|not found|did not|skipped|rejected'; then
  fail "error lines in the log"
fi

expect() { grep -qE "$1" "$work/run.log" || fail "no line matching: $1"; }
count() { grep -cE "$1" "$work/run.log"; }
# Set-up, the clock causes, the save device's answer, three expiries, counter 1 reaching 8 and the key sequence.
# The Meadow's set-up runs on frame 2 (the menu takes frames 0 and 1).
expect '^Script: frame 2 event MemU\. \(33\) cause Setup \(39\) owner keeper target keeper$'
expect '^Script: frame [0-9]+ event Calc\. \(3\) cause MemU \(29\) owner keeper target keeper$'
[ "$(count 'event Calc\. \(3\) cause MemU \(29\) ')" -eq 1 ] || fail "MemU did not arrive once"
[ "$(count 'event CounterE \(10\) cause Timer Expired \(14\) owner keeper')" -eq 3 ] || fail "not three timer expiries that counted"
expect '^Script: frame [0-9]+ event TimeWarp \(68\) cause Counter \(18\) owner keeper target keeper$'
expect '^Script: frame [0-9]+ event CounterE \(10\) cause KeySeq \(27\) owner keeper target keeper$'
[ "$(count 'event Calc\. \(3\) cause Tod \(3\) owner keeper')" -eq 2 ] || fail "the clock condition did not hold twice"
# What the scripts ended with.
expect '^Script: actor keeper on 1 .* counters \[8,1,0\] timer 0( |$)'
# M8: the creature's two alert changes (it hears the director's noise at
# 4 s, then sees the player and targets it).
expect '^Script: level .*meadow\.atr unload M \[10,25,35,2,1,3,77,2,0,0\] clock day 0 06:30:[0-9.]+ time [0-9.]+ warp 0 actor-factor 0\.5 clock-factor 0\.5$'
echo "script numbers test passed"
