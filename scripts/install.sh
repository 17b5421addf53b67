#!/usr/bin/env bash
# Installs a built program (with its archiver Brunzel.EXE) and its application folder into the dealer's installation.
#   install.sh BUILD_DIR HOME
# The program's own files are replaced by every install: the binary, the report definitions in
# Rpt/ and the template RDB/OILBasic.MDB. The dealer's data is never touched: year files, dbTax.mdb,
# dbPost.mdb (which may hold the full postal list) and anything else in RDB/. The pictures in Image/
# are replaced only while they are still the ones an earlier install put there; a picture the dealer
# put in its place stays.
set -euo pipefail
build=$1
home=$2
manifest="$home/.installed-pictures"

mkdir -p "$home/RDB" "$home/Rpt" "$home/Image" "$home/Maps"
install -m 755 "$build/orvane" "$home/orvane"
install -m 755 "$build/Brunzel.EXE" "$home/Brunzel.EXE"
install -m 644 "$build/app/RDB/OILBasic.MDB" "$home/RDB/OILBasic.MDB"
[ -e "$home/RDB/dbPost.mdb" ] || install -m 644 "$build/app/RDB/dbPost.mdb" "$home/RDB/dbPost.mdb"
for f in "$build"/app/Rpt/*; do
  [ -f "$f" ] && install -m 644 "$f" "$home/Rpt/$(basename "$f")"
done

# The digest each picture had when an install wrote it.
declare -A installed=()
if [ -f "$manifest" ]; then
  while read -r sum name; do
    [ -n "$name" ] && installed[$name]=$sum
  done <"$manifest"
fi
next=$(mktemp "$home/.installed-pictures.XXXXXX")
for f in "$build"/app/Image/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  target="$home/Image/$name"
  if [ -e "$target" ]; then
    current=$(sha256sum "$target" | cut -d' ' -f1)
    # Someone else's picture (the dealer's, or one from before installs were recorded) stays.
    [ "${installed[$name]:-}" = "$current" ] || continue
  fi
  install -m 644 "$f" "$target"
  echo "$(sha256sum "$target" | cut -d' ' -f1) $name" >>"$next"
done
mv "$next" "$manifest"
