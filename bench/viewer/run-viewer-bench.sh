#!/usr/bin/env bash
# The viewer on its demo countdown against the floor (a bare Qt window of 16 labels, six of them
# rewritten once a second), side by side in one run on an Xvfb server of its own:
#   1. process start to the first painted frame (median of 9 starts each);
#   2. CPU time used in one idle, ticking minute, and the resident memory after that minute;
#   3. instructions per tick: callgrind over 30 seconds of idle ticking, divided by 30. Counting
#      starts once the window is shown, start-up has settled and a minute has passed, in which
#      the font engine renders each digit at each of its places once for good: the figure is
#      the tick as it runs for weeks. ORV_BENCH_WARM_UP=<seconds> sets that minute otherwise.
# Usage: bash bench/viewer/run-viewer-bench.sh [build folder configured with -DORV_BUILD_BENCH=ON]
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
viewer="$build/orvane-viewer"
floor="$build/bench/viewer/floor_labels"
first="$build/bench/viewer/viewer_first_frame"
demo="$build/data/Templates/Demo.QC6"
work=$(mktemp -d /tmp/orv-bench.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((400 + $$ % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
       XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/run" && chmod 700 "$work/run"

# The same to the nanosecond: the scheduler's run time of every thread (a minute of idle ticking
# is only a few clock ticks, too coarse to compare).
runtime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s / 1000}'; }
# Waits until a process shows a window (bounded, for a machine under load) and its start-up has
# settled: two seconds in a row in which it used less than a third of a processor.
wait_started() {
  local pid=$1
  if ! timeout 180 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1; then
    echo "no window from process $pid within 180 s" >&2; return 1
  fi
  local quiet=0 a b
  for _ in $(seq 120); do
    a=$(runtime "$pid"); sleep 1; b=$(runtime "$pid")
    if [ $(( b - a )) -lt 333000 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ $quiet -ge 2 ] && return 0
  done
  echo "process $pid still busy after two minutes" >&2; return 1
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }'; }

echo "== first painted frame (ms, median of 9)"
"$first" "$demo" >/dev/null; "$floor" --first-frame >/dev/null  # warm the file cache
for _ in $(seq 9); do t0=$(date +%s%N); t1=$("$first" "$demo"); echo $(( (t1 - t0) / 1000 )); done | median > "$work/v1"
for _ in $(seq 9); do t0=$(date +%s%N); t1=$("$floor" --first-frame); echo $(( (t1 - t0) / 1000 )); done | median > "$work/f1"
v1=$(cat "$work/v1"); f1=$(cat "$work/f1")
printf "viewer %.1f ms  floor %.1f ms  ratio %s (target <= 1.35)\n" "$(echo "$v1/1000" | bc -l)" "$(echo "$f1/1000" | bc -l)" "$(ratio "$v1" "$f1")"

echo "== one idle minute"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
"$viewer" "$demo" & vp=$!
"$floor" & fp=$!
wait_started $vp; wait_started $fp
v0=$(ticks $vp); f0=$(ticks $fp); vu0=$(runtime $vp); fu0=$(runtime $fp)
sleep 55
v2=$(ticks $vp); f2=$(ticks $fp); vu2=$(runtime $vp); fu2=$(runtime $fp); vr=$(rss $vp); fr=$(rss $fp)
hz=$(getconf CLK_TCK)
echo "CPU per minute: viewer $(( (v2 - v0) * 1000 * 60 / 55 / hz )) ms  floor $(( (f2 - f0) * 1000 * 60 / 55 / hz )) ms  ratio $(ratio $((v2 - v0)) $((f2 - f0))) (target <= 1)"
echo "CPU per minute (scheduler run time): viewer $(( (vu2 - vu0) * 60 / 55 / 1000 )) ms  floor $(( (fu2 - fu0) * 60 / 55 / 1000 )) ms  ratio $(ratio $((vu2 - vu0)) $((fu2 - fu0))) (target <= 1)"
echo "RSS after a minute: viewer ${vr} kB  floor ${fr} kB  ratio $(ratio "$vr" "$fr") (target <= 1.3)"
kill $vp $fp; wait $vp $fp 2>/dev/null || true

warm=${ORV_BENCH_WARM_UP:-60}
echo "== instructions per tick (callgrind, 30 s, counted ${warm} s after start-up settled)"
per_tick() {  # program and arguments; prints instructions per second of ticking
  local out="$work/callgrind.$RANDOM"
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" "$@" >/dev/null 2>&1 &
  local pid=$!
  wait_started $pid
  sleep "$warm"
  callgrind_control -i on $pid >/dev/null 2>&1
  sleep 30
  callgrind_control -i off $pid >/dev/null 2>&1
  callgrind_control -d $pid >/dev/null 2>&1
  kill $pid; wait $pid 2>/dev/null || true
  local total=0
  for f in "$out"*; do
    t=$(awk '/^(summary|totals):/ { if ($2 > m) m = $2 } END { print m + 0 }' "$f"); total=$(( total + t ))
  done
  echo $(( total / 30 ))
}
vi=$(per_tick "$viewer" "$demo")
fi_=$(per_tick "$floor")
echo "viewer ${vi} instructions per tick  floor ${fi_}  ratio $(ratio "$vi" "$fi_") (target <= 150000)"
