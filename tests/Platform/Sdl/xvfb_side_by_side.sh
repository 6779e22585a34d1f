#!/usr/bin/env bash
# Usage: xvfb_side_by_side.sh "<Xvfb screen options>" <test program> <filter>...
#
# Runs the test program once per GoogleTest filter, two runs at a time
# (KAVAN_XVFB_RUNS sets how many), each on a virtual X server of its own
# (Xvfb picks a free display and says which on -displayfd once it takes
# clients, so servers started together never race for one). The runs meant
# for it mostly wait between a person's keys and clicks, so two overlap
# well even on two cores; more would crowd a loaded machine, where a key can
# come before the window is ready for it. Each run's output is shown in
# turn; the script fails if any run failed or any server did not start.
set -u
screen=$1 program=$2
shift 2

dir=$(mktemp -d)
servers=()
finish() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${servers[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$dir"
}
trap finish EXIT

# A server of its own for run $1: its display number in $dir/display$1.
start_server() {
  # shellcheck disable=SC2086 # the screen options are words
  Xvfb -displayfd 3 $screen -nolisten tcp 3>"$dir/display$1" >"$dir/server$1.log" 2>&1 &
  servers+=($!)
}

count=$#
for ((i = 0; i < count; ++i)); do start_server "$i"; done

runs=()
most=${KAVAN_XVFB_RUNS:-2}
filters=("$@")
declare -A ended
live=()
status=0
for ((i = 0; i < count; ++i)); do
  display=
  for ((waited = 0; waited < 300; ++waited)); do
    display=$(head -n 1 "$dir/display$i" 2>/dev/null)
    [ -n "$display" ] && break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    echo "FAIL: no virtual X server for ${filters[$i]} in 30 s"
    cat "$dir/server$i.log"
    status=1
    continue
  fi
  if [ "${#live[@]}" -ge "$most" ]; then
    wait -n -p pid "${live[@]}"
    ended[$pid]=$?
    for j in "${!live[@]}"; do [ "${live[$j]}" = "$pid" ] && unset 'live[j]'; done
    live=("${live[@]}")
  fi
  DISPLAY=:$display "$program" --gtest_filter="${filters[$i]}" >"$dir/run$i.log" 2>&1 &
  runs[$i]=$!
  live+=($!)
done

for ((i = 0; i < count; ++i)); do
  [ -n "${runs[$i]:-}" ] || continue
  pid=${runs[$i]}
  if [ -z "${ended[$pid]:-}" ]; then
    wait "$pid"
    ended[$pid]=$?
  fi
  echo "=== ${filters[$i]}: exit ${ended[$pid]}"
  cat "$dir/run$i.log"
  [ "${ended[$pid]}" -eq 0 ] || status=1
done
exit "$status"
