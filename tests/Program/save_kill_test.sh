#!/usr/bin/env bash
# Saves under kills and faults, headless. The game is killed (SIGKILL) at
# many moments of the Meadow's save point over an existing save, spread
# over the device's delete and write steps, and of the options save at the
# Meadow's start: each time the slot holds a whole save, the old one or the
# new one, and no temporary file outlives the next start. A full save
# folder and a read-only one fail the save with a line naming the file and
# the reason and keep the old file byte for byte, and a read-only game
# folder without a save folder gives mkdir's reason. A folder where a
# temporary file goes is told once; a slot file in another case is told and
# kept, the save written beside it; a folder sync that fails after the
# rename leaves the save, said to be at risk. A save made in one game
# folder loads in another whose path has 200 characters, which saves too.
# A damaged control set-up or history list leaves a player who walks.
# Usage: save_kill_test.sh <path of Kavan4> <path of kavan4_sample_data>
set -uo pipefail
program=$(realpath "$1")
writer=$(realpath "$2")
work=$(mktemp -d)
log_lines=40
. "$(dirname "$0")/game_cases.sh"

export KAVAN4_PLATFORM=headless
unset KAVAN4_WINDOWED KAVAN4_LEVEL_REQUESTS KAVAN4_PAD_SCRIPT KAVAN4_FRAMES

# Runs the game in folder $1 (its own registry, so the folder is the
# install folder) with pad script $2 for $3 frames, the log in $log.
run_game() {
  (cd "$1" && KAVAN4_REGISTRY="$1/registry.txt" KAVAN4_PAD_SCRIPT=$2 KAVAN4_FRAMES=$3 timeout 120 ./Kavan4) \
    >"$log" 2>&1
  status=$?
}

# Whether file $1 is a whole slot file of $2 bytes, as the game's load
# checks it: the length, the header's length and the checksum of the data
# (the bytes after the 28-byte header, then zeros up to the slot's size).
slot_ok() {
  [ -f "$1" ] || return 1
  [ "$(stat -c %s "$1")" -eq "$2" ] || return 1
  od -An -v -tu1 "$1" | awk -v size="$2" '
    { for (i = 1; i <= NF; ++i) b[n++] = $i }
    END {
      m = 4294967296
      stored = b[0] + b[1] * 256 + b[2] * 65536 + b[3] * 16777216
      sum = b[4] + b[5] * 256 + b[6] * 65536 + b[7] * 16777216
      for (i = 0; i < size; ++i) d[i] = i < size - 28 ? b[28 + i] : 0
      c = 1262573108  # the seed, "KAV4"
      words = int(size / 4)
      for (i = 0; i < words; ++i)
        c = (c + d[4*i] + d[4*i+1] * 256 + d[4*i+2] * 65536 + d[4*i+3] * 16777216) % m
      for (i = words * 4; i < size; ++i)
        c = ((c + (d[i] >= 128 ? d[i] - 256 : d[i])) % m + m) % m
      exit !(stored == size && sum == c)
    }'
}

save_script=Data/PadScripts/MeadowSave.txt
# The menu's "Load" (the third item), then the first slot.
printf '3 kPadKeyDown\n6 kPadKeyDown\n9 kPadKeyConfirm\nafter LoadGame\n30 kPadKeyConfirm\n' >"$work/load.txt"
# The first run's saves, which the later cases start from.
first_saves() {
  rm -rf "$game/save"
  cp -a "$work/save.first" "$game/save"
}

# ---- A clean save: the slot and the options written whole, nothing left beside them ----
clean_save() {
  changes
  run_game "$game" "$save_script" 1300
  [ "$status" -eq 0 ] || fail "the save run: exit status $status"
  slot_ok "$game/save/Save Game 1" 250 || fail "the save run left no whole 'Save Game 1'"
  slot_ok "$game/save/Single Player Options" 100 || fail "the save run left no whole 'Single Player Options'"
  [ -z "$(ls "$game/save" | grep -v -x -e 'Save Game 1' -e 'Single Player Options')" ] ||
    fail "files beside the slots after a clean run: $(ls "$game/save")"
  grep -q 'could not be written' "$log" && fail "the clean save logged a failure"
  saved_pistol=$(grep -o 'Saving Weapon 5 .*Ammo 0 = [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
  [ -n "$saved_pistol" ] || fail "the save logged no pistol rounds"
  echo "$saved_pistol" >"$work/saved_pistol"
  cp -a "$game/save" "$work/save.first"
}

# ---- Kills ----
# The game starts in its folder on a copy of the first run's saves and is
# killed (SIGKILL) at a moment of a save; then the slot file must be whole,
# the old one (the same inode) or the new one. Every kill is a case of its
# own; each tells which file it left, and the kills of a slot must leave
# both.
fresh_saves() { # <slot>
  first_saves
  before=$(stat -c %i "$game/save/$1")
}
check_slot() { # <moment> <slot> <size>
  slot_ok "$game/save/$2" "$3" || fail "killed at $1: '$2' is not a whole save ($(ls -l "$game/save"))"
  local side=new
  [ "$(stat -c %i "$game/save/$2")" = "$before" ] && side=old
  echo "$2:$side" >"$work/$job.side"
}
# Decimal seconds $1 as microseconds, in `micro`.
to_micro() {
  local whole=${1%%.*} part=
  [[ $1 == *.* ]] && part=${1#*.}
  part=${part}000000
  micro=$((10#${whole:-0} * 1000000 + 10#${part:0:6}))
}
# Reads the game's log as it comes and kills it $2 seconds after the first
# line holding $1 (or lets it end, if it ends first); slot file $3 of $4
# bytes. Headless frames run unpaced: a game second passes in a few
# thousandths of a second, so the moments are that fine.
kill_at() { # <line> <seconds> <slot> <size>
  changes
  fresh_saves "$3"
  local fifo=$work/$job.fifo line got micro left rest
  mkfifo "$fifo"
  (cd "$game" && KAVAN4_REGISTRY="$game/registry.txt" KAVAN4_PAD_SCRIPT=$save_script KAVAN4_FRAMES=1300 \
    exec ./Kavan4) >"$fifo" 2>&1 &
  local pid=$!
  pids=("$pid")
  exec 3<"$fifo"
  while IFS= read -r line <&3; do
    printf '%s\n' "$line" >>"$log"
    if [[ $line == *"$1"* ]]; then
      to_micro "$2"
      local end=$((${EPOCHREALTIME/./} + micro))
      while left=$((end - ${EPOCHREALTIME/./})); [ "$left" -gt 0 ]; do
        printf -v rest '%d.%06d' $((left / 1000000)) $((left % 1000000))
        IFS= read -r -t "$rest" line <&3
        got=$?
        [ "$got" -gt 128 ] && break
        [ -n "$line" ] && printf '%s\n' "$line" >>"$log"
        [ "$got" -eq 0 ] || break
      done
      kill -9 "$pid" 2>/dev/null
      break
    fi
  done
  exec 3<&-
  wait "$pid" 2>/dev/null
  pids=()
  check_slot "$2 s after '$1'" "$3" "$4"
}
# The same killed as the save's file work reaches system call $1 (strace's
# injection: the $2-th call of that kind, counted from the start).
kill_in_call() { # <call> <count> <slot> <size>
  changes
  fresh_saves "$3"
  { (cd "$game" && KAVAN4_REGISTRY="$game/registry.txt" KAVAN4_PAD_SCRIPT=$save_script KAVAN4_FRAMES=1300 \
    exec strace -f -qq -o /dev/null -e trace="$1" -e inject="$1:signal=SIGKILL:when=$2" ./Kavan4) >"$log" 2>&1; } 2>/dev/null
  grep -q 'shut down, exit code' "$log" && fail "the $2. $1 call was never made"
  check_slot "the $2. $1 call" "$3" "$4"
}
# The kills of slot $1 of $2 bytes: after the log line $3 at each of the
# delays that follow, then within the write at the system calls given as
# "name:count" in $4 (when strace is there).
kills=()
kill_series() {
  local slot=$1 size=$2 marker=$3 calls=$4 call delay
  shift 4
  if command -v strace >/dev/null; then
    for call in $calls; do kills+=("kill_in_call:${call%:*}:${call#*:}:$slot:$size"); done
  fi
  for delay in "$@"; do kills+=("kill_at:$marker:$delay:$slot:$size"); done
}
# The slot's kills fell on both sides of the write.
count_kills() { # <slot>
  local old new
  old=$(cat "$work"/*.side | grep -c -x "$1:old")
  new=$(cat "$work"/*.side | grep -c -x "$1:new")
  echo "$1: $old kills left the old file, $new the new one"
  [ "$old" -ge 1 ] && [ "$new" -ge 1 ] || { echo "FAIL: $1: the kills did not fall on both sides of the write"; exit 1; }
}
# The save point's save: the game's state is packed as its job starts (the
# "Saving Weapon" lines), the delete step waits 3 s, the write puts the new
# file in place and waits 3 s more: 22 moments over those 6 s of game time
# (a headless run plays its frames as fast as it can) and three later ones
# that a slower build reaches too; then the write's file sync, rename and
# folder sync (the options' calls come first: file sync 1, rename 1, folder
# sync 2). The longest runs are listed first.
kill_series 'Save Game 1' 250 'Saving Weapon 5' "fsync:3 rename:2 fsync:4" \
  8 3 1 0 0.002 0.004 0.006 0.008 0.01 0.012 0.014 0.016 0.018 0.02 0.023 0.026 0.03 0.035 0.04 0.05 0.06 0.08 0.1 \
  0.15 0.3
# The options save as the Meadow starts, over the options of the first run.
kill_series 'Single Player Options' 100 'Entering Level' "fsync:1 rename:1 fsync:2" \
  8 3 1 0 0.003 0.006 0.009 0.012 0.015 0.018 0.021 0.025 0.03 0.035 0.04 0.05 0.06 0.07 0.08 0.1 0.12 0.15 0.2

# A temporary file a kill left is removed at the next start, with a line;
# a folder in a temporary file's place stays, told once (every job scans).
leftover_files() {
  changes
  first_saves
  : >"$game/save/Save Game 1.tmp"
  mkdir "$game/save/Save Game 3.tmp"
  run_game "$game" "$work/load.txt" 400
  [ -e "$game/save/Save Game 1.tmp" ] && fail "the leftover temporary file stayed"
  grep -q "Save Game 1.tmp' was left unfinished" "$log" || fail "no line for the leftover temporary file"
  [ "$(grep -c "Save Game 3.tmp' is a folder where a save of \"Save Game 3\" puts its temporary file" "$log")" -eq 1 ] ||
    fail "a folder in a temporary file's place: not one line saying so"
  grep -q 'could not be removed' "$log" && fail "a folder in a temporary file's place: told as a file"
}

# ---- A slot file in another case (a copy from a disk that ignores case): told, and the save goes beside it ----
other_case() {
  changes
  mkdir "$game/save"
  echo 'a copy' >"$work/$job.copy"
  cp "$work/$job.copy" "$game/save/save game 1"
  run_game "$game" "$save_script" 1300
  slot_ok "$game/save/Save Game 1" 250 || fail "other case: the save was not written under the slot's name"
  cmp -s "$game/save/save game 1" "$work/$job.copy" || fail "other case: the player's file changed"
  grep -q "save game 1' is not the slot file \"Save Game 1\"" "$log" || fail "other case: no line names the file"
}

# ---- The save folder's sync failing after the rename: a written save, said to be at risk ----
# (strace's injection: the Meadow start's options save syncs its file and
# the folder, fsync 1 and 2; the save point's folder sync is the 4th.)
folder_sync() {
  changes
  (cd "$game" && KAVAN4_REGISTRY="$game/registry.txt" KAVAN4_PAD_SCRIPT=$save_script KAVAN4_FRAMES=1300 \
    strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=4 ./Kavan4) >"$log" 2>&1
  slot_ok "$game/save/Save Game 1" 250 || fail "folder sync failure: the save is not in place"
  grep -q "Save Game 1' is written, but syncing the save folder '.*' failed: Input/output error; the save may not survive a power cut." "$log" ||
    fail "folder sync failure: no line says the save may not survive a power cut"
  grep -q 'could not be written' "$log" && fail "folder sync failure: told as a failed write"
}

# ---- The last save loads from the menu: the saved rounds, not doubled ----
load_save() {
  changes
  first_saves
  run_game "$game" "$work/load.txt" 700
  [ "$status" -eq 0 ] || fail "the load run: exit status $status"
  grep -q 'not restored\|could not be loaded' "$log" && fail "the save did not load"
  loaded_pistol=$(grep -o 'Weapon SNIPER PISTOL .*Ammo 0 = [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
  [ "$loaded_pistol" = "$(cat "$work/saved_pistol")" ] ||
    fail "the pistol's rounds: saved $(cat "$work/saved_pistol"), loaded '$loaded_pistol'"
}

# ---- Another game folder, its path 200 characters long: the save loads there, and it saves ----
long_folder() {
  changes
  long=$work/
  while [ ${#long} -lt 199 ]; do long=${long}x; done
  long=${long:0:200}
  make_game "$long"
  mkdir -p "$long/save"
  cp "$work/save.first/Save Game 1" "$long/save/"
  run_game "$long" "$work/load.txt" 700
  [ "$status" -eq 0 ] || fail "the load in the long folder: exit status $status"
  grep -q 'not restored\|could not be loaded' "$log" && fail "the save did not load in the long folder"
  loaded_pistol=$(grep -o 'Weapon SNIPER PISTOL .*Ammo 0 = [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
  [ "$loaded_pistol" = "$(cat "$work/saved_pistol")" ] || fail "the long folder's load: pistol rounds '$loaded_pistol'"
  rm -rf "$long/save"
  run_game "$long" "$save_script" 1300
  slot_ok "$long/save/Save Game 1" 250 || fail "the long folder's save was not written"
  grep -q 'not written' "$log" && fail "the long folder's save logged a refusal"
  rm -rf "$long"
}

# ---- A damaged control set-up or history list: the player still walks to the save point ----
damaged_controls() {
  changes Data/History/ControlSetup.hst
  head -c 300 /dev/urandom >"$game/Data/History/ControlSetup.hst"
  printf '\001' >>"$game/Data/History/ControlSetup.hst"
  run_game "$game" "$save_script" 1300
  grep -qi "ControlSetup.hst' is damaged" "$log" || fail "damaged ControlSetup.hst: no line names it"
  slot_ok "$game/save/Save Game 1" 250 || fail "damaged ControlSetup.hst: the player never reached the save point"
}
damaged_history() {
  changes Data/History/history.txt
  printf 'garbage\001\n' >"$game/Data/History/history.txt"
  run_game "$game" "$save_script" 1300
  grep -qi "history.txt' is damaged" "$log" || fail "damaged history.txt: no line names it"
  grep -q 'Game save not written: the history has no "SaveFile.hst"' "$log" ||
    fail "damaged history.txt: the player never reached the save point"
}

# ---- A full save folder and a read-only one ----
# A small file system of its own for the save folder (root), else the
# folder's permissions (other users); skipped when neither binds.
full_and_read_only() {
  first_saves
  local keep=$work/$job.keep
  cp -a "$work/save.first" "$keep"
  if mount -t tmpfs -o size=64k tmpfs "$game/save" 2>/dev/null; then
    mounted+=("$game/save")
    cp "$keep/"* "$game/save/"
    dd if=/dev/zero of="$game/save/filler" bs=4k 2>/dev/null
    run_game "$game" "$save_script" 1300
    [ "$status" -eq 0 ] || fail "full folder: exit status $status"
    grep -q "Save Game 1' could not be written: .*No space left on device; it keeps what it held." "$log" ||
      fail "full folder: no line naming the save and the reason"
    cmp -s "$game/save/Save Game 1" "$keep/Save Game 1" || fail "full folder: the old save changed"
    cmp -s "$game/save/Single Player Options" "$keep/Single Player Options" || fail "full folder: the options changed"
    ls "$game/save" | grep -q '\.tmp$' && fail "full folder: a temporary file stayed"
    rm "$game/save/filler"
    mount -o remount,ro "$game/save" || fail "the save folder could not be made read-only"
    readonly_how=mount
  elif [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the full save folder (a tmpfs needs root); the read-only one by its permissions"
    chmod a-w "$game/save"
    readonly_how=chmod
  else
    readonly_how=
    echo "SKIP: the full and read-only save folders (root cannot mount here)"
  fi
  if [ -n "$readonly_how" ]; then
    run_game "$game" "$save_script" 1300
    [ "$status" -eq 0 ] || fail "read-only folder: exit status $status"
    lines=$(grep -c "Save Game 1' could not be written: the save folder '.*' takes no new file: " "$log")
    [ "$lines" -eq 1 ] || fail "read-only folder: $lines lines name the save, not 1"
    grep -q "Single Player Options' could not be written: the save folder '.*' takes no new file: " "$log" ||
      fail "read-only folder: the options' failure is not named"
    cmp -s "$game/save/Save Game 1" "$keep/Save Game 1" || fail "read-only folder: the old save changed"
  fi

  # ---- A read-only game folder without a save folder: the line gives mkdir's reason ----
  if [ "$readonly_how" = mount ]; then
    umount "$game/save"
    mounted=()
    rm -rf "$game/save"
    mount --bind "$game" "$game" && mounted+=("$game") && mount -o remount,bind,ro "$game" ||
      fail "the game folder could not be made read-only"
    reason="Read-only file system"
  elif [ "$readonly_how" = chmod ]; then
    chmod u+w "$game/save"
    rm -rf "$game/save"
    chmod a-w "$game"
    reason="Permission denied"
  fi
  if [ -n "$readonly_how" ]; then
    run_game "$game" "$save_script" 1300
    grep -q "Save Game 1' could not be written: the save folder '$game/save/' could not be made: $reason; it keeps what it held." "$log" ||
      fail "read-only game folder: the line does not say '$reason'"
  fi
}

# The first run's saves come first, beside as many cases as there are jobs
# left; then the rest, the longest first.
beside=(other_case folder_sync damaged_controls damaged_history)
command -v strace >/dev/null || beside=(other_case damaged_controls damaged_history)
first=$((case_jobs - 1))
run_cases clean_save "${beside[@]:0:first}"
run_cases full_and_read_only long_folder "${kills[@]}" "${beside[@]:first}" leftover_files load_save
count_kills 'Save Game 1'
count_kills 'Single Player Options'
exit 0
