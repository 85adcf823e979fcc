#!/usr/bin/env bash
# Moving the window by dragging its picture, with any button; a drag that starts on a field or
# a click area leaves it in place. With --wm the window manager moves it (openbox); without a
# window manager the program moves it by hand.  Usage: drag.sh [--wm]
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb "$@"
step "the program starts"
program_start
window=$(program_window) || fail "the window Form1 did not appear"
read -r start_x start_y < <(window_origin "$window")
read -r opaque_x opaque_y < <(probe opaque) || fail "the picture has no drawn patch to drag"

step "a drag on the picture with each button moves the window"
for button in 1 2 3; do
    drag "$window" "$button" "$opaque_x" "$opaque_y" 40 -26 moves
done

# A click on the picture is a press released at once, which moves nothing, and the window stays
# put when the pointer moves on. The drags start on the controls and end off them, so that a
# release elsewhere is no click.
step "a click on the picture, and drags that start on the fields and the click areas, leave it in place"
click_at "$window" "$opaque_x" "$opaque_y"
while read -r control button dx dy; do
    read -r x y < <(centre_of "$control")
    drag "$window" "$button" "$x" "$y" "$dx" "$dy" stays
done <<'DRAGS'
TxtPesan 1 80 50
TxtWaktu 1 80 50
TbStart 1 0 60
TbStart 3 0 60
Label1 1 60 60
Label1 3 60 60
DRAGS
# The program handles this one after the presses before it.
drag "$window" 1 "$opaque_x" "$opaque_y" -30 30 moves
at_origin "$window" $((start_x + 3 * 40 - 30)) $((start_y - 3 * 26 + 30)) ||
    fail "the window is at $(window_origin "$window"), not at" \
        "$((start_x + 3 * 40 - 30)),$((start_y - 3 * 26 + 30)): a click or a press on a control moved it"
program_running || fail "the program ended"
! visible_window Info >/dev/null || fail "a drag off the start area clicked it"
