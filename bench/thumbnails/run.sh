#!/usr/bin/env bash
# Makes thumbnails of 200 and of 1,000 24-megapixel JPEG paths through the shared thumbnail cache,
# and times vipsthumbnail making the same fits (400 x 400, or the side for --ratio) of the 1,000
# paths on all cores (one single-threaded process per core, xargs -P). Prints both throughputs and
# the ratio.
#   bash bench/thumbnails/run.sh [--images 1000] [--cache DIR] [--ratio R]
set -euo pipefail
cd "$(dirname "$0")/../.."
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

count=1000
ratio=1
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vistrel-bench-export/corpus"
while [ $# -gt 0 ]; do
  case "$1" in
    --images) count=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --ratio) ratio=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

build_dir=${VISTREL_BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j"${VISTREL_JOBS:-3}" --target vistrel-bench-thumbnails vistrel-bench-render

# The export benchmark's 200 files, made once by the rendering benchmark's generator; the
# 1,000 paths are hard links to them under names of their own, so every path is a file of its
# own to the cache (and to vipsthumbnail) while the disk holds 200.
corpus=$("$build_dir/bin/vistrel-bench-render" --cache "$cache" --images 200 --corpus-only)
links="$(dirname "$corpus")/thumbnail-links-$count"
if [ ! -d "$links" ]; then
  mkdir -p "$links.part"
  sources=("$corpus"/*.jpg)
  sources=("${sources[@]:0:200}")
  for ((i = 0; i < count; ++i)); do
    ln -f "${sources[i % ${#sources[@]}]}" "$links.part/$(printf 'link-%04d.jpg' "$i")"
  done
  mv "$links.part" "$links"
fi
list=$(mktemp)
out=$(mktemp -d)
trap 'rm -rf "$list" "$out"' EXIT

paths=("$links"/*.jpg)
for n in 200 "$count"; do
  printf '%s\n' "${paths[@]:0:n}" > "$list"
  echo "== Vistrel thumbnail cache ($n paths)"
  "$build_dir/bin/vistrel-bench-thumbnails" --ratio "$ratio" --list "$list" | tee "$out/ours-$n"
done
ours_rate=$(awk '/^images\/s/ {print $2}' "$out/ours-$count")

side=$(awk '/^side/ {print $2}' "$out/ours-$count")
cores=$(nproc)
echo "== vipsthumbnail --size ${side}x$side, $cores processes ($count paths)"
printf '%s\n' "${paths[@]:0:count}" > "$list"
mkdir -p "$out/vips"
start=$(date +%s.%N)
VIPS_CONCURRENCY=1 xargs -P "$cores" -n 1 -a "$list" sh -c \
  'vipsthumbnail "$2" --size "$1x$1" -o "$0/%s.jpg[strip]"' "$out/vips" "$side"
end=$(date +%s.%N)
vips_rate=$(awk -v n="$count" -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", n / (e - s) }')
echo "images/s $vips_rate"
awk -v a="$ours_rate" -v b="$vips_rate" 'BEGIN { printf "== ratio (Vistrel / vipsthumbnail): %.2f\n", a / b }'
