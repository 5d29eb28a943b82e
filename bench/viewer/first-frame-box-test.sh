#!/usr/bin/env bash
# The first-frame helper on a template that cannot be read: the viewer shows a box during its
# load, which holds the first frame back. The helper must end by itself, with status 2 and a
# message that names the box, not wait for an answer.
# Usage: first-frame-box-test.sh <viewer_first_frame>
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/orv-first-frame-box.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
printf 'not a countdown file at all' > "$work/Broken.QC6"
"$1" "$work/Broken.QC6" > "$work/out" 2> "$work/err"
status=$?
if [ "$status" -ne 2 ]; then echo "status $status, expected 2"; cat "$work/err"; exit 1; fi
if [ -s "$work/out" ]; then echo "a frame time was printed:"; cat "$work/out"; exit 1; fi
if ! grep -q 'shows a box.*unreadable' "$work/err"; then echo "no message naming the box:"; cat "$work/err"; exit 1; fi
echo "ended with status 2: $(grep viewer_first_frame "$work/err")"
