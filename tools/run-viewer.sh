#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it on the shipped demo countdown.
# Further arguments name another template file to open in place of the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target orvane-viewer
if [ $# -eq 0 ]; then
  set -- "$build/data/Templates/Demo.QC6"
fi
exec "$build/orvane-viewer" "$@"
