#!/bin/sh
# tools/format on files of its own: --check lists the file that differs from .clang-format and
# fails, passes the one that does not; without --check it rewrites the first to the second.
# Skipped (status 77) without clang-format.
set -u
. "$(dirname "$0")/../../tests/script_helpers.sh"
format=$1
needs clang-format
printf 'int  main( ) {return 0;}\n' >"$work/loose.cpp"
printf 'int main() { return 0; }\n' >"$work/tidy.cpp"

out=$("$format" --check "$work/loose.cpp" "$work/tidy.cpp" 2>/dev/null)
[ $? -eq 1 ] || fail "--check passed a file that differs"
[ "$out" = "$work/loose.cpp" ] || fail "--check listed '$out', expected only $work/loose.cpp"
"$format" --check "$work/tidy.cpp" >/dev/null || fail "--check failed a formatted file"

"$format" "$work/loose.cpp" "$work/tidy.cpp" >/dev/null || fail "formatting failed"
cmp -s "$work/loose.cpp" "$work/tidy.cpp" ||
  fail "formatted, the file is '$(cat "$work/loose.cpp")'"
"$format" --check "$work/loose.cpp" >/dev/null || fail "--check failed the file it formatted"
echo "ok"
