#!/usr/bin/env bash
# The real pesan.exe under Wine on a fresh X server without a window manager, over a backdrop
# the skin does not use, on the real local clock: driven with xdotool as a user would, read back
# from screenshots and from the X windows Wine maps. Without a window manager X gives the keys
# to the window under the pointer; Wine passes them on to the focused control.
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb --backdrop ff00ff
backdrop=$(backdrop_window)
read -r opaque_x opaque_y < <(probe opaque) || fail "the picture has no drawn patch to probe"
read -r keyed_x keyed_y < <(probe keyed) || fail "the picture has no keyed-out patch to probe"

minute_now() { echo $(($(date +%s) / 60)); }
early_in_minute() { ((10#$(date +%S) < 40)); }
shown_not() { visible_window "$1" && ! visible_window "$2"; }
more_ink_than() { (($(field_ink "$window" "$1") > $2)); }

# The road up to the click on start, which comes in the minute the time field was prefilled with
# for the announcement to come at once.
up_to_start() {
    step "the program starts, early in a minute"
    wait_until 25 early_in_minute || fail "the clock stayed late in the minute"
    started_in=$(minute_now)
    program_start
    window=$(program_window 60) || fail "no window titled Form1 came up"

    step "the window opens centred, at its size, and asks for no taskbar button"
    is_centred "$window" || fail "the window is at $(window_origin "$window"), not centred"
    read -r _ _ width height < <(place FmPesan)
    [[ "$(window_size "$window")" == "$width $height" ]] ||
        fail "the window is $(window_size "$window"), not $width x $height"
    skips_taskbar "$window" --not-pager || fail "the window asks for a taskbar button: $(window_state "$window")"

    step "the drawing shows and takes the pointer; its white shows the backdrop and lets it through"
    wait_until 20 shows_picture "$window" || true # the first paint
    report=$(shows_picture "$window") || fail "the screen differs from the picture: $report"
    pointer_over "$window" "$window" "$opaque_x" "$opaque_y" ||
        fail "the drawing at $opaque_x,$opaque_y is not under the pointer"
    pointer_over "$backdrop" "$window" "$keyed_x" "$keyed_y" ||
        fail "the white at $keyed_x,$keyed_y does not let the pointer through to the backdrop"

    step "the time field shows the prefilled time, and typing reaches the message field"
    point_at "$window" TxtPesan
    ink=$(field_ink "$window" TxtWaktu)
    ((ink >= 40)) || fail "the time field shows no prefilled time ($ink pixels of text)"
    ink=$(field_ink "$window" TxtPesan)
    type_text "Rapat pagi"
    wait_until 10 more_ink_than TxtPesan $((ink + 60)) ||
        fail "typing does not reach the message field ($ink pixels of text before," \
            "$(field_ink "$window" TxtPesan) after)"
    report=$(shows_picture "$window") || fail "a field lets the backdrop through: $report"

    # Wine handles the presses in turn: the second drag moves the window from where the first
    # left it.
    step "a drag on a field leaves the window in place, one on the picture moves it"
    read -r placed_x placed_y < <(window_origin "$window")
    read -r x y < <(centre_of TxtWaktu)
    drag "$window" 1 "$x" "$y" 60 40 stays
    drag "$window" 1 "$opaque_x" "$opaque_y" 60 40 moves
    placed_x=$((placed_x + 60)) placed_y=$((placed_y + 40))
    at_origin "$window" "$placed_x" "$placed_y" ||
        fail "the window is at $(window_origin "$window"): the drag on the field moved it"

    step "start with the prefilled minute"
    click_on "$window" TbStart
}

for attempt in 1 2 3; do
    up_to_start
    (($(minute_now) == started_in)) && break
    ((attempt < 3)) || fail "the clock turned to the next minute during every attempt"
    note "the clock turned to the next minute during attempt $attempt; starting again"
    program_stop
done

step "the window hides and the announcement comes at once"
wait_until 10 shown_not Announcement Form1 || fail "no box titled Announcement while the window is hidden"

step "Enter dismisses it, and the window comes back where it was, drawn as before, the keyboard on start"
box=$(visible_window Announcement)
read -r x y w h < <(window_geometry "$box")
xdotool mousemove $((x + w / 2)) $((y + h / 4))
press_keys Return
wait_until 10 shown_not Form1 Announcement || fail "Enter does not bring the window back"
at_origin "$window" "$placed_x" "$placed_y" ||
    fail "the window came back at $(window_origin "$window"), not at $placed_x $placed_y"
wait_until 10 shows_picture "$window" 1 TbStart || true
report=$(shows_picture "$window" 1 TbStart) || fail "the screen differs from the picture: $report"

step "the disabled fields still show the armed texts"
ink=$(field_ink "$window" TxtPesan)
((ink >= 60)) || fail "the disabled message field shows no text ($ink pixels of text)"
ink=$(field_ink "$window" TxtWaktu)
((ink >= 40)) || fail "the disabled time field shows no text ($ink pixels of text)"

step "the close area ends the program with status 0"
click_on "$window" Label1
program_ends_with 0
