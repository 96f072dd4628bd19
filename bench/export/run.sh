#!/usr/bin/env bash
# Exports a corpus of JPEGs to a web site with the test theme's sizes and, in the same run and
# alternating who goes first, times vipsthumbnail making the same renditions on all cores (one
# single-threaded process per core, xargs -P) and the decode floor (libjpeg-turbo decoding every
# file once at the DCT scale the export uses, on all cores, writing nothing). --runs times; prints
# each run and the medians, Vistrel / floor among them. Then the export alone with 1, 2, 4 and 8
# workers (the scaling table; --no-scaling leaves it out).
#   bash bench/export/run.sh [--images N] [--runs N] [--cache DIR] [--corpus synthetic|real]
#                            [--retina | --both] [--no-scaling]
# --retina measures double size only, --both single and double size side by side in each run.
# --png-scans runs only the memory case of large PNG scans (see png_scans_case below).
#   bash bench/export/run.sh --png-scans [--runs N] [--cache DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
# The export needs no display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

count=200
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vistrel-bench-export"
sizes=(single)
runs=3
scaling=1
png_scans=0
corpus_kind=synthetic
while [ $# -gt 0 ]; do
  case "$1" in
    --images) count=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --corpus) corpus_kind=$2; shift 2 ;;
    --retina) sizes=(double); shift ;;
    --both) sizes=(single double); shift ;;
    --runs) runs=$2; shift 2 ;;
    --no-scaling) scaling=0; shift ;;
    --png-scans) png_scans=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
case "$corpus_kind" in synthetic|real) ;; *) echo "--corpus is synthetic or real" >&2; exit 2 ;; esac

# Debian packages the baselines and the real-photo corpus come from.
needed=()
command -v vipsthumbnail >/dev/null || needed+=(libvips-tools)
if [ "$corpus_kind" = real ]; then
  command -v exiftool >/dev/null || needed+=(libimage-exiftool-perl)
  command -v cjpeg >/dev/null || needed+=(libjpeg-turbo-progs)
  [ -f /usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg ] || needed+=(mate-backgrounds)
fi
if [ ${#needed[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends "${needed[@]}"
fi

build_dir=${VISTREL_BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j"${VISTREL_JOBS:-3}" --target vistrel-bench-export vistrel-bench-render \
  vistrel-bench-decode-floor TestTheme

# A camera photo (5640 x 3172, 17.9 megapixels, with its camera's EXIF) recompressed the way
# cameras store them (baseline, quality 92, 4:2:2), then copied cycling through the eight EXIF
# orientations, as the synthetic corpus does. Made once per image count.
real_corpus() { # count
  local folder="$cache/real-$1" photo=/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg
  if [ ! -f "$folder/.complete" ]; then
    rm -rf "$folder" && mkdir -p "$folder/base"
    djpeg "$photo" | cjpeg -quality 92 -sample 2x1 -optimize >"$folder/base/photo.jpg"
    exiftool -q -overwrite_original -tagsFromFile "$photo" -exif:all "$folder/base/photo.jpg"
    for o in 1 2 3 4 5 6 7 8; do
      cp "$folder/base/photo.jpg" "$folder/base/o$o.jpg"
      exiftool -q -overwrite_original -n -Orientation="$o" "$folder/base/o$o.jpg"
    done
    for i in $(seq 0 $(($1 - 1))); do
      o=$((1 + i % 8))
      cp "$folder/base/o$o.jpg" "$(printf '%s/photo-%03d-o%d.jpg' "$folder" "$i" "$o")"
    done
    rm -rf "$folder/base"
    touch "$folder/.complete"
  fi
  echo "$folder"
}

if [ "$corpus_kind" = real ] && [ "$png_scans" -eq 0 ]; then
  corpus=$(real_corpus "$count")
else
  # The rendering benchmark's generator makes (once) and reuses the synthetic corpus: photo-like
  # 6000 x 4000 JPEGs of quality 92.
  corpus=$("$build_dir/bin/vistrel-bench-render" --cache "$cache/corpus" --images "$(( png_scans && count < 16 ? 16 : count ))" --corpus-only)
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cores=$(nproc)

# The export takes every photo of a folder, the other two the first --images: when the corpus
# holds more (the synthetic one is shared between counts), the export gets a folder of links to
# those first ones, so that all three do the same work.
if [ "$png_scans" -eq 0 ] && [ "$(ls "$corpus"/*.jpg | wc -l)" -gt "$count" ]; then
  mkdir -p "$out/corpus"
  ls "$corpus"/*.jpg | head -n "$count" | xargs -I{} ln -s {} "$out/corpus/"
  corpus="$out/corpus"
fi

# The memory bound with large PNG scans: 16 grey scans of 8000 x 6000 pixels (made once from
# corpus photos with vips), exported to a web site on all workers, --runs times. Qt decodes a
# grey PNG whole before scaling it down (about 270 MiB each at the peak), so each decode reserves
# 366 MiB and the decoding budget (1 GiB) lets two run at once however many workers there are.
# Prints each run's peak resident memory and the decoding budget's peak beside the bound.
png_scans_case() {
  local scans="$cache/png-scans-grey"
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

# Both sides write at the quality the export uses: 85, or the registered retina compression (35)
# for double size. The test theme: thumbnails trimmed to 4:3 in a 192-point cell, large images
# fitted into 1024 x 1024 (the document's default size choice); double size doubles both.
size_settings() { # single|double
  if [ "$1" = double ]; then
    retina=(--retina) thumb=384x288 large=2048x2048 side=2048 quality=35
  else
    retina=() thumb=192x144 large=1024x1024 side=1024 quality=85
  fi
}

export_once() { # workers (0: one per core)
  rm -rf "$out/site"
  local workers=()
  [ "$1" -gt 0 ] && workers=(--workers "$1")
  "$build_dir/bin/vistrel-bench-export" --images "$corpus" --theme app.vistrel.tests.theme \
    --plugins "$build_dir/tests/fixtures/ThemePlugIns" --target 0 --out "$out/site" "${retina[@]}" "${workers[@]}"
}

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

floor_once() {
  "$build_dir/bin/vistrel-bench-decode-floor" --images "$corpus" --count "$count" --fit "$side"
}

echo "== $count images ($corpus_kind corpus), web site, test theme, $cores cores, $runs runs" \
  "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
declare -A ours_all vips_all floor_all ratio_all floor_ratio_all cpu_ratio_all system_all memory_all
for run in $(seq "$runs"); do
  for size in "${sizes[@]}"; do
    size_settings "$size"
    # Each of the three goes first, second and third in turn.
    case $((run % 3)) in
      1) ours=$(export_once 0); vips=$(vips_once); floor=$(floor_once) ;;
      2) vips=$(vips_once); floor=$(floor_once); ours=$(export_once 0) ;;
      0) floor=$(floor_once); ours=$(export_once 0); vips=$(vips_once) ;;
    esac
    rate=$(echo "$ours" | awk '/^images\/s/ {print $2}')
    cpu=$(echo "$ours" | awk '/^cpu s/ {print $3}')
    floor_cpu=$(echo "$floor" | awk '/^cpu s/ {print $3}')
    floor=$(echo "$floor" | awk '/^images\/s/ {print $2}')
    # CPU time is what a shared machine disturbs least: on a quiet one, with every core busy,
    # throughput follows it.
    cpu_ratio=$(awk -v a="$floor_cpu" -v b="$cpu" 'BEGIN { printf "%.1f", 100 * a / b }')
    system=$(echo "$ours" | sed -n 's/.*(system \([0-9.]*\)%).*/\1/p')
    memory=$(echo "$ours" | awk '/^peak memory/ {print $3}')
    ratio=$(awk -v a="$rate" -v b="$vips" 'BEGIN { printf "%.2f", a / b }')
    floor_ratio=$(awk -v a="$rate" -v b="$floor" 'BEGIN { printf "%.1f", 100 * a / b }')
    echo "run $run, $size size: Vistrel $rate images/s (system $system% of CPU, peak $memory MiB)," \
      "vipsthumbnail $vips images/s (Vistrel ${ratio}x), decode floor $floor images/s (Vistrel $floor_ratio%);" \
      "CPU s: Vistrel $cpu, floor $floor_cpu (Vistrel at $cpu_ratio% of the floor's speed by CPU time)"
    ours_all[$size]+="$rate " vips_all[$size]+="$vips " floor_all[$size]+="$floor "
    ratio_all[$size]+="$ratio " floor_ratio_all[$size]+="$floor_ratio " cpu_ratio_all[$size]+="$cpu_ratio "
    system_all[$size]+="$system " memory_all[$size]+="$memory "
  done
done
for size in "${sizes[@]}"; do
  m() { printf '%s\n' $1 | median; }
  echo "== median, $size size: Vistrel $(m "${ours_all[$size]}") images/s," \
    "vipsthumbnail $(m "${vips_all[$size]}") images/s (Vistrel $(m "${ratio_all[$size]}")x)," \
    "decode floor $(m "${floor_all[$size]}") images/s (Vistrel $(m "${floor_ratio_all[$size]}")% of it," \
    "$(m "${cpu_ratio_all[$size]}")% by CPU time)," \
    "system $(m "${system_all[$size]}")% of CPU, peak memory $(m "${memory_all[$size]}") MiB"
done

if [ "$scaling" -eq 1 ]; then
  size_settings "${sizes[0]}"
  echo "== scaling, ${sizes[0]} size (the export alone, median of $runs runs each)"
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
