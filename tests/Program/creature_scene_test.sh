#!/usr/bin/env bash
# The creature's scene in the program, headless, twice with the creature's
# pad script, the script log and the same KAVAN4_SEED: both runs fire the
# same events on the same frames (the creature's alert changes, the bites'
# damage, the director's blow); a seed that is not a number ends the
# program before its first frame with exit status 2.
# Usage: creature_scene_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- script log ---"; grep -E 'Script:|Level Load' "$work/run$2.log" 2>/dev/null | tail -80; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_SCRIPT_LOG=1
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS
data=$(dirname "$program")

for run in 1 2; do
  KAVAN4_SEED=4242 KAVAN4_FRAMES=1200 KAVAN4_PAD_SCRIPT="$data/Data/PadScripts/MeadowCreature.txt" "$program" \
    >"$work/run$run.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "run $run ended with $status, not 0" "$run"
  if grep -v '^Script: ' "$work/run$run.log" | grep -inE 'error|fatal|fail|cannot|not found|did not|skipped|rejected'; then
    fail "error lines in the log of run $run" "$run"
  fi
  grep -E '^Script: frame ' "$work/run$run.log" >"$work/events$run.txt"
done
# The creature's own link (its alert changes, cause 47), the director's
# noise (event 91) and blow.
grep -qE '^Script: frame [0-9]+ event Calc\. \([0-9]+\) cause AlertChange \(47\) owner creature ' "$work/events1.txt" ||
  fail "no alert change of the creature" 1
grep -qE '^Script: frame [0-9]+ event MakeAISound \(91\) cause timer owner director target player$' "$work/events1.txt" ||
  fail "no noise of the director" 1
grep -qE '^Script: frame [0-9]+ event Damage \([0-9]+\) cause timer owner director target creature$' "$work/events1.txt" ||
  fail "no blow of the director" 1
# The memory unit saves and loads on its own thread, so the archivist's
# answers come on whatever frame the disk finishes: left out of the match.
grep -v ' owner archivist ' "$work/events1.txt" >"$work/compare1.txt"
grep -v ' owner archivist ' "$work/events2.txt" >"$work/compare2.txt"
cmp -s "$work/compare1.txt" "$work/compare2.txt" || { diff "$work/compare1.txt" "$work/compare2.txt" | head -20; fail "the two runs differ" 1; }

KAVAN4_SEED=many KAVAN4_FRAMES=60 "$program" >"$work/run3.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a seed that is no number ended with $status, not 2" 3
grep -qF "Kavan4: KAVAN4_SEED must be a whole number, not 'many'" "$work/run3.log" || fail "no message for the seed" 3
grep -q 'Level Load' "$work/run3.log" && fail "the game ran with a bad seed" 3
echo "creature scene test passed"
