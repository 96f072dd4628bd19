#!/usr/bin/env bash
# Exports 200 generated 24-megapixel JPEGs to a web site with the test theme's sizes, and times
# vipsthumbnail making the same renditions on all cores (one single-threaded process per core,
# xargs -P), --runs times, alternating; prints each run and the medians. Then the export alone with
# 1, 2, 4 and 8 workers (the scaling table; --no-scaling leaves it out). --png-scans runs only the
# memory case of large PNG scans (see png_scans_case below).
#   bash bench/export/run.sh [--images N] [--runs N] [--cache DIR] [--retina] [--no-scaling] [--png-scans]
set -euo pipefail
cd "$(dirname "$0")/../.."
# The export needs no display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

count=200
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vistrel-bench-export/corpus"
retina=()
runs=3
scaling=1
png_scans=0
while [ $# -gt 0 ]; do
  case "$1" in
    --images) count=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --retina) retina=(--retina); shift ;;
    --runs) runs=$2; shift 2 ;;
    --no-scaling) scaling=0; shift ;;
    --png-scans) png_scans=1; shift ;;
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
corpus=$("$build_dir/bin/vistrel-bench-render" --cache "$cache" --images "$(( count > 16 ? count : 16 ))" --corpus-only)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cores=$(nproc)

# The memory bound with large PNG scans: 16 grey scans of 8000 x 6000 pixels (made once from
# corpus photos with vips), exported to a web site on all workers, --runs times. Qt decodes a
# grey PNG whole before scaling it down (about 270 MiB each at the peak), so each decode reserves
# 366 MiB and the decoding budget (1 GiB) lets two run at once however many workers there are.
# Prints each run's peak resident memory and the decoding budget's peak beside the bound.
png_scans_case() {
  local scans="$cache/../png-scans-grey"
  mkdir -p "$scans"
  local k=0 source target
  for source in $(ls "$corpus"/*.jpg | head -n 16); do
    k=$((k + 1))
    target=$(printf '%s/scan%02d.png' "$scans" "$k")
    if [ ! -f "$target" ]; then
      vips resize "$source" "$scans/resized.v" 1.3334 --vscale 1.5
      vips colourspace "$scans/resized.v" "$target" b-w
      rm -f "$scans/resized.v"
    fi
  done
  echo "== 16 grey PNG scans of 8000 x 6000, web site, test theme, all $cores workers, $runs runs"
  local run result
  for run in $(seq "$runs"); do
    rm -rf "$out/scans"
    result=$("$build_dir/bin/vistrel-bench-export" --images "$scans" --theme app.vistrel.tests.theme \
      --plugins "$build_dir/tests/fixtures/ThemePlugIns" --target 0 --out "$out/scans")
    echo "run $run: $(echo "$result" | awk '/^images\/s/ {print $2}') images/s," \
      "peak memory $(echo "$result" | awk '/^peak memory/ {print $3}') MiB," \
      "decoding budget peak $(echo "$result" | awk '/^decoding budget peak/ {print $4}') MiB"
  done
  echo "bound: the process's base (about 30 MiB) + the decoding budget (1024 MiB)" \
    "+ per worker its output canvas and JPEG (about 12 MiB at 1024 x 1024)"
}
if [ "$png_scans" -eq 1 ]; then
  png_scans_case
  exit 0
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The test theme: thumbnails trimmed to 4:3 in a 192-point cell, large images fitted into
# 1024 x 1024 (the document's default size choice).
export_once() { # workers (0: one per core)
  rm -rf "$out/site"
  local workers=()
  [ "$1" -gt 0 ] && workers=(--workers "$1")
  "$build_dir/bin/vistrel-bench-export" --images "$corpus" --theme app.vistrel.tests.theme \
    --plugins "$build_dir/tests/fixtures/ThemePlugIns" --target 0 --out "$out/site" "${retina[@]}" "${workers[@]}"
}

# Both sides write at the quality the export uses: 85, or the registered retina compression (35)
# for double size.
thumb=192x144 large=1024x1024 quality=85
if [ ${#retina[@]} -gt 0 ]; then thumb=384x288 large=2048x2048 quality=35; fi
vips_once() {
  rm -rf "$out/vips"
  mkdir -p "$out/vips"
  local start end
  start=$(date +%s.%N)
  ls "$corpus"/*.jpg | head -n "$count" | VIPS_CONCURRENCY=1 xargs -P "$cores" -I{} sh -c '
    b=$(basename "$1" .jpg)
    vipsthumbnail "$1" --size '"$large"' -o "$2/${b}.jpg[Q='"$quality"',strip]" &&
    vipsthumbnail "$1" --size '"$thumb"' --smartcrop centre -o "$2/${b}_thumb.jpg[Q='"$quality"',strip]"' _ {} "$out/vips"
  end=$(date +%s.%N)
  awk -v n="$count" -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", n / (e - s) }'
}

echo "== $count images, web site, test theme, $cores cores, $runs runs (load average $(cut -d' ' -f1-3 /proc/loadavg))"
ours_all=() vips_all=() ratio_all=() system_all=() memory_all=()
for run in $(seq "$runs"); do
  if [ $((run % 2)) -eq 1 ]; then
    ours=$(export_once 0); vips=$(vips_once)
  else
    vips=$(vips_once); ours=$(export_once 0)
  fi
  rate=$(echo "$ours" | awk '/^images\/s/ {print $2}')
  system=$(echo "$ours" | sed -n 's/.*(system \([0-9.]*\)%).*/\1/p')
  memory=$(echo "$ours" | awk '/^peak memory/ {print $3}')
  ratio=$(awk -v a="$rate" -v b="$vips" 'BEGIN { printf "%.2f", a / b }')
  echo "run $run: Vistrel $rate images/s (system $system% of CPU, peak $memory MiB), vipsthumbnail $vips images/s, ratio $ratio"
  ours_all+=("$rate") vips_all+=("$vips") ratio_all+=("$ratio") system_all+=("$system") memory_all+=("$memory")
done
echo "== median: Vistrel $(printf '%s\n' "${ours_all[@]}" | median) images/s," \
  "vipsthumbnail $(printf '%s\n' "${vips_all[@]}" | median) images/s," \
  "ratio $(printf '%s\n' "${ratio_all[@]}" | median)," \
  "system $(printf '%s\n' "${system_all[@]}" | median)% of CPU," \
  "peak memory $(printf '%s\n' "${memory_all[@]}" | median) MiB"

if [ "$scaling" -eq 1 ]; then
  echo "== scaling (the export alone, median of $runs runs each)"
  echo "workers images/s speed-up peak-MiB"
  one=""
  for workers in 1 2 4 8; do
    rates=() memories=()
    for run in $(seq "$runs"); do
      ours=$(export_once "$workers")
      rates+=("$(echo "$ours" | awk '/^images\/s/ {print $2}')")
      memories+=("$(echo "$ours" | awk '/^peak memory/ {print $3}')")
    done
    rate=$(printf '%s\n' "${rates[@]}" | median)
    [ -z "$one" ] && one=$rate
    awk -v w="$workers" -v r="$rate" -v o="$one" -v m="$(printf '%s\n' "${memories[@]}" | median)" \
      'BEGIN { printf "%7d %9.2f %8.2f %8.1f\n", w, r, r / o, m }'
  done
fi
