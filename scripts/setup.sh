#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Vistrel, then the npm
# packages the themes ship and the browser checks use. Safe to run again: it installs only what is
# missing and says nothing when nothing is.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-webengine-dev libgl1-mesa-dev qt6-image-formats-plugins
  libplist-dev libplist++-dev libexiv2-dev libturbojpeg0-dev libjpeg62-turbo-dev
  libhunspell-dev hunspell-en-us
  googletest libgtest-dev libgmock-dev
  dbus
  chromium default-jre-headless
  fusefat dosfstools  # a FAT disk image the tests mount, a stick that ignores case in names
  exfat-fuse exfatprogs  # an exFAT one, which also takes a folder moved into place
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Node.js may come from elsewhere than Debian (and then brings its own npm), so these two are
# judged by the commands rather than by the packages.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# node_modules/.package-lock.json is npm's record of what it installed; a lock file newer than
# that record (a pull, a version bump) means node_modules is stale.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "Installing npm packages from package-lock.json"
  npm ci --no-audit --no-fund
  touch node_modules/.package-lock.json
fi
