#!/usr/bin/env bash
# Takes a screenshot of the program running on a virtual X display over a plain blue desktop,
# cropped to the window with a margin, and ends the program.
# Usage: window/qt/screenshot.sh BUILD_FOLDER OUTPUT.png
set -euo pipefail
output=$(realpath "$2")
E2E_BUILD=$(realpath "$1") source "$(dirname "$0")/../../tools/e2e/kit.sh"
margin=24

kit_session xvfb --backdrop 3a6ea5
step "the program starts over a blue desktop"
program_start
window=$(program_window) || fail "the window did not appear"
step "its window shows the picture cut to its shape"
wait_until 30 shows_picture "$window" || fail "the window does not show its picture"
read -r x y < <(window_origin "$window")
read -r _ _ width height < <(place FmPesan)
convert "$kit_dir/screen.png" -crop "$((width + 2 * margin))x$((height + 2 * margin))+$((x - margin))+$((y - margin))" \
    +repage "$output"
