#!/usr/bin/env bash
# Builds and runs the rendering benchmark. Installs vipsthumbnail (the baseline) when missing.
# Arguments go to the program: --cache DIR --images N --rounds N --threads N
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v vipsthumbnail >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends libvips-tools
fi

build_dir=${VISTREL_BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j"${VISTREL_JOBS:-3}" --target vistrel-bench-render
"$build_dir/bin/vistrel-bench-render" "$@"
