#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite headless twice: the normal
# build, and the build under AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors
# here. The normal build also compiles the benchmarks, without running them. ORV_SKIP_SANITIZE=1
# runs the normal build only.
#
# The suite passes as a normal user and as root. Started by a normal user it runs every test as
# that user (a test that needs root skips and says why). Started as root (as CI is) it builds as
# root, runs every test that does not need root as a normal user made for it (ORV_TEST_USER,
# default "orvtest"; a test that passes only as root fails there), and then, as root, only the
# tests labeled `root` (another user's files, a disk of their own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# As root: the normal user, made when missing, and the command that runs a program as that user
# in a fresh environment with its own home (nothing of root's session, such as its bus, is passed
# on), keeping only what the tests are run with.
as_user=()
if [ "$(id -u)" = 0 ]; then
  user=${ORV_TEST_USER:-orvtest}
  if ! id -u "$user" >/dev/null 2>&1; then
    useradd --create-home --shell /bin/sh "$user"
  fi
  if [ "$(id -u "$user")" = 0 ]; then
    echo "run-tests.sh: ORV_TEST_USER=$user is root, not a normal user" >&2
    exit 1
  fi
  user_home=$(getent passwd "$user" | cut -d: -f6)
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups --reset-env
           env "HOME=$user_home" "PATH=$PATH")
  for name in QT_QPA_PLATFORM TMPDIR TZ TZDIR ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    if [ -n "${!name+set}" ]; then as_user+=("$name=${!name}"); fi
  done
  if ! "${as_user[@]}" test -r CMakeLists.txt -a -x tests/fixtures -a -w "${TMPDIR:-/tmp}"; then
    echo "run-tests.sh: the test user $user cannot read $PWD or write ${TMPDIR:-/tmp}; make them reachable" >&2
    exit 1
  fi
fi

# Testing is switched on whatever the folder's cache holds (a folder configured without the tests
# keeps BUILD_TESTING=OFF), and a suite that finds no test fails rather than passing empty.
run_suite() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON -DBUILD_TESTING=ON "$@"
  cmake --build "$build" -j "$jobs"
  if [ ${#as_user[@]} -eq 0 ]; then
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
    return
  fi
  # CTest lists the cases, and the tests leave their logs and grabs, in the build folder: the test
  # user gets it (root still writes there for the next build).
  chown -R "$user:" "$build"
  if ! "${as_user[@]}" test -w "$build"; then
    echo "run-tests.sh: the test user $user cannot reach the build folder $build" >&2
    return 1
  fi
  local failed=0
  "${as_user[@]}" ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" -LE '^root$' || failed=1
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" -L '^root$' || failed=1
  return "$failed"
}

# The normal build compiles the benchmarks too (they are run by hand), so they cannot fall behind.
run_suite "${BUILD_DIR:-build}" -DORV_BUILD_BENCH=ON
if [ "${ORV_SKIP_SANITIZE:-0}" != 1 ]; then
  run_suite "${SANITIZE_BUILD_DIR:-build-asan}" -DORV_SANITIZE=ON
fi
# Then the fuzz targets, each for a short, fixed time over its seed corpus.
bash tools/run-fuzz.sh
