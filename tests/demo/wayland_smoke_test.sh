#!/usr/bin/env bash
# Starts the real program under a headless Weston with Qt's Wayland platform: the window
# must show the picture given on the command line, and a drag on the picture area must
# turn it. Input comes from a small Qt plugin loaded into the program (the headless
# compositor has no seat); the screenshots come from the compositor.
#   wayland_smoke_test.sh PATH/TO/swivex-demo PLUGIN_DIR PICTURE [SHOTS_DIR]
# SHOTS_DIR, when given, keeps the screenshots before and after the drag.
# Ends with 77 (skipped) when Weston or Qt's Wayland platform is missing or Weston cannot start.
set -euo pipefail
demo=$1 plugins=$2 picture=$3 keep=${4:-}
skip() { echo "skipped: $*"; exit 77; }
for tool in weston weston-screenshooter compare convert; do
  command -v "$tool" >/dev/null || skip "needs $tool (scripts/install-deps.sh)"
done
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$qt_plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 || skip "Qt's Wayland platform is not installed (qt6-wayland)"

runtime=$(mktemp -d)
chmod 0700 "$runtime"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime" "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=swivex-smoke-$$
unset DISPLAY

# --debug lets weston-screenshooter take pictures; pixman renders without a GPU.
weston --backend=headless-backend.so --use-pixman --debug --socket="$WAYLAND_DISPLAY" \
  --width=1024 --height=768 --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$work/weston.log" >&2; skip "weston did not start"; }
  sleep 0.1
done
[ -S "$runtime/$WAYLAND_DISPLAY" ] || skip "weston made no socket"

# Leaks are the other tests' business; Qt's Wayland client keeps objects to the end.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
QT_QPA_PLATFORM=wayland QT_PLUGIN_PATH=$plugins \
  "$demo" -plugin "swivexdrag:$work" "$picture" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
pids+=($demo_pid)

wait_for() { # file, what
  for _ in $(seq 150); do
    [ -e "$1" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || { cat "$work/demo.err" >&2; echo "the program ended before $2" >&2; exit 1; }
    sleep 0.1
  done
  echo "timed out waiting for $2" >&2
  exit 1
}
shot() { # name: the whole output, as the compositor shows it
  (cd "$work" && rm -f wayland-screenshot-*.png && timeout 10 weston-screenshooter >/dev/null 2>&1)
  mv "$work"/wayland-screenshot-*.png "$work/$1.png"
}

wait_for "$work/shown" "its window showed"
sleep 1 # the picture from the command line opens once the window shows
shot before
touch "$work/drag"
wait_for "$work/dragged" "the drag"
sleep 1
shot after

[ -z "$keep" ] || { mkdir -p "$keep" && cp "$work/before.png" "$work/after.png" "$keep/"; }
colours=$(identify -format "%k" "$work/before.png")
echo "before the drag: $colours colours"
# The window's pictures, text and controls give thousands of colours; an empty desktop a few.
[ "$colours" -gt 500 ] || { echo "the window does not show (${colours} colours)" >&2; exit 1; }
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
echo "pixels changed by the drag: $changed"
[ "${changed%%.*}" -gt 2000 ] 2>/dev/null || { echo "the drag turned nothing" >&2; exit 1; }
kill -TERM "$demo_pid"
wait "$demo_pid" || { echo "the program did not end cleanly" >&2; exit 1; }
# Nothing of ours may complain under Wayland (window placement included).
if grep -v -e '^$' "$work/demo.err" | grep -q .; then
  echo "the program wrote to stderr:" >&2
  cat "$work/demo.err" >&2
  exit 1
fi
echo "window shown and turned under Wayland"
