#!/bin/sh
# Installs the build into a scratch folder and checks what a desktop needs is there.
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
cmake --install "$build" --prefix "$dest" > /dev/null
for f in share/applications/tibo.desktop share/icons/hicolor/32x32/apps/tibo.png share/man/man6/tibo.6; do
  [ -s "$dest/$f" ] || { echo "missing: $f"; exit 1; }
done
if [ -f "$build/app/tibo/tibo" ]; then
  [ -x "$dest/bin/tibo" ] || { echo "missing: bin/tibo"; exit 1; }
fi
head -c 8 "$dest/share/icons/hicolor/32x32/apps/tibo.png" | od -An -c | grep -q 'P   N   G' || { echo "icon is not a PNG"; exit 1; }
grep -q '^Exec=tibo$' "$dest/share/applications/tibo.desktop"
echo "install tree complete"
