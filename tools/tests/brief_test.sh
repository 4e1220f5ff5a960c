#!/bin/sh
# tools/brief off a terminal: one progress line in ten of the build's (whose targets' percentages
# do not always grow) and of the tests', with ctest's dots shortened; warnings, failures and
# ctest's summary kept whole.
set -eu
brief=$1
expected=$(cat <<'OUT'
[  2%] Building CXX object engine/CMakeFiles/tibo_engine.dir/tick.cpp.o
a.cpp:1:1: warning: unused variable
[ 57%] Linking CXX static library libtibo_engine.a
Test project /b
 1/40 Test  #3: Tick.First ...   Passed    0.01 sec
 7/40 Test  #7: Tick.Seventh ...***Failed    0.02 sec
Expected equality of these values:
12/40 Test #12: Tick.Twelfth ...   Passed    0.01 sec
97% tests passed, 1 tests failed out of 40
OUT
)
dots=.....................................................
out=$("$brief" <<IN
[  2%] Building CXX object engine/CMakeFiles/tibo_engine.dir/tick.cpp.o
[  8%] Building CXX object engine/CMakeFiles/tibo_engine.dir/wander.cpp.o
a.cpp:1:1: warning: unused variable
[ 57%] Linking CXX static library libtibo_engine.a
[ 58%] Building CXX object render/CMakeFiles/tibo_render.dir/sprites.cpp.o
[  5%] Building CXX object host/CMakeFiles/tibo_host.dir/winmain.cpp.o
Test project /b
      Start  3: Tick.First
 1/40 Test  #3: Tick.First $dots   Passed    0.01 sec
 2/40 Test  #4: Tick.Second $dots   Passed    0.01 sec
 7/40 Test  #7: Tick.Seventh $dots***Failed    0.02 sec
Expected equality of these values:
12/40 Test #12: Tick.Twelfth $dots   Passed    0.01 sec
13/40 Test #13: Tick.Thirteenth $dots   Passed    0.01 sec
97% tests passed, 1 tests failed out of 40
IN
)
[ "$out" = "$expected" ] || {
  printf 'FAIL: tools/brief wrote\n%s\n--- expected\n%s\n' "$out" "$expected" >&2
  exit 1
}
echo "ok"
