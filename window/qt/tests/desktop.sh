#!/usr/bin/env bash
# The program on a desktop people run: GNOME's compositor mutter, KDE Plasma's KWin, or sway,
# natively on Wayland or through Xwayland, nested on a virtual X server that takes the clicks and
# keys and gives the screenshots. One road through every behaviour, each checked where the
# compositor lets it be seen: the window's size and shape, its place, the background through the
# keyed pixels and the clicks on them, a drag and a quick click, the task list, the announcement
# in front of the window the user works in, and the end.  Usage: desktop.sh mutter|kwin|sway
# wayland|xwayland
set -euo pipefail
source "$E2E_KIT"
desktop=$1 mode=$2

# What each desktop lets a program do, as far as the tests find it. Through Xwayland a program
# places its window itself; xdg-shell gives a Wayland client no place, so there the compositor
# chooses it. Clicks on the keyed pixels reach the window beneath where the compositor takes
# the window's input region from the program; Xwayland keeps them, and sway natively too.
case $mode in
wayland) session=(--backdrop ff00ff) places_itself=false passes_clicks=true ;;
xwayland) session=(--backdrop ff00ff --xwayland) places_itself=true passes_clicks=false ;;
*) fail "the mode is wayland or xwayland, not $mode" ;;
esac
[[ $desktop == sway ]] && passes_clicks=false

# Before the first step: the session starts the test again in namespaces of its own.
kit_session "$desktop" "${session[@]}" --size 1280x800

step "the program starts ($mode): its window appears, 413 x 292, floating"
set_faked_clock "2026-03-09 14:40:00"
program_start "${faked_clock[@]}"
window=$(program_window) || fail "the window Form1 did not appear"
read -r _ _ width height < <(place FmPesan)
wait_until 5 eval '[[ "$(window_size "$window")" == "$width $height" ]]' ||
    fail "the window is $(window_size "$window"), not $width x $height"
if session_tells floating; then
    is_floating "$window" || fail "$desktop tiles the window"
fi
if $places_itself; then
    wait_until 5 is_centred "$window" || fail "the window is at $(window_origin "$window"), not centred"
else
    note "$desktop placed it at $(window_origin "$window")"
fi

step "the screen shows the picture cut to its shape, the background through the keyed pixels"
_kit_input mousemove 0 0 # mutter draws the pointer into its screen
wait_until 20 shows_picture "$window" || true # the first paint
report=$(shows_picture "$window") || fail "the screen differs from the picture: $report"

read -r keyed_x keyed_y < <(probe keyed) || fail "the picture has no keyed-out patch to probe"
read -r opaque_x opaque_y < <(probe opaque) || fail "the picture has no drawn patch to probe"
if [[ -n $(backdrop_window 2>/dev/null) ]]; then
    # The backdrop counts its presses: a click on a keyed-out pixel must add one where the
    # compositor passes it through, and a click on the drawing none.
    step "a click on a keyed-out pixel reaches the window beneath: $passes_clicks"
    presses=$kit_dir/presses.txt
    spawn --out "$presses" stdbuf -oL xev -id "$(backdrop_window)" -event button
    presses() { grep -c '^ButtonPress' "$presses" || true; }
    pressed_at_least() { (($(presses) >= $1)); }
    until pressed_at_least 1; do # until xev listens
        _kit_input mousemove 5 5 click 1
        sleep 0.1
    done
    before=$(presses)
    click_at "$window" "$opaque_x" "$opaque_y"
    click_at "$window" "$keyed_x" "$keyed_y"
    _kit_input mousemove 5 5 click 1 # a click on the backdrop itself, after them
    wait_until 5 pressed_at_least $((before + 1)) || fail "a click on the backdrop did not reach it"
    sleep 0.2
    case $(($(presses) - before)),$passes_clicks in
    1,false | 2,true) ;;
    1,true) fail "a click on a keyed-out pixel did not reach the window beneath" ;;
    2,false) fail "a click on a keyed-out pixel reached the window beneath (update the table)" ;;
    *) fail "a click on the drawing reached the window beneath" ;;
    esac
    if session_tells boxes; then
        ! visible_window Info >/dev/null || fail "a click started an alarm"
    fi
fi

step "a drag on the picture moves the window, with the left button and the right"
drag "$window" 1 "$opaque_x" "$opaque_y" 60 -40 moves
drag "$window" 3 "$opaque_x" "$opaque_y" -30 30 moves

step "a quick click on the picture leaves it in place"
read -r placed_x placed_y < <(window_origin "$window")
click_at "$window" "$opaque_x" "$opaque_y"
read -r x y < <(on_screen "$window" "$opaque_x" "$opaque_y")
_kit_input mousemove $((x + 50)) $((y + 30))
sleep 0.3
_kit_input mousemove $((x + 90)) $((y + 60))
sleep 0.5
at_origin "$window" "$placed_x" "$placed_y" ||
    fail "after a click the window went to $(window_origin "$window"), from $placed_x $placed_y"

if session_tells taskbar; then
    step "the window is out of the task list"
    skips_taskbar "$window" || fail "the window is in the task list"
else
    note "$desktop ($mode) lets no client ask for, nor see, the task list"
fi

step "the user types the message, sets 14:45 and starts: the window hides"
click_on "$window" TxtPesan
type_text "Rapat jam tiga"
click_on "$window" TxtWaktu
press_keys ctrl+a
type_text "14:45"
click_on "$window" TbStart
wait_until 10 is_unmapped "$window" || fail "start did not hide the window"

step "meanwhile the user works in another window, which has the keyboard"
spawn xmessage -title Busy -geometry +40+40 "Busy with something else"
wait_until 10 on_x11 visible_window Busy || fail "the busy window did not appear"
busy=$(on_x11 visible_window Busy)
read -r bx by < <(on_x11 window_origin "$busy")
_kit_input mousemove $((bx + 20)) $((by + 10)) click 1
wait_until 10 on_x11 has_focus "$busy" || fail "the busy window did not take the keyboard"
! { session_tells boxes && visible_window Announcement >/dev/null; } ||
    fail "the announcement came before its minute"

step "at 14:45 the announcement comes in front with the keyboard, its whole text and title"
set_faked_clock "2026-03-09 14:44:57"
if session_tells boxes; then
    wait_until 20 visible_window Announcement || fail "no announcement came at the minute"
    announcement=$(visible_window Announcement)
    if session_tells focus; then
        wait_until 10 has_focus "$announcement" ||
            fail "the announcement did not take the keyboard (it is with $(focused_window))"
    fi
    if session_tells stacking; then
        wait_until 5 is_frontmost "$announcement" || fail "the announcement is not in front"
    fi
    read -r text_width title_width < <("$E2E_TEXT_WIDTH" "Rapat jam tiga" Announcement 2>/dev/null) ||
        fail "text_width measured nothing"
    read -r box_width _ < <(window_size "$announcement")
    ((box_width > text_width && box_width > title_width)) ||
        fail "the announcement is $box_width px wide, for a text $text_width px and a title $title_width px wide"
else
    # The busy window loses the keyboard to the announcement, which Enter below dismisses.
    wait_until 20 eval '! on_x11 has_focus "$busy"' || fail "no announcement took the keyboard at the minute"
    note "$desktop ($mode) tells a client nothing of other windows: the box's place and size are not seen"
fi
is_unmapped "$window" || fail "the window came back before the announcement was dismissed"

step "Enter dismisses it; the window comes back$($places_itself && echo " where it was"), out of the task list"
press_keys Return
window=$(program_window 10) || fail "the window did not come back after Enter"
if session_tells boxes; then
    ! visible_window Announcement >/dev/null || fail "Enter did not dismiss the announcement"
fi
if $places_itself; then
    wait_until 5 at_origin "$window" "$placed_x" "$placed_y" ||
        fail "the window came back at $(window_origin "$window"), not at $placed_x $placed_y"
else
    note "$desktop brought it back at $(window_origin "$window"); it was at $placed_x $placed_y"
fi
if session_tells taskbar; then
    skips_taskbar "$window" || fail "shown again, the window is in the task list"
fi

step "the close area ends the program with status 0"
click_on "$window" Label1
program_ends_with 0
