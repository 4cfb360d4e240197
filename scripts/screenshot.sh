#!/usr/bin/env bash
# Makes docs/screenshot.png: builds, starts the demonstration window under a virtual X
# server, turns the pictures a little as a user would (auto-rotate for a moment, a drag on
# the balloon), and saves the window.
#   scripts/screenshot.sh [OUTPUT.png]
# SWIVEX_DEMO=path/to/swivex-demo uses a program already built instead of building.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
if [ -z "${SWIVEX_DEMO:-}" ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh build
fi
export SHOT_DEMO=$(realpath "${SWIVEX_DEMO:-build/demo/swivex-demo}")
mkdir -p "$(dirname "$out")"
export SHOT_OUT=$(realpath -m "$out")
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  "$SHOT_DEMO" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name "^TSwivex Demo\$" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no window titled \"TSwivex Demo\"" >&2; exit 1; }
  sleep 0.5
  # Auto Rotate on for a moment, then off again: the rocket turns by itself.
  xdotool mousemove --window "$wid" 14 154 click 1
  sleep 0.6
  xdotool mousemove --window "$wid" 14 154 click 1
  # Drag the balloon a quarter of a turn counter-clockwise about the picture area'"'"'s centre.
  cx=$((97 + 723 / 2)); cy=$((652 / 2))
  xdotool mousemove --window "$wid" $((cx + 200)) $cy mousedown 1
  for step in $(seq 1 12); do
    angle=$(awk -v s="$step" "BEGIN { printf \"%d %d\", 200 * cos(s * 0.06), -200 * sin(s * 0.06) }")
    set -- $angle
    xdotool mousemove --window "$wid" $((cx + $1)) $((cy + $2))
    sleep 0.03
  done
  xdotool mouseup 1
  xdotool mousemove --window "$wid" 500 640
  sleep 0.3
  import -window "$wid" "$SHOT_OUT"
  kill -TERM $pid
  wait $pid || true
'
echo "wrote $out ($(identify -format "%wx%h" "$out"))"
