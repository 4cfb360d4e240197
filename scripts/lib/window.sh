# shellcheck shell=bash
# Sourced by the scripts that drive a program's window under a virtual X server (xvfb-run and
# xdotool, which scripts/install-deps.sh installs). Source it before changing directory: the
# script runs itself again under the server.
#
#   in_virtual_x SCREEN STEPS      runs the sourcing script's function STEPS under a virtual X
#                                  server of one screen SCREEN (as 1024x768x24); what STEPS
#                                  reads of main's it takes from exported variables
#   run_script "$@"                the script's last line: main with the script's arguments,
#                                  or under in_virtual_x the STEPS it names
#   start_window TITLE PROGRAM [ARG...]
#                                  ends the program started before, if any, starts PROGRAM and
#                                  waits up to 30 s for its window titled exactly TITLE;
#                                  window_pid and window_id name them. The program is ended
#                                  when the shell exits
#   stop_window                    ends the program started last and waits for it
#   processor_ticks PID            the processor time PID has used (user and system), in
#                                  clock ticks (getconf CLK_TCK a second)

window_script=$(realpath "${BASH_SOURCE[1]}")
window_pid=""
window_id=""

in_virtual_x() {
  SWIVEX_X_STEPS=$2 xvfb-run -a -s "-screen 0 $1" bash "$window_script"
}

run_script() {
  if [ -n "${SWIVEX_X_STEPS:-}" ]; then
    "$SWIVEX_X_STEPS"
  else
    main "$@"
  fi
}

start_window() {
  local title=$1
  shift
  stop_window
  "$@" &
  window_pid=$!
  trap stop_window EXIT
  window_id=$(find_window "$title")
}

stop_window() {
  [ -n "$window_pid" ] || return 0
  kill -TERM "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
  window_pid=""
}

# Prints the id of the first window titled exactly $1, asking every 0.1 s for 30 s.
find_window() {
  local pattern id
  pattern=^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$
  for _ in $(seq 300); do
    id=$(xdotool search --name "$pattern" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window titled \"$1\"" >&2
  return 1
}

processor_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
