#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build, run and test, when any is missing.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config libgtest-dev libbenchmark-dev libsqlite3-dev
          libsodium-dev libzip-dev qt6-base-dev qt6-serialport-dev qt6-qpa-plugins libpoppler-qt6-dev
          qt6-translations-l10n libxcb1-dev fonts-nanum poppler-utils xvfb xauth zip openbox x11-utils xdotool
          exfatprogs exfat-fuse)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
