#!/usr/bin/env bash
# Sanitizer builds, each in a build folder of its own (never ./build):
#   scripts/sanitize.sh thread    ThreadSanitizer: the tests of the threaded paths (operation queue,
#                                 main-thread hand-over, notifications, decoding budget, export,
#                                 rendering of exported images and thumbnails, Save Archive, the
#                                 preview scheme's request logic, saving) in build-tsan/
#   scripts/sanitize.sh address   AddressSanitizer and UBSan: the whole CTest suite in build-asan/
# Extra arguments go to ctest (for example -R ExportHandler). VISTREL_JOBS sets the build's jobs
# (default 2). Exits non-zero when a test fails or a sanitizer reports.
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
    select='^(VTOperationQueue|VTOperation|VTMainThread|VTDeferredCall|VTNotificationCenter|VTDecodingBudget|VTImageCache|VTImageExportHandler|ExportHandlerTest|SaveArchiveHandlerTest|NotificationController.*|NotificationsOnAPrivateBus|NotificationsWithoutABus|PreviewThemeResources|URLProtocolTest|UndoRegistration|UserDefaultsTest|CrashSafeSaving)\.'
    # Qt itself is not built with ThreadSanitizer: what happens inside it is ignored, and its
    # hand-overs between threads are suppressed (see scripts/tsan.supp for what that hides).
    export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp ignore_noninstrumented_modules=1 report_mutex_bugs=0 second_deadlock_stack=1 halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
    ;;
  address)
    out=${VISTREL_ASAN_DIR:-build-asan}
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    targets=(all)
    select=''
    # Leaks are not checked: Qt, WebEngine and loaded themes keep process-wide objects to exit.
    export ASAN_OPTIONS="detect_leaks=0 ${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
    ;;
  *)
    echo "usage: scripts/sanitize.sh thread|address [ctest arguments]" >&2
    exit 2
    ;;
esac

if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
fi
cmake --build "$out" -j"$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
cd "$out"
if [ -n "$select" ]; then
  ctest --output-on-failure -j"$jobs" --timeout 600 -R "$select" "$@"
else
  ctest --output-on-failure -j"$jobs" --timeout 600 "$@"
fi
