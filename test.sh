#!/usr/bin/env bash
# Sets up, builds and runs every test. BUILD_DIR and extra CMake options (CMAKE_ARGS) may be given.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
zandrel_require_packages
build_dir=${BUILD_DIR:-build/test}
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
# The two-thread tests once more under ThreadSanitizer, in a build of their own: the suite labelled "thread",
# the tests elsewhere whose names say they use another thread, and the suites whose tests start one (call shot,
# fonts, remote play, single instance).
tsan_dir=${build_dir}-tsan
cmake -S . -B "$tsan_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DZANDREL_TSAN=ON -DZANDREL_BENCH=OFF
cmake --build "$tsan_dir" -j"$(nproc)" --target test_threads test_platform test_play test_players test_sound test_dialogs test_display test_net \
  test_single_instance
export TSAN_OPTIONS=halt_on_error=1
ctest --test-dir "$tsan_dir" --output-on-failure -j"$(nproc)" -L thread
ctest --test-dir "$tsan_dir" --output-on-failure -j"$(nproc)" -R 'CrossThread|AnotherThread'
ctest --test-dir "$tsan_dir" --output-on-failure -j"$(nproc)" \
  -R '^(CallShotTest|CallShotViewTest|CallShotGameThreadTest|NetSessionTest|NetSessionTwoProcesses|RemotePlayTest|SingleInstanceTest)\.|FontsAreMadeAndMeasuredOnOneThread'
