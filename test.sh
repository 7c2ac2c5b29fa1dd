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
