#!/usr/bin/env bash
# Pad scripts in the program, headless: the sample's walk runs to the end
# with a clean log; a script that cannot be read, or that holds a line that
# is wrong, ends the program before its first frame with exit status 2 and
# a message naming the line.
# Usage: pad_script_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; cat "$work/run.log" 2>/dev/null; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS
data=$(dirname "$program")

KAVAN4_FRAMES=120 KAVAN4_PAD_SCRIPT="$data/Data/PadScripts/MeadowWalk.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the walk ended with $status, not 0"
grep -q '^Level Load Took\. ' "$work/run.log" || fail "no level was loaded"
if grep -inE 'error|fatal|fail|cannot|not found' "$work/run.log"; then
  fail "error lines in the log"
fi

refused() {
  printf "$1" >"$work/script.txt"
  KAVAN4_FRAMES=60 KAVAN4_PAD_SCRIPT="$work/script.txt" "$program" >"$work/run.log" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "a script with '$2' ended with $status, not 2"
  grep -qF "Kavan4: KAVAN4_PAD_SCRIPT '$work/script.txt': $2" "$work/run.log" || fail "no message '$2'"
  grep -q 'Level Load' "$work/run.log" && fail "the game ran with a bad script"
}
refused '0-4 kPadJump\n# overlap\n3-8 kPadDuck\n' 'line 3: frames 3-8 do not follow the span of line 1'
refused 'after Meadow\n0 kPadFly\n' "line 2: 'kPadFly' is not a pad button"

KAVAN4_FRAMES=60 KAVAN4_PAD_SCRIPT="$work/none.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a missing script ended with $status, not 2"
grep -qF "cannot read '$work/none.txt'" "$work/run.log" || fail "no message for the missing script"

# An empty file is read, and says so.
: >"$work/empty.txt"
KAVAN4_FRAMES=60 KAVAN4_PAD_SCRIPT="$work/empty.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "an empty script ended with $status, not 2"
grep -qF "Kavan4: KAVAN4_PAD_SCRIPT '$work/empty.txt': '$work/empty.txt' is empty: it drives nothing" "$work/run.log" \
  || fail "no message for the empty script"
grep -q 'cannot read' "$work/run.log" && fail "the empty script was called unreadable"

# A binary file: the line and an escaped excerpt, none of its bytes raw.
printf '\x8f\x01\x1b[31mK\xfe\x00\x13 = "x"\x7f\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a' >"$work/binary.txt"
KAVAN4_FRAMES=60 KAVAN4_PAD_SCRIPT="$work/binary.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a binary script ended with $status, not 2"
grep -qF "Kavan4: KAVAN4_PAD_SCRIPT '$work/binary.txt': line 1: '\x8F\x01\x1B[31mK\xFE\x00\x13' is not a frame or a span of frames" \
  "$work/run.log" || fail "no escaped excerpt for the binary script"
LC_ALL=C grep -q $'[\x01\x1b\x7f-\xff]' "$work/run.log" && fail "the binary script's bytes reached the terminal"

# A section whose level never runs: the run says so at its end, with 2.
printf '1 kPadKeyConfirm\nafter Nowhere\n0-10 kPadJump\nafter Meadow\n0 -\n' >"$work/nowhere.txt"
KAVAN4_FRAMES=120 KAVAN4_PAD_SCRIPT="$work/nowhere.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a script with a section that never played ended with $status, not 2"
grep -q '^Level Load Took\. ' "$work/run.log" || fail "the script with 'after Nowhere' did not run"
grep -qF "Kavan4: KAVAN4_PAD_SCRIPT '$work/nowhere.txt': line 2: the run ended before a level 'Nowhere' ran on top after the section before it; 2 sections never played" \
  "$work/run.log" || fail "no message for the sections that never played"
echo "pad script test passed"
