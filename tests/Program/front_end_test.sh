#!/usr/bin/env bash
# The front end's menu in the program, headless: the pad moves the focus to
# "Quit" and selects it; the program ends at once with 0, before the Meadow
# was ever loaded, its log clean.
# Usage: front_end_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; cat "$work/run.log" 2>/dev/null; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS

printf '# down past "Versus" and "Load" to "Quit", then select\n10 kPadKeyDown\n20 kPadKeyDown\n30 kPadKeyDown\n40 kPadKeyConfirm\n' >"$work/quit.txt"
# Left alone, the run would go on for 6,000 frames (and to the Meadow at 60 s).
KAVAN4_FRAMES=6000 KAVAN4_PAD_SCRIPT="$work/quit.txt" timeout 120 "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "quitting ended with $status, not 0"
loads=$(grep -c '^Level Load Took\. ' "$work/run.log")
[ "$loads" -eq 1 ] || fail "$loads level loads, not 1 (the menu only)"
grep -q '^Kavan4: shut down, exit code 0$' "$work/run.log" || fail "no shutdown line"
if grep -inE 'error|fatal|fail|cannot|not found|did not|skipped|rejected' "$work/run.log"; then
  fail "error lines in the log"
fi
echo "front end test passed"
