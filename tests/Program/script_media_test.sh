#!/usr/bin/env bash
# The sample's media scripts, headless with the script log: the first level
# runs 150 frames (2.5 seconds) and is then unloaded, which dumps its
# actors. Started by "Setup" and "Timer Expired" alone, the beacon played
# the bank's two tones (the keyed one stopped and erased after 1.5 s), rose
# to y = 3 on its eased channel change while its channel link carried the
# rise over to its mate's x, and rumbled its own pad; the start panel shows
# "Start" with one item and holds the focus, the quit panel shows "Quit", and
# both turn invisible, out of the player's view.
# Usage: script_media_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- script log ---"; grep -E 'Script:|rumble' "$work/run.log"; exit 1; }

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
line() { grep -E "^Script: $1 $2 " "$work/run.log" | head -1; }
has() { line "$1" "$2" | grep -qE -- "$3" || fail "$1 $2 is not '$3': $(line "$1" "$2")"; }

fired 'Play sound \(42\)' 39 beacon beacon
fired 'Play sound \(42\)' 14 beacon beacon
fired 'ChCh \(6\)' 39 beacon beacon
fired 'CoCh \(7\)' 39 beacon beacon_mate
fired 'RmblAD \(56\)' 39 beacon beacon
fired 'Controller \(9\)' 39 beacon beacon
fired 'Rumble \(55\)' 39 beacon beacon
# The eased change ended on its value; the link set the mate 3 along x.
has actor beacon ' position 6 3 -8 '
has actor beacon_mate ' position 11 0 -8 '
# The tone by reference played (it may have ended); the keyed one was stopped and erased.
has sounds beacon '\[0/0/[12]\]$'
grep -qE '^[0-9-]+ rumble: 0\.500000 for 0\.750000 seconds$' "$work/run.log" || fail "the beacon's pad did not rumble"
fired 'Wdgt\. \(79\)' 39 panel_start panel_start
fired 'WidText\. \(80\)' 39 panel_start panel_start
fired 'Focus\. \(18\)' 39 panel_start panel_start
has widget panel_start "text 'Start' items 1 focusable 1 focus 1$"
has widget panel_quit "text 'Quit' items 0 focusable 0 focus 0$"
# Both kept out of the player's view.
for panel in panel_start panel_quit; do
  fired 'Turn invisible \(70\)' 39 "$panel" "$panel"
  has actor "$panel" ' visible 0 '
done
echo "script media test passed"
