#!/usr/bin/env bash
# Moving the window by dragging its picture, with any button; a drag that starts on a field or
# a click area leaves it in place. With --wm the window manager moves it (openbox); without a
# window manager the program moves it by hand.  Usage: drag.sh [--wm]
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_start "$@"
pesan_start
read_probes

read -r start_x start_y < <(window_origin "$pesan_window")
moved_x=0 moved_y=0
for button in 1 2 3; do
    drag "$button" "$opaque_x" "$opaque_y" 40 -26 true
    moved_x=$((moved_x + 40)) moved_y=$((moved_y - 26))
done

# Presses that go to the controls: left-button drags off them (a release elsewhere is no click).
read -r fx fy < <(centre_of "$TXT_PESAN")
drag 1 "$fx" "$fy" 80 50 false
read -r fx fy < <(centre_of "$TXT_WAKTU")
drag 1 "$fx" "$fy" 80 50 false
read -r fx fy < <(centre_of "$TB_START")
drag 1 "$fx" "$fy" 0 60 false
drag 3 "$fx" "$fy" 0 60 false
read -r fx fy < <(centre_of "$LABEL1")
drag 1 "$fx" "$fy" 60 60 false
drag 3 "$fx" "$fy" 60 60 false
# A last drag on the picture, which the program handles after the presses before it.
drag 1 "$opaque_x" "$opaque_y" -30 30 true
moved_x=$((moved_x - 30)) moved_y=$((moved_y + 30))

at_origin "$pesan_window" $((start_x + moved_x)) $((start_y + moved_y)) ||
    fail "the window is at $(window_origin "$pesan_window"), not at" \
        "$((start_x + moved_x)),$((start_y + moved_y)): a press on a control moved it"
kill -0 "$pesan_pid" || fail "the program ended"
! visible_window Info >/dev/null || fail "a drag off the start area clicked it"
echo "PASS: moving by drag ${1:-without a window manager}"
