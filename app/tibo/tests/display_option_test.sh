#!/bin/sh
# tibo -display NAME opens its window on that display, with DISPLAY naming none; SIGTERM then
# closes it as closing the window does, with status 0. Skipped (status 77) without Xvfb.
set -u
tibo=$1
for program in Xvfb xwininfo; do
  command -v $program >/dev/null 2>&1 || { echo "$program is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
server=
program=
trap 'kill $program $server 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && cat "$work/stderr" >&2
  exit 1
}
# waitfor WHAT COMMAND...: polls COMMAND every 0.1 s for up to 20 s.
waitfor() {
  what=$1
  shift
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ $tries -le 200 ] || fail "waited 20 s for $what"
    sleep 0.1
  done
}
# -noreset: the probes below connect and go, and a server that resets as its last client goes
# refuses whoever comes meanwhile, the program among them.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/number" >"$work/xvfb.log" 2>&1 &
server=$!
waitfor "Xvfb to start" test -s "$work/number"
display=":$(tr -d '[:space:]' <"$work/number")"

env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$tibo" -display "$display" 2>"$work/stderr" &
program=$!
has_window() { DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Tibo"'; }
waitfor "a window titled \"Tibo\" on $display" has_window
kill -TERM "$program"
wait "$program"
status=$?
program=
[ "$status" -eq 0 ] || fail "after SIGTERM: status $status, expected 0"
echo "ok"
