#!/usr/bin/env bash
# The game program on the egl platform (drawing with OpenGL, no display):
# 30 frames in a window's size, exit 0, the last frame left as a 640 x 480
# PNG. Usage: egl_screenshot_test.sh <path of Kavan4> <screenshot path>
set -uo pipefail
program=$1
shot=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
rm -f "$shot"
mkdir -p "$(dirname "$shot")"
KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=30 KAVAN4_SCREENSHOT=$shot XDG_RUNTIME_DIR=$work \
  KAVAN4_REGISTRY=$work/registry.txt "$program" >"$work/run.log" 2>&1
status=$?
fail() { echo "FAIL: $*"; cat "$work/run.log"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
grep -q '^Kavan4: starting on the egl platform$' "$work/run.log" || fail "not on the egl platform"
[ -s "$shot" ] || fail "no screenshot"
# The PNG signature, then IHDR with width 640 and height 480.
header=$(od -A n -t x1 -N 24 "$shot" | tr -d ' \n')
[ "$header" = "89504e470d0a1a0a0000000d4948445200000280000001e0" ] || fail "not a 640 x 480 PNG: $header"
echo "PASS"
