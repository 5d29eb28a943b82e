#!/usr/bin/env bash
# How the viewer's cost follows what it opens, on an Xvfb server of its own: the first painted
# frame and the peak resident memory against the template's size, the length of its message list
# and the size of its picture (a JPEG in one scan and a progressive one); and the close with a
# change to save against the template's size, beside cp of the same file followed by its flush to
# the disk; and the start-up on templates made as a stranger's could be (crafted pictures, long
# texts). Medians of ORV_BENCH_RUNS runs (7 when not set), the file cache warm. The templates
# are made here (make_cost_template) and removed afterwards. ORV_BENCH_CURVES names the tables
# to make ("size messages pictures crafted texts" when not set), ORV_BENCH_CRAFTED the crafted
# pictures to measure (all of them when not set). Run by hand on a quiet machine:
#   bash bench/viewer/run-cost-curves.sh [build folder configured with -DORV_BUILD_BENCH=ON]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
helpers="$build/bench/viewer"
make="$helpers/make_cost_template"
first="$helpers/viewer_first_frame"
save="$helpers/viewer_close_save"
demo="$build/data/Templates/Demo.QC6"
runs=${ORV_BENCH_RUNS:-7}
curves=" ${ORV_BENCH_CURVES:-size messages pictures crafted texts} "
work=$(mktemp -d /tmp/orv-cost.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((400 + $$ % 400))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
       XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run ORV_BENCH_TIME_OUT=${ORV_BENCH_TIME_OUT:-120}
mkdir -p "$work/home" "$work/run" "$work/t" && chmod 700 "$work/run"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mb() { awk -v b="$1" 'BEGIN {printf "%.1f", b / 1000000}'; }
ms() { awk -v n="$1" 'BEGIN {printf "%.0f", n / 1000000}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }

# Why a helper ended without its figures: the box the viewer showed (status 2), or its message.
failed() {
  if [ "$1" -eq 2 ]; then echo "box: $(sed -n 's/.*never comes: //p' "$work/err" | head -c 90)"
  else echo "failed, status $1: $(grep -v '^QStandardPaths' "$work/err" | tail -n 1 | head -c 90)"; fi
}

# First frame (ms) and peak memory (MiB) of the viewer started on a template, as "ms MiB"; a
# start-up that shows a box gives "box: <what it says>", one that fails otherwise "failed, ...".
start() {
  local template=$1 status=0
  : > "$work/start"
  "$first" "$template" >/dev/null 2>"$work/err" || status=$?  # warms the file cache
  if [ $status -ne 0 ]; then failed $status; return; fi
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    t1=$(/usr/bin/time -f %M -o "$work/mem" "$first" "$template" 2>"$work/err") || { failed $?; return; }
    echo "$(( t1 - t0 )) $(tail -n 1 "$work/mem")" >> "$work/start"
  done
  echo "$(ms "$(awk '{print $1}' "$work/start" | median)") $(mib "$(awk '{print $2}' "$work/start" | median)")"
}

# The close with a save of a copy of the template (ms), the peak memory over the program's life
# (MiB), and cp of the template followed by its flush (ms), as "save MiB cp".
close_save() {
  local template=$1 copy="$work/t/saved.QC6"
  cp "$template" "$copy"
  : > "$work/save"; : > "$work/cp"
  for _ in $(seq "$runs"); do
    sync
    "$save" "$copy" >> "$work/save" 2>"$work/err" || { failed $?; return; }
    sync
    local t0 t1
    t0=$(date +%s%N)
    cp "$template" "$work/t/plain.QC6"
    sync "$work/t/plain.QC6"
    t1=$(date +%s%N)
    echo $(( t1 - t0 )) >> "$work/cp"
  done
  rm -f "$copy" "$work/t/plain.QC6"
  echo "$(ms "$(awk '{print $1}' "$work/save" | median)") $(mib "$(awk '{print $3}' "$work/save" | median)") $(ms "$(median < "$work/cp")")"
}

if [[ $curves == *" size "* ]]; then
echo "== template size (the demo with a longer alarm sound): start-up and close with a save"
printf "%-9s %8s %12s %13s %9s %14s %12s %8s\n" template "file MB" "1st frame ms" "peak MiB start" "save ms" "peak MiB life" "cp+fsync ms" "save/cp"
row() {  # name template
  local started saved
  started=$(start "$2"); saved=$(close_save "$2")
  case "$started $saved" in
    *box:* | *failed,*) printf "%-9s %8s  %s %s\n" "$1" "$(mb "$(stat -c %s "$2")")" "$started" "$saved"; return ;;
  esac
  read -r f_ms f_mib <<< "$started"
  read -r s_ms s_mib c_ms <<< "$saved"
  printf "%-9s %8s %12s %13s %9s %14s %12s %8s\n" "$1" "$(mb "$(stat -c %s "$2")")" "$f_ms" "$f_mib" "$s_ms" "$s_mib" "$c_ms" \
    "$(awk -v a="$s_ms" -v b="$c_ms" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }')"
}
row demo "$demo"
for size in 1 10 50 100; do
  "$make" size "$size" "$work/t/size.QC6" >/dev/null
  row "${size} MB" "$work/t/size.QC6"
  rm -f "$work/t/size.QC6"
done

echo
fi

if [[ $curves == *" messages "* ]]; then
echo "== message list length (rotating messages in place of the picture): start-up"
printf "%-9s %12s %9s\n" lines "1st frame ms" "peak MiB"
for lines in 10 100 1000 10000 32767; do
  "$make" messages "$lines" "$work/t/messages.QC6" >/dev/null
  result=$(start "$work/t/messages.QC6")
  case $result in
    box:* | failed,*) printf "%-9s  %s\n" "$lines" "$result" ;;
    *) printf "%-9s %12s %9s\n" "$lines" $result ;;
  esac
  rm -f "$work/t/messages.QC6"
done

echo
fi

if [[ $curves == *" pictures "* ]]; then
echo "== picture size (a 4:3 JPEG, 4:2:0, quality 85, shown on a 1920 x 1080 screen): start-up"
printf "%-12s %6s %8s %12s %9s\n" kind MP "file MB" "1st frame ms" "peak MiB"
pictures() {  # kind megapixels...
  local kind=$1; shift
  for mp in "$@"; do
    "$make" picture "$mp" "$kind" "$work/t/picture.QC6" >/dev/null
    local size result
    size=$(mb "$(stat -c %s "$work/t/picture.QC6")")
    result=$(start "$work/t/picture.QC6")
    case $result in
      box:* | failed,*) printf "%-12s %6s %8s  refused, %s\n" "$kind" "$mp" "$size" "$result" ;;
      *) printf "%-12s %6s %8s %12s %9s\n" "$kind" "$mp" "$size" $result ;;
    esac
    rm -f "$work/t/picture.QC6"
  done
}
pictures baseline 1 12 50 100 134
pictures progressive 1 12 24 40 50 100
fi

# Templates made as a stranger's could be, one table row each: the time to the window or the box,
# the peak memory, and what came of it. $1 names the make_cost_template kind ("crafted", "texts").
stranger_table() {
  local made=$1
  printf "%-24s %9s %8s %9s  %s\n" kind "file kB" "ms" "peak MiB" outcome
  local kinds
  kinds=$("$make" "$made" list)
  [ "$made" = crafted ] && kinds=${ORV_BENCH_CRAFTED:-$kinds}
  for kind in $kinds; do
    "$make" "$made" "$kind" "$work/t/crafted.QC6" >/dev/null
    : > "$work/start"
    outcome=opens
    for _ in $(seq "$runs"); do
      t0=$(date +%s%N)
      status=0
      /usr/bin/time -f %M -o "$work/mem" "$first" "$work/t/crafted.QC6" >/dev/null 2>"$work/err" || status=$?
      t1=$(date +%s%N)
      case $status in
        0) outcome=opens ;;
        2) outcome="refused, one box: $(sed -n 's/.*never comes: //p' "$work/err" | head -c 60)" ;;
        *) outcome=$(failed $status); break ;;
      esac
      echo "$(( t1 - t0 )) $(tail -n 1 "$work/mem")" >> "$work/start"
    done
    printf "%-24s %9s %8s %9s  %s\n" "$kind" "$(awk -v b="$(stat -c %s "$work/t/crafted.QC6")" 'BEGIN {printf "%.1f", b / 1000}')" \
      "$(ms "$(awk '{print $1}' "$work/start" | median)")" "$(mib "$(awk '{print $2}' "$work/start" | median)")" "$outcome"
    rm -f "$work/t/crafted.QC6"
  done
}

if [[ $curves == *" crafted "* ]]; then
echo
echo "== crafted pictures (a few hundred bytes that claim a huge size): start-up to the window or the box"
stranger_table crafted
fi

if [[ $curves == *" texts "* ]]; then
echo
echo "== long texts (a message list of one long line, a record with a long caption): start-up to the window or the box"
stranger_table texts
fi
