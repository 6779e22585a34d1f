#!/usr/bin/env bash
# The sample's world scripts, headless with the script log: started by
# "Setup" alone, the director flashes, shakes, fogs, sets the camera, the
# radial blur and the group "cellar" at 2.8 s; it wounds the gate twice
# (the second time it dies, and its "Died" link turns both lanterns
# invisible) and spawns a stone named "<spawned>" at (-2, 0, 4); it moves
# on to no other level (the Meadow stays until the player leaves it): a
# request at 20 s leaves the meadow for the Grotto, which is dumped at
# shutdown. The post by the gate, a plain game actor that leaves the level
# when it dies, is hit at 3.5 s and killed at 4 s: its "Died" link fires and
# it is not in the meadow's unload dump.
# Usage: script_world_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- script log ---"; grep -E 'Script:|Level Load' "$work/run.log"; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_SCRIPT_LOG=1
# The menu passed by one select as soon as it reads the pad (frame 1).
export KAVAN4_PAD_SCRIPT="$(dirname "$program")/Data/PadScripts/PassMenu.txt"
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS
KAVAN4_FRAMES=1320 KAVAN4_LEVEL_REQUESTS='1200:$/Data/Levels/Grotto/Grotto.atr' "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
if grep -v '^Script: ' "$work/run.log" | grep -inE 'error|fatal|fail|cannot|not found|did not|skipped|rejected'; then
  fail "error lines in the log"
fi

# A cause is named, with its id in brackets; a delayed firing says "timer".
cause() { if [ "$1" = timer ]; then echo timer; else echo "[^()]+ \\($1\\)"; fi; }
fired() { grep -qE "^Script: frame [0-9]+ event $1 cause $(cause "$2") owner $3 target $4\$" "$work/run.log" || fail "no firing of $1 by $3 on $4"; }
count() { grep -cE "^Script: frame [0-9]+ event $1 cause $(cause "$2") owner $3 target $4\$" "$work/run.log"; }
actor() { grep -E "^Script: actor $1 " "$work/run.log" | head -1; }
has() { actor "$1" | grep -qE -- "$2" || fail "$1 is not '$2': $(actor "$1")"; }

for kind in 'Screen flash \(57\)' 'Screen shake \(58\)' 'Fog \(19\)' 'Camera \(4\)' 'Group\. \(22\)'; do
  fired "$kind" timer director director
done
[ "$(count 'PostRB \(44\)' timer director director)" -eq 2 ] || fail "the blur was not installed and removed"
[ "$(count 'Damage \(12\)' timer director gate)" -eq 2 ] || fail "the gate was not damaged twice"
# The gate died of its second wound: its "Died" link hid both lanterns.
for lantern in lantern_east lantern_west; do
  fired 'Turn invisible \(70\)' 22 gate "$lantern"
  has "$lantern" ' visible 0 '
done
[ "$(count 'Damage \(12\)' timer director post)" -eq 2 ] || fail "the post was not hit twice"
fired 'Set \(2\)' 22 post post
if grep -qE '^Script: actor post ' "$work/run.log"; then fail "the dead post is still in the meadow"; fi
fired 'SpawnActor \(60\)' timer director director
has '<spawned>' ' position -2 0 4 '
# The request, not the director, switched to the Grotto.
grep -qE '^Script: frame [0-9]+ event Level \(30\) cause .* owner director ' "$work/run.log" &&
  fail "the director left the Meadow by itself"
[ "$(grep -c '^Level Load Took\. ' "$work/run.log")" -eq 3 ] || fail "not three level loads (the front-end stub, the Meadow, the Grotto)"
grep -q '^Script: level .*meadow\.atr unload ' "$work/run.log" || fail "the meadow was not unloaded"
grep -q '^Script: actor pool_lantern ' "$work/run.log" || fail "the Grotto's actors were not dumped"
grep -q '^Script: level .*grotto\.atr ' "$work/run.log" || fail "the Grotto was not dumped"
echo "script world test passed"
