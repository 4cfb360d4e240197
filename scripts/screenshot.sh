#!/usr/bin/env bash
# Makes docs/screenshot.png: builds, starts the demonstration window under a virtual X
# server, turns the pictures a little as a user would (auto-rotate for a moment, a drag on
# the balloon), and saves the window.
#   scripts/screenshot.sh [OUTPUT.png]
# SWIVEX_DEMO=path/to/swivex-demo uses a program already built instead of building.
set -euo pipefail
source "$(dirname "$0")/lib/window.sh"

main() {
  cd "$(dirname "$0")/.."
  local out=${1:-docs/screenshot.png}
  if [ -z "${SWIVEX_DEMO:-}" ]; then
    bash scripts/install-deps.sh
    bash scripts/build.sh build
  fi
  export SHOT_DEMO=$(realpath "${SWIVEX_DEMO:-build/demo/swivex-demo}")
  mkdir -p "$(dirname "$out")"
  export SHOT_OUT=$(realpath -m "$out")
  in_virtual_x 1024x768x24 photograph
  echo "wrote $out ($(identify -format "%wx%h" "$out"))"
}

photograph() {
  start_window "TSwivex Demo" "$SHOT_DEMO"
  local wid=$window_id
  sleep 0.5
  # Auto Rotate on for a moment, then off again: the rocket turns by itself.
  xdotool mousemove --window "$wid" 14 154 click 1
  sleep 0.6
  xdotool mousemove --window "$wid" 14 154 click 1
  # Drag the balloon a quarter of a turn counter-clockwise about the picture area's centre.
  local cx=$((97 + 723 / 2)) cy=$((652 / 2)) dx dy
  xdotool mousemove --window "$wid" $((cx + 200)) $cy mousedown 1
  for step in $(seq 1 12); do
    read -r dx dy < <(awk -v s="$step" 'BEGIN { printf "%d %d\n", 200 * cos(s * 0.06), -200 * sin(s * 0.06) }')
    xdotool mousemove --window "$wid" $((cx + dx)) $((cy + dy))
    sleep 0.03
  done
  xdotool mouseup 1
  xdotool mousemove --window "$wid" 500 640
  sleep 0.3
  import -window "$wid" "$SHOT_OUT"
  stop_window
}

run_script "$@"
