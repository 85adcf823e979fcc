#!/usr/bin/env bash
# The real pesan.exe under Wine at 96, 120, 144 and 192 dpi (Wine's LogPixels), one run of the
# program a dpi, over a backdrop the skin does not use and without a window manager: the picture
# is drawn at the scale of the controls, which lie over their drawings; however the fields' text
# is selected, no field lets the backdrop through and a selected letter takes the pointer; one
# alarm is started with a click on the picture's start button, and the face ends the program.
# Last, the same holds for a selection whose colour is the key colour itself.
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb --backdrop ff00ff

shown_not() { visible_window "$1" && ! visible_window "$2"; }
more_ink_than() { (($(field_ink "$window" "$1") > $2)); }
not_late_in_minute() { ((10#$(date +%S) < 55)); }

# fields_hold_after HOW FIELD: the screen shows the picture, no field shows the backdrop, and the
# lightest pixel of FIELD's first letter, selected, is over the window.
fields_hold_after() {
    local report x y colour
    wait_until 5 shows_picture "$window" || true
    report=$(shows_picture "$window") || fail "after $1, the screen differs from the picture: $report"
    read -r x y colour < <(field_lightest "$window" "$2" 8)
    pointer_over_window_pixel "$window" "$window" "$x" "$y" ||
        fail "after $1, the pointer on the lightest pixel of $2 ($colour at $x,$y) reaches" \
            "$(xdotool getmouselocation), not the window"
    note "$1: the lightest pixel of $2 is $colour, at $x,$y"
}

for dpi in 96 120 144 192; do
    step "at $dpi dpi the program starts, its window as large as the layout at $dpi dpi"
    wine_dpi "$dpi"
    program_start
    window=$(program_window 60) || fail "no window titled Form1 came up"
    read -r _ _ width height < <(window_place FmPesan)
    [[ "$(window_size "$window")" == "$width $height" ]] ||
        fail "the window is $(window_size "$window"), not $width x $height"

    step "at $dpi dpi the picture is drawn at the controls' scale, the fields over their slots"
    wait_until 20 shows_picture "$window" || true # the first paint
    report=$(shows_picture "$window") || fail "the screen differs from the picture: $report"
    snapshot "window-at-$dpi-dpi" >/dev/null
    # The empty message field covers its place: only its caret differs from its background.
    read -r _ _ _ height < <(window_place TxtPesan)
    ink=$(field_ink "$window" TxtPesan)
    ((ink <= height)) || fail "the empty message field's place shows $ink pixels of ink"

    step "at $dpi dpi typed text, then selected with shift+Home, ctrl+a, a double-click and Tab"
    point_at "$window" TxtPesan
    ink=$(field_ink "$window" TxtPesan)
    type_text "Rapat pagi"
    wait_until 10 more_ink_than TxtPesan $((ink + 60)) ||
        fail "typing does not reach the message field"
    report=$(shows_picture "$window") || fail "the typed text lets the backdrop through: $report"
    press_keys shift+Home
    fields_hold_after shift+Home TxtPesan
    press_keys End ctrl+a
    fields_hold_after ctrl+a TxtPesan
    press_keys End
    read -r fx fy _ fh < <(place TxtPesan)
    read -r x y < <(on_screen "$window" $((fx + 6)) $((fy + fh / 2)))
    xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
    fields_hold_after "a double-click" TxtPesan
    point_at "$window" TxtWaktu
    press_keys Tab
    fields_hold_after Tab TxtWaktu

    step "at $dpi dpi a click on a selected letter goes to the field, which drops the selection"
    before=$(field_look "$window" TxtWaktu selected)
    read -r x y _ < <(field_lightest "$window" TxtWaktu 8)
    read -r ox oy < <(window_origin "$window")
    xdotool mousemove $((ox + x)) $((oy + y)) click 1
    wait_until 5 eval '(($(field_changes "$before" "$(field_look "$window" TxtWaktu clicked)") > 20))' ||
        fail "the click on the selected time did not reach the field"
    report=$(shows_picture "$window") || fail "after the click, a field lets the backdrop through: $report"

    step "at $dpi dpi this minute in the time field, and a click on the picture's start button"
    wait_until 10 not_late_in_minute || fail "the clock stayed late in the minute"
    point_at "$window" TxtWaktu
    press_keys ctrl+a
    type_text "$(date +%H:%M)"
    read -r x y < <(centre_of TbStart)
    pointer_over "$window" "$window" "$x" "$y" || fail "the start button's middle is not the window's"
    click_on "$window" TbStart

    step "at $dpi dpi the window hides and the announcement comes; Enter dismisses it"
    wait_until 10 shown_not Announcement Form1 || fail "no box titled Announcement while the window is hidden"
    box=$(visible_window Announcement)
    read -r x y w h < <(window_geometry "$box")
    xdotool mousemove $((x + w / 2)) $((y + h / 4))
    press_keys Return
    wait_until 10 shown_not Form1 Announcement || fail "Enter does not bring the window back"
    wait_until 10 shows_picture "$window" 1 TbStart || true
    report=$(shows_picture "$window" 1 TbStart) ||
        fail "the window came back unlike the picture, with the keyboard on start: $report"

    step "at $dpi dpi a click on the face ends the program with status 0"
    read -r x y < <(centre_of Label1)
    pointer_over "$window" "$window" "$x" "$y" || fail "the face's middle is not the window's"
    click_on "$window" Label1
    program_ends_with 0
done

# A colour scheme whose selection is pure white, the key colour: no selected field lets the
# backdrop through, as under any other scheme.
step "with a white selection and black selected text, selected text is still never see-through"
wine_colour Hilight "255 255 255"
wine_colour HilightText "0 0 0"
program_start
window=$(program_window 60) || fail "no window titled Form1 came up"
wait_until 20 shows_picture "$window" || true
point_at "$window" TxtPesan
type_text "Rapat pagi"
press_keys ctrl+a
fields_hold_after "ctrl+a with a white selection" TxtPesan
point_at "$window" TxtWaktu
press_keys Tab
fields_hold_after "Tab with a white selection" TxtWaktu
