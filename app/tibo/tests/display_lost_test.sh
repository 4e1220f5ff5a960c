#!/bin/sh
# tibo whose display goes away while it runs: it says so in one line and ends with status 1.
# Skipped (status 77) without Xvfb or xdotool.
set -u
. "$(dirname "$0")/../../../tests/script_helpers.sh"
tibo=$1
needs Xvfb xdotool
start_xvfb
# The server answers before tibo is started.
answers() { DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1; }
waitfor 30 "Xvfb on $display to answer" answers

XDG_CONFIG_HOME="$work/config" DISPLAY=$display "$tibo" 2>"$work/stderr" &
program=$!
# Its window on the display says it is connected and running.
has_window() {
  kill -0 "$program" 2>/dev/null || fail "tibo ended on its own"
  DISPLAY=$display xdotool search --name '^Tibo$' >/dev/null 2>&1
}
waitfor 30 "a window titled Tibo on $display" has_window
kill "$server"
wait "$server" 2>/dev/null
server=
wait "$program"
status=$?
program=
[ "$status" -eq 1 ] || fail "status $status, expected 1"
expected="tibo: lost the connection to display \"$display\""
[ "$(cat "$work/stderr")" = "$expected" ] ||
  fail "stderr was '$(cat "$work/stderr")', expected '$expected'"
echo "ok"
