#!/usr/bin/env bash
# The sample's scripts, headless with the script log: the first level runs
# 150 frames (2.5 seconds) and is then unloaded for the second, which dumps
# its actors. Started by "Setup" and "Timer Expired" alone, the lanterns
# went off and came on again, the flame is hidden for ten seconds, the
# gate set its flags, opened and knocked on the stone, which answered by
# setting a flag, rolled to (1, 0, 6) while turning a quarter turn, pointed
# the east lantern's finger at the gate and was then pushed by the gate;
# the east lantern was given the level's path.
# Usage: script_actors_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- script log ---"; grep 'Script:' "$work/run.log"; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_SCRIPT_LOG=1
# The menu passed by one select as soon as it reads the pad (frame 1).
export KAVAN4_PAD_SCRIPT="$(dirname "$program")/Data/PadScripts/PassMenu.txt"
unset KAVAN4_WINDOWED
KAVAN4_FRAMES=160 KAVAN4_LEVEL_REQUESTS='150:$/Data/Levels/Grotto/Grotto.atr' "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"

# A cause is named, with its id in brackets; a delayed firing says "timer".
cause() { if [ "$1" = timer ]; then echo timer; else echo "[^()]+ \\($1\\)"; fi; }
fired() { grep -qE "^Script: frame [0-9]+ event $1 cause $(cause "$2") owner $3 target $4\$" "$work/run.log" || fail "no firing of $1 by $3 on $4"; }
actor() { grep -E "^Script: actor $1 " "$work/run.log" | head -1; }
has() { actor "$1" | grep -qE -- "$2" || fail "$1 is not '$2': $(actor "$1")"; }

for lantern in lantern_east lantern_west; do
  fired 'Turn off \(71\)' 39 "$lantern" "$lantern"
  fired 'Turn on \(72\)' 14 "$lantern" "$lantern"
  fired 'Hey \(23\)' 44 "$lantern" gate
  has "$lantern" ' on 1 '
done
fired 'Hide \(14\)' 39 flame flame
has flame ' alive 0 hidden 7\.5[0-9]* '
fired 'Set \(2\)' 39 gate gate
fired 'Change mode \(5\)' 39 gate gate
has gate " flags 0x5 mode 'Open' "
fired 'Name\. \(37\)' 39 gate stone
fired 'Set \(2\)' 6 stone stone
has stone ' flags 0x2 '
fired 'Finger \(17\)' 39 stone lantern_east
has lantern_east ' finger gate '
fired 'Move \(36\)' 39 stone stone
fired 'Turn \(69\)' 39 stone stone
has stone ' yaw 1\.5708[0-9]* '
fired 'Force impulse \(20\)' 14 gate gate
# The east lantern is handed the level's path through the simulation services.
fired 'Path \(39\)' 39 lantern_east lantern_east
# Rolled to (1, 0, 6), then pushed away from the gate (+x, -z) and moving on.
has stone ' position 1\.0[0-9]* 0 5\.[0-9]+ '
has stone ' velocity [.0-9]+ 0 -[.0-9]+$'
grep -q '^Script: level .*meadow\.atr unload ' "$work/run.log" || fail "the first level was not dumped"
echo "script actors test passed"
