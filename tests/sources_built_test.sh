#!/bin/sh
# The build's lists are whole: every C++ source git tracks is compiled by this build or by the
# build for Windows (WINDOWS_BUILD, `make win`; but the fuzz targets, built only for `make
# fuzz`), and every golden script of the engine is a test. A source or script left out of its
# folder's CMakeLists.txt fails here, naming it. Without the build for Windows, the sources that
# only it compiles (the win32 backend, the others of Windows' own headers, the stand-in for libpng) are not asked
# for. Skipped (status 77) outside a git checkout.
set -u
. "$(dirname "$0")/script_helpers.sh"
source_dir=$1
build_dir=$2
windows_build=${3:-}
needs git
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
  echo "not a git checkout: skipped"
  exit 77
}

lists="$build_dir/compile_commands.json"
[ -n "$windows_build" ] && [ -f "$windows_build/compile_commands.json" ] &&
  lists="$lists $windows_build/compile_commands.json"
# shellcheck disable=SC2086
grep -ho '"file": "[^"]*"' $lists |
  sed -e 's/^"file": "//' -e 's/"$//' -e "s|^$source_dir/||" | sort -u >"$work/compiled"
git -C "$source_dir" ls-files '*.cpp' | grep -v '/fuzz/' | sort >"$work/tracked"
case "$lists" in
*" "*) ;;
*)
  (cd "$source_dir" && grep -l '#include <windows.h>' $(cat "$work/tracked")
    git ls-files 'platform/win32/*.cpp'
    echo platform/png/png_unavailable.cpp) | sort -u >"$work/windows_only"
  comm -23 "$work/tracked" "$work/windows_only" >"$work/native"
  mv "$work/native" "$work/tracked"
  ;;
esac
missing=$(comm -23 "$work/tracked" "$work/compiled")
[ -z "$missing" ] || fail "not in any CMakeLists.txt:
$missing"

for script in $(git -C "$source_dir" ls-files 'engine/tests/replay/*.script'); do
  name=$(basename "$script" .script)
  grep -q "replay\.$name\b" "$build_dir/app/replay/CTestTestfile.cmake" ||
    fail "$script is no test: add $name to app/replay/CMakeLists.txt"
done
echo "ok"
