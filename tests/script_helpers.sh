# What the shell-script tests share, sourced by each: a scratch folder, the programs a test
# needs, failing loudly, waiting with a bound, and an X server of the test's own.
#
# $work is the scratch folder; at the end it goes, and the processes in $program and $server are
# ended (a test that waited for one of them clears its variable, so no other process is hit).
work=$(mktemp -d)
program=
server=
end_test() {
  if [ -n "$program$server" ]; then
    kill $program $server 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap end_test EXIT

# needs PROGRAM...: the test is skipped (status 77) when one of them is not installed.
needs() {
  for needed in "$@"; do
    command -v "$needed" >/dev/null 2>&1 || {
      echo "$needed is not installed: skipped"
      exit 77
    }
  done
}

# fail MESSAGE: the test fails saying so, with the log in $failure_log: by default what the
# program under test wrote to $work/stderr.
failure_log=$work/stderr
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$failure_log" ]; then cat "$failure_log" >&2; fi
  exit 1
}

# waitfor SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds; after SECONDS the
# test fails, naming WHAT it waited for.
waitfor() {
  seconds=$1
  what=$2
  shift 2
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ $tries -le $((seconds * 10)) ] || fail "waited $seconds s for $what"
    sleep 0.1
  done
}

# start_xvfb: an X server of the test's own on the first free display (-displayfd), its number
# in $display, its process in $server. -noreset: the test's probes connect and go, and a server
# that resets when its last client goes would refuse whoever comes meanwhile, tibo among them.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/number" \
    >"$work/xvfb.log" 2>&1 &
  server=$!
  waitfor 30 "Xvfb to start" test -s "$work/number"
  display=":$(tr -d '[:space:]' <"$work/number")"
}
