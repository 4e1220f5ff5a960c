#!/bin/sh
# ./run and ./test on a machine with bash and apt but no make: as root they install make with
# whatever else is missing and then run make's target in the top folder; as another user they
# print the install line and stop; with everything there they go straight to make. The machine
# is a PATH of the system's own tools without make, and stand-ins for dpkg-query, apt-get, id
# and make that keep a log.
set -u
. "$(dirname "$0")/../../tests/script_helpers.sh"
top=$1
bin=$work/bin
mkdir "$bin"
for tool in bash sh env dirname awk grep mktemp rm cat cp mv; do
  real=$(command -v "$tool") || fail "$tool is not installed"
  ln -s "$real" "$bin/$tool"
done
# The stand-ins: $work/missing lists the packages not installed; apt-get installs by taking them
# off it, and installing make puts the stand-in make on the PATH.
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/sh
shift 2
for p in "$@"; do grep -qxF "$p" "$WORK/missing" || echo "$p installed"; done
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$WORK/log"
[ "$1" = update ] && exit 0
for p in "$@"; do
  grep -vxF -- "$p" "$WORK/missing" >"$WORK/left"
  mv "$WORK/left" "$WORK/missing"
  [ "$p" = make ] && cp "$WORK/make" "$WORK/bin/make"
done
exit 0
STUB
cat >"$bin/id" <<'STUB'
#!/bin/sh
echo "$FAKE_UID"
STUB
cat >"$work/make" <<'STUB'
#!/bin/sh
echo "make in $PWD: $*" >>"$WORK/log"
STUB
chmod +x "$bin"/* "$work/make"

# run_as UID SCRIPT ARGS...: the script on the stand-in machine; its status in $status.
run_as() {
  uid=$1
  shift
  : >"$work/log"
  WORK=$work FAKE_UID=$uid PATH=$bin "$top/$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
}
failure_log=$work/log

echo make >"$work/missing"
echo libpng-dev >>"$work/missing"
run_as 1000 test
[ $status -ne 0 ] || fail "./test went on without make as a user who cannot install it"
grep -q "apt-get install --no-install-recommends make libpng-dev" "$work/stderr" ||
  fail "./test as a user did not say what to install: $(cat "$work/stderr")"
[ ! -s "$work/log" ] || fail "./test as a user installed or made something"

run_as 0 test CMAKE_FLAGS=-DTIBO_WERROR=ON
[ $status -eq 0 ] || fail "./test as root failed: $(cat "$work/stderr")"
grep -q "^apt-get .*install.* make libpng-dev$" "$work/log" || fail "./test did not install make"
[ "$(tail -n 1 "$work/log")" = "make in $top: test CMAKE_FLAGS=-DTIBO_WERROR=ON" ] ||
  fail "./test did not end in make test in the top folder"

cd "$work" || fail "no scratch folder"
run_as 0 run
[ $status -eq 0 ] || fail "./run failed: $(cat "$work/stderr")"
[ "$(cat "$work/log")" = "make in $top: run" ] ||
  fail "./run with everything installed did more than make run in the top folder"
echo "ok"
