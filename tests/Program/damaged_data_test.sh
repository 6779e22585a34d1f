#!/usr/bin/env bash
# The game program on damaged copies of its sample data, headless: each
# damage ends with a line that names the file and what is wrong, and with
# the exit status a player would expect, never a silent loop.
# Usage: damaged_data_test.sh <path of Kavan4> <path of kavan4_sample_data>
set -uo pipefail
program=$(realpath "$1")
writer=$(realpath "$2")
work=$(mktemp -d)
. "$(dirname "$0")/game_cases.sh"

export KAVAN4_PLATFORM=headless
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS

# Each case below runs in a fresh sample set of its own, $game, with the
# program beside it (tests/Program/game_cases.sh), side by side with the
# others.
run() {
  KAVAN4_FRAMES=${FRAMES:-60} timeout 60 "$game/Kavan4" >"$log" 2>&1
  status=$?
}
expect_line() { grep -qF -- "$1" "$log" || fail "$2: no line '$1'"; }

# The writer takes no option for a folder.
(cd "$work" && "$writer" --help >/dev/null) || { echo "FAIL: the writer's --help failed"; exit 1; }
[ -e "$work/--help" ] && { echo "FAIL: the writer wrote a folder named --help"; exit 1; }

# The intact set exits cleanly and leaves no archive mounted.
intact() {
  changes
  run
  [ "$status" -eq 0 ] || fail "intact data: exit status $status"
  grep -q 'still mounted on exit' "$log" && fail "archives left mounted at shutdown"
}

# A level file that is not there: one line naming it, then no levels left.
# Without the first front-end screen (which goes on to the Meadow) the
# game falls back on the levels of Game.txt: one line for the screen, one
# for a level that is missing.
missing_level_games=('* DataPath = "."\n* Level = "$/Data/Levels/Nowhere.atr"\n' '* DataPath = "."\n* Level = \n')
missing_level() { # <Game.txt: an index of missing_level_games>
  changes Data/Levels/U_Zentrafold Game.txt
  rm -rf "$game/Data/Levels/U_Zentrafold"
  printf "${missing_level_games[$1]}" >"$game/Game.txt"
  run
  [ "$status" -eq 102 ] || fail "missing level: exit status $status, not 102"
  [ "$(grep -c 'could not be loaded: its level file' "$log")" -eq 2 ] || fail "missing level: not two lines"
  expect_line 'There are no levels.' "missing level"
  [ "$(grep -c '^Level Load Took' "$log")" -le 2 ] || fail "the missing level was loaded again"
}

# A missing first level leaves the second to run.
missing_first_level() {
  changes Data/Levels/U_Zentrafold Game.txt
  rm -rf "$game/Data/Levels/U_Zentrafold"
  printf '* DataPath = "."\n* Level = "$/Data/Levels/Nowhere.atr"\n* Level = "$/Data/Levels/Grotto/Grotto.atr"\n' \
    >"$game/Game.txt"
  run
  [ "$status" -eq 0 ] || fail "missing first level: exit status $status"
  [ "$(grep -c '^Level Load Took' "$log")" -eq 3 ] || fail "missing first level: the second did not load (after the stub and the missing one)"
}

# Game.txt missing, or with a key it does not take.
no_game_txt() {
  changes Game.txt
  rm "$game/Game.txt"
  run
  [ "$status" -eq 102 ] || fail "no Game.txt: exit status $status"
  expect_line "Game.txt' is missing." "no Game.txt"
}
garbage_game_txt() {
  changes Game.txt
  printf '* Fullscreen = "yes"\n' >"$game/Game.txt"
  run
  [ "$status" -eq 102 ] || fail "garbage Game.txt: exit status $status"
  expect_line 'is not one it takes.' "garbage Game.txt"
}
# Bytes that hold no entry at all: the fatal line names the file.
binary_game_txt() {
  changes Game.txt
  printf '\001\002{{ ]] garbage\n' >"$game/Game.txt"
  run
  [ "$status" -eq 102 ] || fail "binary Game.txt: exit status $status"
  expect_line "Game.txt' holds no entries" "binary Game.txt"
}

# A "GoTo" that leads back to the same file.
goto_cycle() {
  changes Game.txt
  printf '* GoTo = "%s"\n* Level = "$/Data/Levels/Meadow/Meadow.atr"\n' "$game" >"$game/Game.txt"
  run
  expect_line 'which was already read; the chain ends there.' "GoTo cycle"
}

# An archive cut in half mounts, and says it is damaged.
cut_archive() {
  changes supertree1.tre
  size=$(stat -c %s "$game/supertree1.tre")
  truncate -s $((size / 2)) "$game/supertree1.tre"
  run
  expect_line 'supertree1.tre: ' "cut archive"
  expect_line 'the archive is damaged.' "cut archive"
}
# ---- History files and saves as a user's copy damages them ----
# Each history file the game reads, missing, empty, overwritten with random
# bytes or cut inside its last text (the forms taken in turn: every file in
# every form is KavanGameHistoryDamage's), gets one line naming it as the
# game starts, and the run goes on (exit 0).
history_files=(Options FrontEnd SaveFile Cheats MemoryUnit ControlSetup MultiAdvancedOptions MultiArsenal Multiplayer
               MultiPlayerJoin)
forms=(missing empty random cut)
keep_history() {
  history=$game/Data/History
  changes Data/History
  cp -r "$history" "$work/$job.history"
}
restore_history() { rm -rf "$history"; cp -r "$work/$job.history" "$history"; }
damaged_history() { # <turn: an index of history_files>
  local file=${history_files[$1]} form
  keep_history
  for form in "${forms[$(($1 % 4))]}" "${forms[$((($1 + 1) % 4))]}"; do
    restore_history
    target=$history/$file.hst
    case $form in
      missing) rm "$target" ;;
      empty) : >"$target" ;;
      random) head -c 600 /dev/urandom >"$target"; printf '\001' >>"$target" ;;
      cut) size=$(stat -c %s "$target"); truncate -s $((size - 4)) "$target" ;;
    esac
    FRAMES=30 run
    [ "$status" -eq 0 ] || fail "$file.hst $form: exit status $status"
    lines=$(grep -ci "$file.hst'" "$log")
    [ "$lines" -eq 1 ] || fail "$file.hst $form: $lines lines name it, not 1"
    # The line names the file by its path on disk: it opens as written.
    if [ "$form" != missing ]; then
      named=$(grep -i "$file.hst'" "$log" | sed -n "s/^History file '\(.*\)' .*/\1/p")
      case $named in */Data/History/$file.hst) ;; *) fail "$file.hst $form: the line names '$named'" ;; esac
      [ -f "$named" ] || fail "$file.hst $form: the line names '$named', which is no file on disk"
    fi
  done
}
# The list damaged: one line, no file read.
damaged_list() {
  changes Data/History/history.txt
  history=$game/Data/History
  head -c 300 /dev/urandom >"$history/history.txt"; printf '\001' >>"$history/history.txt"
  FRAMES=30 run
  [ "$status" -eq 0 ] || fail "random history.txt: exit status $status"
  [ "$(grep -c 'History list .*history.txt' "$log")" -eq 1 ] || fail "random history.txt: not one line"
  grep -q "^History file" "$log" && fail "random history.txt: files were read"
}
# The repro: an empty saved game takes the pistol and the launcher away (the
# rule for a missing file), and says so once.
empty_save_file() {
  changes Data/History/SaveFile.hst
  : >"$game/Data/History/SaveFile.hst"
  (cd "$game" && KAVAN4_FRAMES=600 KAVAN4_PAD_SCRIPT=Data/PadScripts/MeadowArms.txt timeout 60 ./Kavan4 >"$log" 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "empty SaveFile.hst: exit status $status"
  expect_line "/Data/History/SaveFile.hst' is empty." "empty SaveFile.hst"
  expect_line "Weapon SNIPER PISTOL    Disabled" "empty SaveFile.hst"
}

# A damaged save in the first slot: the load screen lists it as damaged and
# one line names its file and what is wrong; selecting it loads nothing.
printf '3 kPadKeyDown\n6 kPadKeyDown\n9 kPadKeyConfirm\nafter LoadGame\n30 kPadKeyConfirm\n' >"$work/load.txt"
damaged_saves() {
  changes
  (cd "$game" && KAVAN4_FRAMES=1000 KAVAN4_PAD_SCRIPT=Data/PadScripts/MeadowSave.txt timeout 60 ./Kavan4 >"$log" 2>&1) ||
    fail "the save point's run failed"
  slot="$game/save/Save Game 1"
  [ "$(stat -c %s "$slot")" -eq 250 ] || fail "the save point wrote no slot file"
  cp "$slot" "$work/$job.sav"
  local form
  for form in cut random zeroed empty grown; do
    case $form in
      cut) head -c 125 "$work/$job.sav" >"$slot" ;;
      random) head -c 250 /dev/urandom >"$slot" ;;
      zeroed) head -c 250 /dev/zero >"$slot" ;;
      empty) : >"$slot" ;;
      grown) { cat "$work/$job.sav"; head -c 102150 /dev/zero; } >"$slot" ;;
    esac
    (cd "$game" && KAVAN4_FRAMES=300 KAVAN4_SCRIPT_LOG=1 KAVAN4_PAD_SCRIPT="$work/load.txt" timeout 60 ./Kavan4 \
      >"$log" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$form save: exit status $status"
    [ "$(grep -c "Save Game 1'" "$log")" -eq 1 ] || fail "$form save: not one line naming the file"
    expect_line "Save Game 1' is damaged: " "$form save"
    expect_line "widget load_slot1 text 'Slot 1: damaged'" "$form save"
    expect_line "widget load_message text 'That saved game is damaged'" "$form save"
  done
}


# ---- A user's files refused or missing: one line each, in a normal run ----
# An effect file whose pixel shader nests 20,000 parentheses is refused by
# name; a missing texture and a missing sound bank are named once each
# (the game draws and plays on without them). Each names its path on disk.
one_line() { # <text> <case>
  n=$(grep -cF -- "$1" "$log")
  [ "$n" -eq 1 ] || fail "$2: $n lines hold '$1', not 1"
}
deep_effect() {
  changes Data/Effects/Default.fx
  fx=$game/Data/Effects/Default.fx
  grep -q '^    float4 c = tex2D(gDiffuse, i.uv) \* i.colour;$' "$fx" || fail "the sample's Default.fx changed its pixel shader"
  deep=$(printf '%20000s' '' | tr ' ' '(')1$(printf '%20000s' '' | tr ' ' ')')
  sed -i "s/^    float4 c = tex2D(gDiffuse, i.uv) \* i.colour;$/    float4 c = tex2D(gDiffuse, i.uv) * i.colour * $deep;/" "$fx"
  FRAMES=120 run
  [ "$status" -eq 0 ] || fail "deep effect: exit status $status"
  one_line "$fx: line " "deep effect"
  expect_line "nesting deeper than 32" "deep effect"
}
# The menu waits for the player: Confirm starts the Meadow, whose ground is grass.
printf '3 kPadKeyConfirm\n' >"$work/start.txt"
missing_texture() {
  changes Data/Textures/grass_dxt1.dds
  rm "$game/Data/Textures/grass_dxt1.dds"
  FRAMES=200 KAVAN4_PAD_SCRIPT="$work/start.txt" run
  [ "$status" -eq 0 ] || fail "missing texture: exit status $status"
  one_line "Texture '$game/Data/Textures/grass_dxt1.dds' is missing" "missing texture"
}
missing_sound_bank() {
  changes Data/sound/sound.ad6
  rm "$game/Data/sound/sound.ad6"
  FRAMES=200 KAVAN4_PAD_SCRIPT="$work/start.txt" run
  [ "$status" -eq 0 ] || fail "missing sound bank: exit status $status"
  one_line "Sound bank '$game/Data/sound/sound.ad6' is missing" "missing sound bank"
}

# ---- Faults of the game's own data ----
# A creature whose weapon is its own type, a mount that rides its own type,
# and a creature armed with a mount that rides the creature: the spawns of
# their set-up stop at their bound with one line naming the type, and the
# Wilds load and run (once the stack overflowed while the level loaded).
wilds='10:$/Data/Levels/Wilds/Wilds.atr'
type_text() { # <type file> <code> <key> <value>
  printf '* Actor = "%s"\n{\n  * Actor_Code = "%s"\n  * Actor_Variables = ""\n  {\n    * %s = "%s"\n  }\n}\n' "$1" "$2" "$3" "$4"
}
trex='$/Data/Levels/Wilds/TRex.atr'
mount='$/Data/Levels/Wilds/Mount.atr'
self_spawn() { # <weapon|rider|cycle>
  changes Data/Levels/Wilds/TRex.atr Data/Levels/Wilds/Mount.atr
  local spawns=$1
  case $spawns in
    weapon) type_text "$trex" TRexAI WeaponName1 "$trex" >"$game/Data/Levels/Wilds/TRex.atr" ;;
    rider) type_text "$mount" MountAI RiderName "$mount" >"$game/Data/Levels/Wilds/Mount.atr" ;;
    cycle)
      type_text "$trex" TRexAI WeaponName1 "$mount" >"$game/Data/Levels/Wilds/TRex.atr"
      type_text "$mount" MountAI RiderName "$trex" >"$game/Data/Levels/Wilds/Mount.atr" ;;
  esac
  KAVAN4_LEVEL_REQUESTS=$wilds FRAMES=200 run
  [ "$status" -eq 0 ] || fail "a type that spawns itself ($spawns): exit status $status"
  expect_line "nest deeper than 4 (" "a type that spawns itself ($spawns)"
  grep -q '^Level Load Took' "$log" || fail "a type that spawns itself ($spawns): the Wilds did not load"
}

# A mount naming itself in all nine spawn slots: its set-up makes at most
# its count, with one line, and the Wilds run on.
nine_slots() {
  changes Data/Levels/Wilds/Mount.atr
  {
    printf '* Actor = "%s"\n{\n  * Actor_Code = "MountAI"\n  * Actor_Variables = ""\n  {\n' "$mount"
    for key in WeaponName1 WeaponName2 WeaponName3 WeaponName4 WeaponName5 AccessoryName1 AccessoryName2 \
      AccessoryName3 RiderName; do
      printf '    * %s = "%s"\n' "$key" "$mount"
    done
    printf '  }\n}\n'
  } >"$game/Data/Levels/Wilds/Mount.atr"
  KAVAN4_LEVEL_REQUESTS=$wilds FRAMES=200 run
  [ "$status" -eq 0 ] || fail "nine slots naming their type: exit status $status"
  [ "$(grep -c 'the most one set-up may make' "$log")" -eq 1 ] || fail "nine slots naming their type: not one line"
  grep -q '^Level Load Took' "$log" || fail "nine slots naming their type: the Wilds did not load"
}

# A generator whose slot names its own type, switched on by its type, with
# no limits or waits (once it ran the game out of memory): its line of
# generators stops at its bound with one line and the Grove runs on; and
# a script key counted from one at the largest int is refused with a line.
grove='10:$/Data/Levels/Grove/Grove.atr'
gen='$/Data/Levels/Grove/Gen.atr'
self_generator() {
  changes Data/Levels/Grove/Gen.atr Data/Levels/Grove/Grove.ati
  printf '* Actor = "%s"\n{\n  * Actor_Code = "GeneratorObject"\n  * Actor_Variables = ""\n  {\n    * TurnOn = 1\n    * Actor0 = "%s"\n    * ActorName0 = "gen"\n    * ActorChance0 = 1\n    * ActorQuantity0 = -1\n    * TotalSpawns = -1\n    * ActiveSpawns = -1\n    * WaitInterval = 0.0\n    * SpawnInterval = 0.0\n  }\n}\n' \
    "$gen" "$gen" >"$game/Data/Levels/Grove/Gen.atr"
  printf '* Actor = "%s"\n{\n  * Name = "gen0"\n  * Pos = { 0.0 -1.5 12.0 }\n  * TurnOn = 1\n  * Link = ""\n  {\n    * Cause = "Setup"\n    * Event = "Move"\n    {\n      * M = 2147483647\n    }\n  }\n}\n' \
    "$gen" >>"$game/Data/Levels/Grove/Grove.ati"
  KAVAN4_LEVEL_REQUESTS=$grove FRAMES=200 run
  [ "$status" -eq 0 ] || fail "a generator that spawns itself: exit status $status"
  [ "$(grep -c 'generators made by generators from one placed generator' "$log")" -eq 1 ] ||
    fail "a generator that spawns itself: not one line"
  expect_line "M = 2147483647 is out of range and not taken." "a script key at the largest int"
  grep -q '^Level Load Took' "$log" || fail "a generator that spawns itself: the Grove did not load"
}

# A pickup of the largest type has no text, with a line.
largest_pickup() {
  changes Data/Levels/Range/Pickup0.atr
  sed -i 's/PickupType = [0-9]*/PickupType = 2147483647/' "$game/Data/Levels/Range/Pickup0.atr"
  KAVAN4_LEVEL_REQUESTS='10:$/Data/Levels/Range/Range.atr' run
  [ "$status" -eq 0 ] || fail "a pickup of the largest type: exit status $status"
  expect_line "PickupType 2147483647 is out of range; the pickup has no text." "a pickup of the largest type"
}

# "Multiplayer.hst" with its time limit at the integer limit (its minutes
# once overflowed as seconds): "Versus" still enters the arena.
largest_time_limit() {
  changes Data/History/Multiplayer.hst
  printf '* Key = 0\n* Value = "Multiplayer"\n* Key = 1\n* Value = "Mode <1>"\n* Key = 2\n* Value = "Level <0>"\n* Key = 3\n* Value = "Frag limit <2>"\n* Key = 4\n* Value = "Time limit <2147483647>"\n' \
    >"$game/Data/History/Multiplayer.hst"
  status=$(cd "$game" && KAVAN4_PAD_SCRIPT=Data/PadScripts/ArenaDuel.txt KAVAN4_FRAMES=300 timeout 60 ./Kavan4 >"$log" 2>&1; echo $?)
  [ "$status" -eq 0 ] || fail "time limit at the integer limit: exit status $status"
  grep -qi 'Entering Level .*arena.atr' "$log" || fail "time limit at the integer limit: the arena was not entered"
  # The entry line names the level's file as it is on disk.
  grep -qF "Entering Level $game/Data/Levels/Arena/Arena.atr" "$log" ||
    fail "the arena's entry line does not name its file as it is on disk: $(grep 'Entering Level' "$log")"
}

# The longest first.
run_cases damaged_saves empty_save_file largest_time_limit self_generator self_spawn:weapon self_spawn:rider \
  self_spawn:cycle nine_slots largest_pickup missing_texture missing_sound_bank deep_effect \
  damaged_history:{0..9} damaged_list intact missing_level:0 missing_level:1 missing_first_level no_game_txt \
  garbage_game_txt binary_game_txt goto_cycle cut_archive
echo "damaged data test passed"
