#!/usr/bin/env bash
# Moving the window by dragging its picture, with any button; a drag that starts on a field or
# a click area leaves it in place. With --wm the window manager moves it (openbox); without a
# window manager the program moves it by hand.  Usage: drag.sh [--wm]
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_start "$@"
pesan_start
read_probes

# pointer_to X Y WX WY: moves the pointer to X,Y, by way of the pixel beside it, until the
# window's corner is at WX,WY. A move that a window manager starts only follows motion that
# comes after it has begun, so one motion alone may be too early.
pointer_to() {
    xdotool mousemove "$(($1 - 1))" "$2" mousemove "$1" "$2"
    at_origin "$pesan_window" "$3" "$4"
}

# drag BUTTON PX PY DX DY MOVES: a drag from picture pixel PX,PY by DX,DY in two steps; MOVES
# says whether the window is to follow it.
drag() {
    local button=$1 px=$2 py=$3 dx=$4 dy=$5 moves=$6 x y sx sy
    read -r x y < <(window_origin "$pesan_window")
    read -r sx sy < <(on_screen "$px" "$py")
    xdotool mousemove "$sx" "$sy" mousedown "$button"
    if $moves; then
        xsession_wait 10 pointer_to "$((sx + dx / 2))" "$((sy + dy / 2))" \
            "$((x + dx / 2))" "$((y + dy / 2))" ||
            fail "button $button at $px,$py: the window did not follow the first step"
        xsession_wait 10 pointer_to "$((sx + dx))" "$((sy + dy))" "$((x + dx))" "$((y + dy))" ||
            fail "button $button at $px,$py: the window is at $(window_origin "$pesan_window")," \
                "not moved by $dx,$dy"
    else
        xdotool mousemove "$((sx + dx / 2))" "$((sy + dy / 2))" mousemove "$((sx + dx))" "$((sy + dy))"
    fi
    xdotool mouseup "$button"
}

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
