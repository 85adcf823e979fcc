#!/usr/bin/env bash
# Takes a screenshot of the program running on a virtual X display over a plain blue desktop,
# cropped to the window with a margin, and ends the program. It needs only what `tools/setup.sh
# run` installs and the build's own tools, so that it works on a machine that has run nothing else.
# With --wayland the program runs natively on weston's headless compositor instead (weston needed).
# Usage: window/qt/screenshot.sh [--wayland] BUILD_FOLDER OUTPUT.png [PROGRAM]
#        (PROGRAM: by default BUILD_FOLDER/pesan)
set -euo pipefail
wayland=false
[[ ${1:-} == --wayland ]] && { wayland=true; shift; }
build=$(realpath "$1")
output=$(realpath "$2")
program=${3:-$build/pesan}
skin=$(realpath "$(dirname "$0")/../../assets/skin.bmp")
skin_check=$build/tools/e2e/skin_check
backdrop_colour=3a6ea5
margin=24

missing=()
if $wayland; then
    tools=(weston:weston weston-screenshooter:weston convert:imagemagick)
else
    tools=(Xvfb:xvfb import:imagemagick convert:imagemagick)
fi
for tool in "${tools[@]}"; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool%%:*} (package ${tool#*:})")
done
for tool in "$program" "$skin_check" "$build/tools/e2e/backdrop"; do
    [[ -x $tool ]] || missing+=("$tool (build the default preset)")
done
if ((${#missing[@]})); then
    printf 'screenshot.sh: cannot take the screenshot; missing:\n' >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi

work=$(mktemp -d)
pids=()
finish() {
    ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "screenshot.sh: $1" >&2
    for log in "$work"/*.log; do
        [[ -s $log ]] && { echo "--- $(basename "$log"):"; cat "$log"; } >&2
    done
    [[ -f $work/screen.png ]] && cp "$work/screen.png" "${output%.png}-failed.png" &&
        echo "The screen as last seen: ${output%.png}-failed.png" >&2
    exit 1
}
# Polls COMMAND every 0.1 s for up to SECONDS; slow machines get the whole deadline.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

start_x_desktop() {
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" \
        >"$work/xvfb.log" 2>&1 </dev/null &
    pids+=($!)
    read -r -t 60 number <"$work/displayfd" || fail "the virtual X server (Xvfb) did not start"
    export DISPLAY=:$number
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    # The backdrop prints its window's id once it shows.
    "$build/tools/e2e/backdrop" "$backdrop_colour" >"$work/backdrop.id" 2>"$work/backdrop.log" &
    pids+=($!)
    wait_for 60 test -s "$work/backdrop.id" || fail "the blue desktop did not show"
}
take_x_screenshot() { import -window root "$work/screen.png" 2>>"$work/import.log"; }

start_wayland_desktop() {
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    printf '[shell]\nbackground-color=0xff%s\npanel-position=none\n' "$backdrop_colour" >"$work/weston.ini"
    # --debug lets weston-screenshooter take screenshots.
    weston --backend=headless-backend.so --use-pixman --debug --width=1024 --height=768 \
        --socket=pesan-screenshot --config="$work/weston.ini" >"$work/weston.log" 2>&1 </dev/null &
    pids+=($!)
    wait_for 60 test -S "$XDG_RUNTIME_DIR/pesan-screenshot" || fail "weston did not start"
    export WAYLAND_DISPLAY=pesan-screenshot QT_QPA_PLATFORM=wayland
    unset DISPLAY
}
take_wayland_screenshot() {
    rm -rf "$work/shots" && mkdir "$work/shots" &&
        (cd "$work/shots" && weston-screenshooter) >>"$work/screenshooter.log" 2>&1 &&
        mv "$work"/shots/wayland-screenshot-*.png "$work/screen.png"
}

if $wayland; then
    start_wayland_desktop
else
    start_x_desktop
fi
"$program" >"$work/program.log" 2>&1 </dev/null &
pids+=($!)
program_pid=$!

fields=()
while read -r name left top width height; do
    [[ $name == Txt* ]] && fields+=(--field "$left,$top,$width,$height")
done < <("$skin_check" layout)

shows_picture() {
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window showed"
    if $wayland; then take_wayland_screenshot; else take_x_screenshot; fi &&
        "$skin_check" compare "$work/screen.png" "$skin" "$backdrop_colour" find "${fields[@]}" \
            >"$work/compare.log" 2>&1
}
wait_for 60 shows_picture || fail "the window with its picture did not appear on the screen"

read -r x y < <("$skin_check" locate "$work/screen.png" "$skin")
read -r _ _ _ width height < <("$skin_check" layout | grep '^FmPesan ')
convert "$work/screen.png" \
    -crop "$((width + 2 * margin))x$((height + 2 * margin))+$((x - margin))+$((y - margin))" \
    +repage "$output"
