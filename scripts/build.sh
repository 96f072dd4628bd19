#!/usr/bin/env bash
# Configures and builds everything into ./build (or $VISTREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=${VISTREL_BUILD_DIR:-build}
jobs=${VISTREL_JOBS:-$(nproc)}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$build_dir" -j"$jobs"
