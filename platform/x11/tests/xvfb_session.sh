#!/bin/sh
# Starts (start STATE) or stops (stop STATE) the X server and window manager of the X11 tests.
# The display name goes to STATE/display, or "skip" when Xvfb is not installed.
set -eu
. "$(dirname "$0")/../../../tests/script_helpers.sh"
action=$1
state=$2

stop_pid() {
  [ -f "$1" ] || return 0
  pid=$(cat "$1")
  kill "$pid" 2>/dev/null || true
  rm -f "$1"
}

if [ "$action" = stop ]; then
  stop_pid "$state/openbox.pid"
  stop_pid "$state/xvfb.pid"
  exit 0
fi

mkdir -p "$state"
stop_pid "$state/openbox.pid"
stop_pid "$state/xvfb.pid"
rm -f "$state/display" "$state/number"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo skip >"$state/display"
  echo "Xvfb is not installed: the X11 tests are skipped"
  exit 0
fi
if ! command -v openbox >/dev/null 2>&1; then
  echo "openbox is not installed (tools/deps installs it)" >&2
  exit 1
fi

# -displayfd lets the server take the first free display number and say which it took.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$state/number" \
  >"$state/xvfb.log" 2>&1 &
echo $! >"$state/xvfb.pid"
failure_log=$state/xvfb.log
waitfor 30 "Xvfb to start" test -s "$state/number"
display=":$(tr -d '[:space:]' <"$state/number")"

DISPLAY=$display openbox --sm-disable >"$state/openbox.log" 2>&1 &
echo $! >"$state/openbox.pid"
manages() {
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
failure_log=$state/openbox.log
waitfor 30 "openbox to start" manages
echo "$display" >"$state/display"
echo "X server on $display with openbox"
