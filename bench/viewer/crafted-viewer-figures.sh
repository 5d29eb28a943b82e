#!/usr/bin/env bash
# The real viewer on one template, on an Xvfb server of its own, as a user meets it: the time from
# the start to the countdown window (and the CPU time used until then), the boxes on the way (each answered with Return as it
# comes), the CPU time used from the window's showing until the viewer is idle (two seconds in a
# row under a tenth of a processor, counted in), and the peak resident memory (max RSS) of the whole run.
# Usage: bash bench/viewer/crafted-viewer-figures.sh <orvane-viewer> <template.QC6> <window title>
#   e.g. with make_cost_template crafted jpeg-icc-1030x64k t.QC6 (the demo's title: "The Next Century")
set -euo pipefail
viewer=$1 template=$(realpath "$2") title=$3
work=$(mktemp -d /tmp/orv-crafted.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((400 + $$ % 400))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
       XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"

# The scheduler's run time of every thread of a process, in microseconds.
runtime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s / 1000}'; }

t0=$(date +%s%N)
/usr/bin/time -f %M -o "$work/mem" "$viewer" "$template" >/dev/null 2>"$work/err" &
timed=$!
pid=""
for _ in $(seq 200); do pid=$(pgrep -P "$timed" || true); [ -n "$pid" ] && break; sleep 0.01; done
[ -n "$pid" ] || { echo "the viewer did not start" >&2; exit 1; }

declare -A boxes=()
window="" shown=0
for _ in $(seq 6000); do  # at most ten minutes
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _DIALOG; then
      if [ -z "${boxes[$w]:-}" ]; then
        boxes[$w]=1
        echo "box: $(xdotool getwindowname "$w" 2>/dev/null)" >&2
      fi
      xdotool windowfocus --sync "$w" key Return 2>/dev/null || true
    elif [ -z "$window" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ]; then
      window=$w shown=$(date +%s%N) cpu0=$(runtime "$pid")
    fi
  done
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled \"$title\"" >&2; exit 1; }

# Idle: two seconds in a row in which it used less than a tenth of a processor (boxes answered).
quiet=0
for _ in $(seq 600); do
  a=$(runtime "$pid"); sleep 1; b=$(runtime "$pid")
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _DIALOG; then
      boxes[$w]=1
      xdotool windowfocus --sync "$w" key Return 2>/dev/null || true
    fi
  done
  if [ $(( b - a )) -lt 100000 ]; then quiet=$((quiet + 1)); else quiet=0; fi
  [ $quiet -ge 2 ] && break
done
cpu=$(( $(runtime "$pid") - cpu0 ))  # with the two idle seconds (under 0.2 s)
kill -TERM "$pid"
wait "$timed" 2>/dev/null || true
printf "window %d ms (CPU %d ms)  boxes %d  CPU after the window %d ms  peak %d MiB (max RSS)\n" \
  $(( (shown - t0) / 1000000 )) $(( cpu0 / 1000 )) "${#boxes[@]}" $(( cpu / 1000 )) $(( $(tail -n 1 "$work/mem") / 1024 ))
