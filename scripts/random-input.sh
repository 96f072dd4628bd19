#!/usr/bin/env bash
# A campaign of random input over the real window (tests/random): each seed in a process of its
# own, for SECONDS each, VISTREL_JOBS of them side by side (default 2).
#   scripts/random-input.sh [--address] SEEDS SECONDS
# SEEDS is a list and ranges: 1-40 or 3,17,200-210. --address builds and runs the test program
# under AddressSanitizer and UBSan (scripts/sanitize.sh address, in build-asan/). Prints one line
# per seed; for a failure (a crash, a sanitizer report, an exception the event guard contained, a
# Qt warning, a broken invariant) the seed, the last actions and the command that replays it.
# The logs stay in <build>/random-input/. Exits non-zero when any seed failed.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--address" ]; then
  shift
  VISTREL_SANITIZE_TARGETS=random_input_tests exec bash scripts/sanitize.sh address --run bash "$0" "$@"
fi
if [ $# -ne 2 ]; then
  echo "usage: scripts/random-input.sh [--address] SEEDS SECONDS   (SEEDS: 1-40 or 3,17,200-210)" >&2
  exit 2
fi
seed_list=$1
seconds=$2
build=${VISTREL_SANITIZE_DIR:-build}
program=$build/bin/random_input_tests
if [ -z "${VISTREL_SANITIZE_DIR:-}" ]; then
  cmake --build "$build" --target random_input_tests >/dev/null || exit 1
fi
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1

seeds=()
IFS=',' read -r -a parts <<<"$seed_list"
for part in "${parts[@]}"; do
  if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
    for ((s = BASH_REMATCH[1]; s <= BASH_REMATCH[2]; s++)); do seeds+=("$s"); done
  elif [[ $part =~ ^[0-9]+$ ]]; then
    seeds+=("$part")
  else
    echo "not a seed or range: $part" >&2
    exit 2
  fi
done

logs=$build/random-input
mkdir -p "$logs"
run_seed() {
  local seed=$1 log=$logs/seed-$1.actions out=$logs/seed-$1.out status
  VISTREL_RANDOM_SEED=$seed VISTREL_RANDOM_SECONDS=$seconds VISTREL_RANDOM_LOG=$log \
    timeout --kill-after=30 $((seconds + 180)) "$program" --gtest_filter='RandomInputCampaign.*' >"$out" 2>&1
  status=$?
  local actions
  actions=$(grep -cE '^[0-9]+ ' "$log" 2>/dev/null)
  if [ $status -eq 0 ] && ! grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|Undefined))|runtime error:' "$out"; then
    echo "seed $seed: ok, $actions actions in $seconds s"
    return 0
  fi
  {
    echo "seed $seed: FAILED (exit $status) after $actions actions"
    grep -E 'runtime error:|==[0-9]+==ERROR|SUMMARY:|failed after|Failure' "$out" | head -n 5 | sed 's/^/  /'
    echo "  last actions:"
    tail -n 25 "$log" 2>/dev/null | sed 's/^/    /'
    echo "  replay: VISTREL_RANDOM_SEED=$seed VISTREL_RANDOM_ACTIONS=$actions $program --gtest_filter='RandomInputCampaign.*'"
    echo "  output: $out"
  } | cat
  return 1
}

jobs=${VISTREL_JOBS:-2}
failed=0
start=$(date +%s)
running=0
for seed in "${seeds[@]}"; do
  run_seed "$seed" > "$logs/seed-$seed.summary" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
for seed in "${seeds[@]}"; do
  cat "$logs/seed-$seed.summary"
  grep -q FAILED "$logs/seed-$seed.summary" && failed=$((failed + 1))
done
echo "${#seeds[@]} seeds, $failed failed, $(( $(date +%s) - start )) s in all ($program)"
[ $failed -eq 0 ]
