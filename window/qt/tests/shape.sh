#!/usr/bin/env bash
# The window's shape on X11: the backdrop shows exactly where the picture is pure white, and
# a click there reaches the window beneath. The window has alpha, transparent where it is cut
# out, where the server offers a visual with it; on a server without one it is cut out alike.
# Usage: shape.sh SCALE (Qt's scale factor) [--no-alpha-visual]
set -euo pipefail
source "$E2E_KIT"
scale=$1
shift

kit_session xvfb --backdrop ff00ff "$@"
backdrop=$(backdrop_window)
depth=32
[[ " $* " == *" --no-alpha-visual "* ]] && depth=24

step "the program starts at scale $scale and its window opens centred"
program_start QT_SCALE_FACTOR="$scale"
window=$(program_window) || fail "the window Form1 did not appear"
read -r _ _ width height < <(place FmPesan)
[[ "$(window_size "$window")" == "$((width * scale)) $((height * scale))" ]] ||
    fail "the window is $(window_size "$window"), not $width x $height times $scale"
is_centred "$window" || fail "the window is at $(window_origin "$window"), not centred"
[[ "$(window_depth "$window")" == "$depth" ]] ||
    fail "the window is $(window_depth "$window") bits deep, not $depth"

step "the screen shows the picture cut to its shape"
wait_until 20 shows_picture "$window" "$scale" || true # the first paint
report=$(shows_picture "$window" "$scale") || fail "the screen differs from the picture: $report"

step "the pointer over a keyed-out pixel is over the backdrop, over drawn ones over the window"
read -r keyed_x keyed_y < <(probe keyed) || fail "the picture has no keyed-out patch to probe"
read -r opaque_x opaque_y < <(probe opaque) || fail "the picture has no drawn patch to probe"
wait_until 5 pointer_over "$backdrop" "$window" "$keyed_x" "$keyed_y" "$scale" ||
    fail "the pointer over keyed-out pixel $keyed_x,$keyed_y is over $(window_under "$window" "$keyed_x" "$keyed_y" "$scale")"
wait_until 5 pointer_over "$window" "$window" "$opaque_x" "$opaque_y" "$scale" ||
    fail "the pointer over drawn pixel $opaque_x,$opaque_y is over $(window_under "$window" "$opaque_x" "$opaque_y" "$scale")"
if read -r near_x near_y < <(probe near-white); then
    wait_until 5 pointer_over "$window" "$window" "$near_x" "$near_y" "$scale" ||
        fail "the pointer over near-white pixel $near_x,$near_y is not over the window"
fi

# The backdrop's presses are counted, so a click on a keyed-out pixel must add one and a click
# on the drawing none (the keyed click after it proves it was handled).
step "a click on a keyed-out pixel reaches the backdrop, one on the drawing does not"
presses=$kit_dir/presses.txt
spawn --out "$presses" stdbuf -oL xev -id "$backdrop" -event button
presses() { grep -c '^ButtonPress' "$presses" || true; }
pressed_at_least() { (($(presses) >= $1)); }
until pressed_at_least 1; do # until xev listens
    xdotool mousemove 5 5 click 1
    sleep 0.1
done
before=$(presses)
click_at "$window" "$keyed_x" "$keyed_y" "$scale"
wait_until 5 pressed_at_least $((before + 1)) || fail "a click on a keyed-out pixel did not reach the backdrop"
click_at "$window" "$opaque_x" "$opaque_y" "$scale"
click_at "$window" "$keyed_x" "$keyed_y" "$scale"
wait_until 5 pressed_at_least $((before + 2)) || fail "the second keyed-out click did not reach the backdrop"
(($(presses) == before + 2)) || fail "a click on the drawing reached the backdrop"
program_running || fail "the program ended"
