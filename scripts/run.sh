#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds and installs the program with its
# application folder, then starts it.
#   ORVANE_HOME  where the program is installed (default: ~/Orvane); the dealer's data lives in
#                its RDB folder and is never overwritten by a new install (see install.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
home=${ORVANE_HOME:-$HOME/Orvane}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
cmake --build "$root/build"
"$root/scripts/install.sh" "$root/build" "$home"
echo "Installed in $home"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here. Start the program under a virtual display with:"
  echo "  xvfb-run -a $home/orvane"
  exit 0
fi
exec "$home/orvane"
