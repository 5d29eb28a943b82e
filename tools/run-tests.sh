#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite headless twice: the normal
# build, and the build under AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors
# here. The normal build also compiles the benchmarks, without running them. ORV_SKIP_SANITIZE=1
# runs the normal build only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Testing is switched on whatever the folder's cache holds (a folder configured without the tests
# keeps BUILD_TESTING=OFF), and a suite that finds no test fails rather than passing empty.
run_suite() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON -DBUILD_TESTING=ON "$@"
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
}

# The normal build compiles the benchmarks too (they are run by hand), so they cannot fall behind.
run_suite "${BUILD_DIR:-build}" -DORV_BUILD_BENCH=ON
if [ "${ORV_SKIP_SANITIZE:-0}" != 1 ]; then
  run_suite "${SANITIZE_BUILD_DIR:-build-asan}" -DORV_SANITIZE=ON
fi
# Then the fuzz targets, each for a short, fixed time over its seed corpus.
bash tools/run-fuzz.sh
