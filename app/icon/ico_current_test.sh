#!/bin/sh
# The icon file kept for tibo.exe is the one tibo-icon draws now; after a change of the icon,
# `tibo-icon --ico app/tibo/windows/tibo.ico` brings it up to date.
set -u
. "$(dirname "$0")/../../tests/script_helpers.sh"
tool=$1
kept=$2
"$tool" --ico "$work/tibo.ico" || fail "tibo-icon --ico failed"
cmp -s "$work/tibo.ico" "$kept" ||
  fail "$kept is not the icon as drawn now: run tibo-icon --ico $kept"
echo "ok"
