#!/usr/bin/env bash
# Starts the real program under a virtual X server with its own D-Bus session and the
# AT-SPI registry, and drives it as a screen reader does (atspi_probe.py): finds the
# "Auto Rotate" check box by name and role, toggles it through its action, and reads and
# sets the pictures' angle values.
#   atspi_smoke_test.sh PATH/TO/swivex-demo
set -euo pipefail
demo=$1
here=$(cd "$(dirname "$0")" && pwd)
# Debian's own interpreter, where python3-gi and the Atspi typelib are installed.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
for tool in xvfb-run dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "the AT-SPI smoke test needs $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' ||
  { echo "the AT-SPI smoke test needs python3-gi and gir1.2-atspi-2.0 (scripts/install-deps.sh)" >&2; exit 1; }

export SMOKE_DEMO=$demo SMOKE_PROBE=$here/atspi_probe.py SMOKE_PYTHON=$python
# The program publishes its accessibility tree whether or not a screen reader runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=0
# A display number of its own, away from other tests that run beside this one; -noreset
# keeps the server up when its first client (the bus launcher) disconnects, so the program
# never meets a server in the middle of its reset.
xvfb-run -a -n $((200 + RANDOM % 300)) -s "-screen 0 1024x768x24 -noreset" dbus-run-session -- bash -c '
  set -euo pipefail
  up=""
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && { up=1; break; }; sleep 0.1; done
  [ -n "$up" ] || { echo "the virtual X server on $DISPLAY did not come up" >&2; exit 1; }
  # The accessibility bus and its registry, started before the program looks for them.
  launcher=""
  for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && { launcher=$candidate; break; }
  done
  [ -n "$launcher" ] || { echo "at-spi-bus-launcher not found (at-spi2-core)" >&2; exit 1; }
  "$launcher" --launch-immediately & bus=$!
  "$SMOKE_DEMO" & pid=$!
  status=0
  "$SMOKE_PYTHON" "$SMOKE_PROBE" || status=$?
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
  kill -TERM "$bus" 2>/dev/null || true
  wait "$bus" 2>/dev/null || true
  exit $status
'
