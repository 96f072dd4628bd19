#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Vistrel. Safe to run again:
# it installs only missing packages.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-webengine-dev libgl1-mesa-dev
  libplist-dev libplist++-dev libexiv2-dev libturbojpeg0-dev
  googletest libgtest-dev libgmock-dev
  dbus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
