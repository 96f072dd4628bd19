#!/usr/bin/env bash
# Builds everything and runs every test headless. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

build_dir=${VISTREL_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build_dir"
ctest --output-on-failure -j"${VISTREL_JOBS:-$(nproc)}" --timeout 300
