#!/usr/bin/env bash
# Starts the real program under a virtual X server, finds its window by title, takes a
# screenshot, checks that it shows the window (not a blank frame), and closes it.
#   smoke_test.sh PATH/TO/swivex-demo [SCREENSHOT.png]
set -euo pipefail
demo=$1
shot=${2:-$(mktemp --suffix=.png)}
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "smoke test needs $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

export SMOKE_DEMO=$demo SMOKE_SHOT=$shot
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  "$SMOKE_DEMO" & pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name "^TSwivex Demo\$" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no window titled \"TSwivex Demo\"" >&2; kill "$pid"; exit 1; }
  sleep 1
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n "s/.*Geometry: //p")
  import -window "$wid" "$SMOKE_SHOT"
  kill -TERM "$pid"
  wait "$pid"
  echo "window $wid, $geometry"
'
size=$(identify -format "%wx%h" "$shot")
colours=$(identify -format "%k" "$shot")
echo "screenshot $shot: $size, $colours colours"
[ "$size" = "820x652" ] || { echo "expected the 820x652 client area, got $size" >&2; exit 1; }
# The window's pictures, text and controls give thousands of colours; a blank or
# unpainted window gives a handful.
[ "$colours" -gt 500 ] || { echo "the screenshot looks blank ($colours colours)" >&2; exit 1; }
# The grey picture area must not fill the whole window: the control column is at its left.
left=$(convert "$shot" -crop 97x652+0+0 -format "%[fx:mean]" info:)
right=$(convert "$shot" -crop 723x652+97+0 -format "%[fx:standard_deviation]" info:)
echo "column mean $left, picture area deviation $right"
awk -v s="$right" 'BEGIN { exit !(s > 0.05) }' || { echo "the picture area shows no picture" >&2; exit 1; }
