#!/usr/bin/env bash
# Builds one fuzz target with clang, libFuzzer, AddressSanitizer and UBSan, and fuzzes it.
#   scripts/fuzz.sh TARGET [SECONDS] [--merge]       (default 60 seconds)
#   scripts/fuzz.sh --list
# TARGET is a file name of tests/fuzz/ without .cpp (unarchiver, document, themesettings, plist,
# strings, bookmark, image, pasteboard). The build lives in build-fuzz/ (or $VISTREL_FUZZ_DIR), the growing
# corpus in <build>/corpus/TARGET (seeded from tests/fuzz/corpus/TARGET), crashes in
# <build>/crashes/TARGET/. --merge adds the inputs that reach new code to tests/fuzz/corpus/TARGET,
# minimised, so CI replays them. Prints the number of executions at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=$(sed -n 's/^set(VISTREL_FUZZ_TARGETS \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt)
if [ "${1:-}" = "--list" ] || [ $# -lt 1 ]; then
  echo "$targets"
  [ $# -ge 1 ] && exit 0 || exit 2
fi
target=$1
seconds=${2:-60}
merge=0
[ "${3:-}" = "--merge" ] && merge=1
case " $targets " in *" $target "*) ;; *) echo "unknown fuzz target: $target (one of: $targets)" >&2; exit 2 ;; esac

out=${VISTREL_FUZZ_DIR:-build-fuzz}
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined"
if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="${CC_FUZZ:-clang}" -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DVISTREL_FUZZERS=ON \
    -DCMAKE_C_FLAGS="$sanitize -fno-omit-frame-pointer" -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
    >/dev/null
fi
cmake --build "$out" -j"${VISTREL_JOBS:-2}" --target "fuzz_$target"

seeds=tests/fuzz/corpus/$target
corpus=$out/corpus/$target
crashes=$out/crashes/$target
mkdir -p "$corpus" "$crashes" "$seeds"
log=$out/fuzz-$target.log
export QT_QPA_PLATFORM=offscreen
# Leaks are not faults here: Qt and the themes keep process-wide objects until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
status=0
"$out/bin/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=20 \
  -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$seeds" 2>&1 | tee "$log" \
  | grep -E '^(#[0-9]+ +(INITED|DONE)|==[0-9]+==ERROR|SUMMARY|stat::number_of_executed_units)' || status=$?
if [ "$merge" = 1 ]; then
  "$out/bin/fuzz_$target" -merge=1 -max_len=65536 -timeout=20 "$seeds" "$corpus" >/dev/null 2>&1
fi
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
found=$(find "$crashes" -type f | wc -l)
echo "$target: ${executions:-0} executions in $seconds s; crash, leak or timeout files: $found ($crashes)"
[ "$found" = 0 ]
