#!/usr/bin/env bash
# Photographs the demonstration window with a large picture turned by about 30 degrees, once
# by nearest pixel and once with Smooth ticked: PREFIX-off.png and PREFIX-on.png (the window
# only). Without PICTURE a 6000 x 4000 photo-like picture is made with ImageMagick (a plasma
# fractal crossed by thin dark lines, the detail nearest-pixel shrinking breaks into dots).
#   scripts/screenshot-smooth.sh PREFIX [PICTURE]
# SWIVEX_DEMO=path/to/swivex-demo picks the program (default build/demo/swivex-demo).
set -euo pipefail
source "$(dirname "$0")/lib/window.sh"

main() {
  cd "$(dirname "$0")/.."
  export SHOT_PREFIX=$(realpath -m "$1")
  export SHOT_DEMO=$(realpath "${SWIVEX_DEMO:-build/demo/swivex-demo}")
  if [ -n "${2:-}" ]; then
    export SHOT_PICTURE=$(realpath "$2")
  else
    export SHOT_PICTURE=$(mktemp --suffix=.jpg)
    trap 'rm -f "$SHOT_PICTURE"' EXIT
    local lines
    lines=$(for x in $(seq 0 37 6000); do printf 'line %d,0 %d,4000 ' "$x" $((x + 1500)); done)
    convert -size 6000x4000 plasma:fractal -blur 0x2 \
      \( -size 6000x4000 xc:none -stroke black -strokewidth 2 -draw "$lines" \) -composite \
      -quality 92 "$SHOT_PICTURE"
  fi
  in_virtual_x 1100x800x24 photograph
  echo "$SHOT_PREFIX-off.png $SHOT_PREFIX-on.png"
}

photograph() {
  start_window "TSwivex Demo" "$SHOT_DEMO" "$SHOT_PICTURE"
  sleep 3 # a large photo takes a moment to decode
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  xdotool mousemove $((X + 16)) $((Y + 381)) click 1 # Первая картинка: the first picture turns
  sleep 0.5
  # Dragged round the picture area's centre from 0 to 30 degrees, counter-clockwise.
  local cx=$((X + 458)) cy=$((Y + 326)) dx dy
  xdotool mousemove $((cx + 200)) $cy mousedown 1
  for a in 3 6 9 12 15 18 21 24 27 30; do
    read -r dx dy < <(awk -v a="$a" 'BEGIN { r = a * 3.14159265 / 180; printf "%d %d\n", 200 * cos(r) + 0.5, 200 * sin(r) + 0.5 }')
    xdotool mousemove $((cx + dx)) $((cy - dy))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 1.5
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SHOT_PREFIX-off.png"
  xdotool mousemove $((X + 12)) $((Y + 286)) click 1 # Smooth
  sleep 4
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SHOT_PREFIX-on.png"
}

run_script "$@"
