#!/bin/sh
# tibo whose display goes away while it runs: it says so in one line and ends with status 1.
# Skipped (status 77) without Xvfb or xdotool.
set -u
tibo=$1
for needed in Xvfb xdotool; do
  command -v $needed >/dev/null 2>&1 || { echo "$needed is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
# -noreset: the checks below connect and go, and a server that resets when its last client
# goes would refuse tibo meanwhile.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/number" >"$work/xvfb.log" 2>&1 &
server=$!
tries=0
until [ -s "$work/number" ]; do
  tries=$((tries + 1))
  [ $tries -le 300 ] || { echo "FAIL: Xvfb did not start within 30 s" >&2; exit 1; }
  sleep 0.1
done
display=":$(tr -d '[:space:]' <"$work/number")"
# The server answers before tibo is started.
tries=0
until DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ $tries -le 300 ] || { echo "FAIL: Xvfb on $display does not answer within 30 s" >&2; exit 1; }
  sleep 0.1
done

XDG_CONFIG_HOME="$work/config" DISPLAY=$display "$tibo" 2>"$work/stderr" &
program=$!
# Its window on the display says it is connected and running.
tries=0
until DISPLAY=$display xdotool search --name '^Tibo$' >/dev/null 2>&1; do
  kill -0 "$program" 2>/dev/null || { echo "FAIL: tibo ended on its own:" >&2; cat "$work/stderr" >&2; exit 1; }
  tries=$((tries + 1))
  [ $tries -le 300 ] || { echo "FAIL: no window titled Tibo on $display within 30 s" >&2; exit 1; }
  sleep 0.1
done
kill "$server"
wait "$server" 2>/dev/null
wait "$program"
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: status $status, expected 1" >&2; exit 1; }
expected="tibo: lost the connection to display \"$display\""
[ "$(cat "$work/stderr")" = "$expected" ] || {
  echo "FAIL: stderr was '$(cat "$work/stderr")', expected '$expected'" >&2
  exit 1
}
echo "ok"
