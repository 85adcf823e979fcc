#!/usr/bin/env bash
# The program on a desktop people run: GNOME's compositor mutter, KDE Plasma's KWin, or sway,
# natively on Wayland or through Xwayland, nested on a virtual X server that takes the clicks and
# keys and gives the screenshots. One road through every behaviour, each checked where the
# compositor lets it be seen: the window's size and shape, its place, the background through the
# keyed pixels and the clicks on them, a drag and a quick click, the task list, the announcement
# in front of the window the user works in, and the end. At an output scale of 2 (on Wayland),
# the window's size, place and look, and the end.
# Usage: desktop.sh mutter|kwin|sway wayland|xwayland [SCALE]
set -euo pipefail
source "$E2E_KIT"
desktop=$1 mode=$2 scale=${3:-1}

# What each desktop does where it leaves a program no say, as the README's table has it: a check
# that finds otherwise fails, and the table is mended with the test.
#   placed    where the window first shows: centred, or where the compositor puts a new window
#             (xdg-shell gives a Wayland client no say; through Xwayland the program centres it)
#   back      where it shows again: where it was; where the compositor first put it; new,
#             where the compositor puts a new window, but not where it was; or centred
#   through   whether a click on a keyed-out pixel reaches the window beneath: natively where
#             the compositor takes the input region from the surface; x11: through Xwayland, an
#             X window beneath, but never a Wayland one
#   buttons   how many buttons share the title bar with a box's title (the decoration's)
#   moved     what a drag with the right button, which the program follows itself, does: moves;
#             or is-centred: not followed, where the compositor puts an X window that moves
#             itself back in the centre (sway; the window then stays or goes there)
moved=moves
case $mode in
wayland) back=first ;;
xwayland) placed=centred back=where-it-was through=x11 ;;
*) fail "the mode is wayland or xwayland, not $mode" ;;
esac
case $desktop.$mode in
mutter.wayland) placed=mutter back=new through=true buttons=4 ;;
mutter.xwayland) buttons=1 ;;
kwin.wayland) placed=centred through=true buttons=4 ;;
kwin.xwayland) buttons=4 ;;
sway.wayland) placed=centred through=false buttons=0 ;;
sway.xwayland) through=false buttons=0 moved=is-centred back=centred ;;
*) fail "no desktop called $desktop" ;;
esac

# Before the first step: the session starts the test again in namespaces of its own.
session=(--backdrop ff00ff --size 1280x800 --scale "$scale")
[[ $mode == wayland ]] || session+=(--xwayland)
kit_session "$desktop" "${session[@]}"

read -r _ _ width height < <(place FmPesan)
width=$((width * scale)) height=$((height * scale))
step "the program starts ($mode$( ((scale == 1)) || echo ", scale $scale")): its window appears, $width x $height, floating"
set_faked_clock "2026-03-09 14:40:00"
program_start "${faked_clock[@]}"
window=$(program_window) || fail "the window Form1 did not appear"
wait_until 5 eval '[[ "$(window_size "$window")" == "$width $height" ]]' ||
    fail_later "the window is $(window_size "$window"), not $width x $height"
if session_tells floating; then
    is_floating "$window" || fail_later "$desktop tiles the window"
fi

step "it shows $([[ $placed == centred ]] && echo centred || echo "where $desktop puts a new window")"
sleep 0.5 # a window manager may move it once mapped
read -r first_x first_y < <(window_origin "$window")
note "$desktop placed it at $first_x $first_y"
if [[ $placed == centred ]]; then
    is_centred "$window" || fail_later "the window is at $first_x $first_y, not centred"
elif is_centred "$window"; then
    fail_later "$desktop now centres the window (update the table)"
fi

step "the screen shows the picture cut to its shape, the background through the keyed pixels"
_kit_input mousemove 0 0 # mutter draws the pointer into its screen
wait_until 20 shows_picture "$window" "$scale" || true # the first paint
if ! report=$(shows_picture "$window" "$scale"); then
    if [[ $report =~ \(([1-9][0-9]*)\ of\ them\ a\ darker ]]; then
        fail_later "$desktop draws a shadow along the shape: $report"
    else
        fail_later "the screen differs from the picture: $report"
    fi
fi

the_close_area_ends_the_program() {
    step "the close area ends the program with status 0"
    click_on "$window" Label1 "$scale"
    program_ends_with 0
}
if ((scale != 1)); then
    the_close_area_ends_the_program
    exit 0
fi

read -r keyed_x keyed_y < <(probe keyed) || fail "the picture has no keyed-out patch to probe"
read -r opaque_x opaque_y < <(probe opaque) || fail "the picture has no drawn patch to probe"
# The backdrops count their presses: the Wayland one, where the user's applications mostly
# are, and the X one beneath it (not on sway). A click on the drawing must reach neither, one on
# a keyed-out pixel the window beneath where the compositor passes it through: through Xwayland,
# the X window beneath in X's own order, the Wayland window in between or not.
case $through in
true) reaches="the window beneath" ;;
x11) reaches="the X window beneath, not the Wayland one" ;;
*) reaches="no window beneath" ;;
esac
step "a click on a keyed-out pixel reaches $reaches, one on the drawing none"
pressed() { echo "$(backdrop_presses wayland) $(backdrop_presses x11)"; }
read -r wayland_before x11_before < <(pressed)
click_at "$window" "$opaque_x" "$opaque_y"
sleep 0.5
[[ "$(pressed)" == "$wayland_before $x11_before" ]] ||
    fail_later "a click on the drawing reached a window beneath"
click_at "$window" "$keyed_x" "$keyed_y"
sleep 1
read -r wayland_after x11_after < <(pressed)
case $((wayland_after - wayland_before)),$((x11_after - x11_before)),$through in
1,0,true | 0,0,false) ;;
0,1,x11) ;;
*) fail_later "$((wayland_after - wayland_before)) presses reached the Wayland window beneath, $((x11_after - x11_before)) the X window (update the table)" ;;
esac
end_wayland_backdrop
wait_until 5 window_origin "$window" || fail "the window did not show again when the one beneath closed"
if session_tells boxes; then
    ! visible_window Info >/dev/null || fail "a click started an alarm"
fi

step "a drag on the picture moves the window, with the left button$([[ $moved == moves ]] && echo " and the right")"
drag "$window" 1 "$opaque_x" "$opaque_y" 60 40 moves
if [[ $moved == moves ]]; then
    drag "$window" 3 "$opaque_x" "$opaque_y" -30 -30 moves
else
    read -r x y < <(window_origin "$window")
    drag "$window" 3 "$opaque_x" "$opaque_y" -30 -30 stays
    sleep 0.5
    at_origin "$window" "$x" "$y" || is_centred "$window" ||
        fail_later "a drag with the right button took the window to $(window_origin "$window"), from $x $y (update the table)"
fi

step "a quick click on the picture leaves it in place"
# Where the window settles after the drag.
origin_settled() {
    local before
    before=$(window_origin "$window") && sleep 0.3 && [[ "$(window_origin "$window")" == "$before" ]]
}
wait_until 5 origin_settled || fail "the window does not settle after the drag"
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
    skips_taskbar "$window" || fail_later "the window is in the task list"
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
# As a user does, until it has the keyboard: a compositor may still be placing it.
busy_has_focus() {
    local bx by
    on_x11 has_focus "$busy" && return
    read -r bx by < <(on_x11 window_origin "$busy") || return 1
    _kit_input mousemove $((bx + 20)) $((by + 10)) click 1
    sleep 0.3
    on_x11 has_focus "$busy"
}
wait_until 10 busy_has_focus || fail "the busy window did not take the keyboard"
! { session_tells boxes && visible_window Announcement >/dev/null; } ||
    fail "the announcement came before its minute"

step "at 14:45 the announcement comes in front with the keyboard, its whole text and title"
set_faked_clock "2026-03-09 14:44:57"
if session_tells boxes; then
    wait_until 20 visible_window Announcement || fail "no announcement came at the minute"
    box=$(visible_window Announcement)
    wait_until 10 has_focus "$box" ||
        fail_later "the announcement did not take the keyboard (it is with $(focused_window))"
    if session_tells stacking; then
        wait_until 5 is_frontmost "$box" || fail_later "the announcement is not in front"
    fi
    read -r text_width title_width line_height < <("$E2E_TEXT_WIDTH" "Rapat jam tiga" Announcement 2>/dev/null) ||
        fail "text_width measured nothing"
    sleep 0.5 # its first paint
    read -r x y w h < <(window_geometry "$box")
    read -r fx fy fw fh < <(frame_geometry "$box")
    note "the box is $w x $h, $fw x $fh with its frame, at $fx $fy"
    # The text: the group of ink right of the icon, above the button, one line as wide as the
    # text (within a font's difference: the box may use the window's font).
    read -r _ buttons_y _ _ < <(lowest_ink "$box") || fail "the box shows nothing"
    screenshot "$kit_dir/box.png"
    if ! read -r _ _ ink_width ink_height < <("$E2E_SKIN_CHECK" ink-groups "$kit_dir/box.png" \
        "$x,$y,$w,$((buttons_y - y - 2))" | sed -n 2p); then
        fail_later "the box shows no text beside its icon (box.png)"
    elif ((ink_height >= 2 * line_height || 100 * ink_width < 85 * text_width)); then
        fail_later "the box shows ${ink_width} x $ink_height px of text, for one line $text_width px wide (box.png)"
    else
        note "its text shows ${ink_width} x $ink_height px wide and high, for $text_width px in a line $line_height px high"
    fi
    # The title: as wide as in the title font, beside the decoration's buttons (about as wide
    # as the title bar is high).
    bar=$((y - fy))
    ((fw >= title_width + buttons * bar)) ||
        fail_later "the box is $fw px wide, too narrow for a title $title_width px wide and $buttons buttons $bar px wide"
else
    # The busy window loses the keyboard to the announcement, which Enter below dismisses.
    wait_until 20 eval '! on_x11 has_focus "$busy"' || fail "no announcement took the keyboard at the minute"
    snapshot announcement >/dev/null
    note "$desktop ($mode) tells a client nothing of other windows: the box's place and size are not seen"
fi
is_unmapped "$window" || fail "the window came back before the announcement was dismissed"

case $back in
first) back_where="where $desktop first put it" ;;
new) back_where="where $desktop puts a new window" ;;
centred) back_where="centred, where $desktop puts it" ;;
*) back_where="where it was" ;;
esac
step "Enter dismisses it; the window comes back $back_where"
press_keys Return
window=$(program_window 10) || fail "the window did not come back after Enter"
if session_tells boxes; then
    wait_until 5 eval '! visible_window Announcement' || fail "Enter did not dismiss the announcement"
fi
sleep 0.5 # a window manager may move it once mapped
if [[ $back == first ]]; then
    wait_until 5 at_origin "$window" "$first_x" "$first_y" ||
        fail_later "the window came back at $(window_origin "$window"), not at $first_x $first_y where $desktop first put it (it was at $placed_x $placed_y)"
elif [[ $back == centred ]]; then
    wait_until 5 is_centred "$window" ||
        fail_later "the window came back at $(window_origin "$window"), not centred (it was at $placed_x $placed_y)"
elif [[ $back == new ]]; then
    note "$desktop brought it back at $(window_origin "$window"); it was at $placed_x $placed_y"
    ! at_origin "$window" "$placed_x" "$placed_y" ||
        fail_later "the window came back where it was: $desktop now keeps its place (update the table)"
else
    wait_until 5 at_origin "$window" "$placed_x" "$placed_y" ||
        fail_later "the window came back at $(window_origin "$window"), not at $placed_x $placed_y"
fi
if session_tells taskbar; then
    skips_taskbar "$window" || fail_later "shown again, the window is in the task list"
fi

the_close_area_ends_the_program
