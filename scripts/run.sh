#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds and installs the program with its
# application folder, then starts it.
#   ORVANE_HOME  where the program is installed (default: ~/Orvane); the dealer's data lives in
#                its RDB folder and is never overwritten by a new install.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
home=${ORVANE_HOME:-$HOME/Orvane}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
cmake --build "$root/build"
mkdir -p "$home/RDB" "$home/Rpt" "$home/Image" "$home/Maps"
install -m 755 "$root/build/orvane" "$home/orvane"
# The template and the postal source come with the program; a dealer's own copies stay.
for f in OILBasic.MDB dbPost.mdb; do
  [ -e "$home/RDB/$f" ] || install -m 644 "$root/build/app/RDB/$f" "$home/RDB/$f"
done
cp -rn "$root/build/app/Rpt/." "$home/Rpt/" 2>/dev/null || true
cp -rn "$root/build/app/Image/." "$home/Image/" 2>/dev/null || true
echo "Installed in $home"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here. Start the program under a virtual display with:"
  echo "  xvfb-run -a $home/orvane"
  exit 0
fi
exec "$home/orvane"
