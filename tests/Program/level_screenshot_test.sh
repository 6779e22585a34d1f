#!/usr/bin/env bash
# The game program draws its first level (or the level of the optional
# KAVAN4_LEVEL_REQUESTS value): on the egl platform, after 120 frames, at
# least a third of the 640 x 480 picture is not black and it holds at least
# 64 colours. Usage:
# level_screenshot_test.sh <path of Kavan4> <path of png_stats> <screenshot path> [level requests]
set -uo pipefail
program=$1
stats=$2
shot=$3
requests=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
rm -f "$shot"
mkdir -p "$(dirname "$shot")"
[ -z "$requests" ] || export KAVAN4_LEVEL_REQUESTS=$requests
# The menu passed by one select as soon as it reads the pad (frame 1).
KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=120 KAVAN4_SCREENSHOT=$shot XDG_RUNTIME_DIR=$work \
  KAVAN4_PAD_SCRIPT="$(dirname "$program")/Data/PadScripts/PassMenu.txt" KAVAN4_REGISTRY=$work/registry.txt "$program" >"$work/run.log" 2>&1
status=$?
fail() { echo "FAIL: $*"; cat "$work/run.log"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
[ -s "$shot" ] || fail "no screenshot"
read -r pixels lit colours < <("$stats" "$shot") || fail "the screenshot cannot be read"
echo "$lit of $pixels pixels not black, $colours colours"
[ "$pixels" -eq $((640 * 480)) ] || fail "not 640 x 480"
[ $((lit * 3)) -ge "$pixels" ] || fail "less than a third of the picture is drawn"
[ "$colours" -ge 64 ] || fail "fewer than 64 colours"
echo "PASS"
