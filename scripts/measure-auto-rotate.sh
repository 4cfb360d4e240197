#!/usr/bin/env bash
# Measures auto-rotation as a user sees it: starts the demonstration window under a virtual X
# server, optionally opens PICTURE into the first picture with Open..., ticks Auto Rotate and
# photographs the angle read-out every 0.8 s or so for about ten seconds. Prints the processor
# time the program used over that span and the moment each read-out was taken; the read-outs
# are stacked into OUT.png to be read by eye (consecutive ones are less than a turn apart at
# 100 degrees per second), so the rate is the turn from the first read-out to the last over
# the time between them.
#   scripts/measure-auto-rotate.sh OUT.png [PICTURE]
# SWIVEX_DEMO=path/to/swivex-demo picks the program (default build/demo/swivex-demo).
set -euo pipefail
source "$(dirname "$0")/lib/window.sh"

main() {
  cd "$(dirname "$0")/.."
  export SHOT_OUT=$(realpath -m "$1") SHOT_PICTURE=${2:+$(realpath "$2")}
  export SHOT_DEMO=$(realpath "${SWIVEX_DEMO:-build/demo/swivex-demo}")
  in_virtual_x 1024x768x24 measure
}

measure() {
  start_window "TSwivex Demo" "$SHOT_DEMO"
  local wid=$window_id pid=$window_pid X Y WIDTH HEIGHT SCREEN WINDOW
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  if [ -n "$SHOT_PICTURE" ]; then
    xdotool mousemove --window "$wid" 45 124 click 1 # Open...
    sleep 2
    xdotool type --delay 20 "$SHOT_PICTURE"
    xdotool key Return
    sleep 8 # a large photo takes a moment to decode
  fi
  xdotool mousemove --window "$wid" 15 153 click 1 # Auto Rotate
  sleep 1
  local tmp ticks0 ticks1 t0 t1
  tmp=$(mktemp -d)
  ticks0=$(processor_ticks "$pid"); t0=$(date +%s.%N)
  for i in $(seq -w 0 12); do
    date +%s.%N >> "$tmp/times"
    import -window root -crop 100x20+$X+$((Y + 261)) "$tmp/readout$i.png"
    sleep 0.8
  done
  ticks1=$(processor_ticks "$pid"); t1=$(date +%s.%N)
  convert "$tmp"/readout*.png -append "$SHOT_OUT"
  awk 'NR == 1 { t0 = $1 } { printf "read-out %02d at %6.3f s\n", NR - 1, $1 - t0 }' "$tmp/times"
  awk -v c=$((ticks1 - ticks0)) -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v out="$SHOT_OUT" \
    'BEGIN { s = t1 - t0; printf "%.1f s, processor %.2f s (%.0f %% of one core); read-outs in %s\n", s, c / hz, 100 * c / hz / s, out }'
  rm -rf "$tmp"
}

run_script "$@"
