#!/usr/bin/env bash
# Builds everything and launches Vistrel.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

build_dir=${VISTREL_BUILD_DIR:-build}
app="$build_dir/bin/Vistrel"
if [ ! -x "$app" ]; then
  echo "Vistrel's application window is not built yet: the libraries and tests were built," >&2
  echo "but there is no application to launch. Run scripts/test.sh to check them." >&2
  exit 0
fi
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$app" "$@"
