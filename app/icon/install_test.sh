#!/bin/sh
# Installs the build into a scratch folder and checks what a desktop needs is there and valid.
set -eu
. "$(dirname "$0")/../../tests/script_helpers.sh"
build=$1
app_id=$2
dest=$work/installed
cmake --install "$build" --prefix "$dest" > /dev/null
entry=share/applications/tibo.desktop
metainfo=share/metainfo/$app_id.metainfo.xml
for f in $entry $metainfo share/man/man6/tibo.6.gz; do
  [ -s "$dest/$f" ] || fail "missing: $f"
done
if [ -f "$build/app/tibo/tibo" ]; then
  [ -x "$dest/bin/tibo" ] || fail "missing: bin/tibo"
  [ ! -e "$dest/games" ] || fail "games/ is for the Debian package only"
fi
for size in 32 48 64 128 256; do
  icon=$dest/share/icons/hicolor/${size}x$size/apps/tibo.png
  [ -s "$icon" ] || fail "missing: the ${size}x$size icon"
  # The PNG signature, then the IHDR chunk whose first eight bytes are the width and height.
  header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  hex=$(printf '%08x' "$size")
  [ "$header" = "89504e470d0a1a0a0000000d49484452$hex$hex" ] ||
    fail "the ${size}x$size icon is not a ${size}x$size PNG"
done
# The GNOME Shell extension, in the folder its uuid names.
extension=share/gnome-shell/extensions/tibo-pointer@example.org
for f in extension.js metadata.json; do
  [ -s "$dest/$extension/$f" ] || fail "missing: $extension/$f"
done
grep -q '"uuid": "tibo-pointer@example.org"' "$dest/$extension/metadata.json" ||
  fail "the extension's uuid is not its folder's name"
# In the form the gnome-shell here loads: through imports before GNOME 45, a module since.
if command -v gnome-shell > /dev/null; then
  major=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
  if [ "${major:-0}" -lt 45 ]; then form='^function init()'; else form='^export default class'; fi
  grep -q "$form" "$dest/$extension/extension.js" ||
    fail "the extension is not of the form GNOME Shell $major loads"
fi
gzip -t "$dest/share/man/man6/tibo.6.gz" || fail "the manual page is not gzip data"
gzip -dc "$dest/share/man/man6/tibo.6.gz" | grep -q '^\.SH OPTIONS' ||
  fail "the manual page has no OPTIONS"
grep -q '^Exec=tibo$' "$dest/$entry" || fail "the desktop entry does not start tibo"
grep -q '^Keywords=.' "$dest/$entry" || fail "the desktop entry has no Keywords"
# The validators of the desktop, where they are installed.
if command -v desktop-file-validate > /dev/null; then
  out=$(desktop-file-validate "$dest/$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
else
  echo "desktop-file-validate is not installed: the entry is not validated"
fi
if command -v appstreamcli > /dev/null; then
  out=$(appstreamcli validate --no-net "$dest/$metainfo" 2>&1) || fail "appstreamcli: $out"
else
  echo "appstreamcli is not installed: the metadata is not validated"
fi
echo "install tree complete"
