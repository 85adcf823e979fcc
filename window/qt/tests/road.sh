#!/usr/bin/env bash
# The road of one alarm through the real program, against the real clock moved by libfaketime
# to a few seconds before a minute, with a window manager (openbox): type the message, set the
# time, start; the window hides; at the minute the announcement comes in front of the window
# the user is working in and takes the keyboard; Enter dismisses it and the window comes back
# where it was, its fields disabled, still out of the taskbar; the close area ends the program.
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb --wm
step "the program starts at 14:44:45 and takes the keyboard, out of the taskbar"
started=$(date +%s%N)
program_start FAKETIME_DONT_FAKE_MONOTONIC=1 -- faketime -f "@2026-03-09 14:44:45"
window=$(program_window) || fail "the window Form1 did not appear"
skips_taskbar "$window" || fail "the window has a taskbar entry: $(window_state "$window")"
wait_until 10 has_focus "$window" || fail "the window did not take the keyboard"

step "the user types the message, moves the window, sets 14:45 and starts"
type_text "Rapat jam tiga"
read -r opaque_x opaque_y < <(probe opaque) || fail "the picture has no drawn patch to drag"
drag "$window" 1 "$opaque_x" "$opaque_y" 60 -40 moves
click_on "$window" TxtWaktu
press_keys ctrl+a
type_text "14:45"
read -r placed_x placed_y < <(window_origin "$window")
click_on "$window" TbStart
wait_until 10 is_unmapped "$window" || fail "start did not hide the window"

step "meanwhile the user works in another window"
spawn xmessage -title Busy -geometry +40+40 "Busy with something else"
wait_until 10 visible_window Busy || fail "the busy window did not appear"
busy=$(visible_window Busy)
read -r bx by < <(window_origin "$busy")
xdotool mousemove $((bx + 20)) $((by + 10)) click 1
press_keys space
wait_until 10 has_focus "$busy" || fail "the busy window did not take the keyboard"
! visible_window Announcement >/dev/null || fail "the announcement came before the busy window"

step "at 14:45 the announcement comes in front and takes the keyboard"
wait_until 30 visible_window Announcement || fail "no announcement came at the minute"
early_by=$((15000 - ($(date +%s%N) - started) / 1000000))
((early_by < 1000)) || fail "the announcement came about $early_by ms before its minute"
announcement=$(visible_window Announcement)
wait_until 10 has_focus "$announcement" ||
    fail "the announcement did not take the keyboard (focus: $(xdotool getwindowfocus))"
is_frontmost "$announcement" ||
    fail "the announcement is not in front: $(xprop -root _NET_CLIENT_LIST_STACKING)"
[[ "$(window_state "$announcement")" == *_NET_WM_STATE_ABOVE* ]] ||
    fail "the announcement does not stay on top: $(window_state "$announcement")"
is_unmapped "$window" || fail "the window came back before the announcement was dismissed"

step "Enter dismisses it; the window comes back where it was, out of the taskbar"
press_keys Return
wait_until 10 visible_window Form1 || fail "the window did not come back after Enter"
! visible_window Announcement >/dev/null || fail "Enter did not dismiss the announcement"
wait_until 5 at_origin "$window" "$placed_x" "$placed_y" ||
    fail "the window came back at $(window_origin "$window"), not at $placed_x $placed_y"
skips_taskbar "$window" || fail "shown again, the window has a taskbar entry"

step "the disabled fields take neither clicks nor typing, and start arms the same alarm again"
pesan_before=$(field_look "$window" TxtPesan pesan-before)
waktu_before=$(field_look "$window" TxtWaktu waktu-before)
click_on "$window" TxtPesan
wait_until 10 has_focus "$window" || fail "a click did not give the window the keyboard"
type_text "zzz"
click_on "$window" TxtWaktu
type_text "zzz"
click_on "$window" TbStart
wait_until 10 is_unmapped "$window" || fail "start did not arm again"
wait_until 10 visible_window Announcement || fail "no announcement within the same minute"
press_keys Return
wait_until 10 visible_window Form1 || fail "the window did not come back after the second Enter"
changed=$(field_changes "$pesan_before" "$(field_look "$window" TxtPesan pesan-after)")
((changed == 0)) || fail "the disabled message field changed ($changed pixels)"
changed=$(field_changes "$waktu_before" "$(field_look "$window" TxtWaktu waktu-after)")
((changed == 0)) || fail "the disabled time field changed ($changed pixels)"

step "the close area ends the program"
click_on "$window" Label1
program_ends_with 0
