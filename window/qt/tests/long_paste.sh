#!/usr/bin/env bash
# Pastes longer than the message field, through the real program with a window manager
# (openbox) on an 800 x 600 screen whose bottom 40 pixels a panel keeps: a mebibyte of words,
# and 20,000 emoji (40,000 UTF-16 units). The field keeps 32,767 units at most, cut where a
# whole character ends; armed, the announcement shows what the field kept, whole, in a box that
# lies inside the work area, frame and title too, its OK button on the screen, taking a click
# (the words) or Enter (the emoji) to dismiss it; the window then comes back.
set -euo pipefail
source "$E2E_KIT"

texts=$kit_dir/texts
long_texts "$texts"

kit_session xvfb --wm --size 800x600
panel_at_bottom 40
read -r area_x area_y area_w area_h < <(work_area)

# pasted TEXT WHAT DISMISS: the road of one long paste; DISMISS is click or Return.
pasted() {
    local text=$1 what=$2 dismiss=$3 window box x y w h copied
    step "the program starts at 10:00:05 and the user pastes $what into the message field"
    program_start FAKETIME_DONT_FAKE_MONOTONIC=1 -- faketime -f "@2026-06-01 10:00:05"
    window=$(program_window) || fail "the window Form1 did not appear"
    wait_until 10 has_focus "$window" || fail "the window did not take the keyboard"
    clipboard_holds "$texts/$text.txt"
    press_keys ctrl+v

    step "the field keeps $(text_summary "$texts/$text-kept.txt")"
    read -r x y < <(centre_of TxtPesan)
    copied=$(copied_from "$window" "$x" "$y" "$kit_dir/$text-field.txt") ||
        fail "the field's text could not be copied"
    cmp -s "$copied" "$texts/$text-kept.txt" || fail "the field kept $(text_summary "$copied")"

    step "armed at the prefilled minute, the box lies inside the work area, frame and title too"
    click_on "$window" TbStart
    wait_until 20 visible_window Announcement || fail "no announcement came"
    box=$(visible_window Announcement)
    # The window manager places the box once it is shown.
    wait_until 5 lies_within "$box" "$area_x" "$area_y" "$area_w" "$area_h" ||
        fail "the box with its frame is at $(frame_geometry "$box"), outside the work area" \
            "$area_x $area_y $area_w $area_h"
    snapshot "$text-box" >/dev/null

    step "the box shows the whole message, as the field kept it"
    read -r w h < <(window_size "$box")
    copied=$(copied_from "$box" $((w / 2)) $((h / 2)) "$kit_dir/$text-box.txt") ||
        fail "the box's text could not be copied"
    cmp -s "$copied" "$texts/$text-kept.txt" || fail "the box shows $(text_summary "$copied")"

    step "its OK button is on the screen; $dismiss dismisses the box and the window comes back"
    read -r x y w h < <(lowest_ink "$box") || fail "the box shows nothing"
    ((w >= 40 && w <= 200 && h >= 15 && h <= 60)) ||
        fail "the box's lowest patch, $w x $h at $x,$y, is no button"
    ((x >= area_x && y >= area_y && x + w <= area_x + area_w && y + h <= area_y + area_h)) ||
        fail "the button, $w x $h at $x,$y, is outside the work area"
    if [[ $dismiss == click ]]; then
        xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    else
        press_keys Return
    fi
    wait_until 10 visible_window Form1 || fail "$dismiss did not dismiss the box"
    ! visible_window Announcement >/dev/null || fail "the box is still there"

    step "the close area ends the program"
    click_on "$window" Label1
    program_ends_with 0
}

pasted words "a mebibyte of words" click
pasted emoji "20,000 emoji" Return
