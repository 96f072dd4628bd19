#!/usr/bin/env bash
# Exports 200 generated 24-megapixel JPEGs to a web site with the test theme's sizes, and times
# vipsthumbnail making the same renditions on all cores (one single-threaded process per core,
# xargs -P). Prints both throughputs, the ratio and the export's peak memory.
#   bash bench/export/run.sh [--images N] [--cache DIR] [--retina]
set -euo pipefail
cd "$(dirname "$0")/../.."
# The export needs no display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

count=200
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vistrel-bench-export/corpus"
retina=()
while [ $# -gt 0 ]; do
  case "$1" in
    --images) count=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --retina) retina=(--retina); shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

if ! command -v vipsthumbnail >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends libvips-tools
fi

build_dir=${VISTREL_BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j"${VISTREL_JOBS:-3}" --target vistrel-bench-export vistrel-bench-render TestTheme

# The rendering benchmark's generator makes (once) and reuses the corpus.
corpus=$("$build_dir/bin/vistrel-bench-render" --cache "$cache" --images "$count" --corpus-only)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cores=$(nproc)

# The test theme: thumbnails trimmed to 4:3 in a 192-point cell, large images fitted into
# 1024 x 1024 (the document's default size choice).
echo "== Vistrel export ($count images, web site, test theme)"
ours=$("$build_dir/bin/vistrel-bench-export" --images "$corpus" --theme app.vistrel.tests.theme \
  --plugins "$build_dir/tests/fixtures/ThemePlugIns" --target 0 --out "$out/site" "${retina[@]}")
echo "$ours"
ours_rate=$(echo "$ours" | awk '/^images\/s/ {print $2}')

# Both sides write at the quality the export uses: 85, or the registered retina compression (35)
# for double size.
thumb=192x144 large=1024x1024 quality=85
if [ ${#retina[@]} -gt 0 ]; then thumb=384x288 large=2048x2048 quality=35; fi
echo "== vipsthumbnail, $cores processes"
mkdir -p "$out/vips"
start=$(date +%s.%N)
ls "$corpus"/*.jpg | head -n "$count" | VIPS_CONCURRENCY=1 xargs -P "$cores" -I{} sh -c '
  b=$(basename "$1" .jpg)
  vipsthumbnail "$1" --size '"$large"' -o "$2/${b}.jpg[Q='"$quality"',strip]" &&
  vipsthumbnail "$1" --size '"$thumb"' --smartcrop centre -o "$2/${b}_thumb.jpg[Q='"$quality"',strip]"' _ {} "$out/vips"
end=$(date +%s.%N)
vips_rate=$(awk -v n="$count" -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", n / (e - s) }')
echo "images/s $vips_rate"

awk -v a="$ours_rate" -v b="$vips_rate" 'BEGIN { printf "== ratio (Vistrel / vipsthumbnail): %.2f\n", a / b }'
