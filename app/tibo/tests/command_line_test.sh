#!/bin/sh
# tibo's command line without a display: --help and --version answer, and a bad line is refused
# with one usage line and status 2; none of them opens a display or writes settings.
set -u
. "$(dirname "$0")/../../../tests/script_helpers.sh"
tibo=$1
version=$2
# run ARGS...: tibo with no display and its own settings folder; sets status, out and err.
run() {
  env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$tibo" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

usage="usage: tibo [-display NAME] [--scale N] [--help] [--version]"
# Each refusal: the arguments, then the line expected on stderr.
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086  # the arguments are split on purpose
  run $args
  [ "$status" -eq 2 ] || fail "tibo $args: status $status, expected 2"
  [ "$err" = "tibo: $expected; $usage" ] || fail "tibo $args: stderr was '$err'"
  [ -z "$out" ] || fail "tibo $args: wrote '$out' on stdout"
done <<'CASES'
--frobnicate|unknown option '--frobnicate'
-d :0|unknown option '-d'
--versions|unknown option '--versions'
foo|unexpected argument 'foo'
-display :0 foo|unexpected argument 'foo'
-|unexpected argument '-'
-- --help|unexpected argument '--help'
-display|a display name must follow '-display'
--display|a display name must follow '--display'
--scale|a scale from 1 to 4 must follow '--scale'
--scale 0|the scale is a whole number from 1 to 4, not '0'
--scale 5|the scale is a whole number from 1 to 4, not '5'
--scale=2x|the scale is a whole number from 1 to 4, not '2x'
--scale -1|the scale is a whole number from 1 to 4, not '-1'
CASES

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$out" = "tibo $version" ] || fail "--version printed '$out', expected 'tibo $version'"
[ -z "$err" ] || fail "--version: stderr '$err'"

for help in --help -h; do
  run $help
  [ "$status" -eq 0 ] || fail "$help: status $status"
  [ -z "$err" ] || fail "$help: stderr '$err'"
  for part in "Usage: tibo [-display NAME] [--scale N]" "-display NAME, --display NAME" "--version" \
    "--scale N" "GDK_SCALE" "Xft.dpi" \
    "$work/config/tibo/tibo.ini"; do
    case $out in
      *"$part"*) ;;
      *) fail "$help does not say '$part':
$out" ;;
    esac
  done
done

# The display named on the command line is the one tried, not $DISPLAY's.
number=64999
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number - 1)); done
for option in "-display :$number" "--display :$number" "--display=:$number"; do
  # shellcheck disable=SC2086
  err=$(DISPLAY=:0 XDG_CONFIG_HOME="$work/config" "$tibo" $option 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] || fail "tibo $option: status $status, expected 1"
  [ "$err" = "tibo: cannot open display \":$number\"" ] || fail "tibo $option: stderr was '$err'"
done

[ ! -e "$work/config" ] || fail "the settings folder was written: $(ls -R "$work/config")"
echo "ok"
