#!/usr/bin/env bash
# Builds the fuzz targets with clang in a build folder of their own and runs each one for a short,
# fixed time over its seed corpus. FUZZ_SECONDS sets the time per target (30 by default), FUZZ_JOBS
# how many run at once (2 by default); a finding stops the script with the input kept in
# $build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-2}
CXX=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14)} cmake -S . -B "$build" -G Ninja -DORV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

out="$build/fuzz"
mkdir -p "$out/findings" "$out/logs"
# The scratch folders live in memory when the machine has one: the readers write and sync files.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
targets=(record template state form messages language conversions pictures)
failed=()
run() {
    local t=$1
    local corpus="$out/corpus/$t"
    mkdir -p "$corpus"
    if "$out/fuzz_$t" -max_total_time="$seconds" -timeout=120 -print_final_stats=1 \
        -artifact_prefix="$out/findings/$t-" "$corpus" "$out/seeds/$t" >"$out/logs/$t.log" 2>&1; then
        echo "fuzz_$t: $(grep -o 'number_of_executed_units: [0-9]*' "$out/logs/$t.log" | grep -o '[0-9]*') inputs, no finding"
    else
        echo "fuzz_$t: FINDING (log: $out/logs/$t.log)"
        tail -n 30 "$out/logs/$t.log"
        return 1
    fi
}
pids=()
names=()
for t in "${targets[@]}"; do
    run "$t" &
    pids+=($!)
    names+=("$t")
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || failed+=("${names[0]}")
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets with findings: ${failed[*]}"
    exit 1
fi
