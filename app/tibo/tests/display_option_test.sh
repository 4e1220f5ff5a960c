#!/bin/sh
# tibo -display NAME opens its window on that display, with DISPLAY naming none; SIGTERM then
# closes it as closing the window does, with status 0. Skipped (status 77) without Xvfb.
set -u
. "$(dirname "$0")/../../../tests/script_helpers.sh"
tibo=$1
needs Xvfb xwininfo
start_xvfb

env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$tibo" -display "$display" 2>"$work/stderr" &
program=$!
has_window() { DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Tibo"'; }
waitfor 20 "a window titled \"Tibo\" on $display" has_window
kill -TERM "$program"
wait "$program"
status=$?
program=
[ "$status" -eq 0 ] || fail "after SIGTERM: status $status, expected 0"
echo "ok"
