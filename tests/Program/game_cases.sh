# Sourced by the program tests whose game runs are independent of each
# other: runs a test's cases side by side, about one job per core
# (KAVAN_TEST_JOBS overrides; ctest runs other tests beside them), each job
# in a game folder of its own. `program`, `writer` and `work` are set first.
#
# A case is a shell function and its arguments, given to `run_cases` as one
# word split at ':'. It runs in a subshell with
#   game     its game folder: the sample set as the writer left it and the
#            program beside it
#   job      its name (c1, c2, ...), for files of its own under $work
#   log      its log; `fail` ends the case with its message and the log
#   pids     the games it leaves running, and `mounted`, the mounts it made:
#            ended when the case ends
# and the job's own runtime folder (the game's one-copy lock) and registry.
# `run_cases` returns once every case ended; it fails, showing each failed
# case and its output, if any failed. What a passed case printed (a SKIP
# line) is shown too.
#
# A job writes its sample set once and keeps a copy. A case that calls
# `changes` with the paths (under its folder) it changes, before it changes
# them, leaves the job's next case to put back those paths alone, and to
# take away what any game run writes in its folder (the save folder and
# "registry.txt"); after any other case the folder is put back whole.

# $work goes as the test ends, removed beside whatever runs next.
trap '{ chmod -R u+w "$work"; rm -rf "$work"; } >/dev/null 2>&1 &' EXIT

case_jobs=${KAVAN_TEST_JOBS:-$(nproc)}
[ "$case_jobs" -ge 1 ] 2>/dev/null || case_jobs=1
case_count=0
# The log's last lines shown on a failure; empty shows it whole.
log_lines=${log_lines:-}

fail() {
  echo "FAIL: $*"
  echo "--- log ---"
  if [ -n "$log_lines" ]; then tail -n "$log_lines" "$log" 2>/dev/null; else cat "$log" 2>/dev/null; fi
  exit 1
}

# A sample set written in folder $1 with the program beside it: archives
# name their members under the folder they were written for, so a set is
# written in place, never copied to another path. The program finds its
# folder by its own path: a hard link, else a copy.
make_game() {
  "$writer" "$1" >/dev/null || fail "the sample data writer failed for $1"
  ln "$program" "$1/Kavan4" 2>/dev/null || cp "$program" "$1/Kavan4" || fail "the program could not be put in $1"
}

# Removes folder $1 beside the game runs: a removal waits on the disk more
# than it takes the processor.
removals=0
remove_later() {
  local gone=$work/$job.gone$((++removals))
  mv "$1" "$gone" || fail "$1 could not be moved away"
  { chmod -R u+w "$gone"; rm -rf "$gone"; } >/dev/null 2>&1 &
}

changes() { # <path under $game>...
  printf '%s\n' "$@" >>"$game.changes"
}

# The case's folder as the writer left it.
fresh_game() {
  local path
  if [ -f "$game.changed" ]; then
    while IFS= read -r path; do
      [ -n "$path" ] || continue
      rm -rf "${game:?}/$path"
      [ -e "$game.written/$path" ] && { cp -a "$game.written/$path" "$game/$path" || fail "$game/$path could not be put back"; }
    done <"$game.changed"
    rm -f "$game.changed"
    [ -e "$game/save" ] && remove_later "$game/save"
    rm -f "$game/registry.txt"
    return
  fi
  [ -e "$game" ] && remove_later "$game"
  if [ -d "$game.written" ]; then
    cp -a "$game.written" "$game" || fail "the sample set could not be copied back into $game"
  else
    "$writer" "$game" >/dev/null || fail "the sample data writer failed for $game"
    cp -a "$game" "$game.written" || fail "the sample set in $game could not be kept"
  fi
  ln "$program" "$game/Kavan4" 2>/dev/null || cp "$program" "$game/Kavan4" || fail "the program could not be put in $game"
}

end_case() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do umount "${mounted[$i]}" 2>/dev/null; done
  # What the case said it changes is what the next case puts back.
  [ -f "$game.changes" ] && mv "$game.changes" "$game.changed"
}

start_case() { # <job slot> <job name> <case>
  game=$work/game$1
  job=$2
  log=$work/$2.log
  export XDG_RUNTIME_DIR=$game.run KAVAN4_REGISTRY=$game.run/registry.txt
  mkdir -p "$XDG_RUNTIME_DIR"
  pids=()
  mounted=()
  : >"$log"
  fresh_game
  trap end_case EXIT
  local words
  IFS=: read -r -a words <<<"$3"
  # A case fails by `fail` only: its last check's status is no verdict.
  "${words[@]}"
  exit 0
}

reap_case() {
  local pid= status
  wait -n -p pid
  status=$?
  [ -n "$pid" ] || return 0
  free+=("${job_slot[$pid]}")
  if [ "$status" -ne 0 ]; then
    failed+=("${job_name[$pid]}")
  elif [ -s "$work/${job_name[$pid]}.out" ]; then
    cat "$work/${job_name[$pid]}.out"
  fi
  unset "job_slot[$pid]"
}

run_cases() { # <case>...
  local -A job_slot=() job_name=() job_case=()
  local free=() failed=() slot spec name
  for ((slot = 0; slot < case_jobs; ++slot)); do free+=("$slot"); done
  for spec in "$@"; do
    while [ ${#free[@]} -eq 0 ]; do reap_case; done
    slot=${free[0]}
    free=("${free[@]:1}")
    case_count=$((case_count + 1))
    name=c$case_count
    (start_case "$slot" "$name" "$spec") >"$work/$name.out" 2>&1 &
    job_slot[$!]=$slot
    job_name[$!]=$name
    job_case[$name]=$spec
  done
  while [ ${#job_slot[@]} -gt 0 ]; do reap_case; done
  [ ${#failed[@]} -eq 0 ] && return 0
  for name in "${failed[@]}"; do
    echo "=== case '${job_case[$name]}' failed ==="
    cat "$work/$name.out"
  done
  exit 1
}
