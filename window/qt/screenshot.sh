#!/usr/bin/env bash
# Takes a screenshot of the program running on a virtual X display over a plain blue desktop,
# cropped to the window with a margin, and ends the program.
# Usage: window/qt/screenshot.sh BUILD_FOLDER OUTPUT.png
set -euo pipefail
build=$(realpath "$1")
output=$2
here=$(dirname "$(realpath "$0")")
source "$here/../../tools/xsession/xsession.sh"
desktop=3a6ea5
margin=24

XSESSION_BACKDROP="$build/tools/xsession/xsession_backdrop" xsession_start --backdrop "$desktop"
"$build/pesan" >/dev/null 2>&1 </dev/null &
pesan=$!
xsession_pids+=("$pesan")

shot=$(mktemp --suffix .png)
trap 'status=$?; set +e; rm -f "$shot"; xsession_stop; exit $status' EXIT
shows_window() {
    xsession_screenshot "$shot"
    "$build/window/qt/tests/skin_check" compare "$shot" "$here/../../assets/skin.bmp" "$desktop" \
        find --field 120,152,113,19 --field 120,192,113,19
}
xsession_wait 30 shows_window || { echo "The window did not appear." >&2; exit 1; }
read -r x y < <(shows_window | sed -n 's/.*window found at \([0-9-]*\),\([0-9-]*\)$/\1 \2/p')
convert "$shot" -crop "$((413 + 2 * margin))x$((292 + 2 * margin))+$((x - margin))+$((y - margin))" \
    +repage "$output"
kill "$pesan"
