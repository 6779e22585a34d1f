#!/usr/bin/env bash
# The game program headless over a long run keeps a flat memory line: its
# peak resident size after 60,000 frames stays within 1 MB of a 600-frame
# run's. Sanitizer builds keep their own bookkeeping, so there (with no
# quarantine of freed blocks) it only checks that the short run ends with 0
# (no leak, no error) and reports its size: the long run is the normal
# build's, where it measures something (a sanitized one took a minute).
# Usage: headless_memory_test.sh <path of Kavan4> <normal|sanitize>
set -uo pipefail
program=$1
build=${2:-normal}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; tail -20 "$work/run.log" 2>/dev/null; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS KAVAN4_SCRIPT_LOG KAVAN4_PARTICLE_LOG
# Both runs play the Meadow: the menu passed by one select (frame 1).
export KAVAN4_PAD_SCRIPT="$(dirname "$program")/Data/PadScripts/PassMenu.txt"
[ "$build" = sanitize ] && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"

# Prints the run's peak resident size in KB.
peak_kb() {
  KAVAN4_FRAMES=$1 /usr/bin/time -f '%M' -o "$work/peak" "$program" >"$work/run.log" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || fail "$1 frames: exit status $status, not 0"
  tail -1 "$work/peak"
}

short=$(peak_kb 600) || exit 1
if [ "$build" != sanitize ]; then
  # A short run's peak swings by about 1.5 MB on a busy machine (pages the
  # run happened not to touch): the baseline is the larger of two.
  again=$(peak_kb 600) || exit 1
  [ "$again" -gt "$short" ] && short=$again
fi
if [ "$build" = sanitize ]; then
  echo "peak resident size: ${short} KB after 600 frames"
  exit 0
fi
long=$(peak_kb 60000) || exit 1
echo "peak resident size: ${short} KB after 600 frames, ${long} KB after 60000 frames"
[ $((long - short)) -le 1024 ] || fail "memory grew by $((long - short)) KB over 59400 frames (at most 1024)"
