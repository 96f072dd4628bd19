#!/usr/bin/env bash
# Builds everything and launches Vistrel; arguments are gallery files to open, taken as paths
# from the folder the command was typed in.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)

(cd "$project" && bash scripts/build.sh)

build_dir=${VISTREL_BUILD_DIR:-build}
[[ $build_dir == /* ]] || build_dir="$project/$build_dir"
app="$build_dir/bin/vistrel"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: Vistrel needs a desktop session (or run it under xvfb-run)." >&2
  exit 1
fi
# The web engine's sandbox cannot run as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$app" "$@"
