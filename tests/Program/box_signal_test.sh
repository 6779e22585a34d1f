#!/usr/bin/env bash
# The game program's message boxes under a display: while the "already
# running" box or the fatal box is shown, SIGTERM and SIGINT close it and
# the program ends as after a click (-1 and -666), leaving no box behind.
# Run it on a virtual display (xvfb-run).
# Usage: box_signal_test.sh <path of Kavan4> <path of kavan4_sample_data>
set -uo pipefail
program=$(realpath "$1")
writer=$(realpath "$2")
work=$(mktemp -d)
first_pid=
cleanup() {
  if [ -n "$first_pid" ]; then kill "$first_pid" 2>/dev/null; wait "$first_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- log ---"; cat "$work/run.log" 2>/dev/null; exit 1; }
export XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_WINDOWED=1
unset KAVAN4_PLATFORM KAVAN4_LEVEL_REQUESTS

# Waits for a line in the log, then sends the signal; the program must end
# with the status. The waits are long because a sanitized program on a busy
# machine can take many seconds to start or to end; a hang still fails.
signal_box() {
  local pid=$1 line=$2 signal=$3 status=$4
  for _ in $(seq 1 600); do
    grep -qF -- "$line" "$work/run.log" && break
    kill -0 "$pid" 2>/dev/null || fail "ended before its box: $line"
    sleep 0.1
  done
  grep -qF -- "$line" "$work/run.log" || fail "no box: $line"
  sleep 0.5
  kill -"$signal" "$pid"
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fail "SIG$signal did not close the box"; fi
  wait "$pid"
  local got=$?
  [ "$got" -eq "$status" ] || fail "SIG$signal: exit status $got, not $status"
  # Box processes are gone (a dead one may wait for its reaper).
  local live
  live=$(ps -e -o stat=,args= | grep -F -- "$work/game/Kavan4" | grep -v '^Z' | grep -vc grep)
  [ "$live" -le "${5:-0}" ] || fail "SIG$signal left $live programs or boxes running"
}

"$writer" "$work/game" >/dev/null || fail "the sample data writer failed"
cp "$program" "$work/game/Kavan4"

# The "already running" box of a second copy.
KAVAN4_FRAMES=100000000 "$work/game/Kavan4" >"$work/first.log" 2>&1 &
first_pid=$!
for _ in $(seq 1 100); do
  grep -q '^Level Load Took\. ' "$work/first.log" && break
  sleep 0.1
done
for signal in TERM INT; do
  "$work/game/Kavan4" >"$work/run.log" 2>&1 &
  signal_box $! '[Already In Use]' "$signal" 255 1
done
kill "$first_pid"; wait "$first_pid" 2>/dev/null; first_pid=

# The fatal box of a game without its description.
rm "$work/game/Game.txt"
"$work/game/Kavan4" >"$work/run.log" 2>&1 &
signal_box $! '[FATAL]' TERM 102
echo "box signal test passed"
