#!/usr/bin/env bash
# The game program on its sample data, headless: it starts, runs a few
# thousand frames, shows the front end's menu (which, with nobody at the
# pad, starts the first level itself after a minute), is asked for the
# second level, and
# exits with 0, its log free of errors; on the real platform without a
# display it ends with -666 (102); a second copy started while the first
# runs is refused with the single-instance message and -1 (255).
# Usage: boot_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
first_pid=
cleanup() {
  if [ -n "$first_pid" ]; then kill "$first_pid" 2>/dev/null; wait "$first_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; cat "$work/run.log" 2>/dev/null; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt
unset KAVAN4_WINDOWED

# One run: 3800 frames; the menu waits 3600 of them (a minute), the second
# level is asked for 100 frames into the Meadow.
unset KAVAN4_LEVEL_REQUESTS KAVAN4_PAD_SCRIPT
KAVAN4_FRAMES=3800 KAVAN4_LEVEL_REQUESTS='3700:$/Data/Levels/Grotto/Grotto.atr' "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
grep -q '^Kavan4: starting on the headless platform$' "$work/run.log" || fail "no start-up line"
# Each archive is named by its path on disk (its own case, '/').
for archive in supertree0.tre supertree1.tre patch0.tre Data/sound/sound0.tre Data/sound/sound7.tre; do
  grep -qF "MOUNT: Using Treefile" "$work/run.log" || fail "no archive mounted"
  named=$(grep "MOUNT: Using Treefile .*/${archive}\.$" "$work/run.log" | head -n 1 | sed 's/^MOUNT: Using Treefile \(.*\)\.$/\1/')
  [ -n "$named" ] || fail "$archive not mounted"
  [ -f "$named" ] || fail "$archive: the line names '$named', which is no file on disk"
done
loads=$(grep -c '^Level Load Took\. ' "$work/run.log")
[ "$loads" -eq 3 ] || fail "$loads level loads, not 3 (the menu, the Meadow, the Grotto)"
grep -q '^Kavan4: shut down, exit code 0$' "$work/run.log" || fail "no shutdown line"
if grep -inE 'error|fatal|fail|cannot|not found|did not|skipped|rejected|already in use' "$work/run.log"; then
  fail "error lines in the log"
fi

# The real platform without a display: Direct3D cannot be made, the
# framework's message names what is missing (not the DirectX DLLs) and the
# program ends with -666 (102).
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KAVAN4_PLATFORM "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 102 ] || fail "without a display the exit status is $status, not -666 (102)"
grep -qE '^\[.*\] (No display was found: Kavan4 needs an X11 or Wayland desktop with OpenGL 3\.3\.|This build has no window)' \
  "$work/run.log" || fail "no line naming the missing display"
grep -qE 'Direct3D|DirectX' "$work/run.log" && fail "the text about DirectX was shown"
grep -q 'Level Load' "$work/run.log" && fail "the game ran without a display"

# A second copy while the first runs.
KAVAN4_FRAMES=100000000 "$program" >"$work/first.log" 2>&1 &
first_pid=$!
for _ in $(seq 1 600); do
  grep -q '^Level Load Took\. ' "$work/first.log" && break
  kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended early: $(cat "$work/first.log")"
  sleep 0.1
done
grep -q '^Level Load Took\. ' "$work/first.log" || fail "the first copy did not start"
KAVAN4_FRAMES=10 "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 255 ] || fail "the second copy ended with $status, not -1 (255)"
grep -qF '[Already In Use] Kavan: Dravimore is already running. Please close and try again.' "$work/run.log" \
  || fail "no single-instance message"
grep -q 'Level Load' "$work/run.log" && fail "the second copy ran the game"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy did not keep running"
echo "boot test passed"
