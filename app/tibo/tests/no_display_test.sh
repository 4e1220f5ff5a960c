#!/bin/sh
# tibo without a display: status 1 and one line on stderr naming the display it tried.
set -u
. "$(dirname "$0")/../../../tests/script_helpers.sh"
tibo=$1
check() {  # check DISPLAY-value expected-line
  if [ -n "$1" ]; then
    err=$(DISPLAY=$1 "$tibo" 2>&1 >/dev/null)
    status=$?
  else
    err=$(env -u DISPLAY "$tibo" 2>&1 >/dev/null)
    status=$?
  fi
  [ "$status" -eq 1 ] || fail "DISPLAY='$1': status $status, expected 1"
  [ "$err" = "$2" ] || fail "DISPLAY='$1': stderr was '$err', expected '$2'"
}
# A display number no server uses: its socket does not exist.
number=64999
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number - 1)); done
check ":$number" "tibo: cannot open display \":$number\""
check "" "tibo: cannot open display (DISPLAY is not set)"
echo "ok"
