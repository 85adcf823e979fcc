#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

tools/setup.sh run
cmake --preset default >/dev/null
cmake --build --preset default

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec build/pesan
fi
echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the program"
echo "runs on a virtual X display instead, for a screenshot, and is then ended."
window/qt/screenshot.sh build build/pesan-screenshot.png
echo "Screenshot of the running program: $PWD/build/pesan-screenshot.png"
