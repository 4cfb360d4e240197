#!/usr/bin/env bash
# The processor share of the demonstration window auto-rotating PICTURE (given on its
# command line, into the first picture) beside a window written by hand with QPainter doing
# the same (bench/demo/painter_window.cpp), one after the other under a virtual X server:
# each runs for a second to settle, then its processor time over SECONDS (default 10) is read
# from /proc. With SMOOTH=1 both draw smoothly: the demo's Smooth box ticked, QPainter's
# smooth hints on. With PERF=1 the demo is also recorded with perf into perf-demo.data.
#   [SMOOTH=1] scripts/compare-auto-rotate.sh PICTURE [SECONDS]
# BUILD=dir picks the build (default build, with -DSWIVEX_BENCH=ON).
set -euo pipefail
source "$(dirname "$0")/lib/window.sh"

main() {
  cd "$(dirname "$0")/.."
  export PICTURE=$(realpath "$1") SECONDS_RUN=${2:-10} BUILD=$(realpath "${BUILD:-build}") PERF=${PERF:-0} SMOOTH=${SMOOTH:-0}
  in_virtual_x 1024x768x24 compare
}

# The processor share of the program started last over SECONDS_RUN, printed after NAME.
share() {
  local name=$1 t0 t1 c0 c1
  c0=$(processor_ticks "$window_pid"); t0=$(date +%s.%N)
  sleep "$SECONDS_RUN"
  c1=$(processor_ticks "$window_pid"); t1=$(date +%s.%N)
  awk -v c=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v n="$name" \
    'BEGIN { printf "%-28s %5.1f %% of one core\n", n, 100 * c / hz / (t1 - t0) }'
}

compare() {
  start_window "TSwivex Demo" "$BUILD/demo/swivex-demo" "$PICTURE"
  sleep 6 # a large photo takes a moment to decode
  if [ "$SMOOTH" = 1 ]; then
    xdotool mousemove --window "$window_id" 15 286 click 1 # Smooth
    sleep 2 # the halvings of a large picture
  fi
  xdotool mousemove --window "$window_id" 15 153 click 1 # Auto Rotate
  sleep 1
  local recorder=""
  if [ "$PERF" = 1 ]; then
    perf record -g -o perf-demo.data -p "$window_pid" -- sleep "$SECONDS_RUN" >/dev/null 2>&1 &
    recorder=$!
  fi
  share "demo (TSwivex)"
  [ -z "$recorder" ] || wait "$recorder"
  local hints=()
  [ "$SMOOTH" = 1 ] && hints=(--smooth)
  start_window "QPainter Demo" "$BUILD/bench/demo/demo_painter_window" "${hints[@]}" "$PICTURE"
  sleep 6
  share "QPainter window"
}

run_script "$@"
