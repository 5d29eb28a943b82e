#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it on the shipped demo countdown.
# Further arguments name another template file to open in place of the demo; a relative path is
# taken from the folder this script was called from.
set -euo pipefail
caller=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build="$root/$build" ;; esac
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target orvane-viewer
if [ $# -eq 0 ]; then
  set -- "$build/data/Templates/Demo.QC6"
fi
cd "$caller"
exec "$build/orvane-viewer" "$@"
