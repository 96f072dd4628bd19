#!/usr/bin/env bash
# Sanitizer builds, each in a build folder of its own (never ./build):
#   scripts/sanitize.sh thread    ThreadSanitizer: the tests of the threaded paths (operation queue,
#                                 main-thread hand-over, notifications, decoding budget, export,
#                                 rendering of exported images and thumbnails, Save Archive, the
#                                 preview scheme's request logic, saving) in build-tsan/
#   scripts/sanitize.sh address   AddressSanitizer and UBSan: the whole CTest suite in build-asan/
# Extra arguments go to ctest (for example -R ExportHandler). VISTREL_JOBS sets the build's jobs
# (default 2). VISTREL_SANITIZE_TARGETS builds only those targets (space-separated) instead, and
# VISTREL_SANITIZE_BUILD_ONLY=1 stops after the build. Instead of ctest arguments,
#   scripts/sanitize.sh address --run COMMAND [ARGUMENTS]
# runs COMMAND from the source folder with the sanitizer's settings and VISTREL_SANITIZE_DIR naming
# the build (scripts/random-input.sh --address does). Exits non-zero when a test fails or a
# sanitizer reports.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-}
shift || true
jobs=${VISTREL_JOBS:-2}
case "$kind" in
  thread)
    out=${VISTREL_TSAN_DIR:-build-tsan}
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    targets=(platform_tests themehost_tests model_tests)
    # The suites whose code runs on more than one thread.
    select='^(VTOperationQueue|VTOperation|VTWorkerThreads|VTMainThread|VTDeferredCall|VTNotificationCenter|VTDecodingBudget|VTImageCache|VTImageExportHandler|ExportHandlerTest|SaveArchiveHandlerTest|NotificationController.*|NotificationsOnAPrivateBus|NotificationsWithoutABus|PreviewThemeResources|URLProtocolTest|UndoRegistration|UserDefaultsTest|CrashSafeSaving)\.'
    # Qt itself is not built with ThreadSanitizer: what happens inside it is ignored, and its
    # hand-overs between threads are suppressed (see scripts/tsan.supp for what that hides).
    export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp ignore_noninstrumented_modules=1 report_mutex_bugs=0 second_deadlock_stack=1 halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
    ;;
  address)
    out=${VISTREL_ASAN_DIR:-build-asan}
    # UBSan reports are recoverable so that scripts/ubsan.supp can silence what lies in Qt's own
    # headers; halt_on_error still ends a test at the first report that is not suppressed.
    flags="-fsanitize=address,undefined -fsanitize-recover=undefined -fno-omit-frame-pointer"
    targets=(all)
    select=''
    # Leaks are not checked: Qt, WebEngine and loaded themes keep process-wide objects to exit.
    # The engine inside QtWebEngineCore (not built with ASan) frees objects through a base whose
    # size differs from what it allocated, on every page it closes; ASan has no suppression for
    # that one report, so the check is off, for our code as well.
    export ASAN_OPTIONS="detect_leaks=0 new_delete_type_mismatch=0 ${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 suppressions=$PWD/scripts/ubsan.supp ${UBSAN_OPTIONS:-}"
    ;;
  *)
    echo "usage: scripts/sanitize.sh thread|address [ctest arguments]" >&2
    exit 2
    ;;
esac

if [ -n "${VISTREL_SANITIZE_TARGETS:-}" ]; then
  read -r -a targets <<<"$VISTREL_SANITIZE_TARGETS"
fi

# Configured every time (a no-op when nothing changed), so new flags reach an existing build.
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$out" -j"$jobs" --target "${targets[@]}"
[ "${VISTREL_SANITIZE_BUILD_ONLY:-0}" = 1 ] && exit 0

export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
if [ "${1:-}" = "--run" ]; then
  shift
  export VISTREL_SANITIZE_DIR=$out
  exec "$@"
fi
cd "$out"
if [ -n "$select" ]; then
  ctest --output-on-failure -j"$jobs" --timeout 600 -R "$select" "$@"
else
  ctest --output-on-failure -j"$jobs" --timeout 600 "$@"
fi
