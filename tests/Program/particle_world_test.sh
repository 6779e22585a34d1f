#!/usr/bin/env bash
# The sample's particles, headless with the particle log (a line a second
# per level: particles, emitters, trails, samples): the meadow's precache
# list reads its library from a pack, the director spawns the fountain at
# half a second, and its sparks, sub-particle emitter and trails live until
# a request moves on to the Grotto at 20 s, where there are none.
# Usage: particle_world_test.sh <path of Kavan4>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/own_game_folder.sh"
fail() { echo "FAIL: $*"; echo "--- particle log ---"; grep -E '^Particles:|Level Load' "$work/run.log"; exit 1; }

export KAVAN4_PLATFORM=headless XDG_RUNTIME_DIR=$work KAVAN4_REGISTRY=$work/registry.txt KAVAN4_PARTICLE_LOG=1
# The menu passed by one select as soon as it reads the pad (frame 1).
export KAVAN4_PAD_SCRIPT="$(dirname "$program")/Data/PadScripts/PassMenu.txt"
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS
KAVAN4_FRAMES=1320 KAVAN4_LEVEL_REQUESTS='1200:$/Data/Levels/Grotto/Grotto.atr' "$program" >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
if grep -v '^Particles: ' "$work/run.log" | grep -inE 'error|fatal|fail|cannot|cant |not found|did not|skipped|rejected'; then
  fail "error lines in the log"
fi

line='^Particles: level .*(meadow|grotto)\.atr time ([0-9]+) particles ([0-9]+) emitters ([0-9]+) definitions ([0-9]+) trails ([0-9]+) samples ([0-9]+)$'
meadow=$(grep -cE '^Particles: level .*meadow\.atr time ' "$work/run.log")
[ "$meadow" -ge 8 ] || fail "$meadow meadow lines, not a line a second"
# Every second from the second one on: the fountain's holders emit sparks
# with trails.
grep -E '^Particles: level .*meadow\.atr time [2-8] ' "$work/run.log" | while read -r text; do
  [[ $text =~ $line ]] || fail "malformed line: $text"
  particles=${BASH_REMATCH[3]} emitters=${BASH_REMATCH[4]} definitions=${BASH_REMATCH[5]}
  trails=${BASH_REMATCH[6]} samples=${BASH_REMATCH[7]}
  [ "$particles" -gt 4 ] || fail "only $particles particles: $text"
  [ "$emitters" -eq 2 ] || fail "$emitters emitters, not 2: $text"
  [ "$definitions" -eq 5 ] || fail "$definitions definitions, not the pack's 5: $text"
  [ "$trails" -ge 2 ] || fail "$trails trails: $text"
  [ "$samples" -gt "$trails" ] || fail "$samples samples for $trails trails: $text"
done || exit 1
# Read before anything spawned: the library is there at time 0, the meadow empty.
grep -qE '^Particles: level .*meadow\.atr time 0 particles 0 emitters 0 definitions 5 trails 0 samples 0$' \
  "$work/run.log" || fail "the precache list did not read the pack at load"
# The Grotto has none.
grotto=$(grep -cE '^Particles: level .*grotto\.atr time ' "$work/run.log")
[ "$grotto" -ge 1 ] || fail "no line for the Grotto"
if grep -E '^Particles: level .*grotto\.atr time ' "$work/run.log" | grep -vqE ' particles 0 emitters 0 definitions 0 trails 0 samples 0$'; then
  fail "particles in the Grotto"
fi
echo "PASS: $meadow meadow lines, $grotto grotto lines"
