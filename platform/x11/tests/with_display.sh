#!/bin/sh
# Runs a test on the display the X11 test fixture started; exit status 77 (skipped) without one.
set -eu
state=$1
shift
display=$(cat "$state/display" 2>/dev/null || echo skip)
if [ "$display" = skip ]; then
  echo "no X server for the tests (Xvfb missing): skipped"
  exit 77
fi
DISPLAY=$display exec "$@"
