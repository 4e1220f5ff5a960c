#!/bin/sh
# Runs a test program built for Windows under Wine on an X display of its own (Xvfb with openbox),
# in a Wine prefix for such tests, made once in the build folder; Wine's server goes with the
# display at the end. Usage: on_xvfb.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -u
. "$(dirname "$0")/../../../tests/script_helpers.sh"
needs Xvfb openbox xdotool wine wineserver
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
sh "$(dirname "$0")/../../../tools/wine-prefix" || fail "no Wine prefix in $prefix"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/number" \
  >"$work/xvfb.log" 2>&1 &
server=$!
waitfor 30 "Xvfb to start" test -s "$work/number"
export DISPLAY=":$(tr -d '[:space:]' <"$work/number")"
openbox >"$work/openbox.log" 2>&1 &
server="$server $!"
waitfor 30 "openbox to manage the display" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window'
failure_log=$work/wine.log
wine "$@" >"$work/wine.log" 2>&1
status=$?
wineserver -k 2>/dev/null
cat "$work/wine.log"
exit $status
