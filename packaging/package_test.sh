#!/bin/sh
# Builds the Debian package from the build tree into a scratch folder and checks it: its name,
# control fields and files, a stripped binary, lintian without errors, and an install, a run
# and a purge in a scratch root. Skipped (status 77) where the Debian tools are missing.
set -u
. "$(dirname "$0")/../tests/script_helpers.sh"
build=$1
version=$2
app_id=$3
needs cpack dpkg dpkg-deb dpkg-shlibdeps file

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/staging" \
  -D CPACK_OUTPUT_FILE_PREFIX="$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack did not make the package"
}
arch=$(dpkg --print-architecture)
deb=$work/tibo_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work")"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
while IFS='|' read -r name expected; do
  [ "$(field "$name")" = "$expected" ] || fail "$name is '$(field "$name")', expected '$expected'"
done <<FIELDS
Package|tibo
Version|$version
Architecture|$arch
Section|games
Priority|optional
FIELDS
case $(field Maintainer) in
  *@*) ;;
  *) fail "Maintainer has no address: '$(field Maintainer)'" ;;
esac
case $(field Depends) in *libx11-6*) ;; *) fail "Depends lacks libx11-6: '$(field Depends)'" ;; esac
[ "$(field Description | head -n 1)" = "small cat that chases the mouse pointer" ] ||
  fail "the description's synopsis is '$(field Description | head -n 1)'"

# Every file in the package, and nothing else.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
sort >"$work/expected" <<FILES
./usr/games/tibo
./usr/share/applications/tibo.desktop
./usr/share/doc/tibo/changelog.Debian.gz
./usr/share/doc/tibo/copyright
./usr/share/gnome-shell/extensions/tibo-pointer@example.org/extension.js
./usr/share/gnome-shell/extensions/tibo-pointer@example.org/metadata.json
./usr/share/icons/hicolor/128x128/apps/tibo.png
./usr/share/icons/hicolor/256x256/apps/tibo.png
./usr/share/icons/hicolor/32x32/apps/tibo.png
./usr/share/icons/hicolor/48x48/apps/tibo.png
./usr/share/icons/hicolor/64x64/apps/tibo.png
./usr/share/man/man6/tibo.6.gz
./usr/share/metainfo/$app_id.metainfo.xml
FILES
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files differ from the list above"

dpkg-deb -x "$deb" "$work/tree"
if command -v readelf >/dev/null 2>&1; then
  ! readelf -S "$work/tree/usr/games/tibo" | grep -Eq '\.symtab|\.debug_' ||
    fail "usr/games/tibo is not stripped"
fi
changelog=$work/tree/usr/share/doc/tibo/changelog.Debian.gz
gzip -dc "$changelog" | head -n 1 | grep -qF "tibo ($version)" ||
  fail "the changelog's first entry is not for $version"
grep -q '^Copyright: 2026 the Tibo developers$' "$work/tree/usr/share/doc/tibo/copyright" ||
  fail "the copyright file names no copyright"

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || {
    cat "$work/lintian" >&2
    fail "lintian found errors"
  }
  echo "lintian, no errors:"
  cat "$work/lintian"
else
  echo "lintian is not installed: the package is not checked by it"
fi

# Installed into a scratch root with its own dpkg database (its dependencies are the host's),
# run from there, and purged without a trace.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
in_root() {
  PATH="$PATH:/usr/sbin:/sbin" dpkg --instdir="$root" --admindir="$admin" --log=/dev/null \
    --force-not-root --force-depends "$@" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    fail "dpkg $* in the scratch root"
  }
}
in_root --install "$deb"
status=$(dpkg-query --admindir="$admin" -W -f='${Status}' tibo)
[ "$status" = "install ok installed" ] || fail "after the install, tibo is '$status'"
[ "$("$root/usr/games/tibo" --version)" = "tibo ${version%-*}" ] ||
  fail "the installed tibo says '$("$root/usr/games/tibo" --version)'"
in_root --purge tibo
left=$(find "$root" -path "$admin" -prune -o ! -type d -print)
[ -z "$left" ] || fail "the purge left: $left"
[ ! -e "$root/usr/games" ] || fail "the purge left usr/games"
echo "ok"
