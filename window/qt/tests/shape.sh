#!/usr/bin/env bash
# The window's shape on X11: the backdrop shows exactly where the picture is pure white, and
# a click there reaches the window beneath.  Usage: shape.sh SCALE (Qt's scale factor)
set -euo pipefail
source "$(dirname "$0")/session.sh"
scale=$1
backdrop=ff00ff

session_start --backdrop "$backdrop"
backdrop_window=$(xdotool search --name '^backdrop$')
pesan_start QT_SCALE_FACTOR="$scale"
read_probes

[[ "$(window_size "$pesan_window")" == "$((413 * scale)) $((292 * scale))" ]] ||
    fail "the window is $(window_size "$pesan_window"), not 413 x 292 times $scale"
read -r x y < <(window_origin "$pesan_window")
read -r width height < <(window_size "$pesan_window")
((${x} + width / 2 - 640 <= 1 && 640 - x - width / 2 <= 1)) || fail "not centred across: $x"
((${y} + height / 2 - 512 <= 1 && 512 - y - height / 2 <= 1)) || fail "not centred down: $y"

compare_with_picture() {
    xsession_screenshot "$work/screen.png"
    "$SKIN_CHECK" compare "$work/screen.png" "$SKIN" "$backdrop" "$x" "$y" --scale "$scale" \
        --field "$TXT_PESAN" --field "$TXT_WAKTU"
}
# Wait for the first paint, then compare once more for the record.
xsession_wait 20 compare_with_picture || true
compare_with_picture || fail "the screen does not show the picture cut to its shape"

# The pointer over a keyed-out pixel is over the backdrop; over drawn ones, near-white
# included, it is over the window.
pointer_window() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    echo "$WINDOW"
}
pointer_over() {
    read -r px py < <(on_screen "$1" "$2" "$scale")
    xdotool mousemove "$px" "$py"
    [[ "$(pointer_window)" == "$3" ]]
}
xsession_wait 5 pointer_over "$keyed_x" "$keyed_y" "$backdrop_window" ||
    fail "the pointer over keyed-out pixel $keyed_x,$keyed_y is not over the backdrop"
xsession_wait 5 pointer_over "$opaque_x" "$opaque_y" "$pesan_window" ||
    fail "the pointer over drawn pixel $opaque_x,$opaque_y is not over the window"
if [[ $near_white_x != none ]]; then
    xsession_wait 5 pointer_over "$near_white_x" "$near_white_y" "$pesan_window" ||
        fail "the pointer over near-white pixel $near_white_x,$near_white_y is not over the window"
fi

# Real clicks: the backdrop's presses are counted, so a click on a keyed-out pixel must add
# one and a click on the drawing none (the keyed click after it proves it was handled).
stdbuf -oL xev -id "$backdrop_window" -event button >"$work/presses" 2>/dev/null </dev/null &
xsession_pids+=($!)
presses() { grep -c '^ButtonPress' "$work/presses" || true; }
pressed_at_least() { (($(presses) >= $1)); }
click_at() {
    read -r px py < <(on_screen "$1" "$2" "$scale")
    xdotool mousemove "$px" "$py" click 1
}
until pressed_at_least 1; do # until xev listens
    xdotool mousemove 5 5 click 1
    sleep 0.1
done
before=$(presses)
click_at "$keyed_x" "$keyed_y"
xsession_wait 5 pressed_at_least $((before + 1)) || fail "a click on a keyed-out pixel did not reach the backdrop"
click_at "$opaque_x" "$opaque_y"
click_at "$keyed_x" "$keyed_y"
xsession_wait 5 pressed_at_least $((before + 2)) || fail "the second keyed-out click did not reach the backdrop"
(($(presses) == before + 2)) || fail "a click on the drawing reached the backdrop"
kill -0 "$pesan_pid" || fail "the program ended"
echo "PASS: the shape at scale $scale"
