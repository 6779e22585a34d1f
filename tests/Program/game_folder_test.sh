#!/usr/bin/env bash
# The game folder moved and deep: a sample set plays the same where it was
# written, moved elsewhere (nothing in it depends on its folder), and in a
# folder of 257 characters, the most the game takes: the menu, the Meadow, its
# pause screen, "Quit to menu" and the Grotto, with the same log (the folder
# aside), levels named as the data names them. A folder one character deeper
# is refused at start with one line naming it, its length and the most the
# game takes.
# Usage: game_folder_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; cat "$work/run.log" 2>/dev/null | tail -40; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt
unset KAVAN4_WINDOWED KAVAN4_DEBUG_OUTPUT KAVAN4_SCRIPT_LOG KAVAN4_PARTICLE_LOG KAVAN4_SEED

# Start from the menu, pause the Meadow, "Quit to menu"; the Grotto asked for later.
printf '1 kPadKeyConfirm\nafter Meadow\n29 kPadPause\n40 kPadKeyDown\n45 kPadKeyConfirm\n' >"$work/quit.txt"

# Runs the game in folder $1, without the saves of an earlier run, and leaves
# its log in $work/run.log and, the folder named <game> and the lines that
# count memory and time left out, in $2.
run_in() {
  rm -rf "$1/save"  # what the last run saved would be listed
  (cd "$1" && KAVAN4_FRAMES=300 KAVAN4_PAD_SCRIPT="$work/quit.txt" \
    KAVAN4_LEVEL_REQUESTS='250:$/Data/Levels/Grotto/Grotto.atr' ./Kavan4 >"$work/run.log" 2>&1)
  status=$?
  local folder=$1
  awk -v folder="$folder" '{ while ((i = index($0, folder)) > 0) $0 = substr($0, 1, i - 1) "<game>" substr($0, i + length(folder)); print }' \
    "$work/run.log" | grep -vE '^Level Load Took|^Memory Free|^\*\*' >"$2"
}

# Where it was written.
run_in "$work/game" "$work/written.log"
[ "$status" -eq 0 ] || fail "in the folder it was written in: exit status $status"
for level in Meadow Grotto; do
  grep -qxF "Entering Level <game>/Data/Levels/$level/$level.atr" "$work/written.log" ||
    fail "no line naming the $level as Game.txt and the archive name it"
done
grep -q 'could not be loaded\|Path too long' "$work/written.log" && fail "a level or a path refused where the set was written"
# Quit to menu took the player out of the Meadow: the menu's background, then the Grotto.
[ "$(grep -c '^Level Load Took' "$work/run.log")" -eq 5 ] ||
  fail "$(grep -c '^Level Load Took' "$work/run.log") level loads, not 5 (the menu, the Meadow, the pause screen, the menu's background, the Grotto)"

# Moved: another parent, a blank and capitals in its name.
mkdir -p "$work/Moved Here"
mv "$work/game" "$work/Moved Here/Kavan 4" || fail "the game folder could not be moved"
run_in "$work/Moved Here/Kavan 4" "$work/moved.log"
[ "$status" -eq 0 ] || fail "moved: exit status $status"
diff "$work/written.log" "$work/moved.log" >"$work/diff.log" || { cat "$work/diff.log"; fail "moved, the game's log differs"; }

# As deep as the game takes: 257 characters.
deep=$work/deep
while [ ${#deep} -lt 257 ]; do
  room=$((257 - ${#deep} - 1))
  [ $room -gt 100 ] && room=100
  deep=$deep/$(printf '%*s' $room '' | tr ' ' d)
done
mkdir -p "$(dirname "$deep")"
mv "$work/Moved Here/Kavan 4" "$deep" || fail "the game folder could not be moved to a depth of 257"
run_in "$deep" "$work/deep.log"
[ "$status" -eq 0 ] || fail "in a folder of ${#deep} characters: exit status $status"
diff "$work/written.log" "$work/deep.log" >"$work/diff.log" || { cat "$work/diff.log"; fail "${#deep} characters deep, the game's log differs"; }

# One character deeper: refused before anything is read.
deeper=${deep}e
mv "$deep" "$deeper" || fail "the game folder could not be renamed"
run_in "$deeper" "$work/deeper.log"
[ "$status" -eq 102 ] || fail "in a folder of ${#deeper} characters: exit status $status, not -666 (102)"
grep -qxF "FATAL: The game's folder '$deeper' is 258 characters long; the game runs from a folder of at most 257 characters." \
  "$work/run.log" || fail "no line naming the folder, its length and the most the game takes"
grep -q 'MOUNT\|Level Load' "$work/run.log" && fail "the game read its data in a folder it refuses"
echo "game folder test passed"
