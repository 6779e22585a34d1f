#!/usr/bin/env bash
# The player's weapons headless on the sample's pad script MeadowArms.txt
# (the next weapon, the fire button held a second, the next weapon), then
# the walk of MeadowSave.txt into the Meadow's save point: the log shows the
# loadout read at the Meadow's start (the pistol with its 24 rounds), the
# pistol's rounds saved with the game, no level left while the Meadow goes
# on, and the script log's dump of the Meadow the target, hit.
# Usage: player_arms_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- log ---"; grep -E 'Weapon|Level|Script: actor (target|Weapon) ' "$work/run.log"; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_SCRIPT_LOG=1
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS
data=$(dirname "$program")
# MeadowArms, then the save point's walk from its frame 211 on (its frames
# shifted by that much), past 20 s of the Meadow.
{
  cat "$data/Data/PadScripts/MeadowArms.txt"
  awk 'seen && /^[0-9]/ { n = split($1, r, "-"); $1 = n > 1 ? r[1] + 211 "-" r[2] + 211 : r[1] + 211; print; next }
       /^after Meadow/ { seen = 1 }' "$data/Data/PadScripts/MeadowSave.txt"
} >"$work/arms.txt"
KAVAN4_FRAMES=1500 KAVAN4_PAD_SCRIPT="$work/arms.txt" "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
if grep -v '^Script: ' "$work/run.log" | grep -inE 'error|fatal|fail|cannot|not found'; then
  fail "error lines in the log"
fi
grep -qE '^Weapon SNIPER PISTOL +Ammo 0 = 24 ' "$work/run.log" || fail "the loadout's pistol was not read"
grep -qE '^Weapon SHOTGUN +Ammo 0 = 0 ' "$work/run.log" || fail "the loadout's shotgun was not read"
saved=$(grep -E '^Saving Weapon 5 +Enabled +Ammo 0 = ' "$work/run.log" | head -1 | sed -E 's/.*Ammo 0 = ([0-9]+) .*/\1/')
[ -n "$saved" ] || fail "the pistol was not saved"
[ "$saved" -lt 24 ] && [ "$saved" -ge 18 ] || fail "the pistol saved $saved rounds, not what a second of fire leaves"
grep -qE '^Saving Weapon 6 +Ammo 0 = 0 ' "$work/run.log" || fail "the disabled shotgun was saved as enabled"
grep -qE '^Game save: the weapons held in .*/meadow\.atr$' "$work/run.log" || fail "the game save's weapons were not named"
grep -q '^Leaving Level' "$work/run.log" && fail "a level was logged as left while the Meadow went on"
grep -qE '^Script: actor target .* alive 1 ' "$work/run.log" || fail "the target was not dumped alive"
echo "player arms test passed"
