#!/usr/bin/env bash
# The processor share of the demonstration window auto-rotating PICTURE (given on its
# command line, into the first picture) beside a window written by hand with QPainter doing
# the same (bench/demo/painter_window.cpp), one after the other under a virtual X server:
# each runs for a second to settle, then its processor time over SECONDS (default 10) is read
# from /proc. With PERF=1 the demo is also recorded with perf into perf-demo.data.
#   scripts/compare-auto-rotate.sh PICTURE [SECONDS]
# BUILD=dir picks the build (default build, with -DSWIVEX_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
export PICTURE=$(realpath "$1") SECONDS_RUN=${2:-10} BUILD=$(realpath "${BUILD:-build}") PERF=${PERF:-0}
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  share() { # pid name
    local t0 t1 c0 c1
    c0=$(awk "{print \$14 + \$15}" /proc/$1/stat); t0=$(date +%s.%N)
    sleep "$SECONDS_RUN"
    c1=$(awk "{print \$14 + \$15}" /proc/$1/stat); t1=$(date +%s.%N)
    awk -v c=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v n="$2" \
      "BEGIN { printf \"%-28s %5.1f %% of one core\n\", n, 100 * c / hz / (t1 - t0) }"
  }
  window() { # title
    for _ in $(seq 300); do
      wid=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1 || true)
      [ -n "$wid" ] && { echo "$wid"; return; }
      sleep 0.1
    done
    echo "no window titled \"$1\"" >&2; exit 1
  }
  "$BUILD/demo/swivex-demo" "$PICTURE" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  wid=$(window "TSwivex Demo")
  sleep 6 # a large photo takes a moment to decode
  xdotool mousemove --window "$wid" 15 153 click 1 # Auto Rotate
  sleep 1
  recorder=""
  if [ "$PERF" = 1 ]; then
    perf record -g -o perf-demo.data -p $pid -- sleep "$SECONDS_RUN" >/dev/null 2>&1 & recorder=$!
  fi
  share $pid "demo (TSwivex)"
  [ -z "$recorder" ] || wait $recorder
  kill $pid; wait $pid 2>/dev/null || true
  "$BUILD/bench/demo/demo_painter_window" "$PICTURE" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  window "QPainter Demo" >/dev/null
  sleep 6
  share $pid "QPainter window"
'
