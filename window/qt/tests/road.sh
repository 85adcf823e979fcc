#!/usr/bin/env bash
# The road of one alarm through the real program, against the real clock moved by libfaketime
# to a few seconds before a minute, with a window manager (openbox): type the message, set the
# time, start; the window hides; at the minute the announcement comes in front of the window
# the user is working in and takes the keyboard; Enter dismisses it and the window comes back
# where it was, its fields disabled, still out of the taskbar; the close area ends the program.
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_start --wm
started=$(date +%s%N)
pesan_start FAKETIME_DONT_FAKE_MONOTONIC=1 -- faketime -f "@2026-03-09 14:44:45"
read_probes
skips_taskbar "$pesan_window" || fail "the window has a taskbar entry: $(xprop -id "$pesan_window" _NET_WM_STATE)"
xsession_wait 10 has_focus "$pesan_window" || fail "the window did not take the keyboard"

xdotool type --delay 20 "Rapat jam tiga"
drag 1 "$opaque_x" "$opaque_y" 60 -40 true
click_on "$TXT_WAKTU"
xdotool key ctrl+a type --delay 20 "14:45"
read -r placed_x placed_y < <(window_origin "$pesan_window")
click_on "$TB_START"
xsession_wait 10 is_unmapped "$pesan_window" || fail "start did not hide the window"

# The user works in another window meanwhile.
xmessage -title Busy -geometry +40+40 "Busy with something else" >/dev/null 2>&1 </dev/null &
xsession_pids+=($!)
xsession_wait 10 visible_window Busy || fail "the busy window did not appear"
busy=$(visible_window Busy)
read -r bx by < <(window_origin "$busy")
xdotool mousemove $((bx + 20)) $((by + 10)) click 1 key space
xsession_wait 10 has_focus "$busy" || fail "the busy window did not take the keyboard"
! visible_window Announcement >/dev/null || fail "the announcement came before the busy window"

xsession_wait 30 visible_window Announcement || fail "no announcement came at the minute"
early_by=$((15000 - ($(date +%s%N) - started) / 1000000))
((early_by < 1000)) || fail "the announcement came about $early_by ms before its minute"
announcement=$(visible_window Announcement)
xsession_wait 10 has_focus "$announcement" ||
    fail "the announcement did not take the keyboard (focus: $(xdotool getwindowfocus))"
[[ "$(xprop -root _NET_CLIENT_LIST_STACKING)" == *"$(printf '0x%x' "$announcement")" ]] ||
    fail "the announcement is not in front: $(xprop -root _NET_CLIENT_LIST_STACKING)"
[[ "$(xprop -id "$announcement" _NET_WM_STATE)" == *_NET_WM_STATE_ABOVE* ]] ||
    fail "the announcement does not stay on top: $(xprop -id "$announcement" _NET_WM_STATE)"
is_unmapped "$pesan_window" || fail "the window came back before the announcement was dismissed"

xdotool key Return
xsession_wait 10 visible_window Form1 || fail "the window did not come back after Enter"
! visible_window Announcement >/dev/null || fail "Enter did not dismiss the announcement"
xsession_wait 5 at_origin "$pesan_window" "$placed_x" "$placed_y" ||
    fail "the window came back at $(window_origin "$pesan_window"), not at $placed_x $placed_y"
skips_taskbar "$pesan_window" || fail "shown again, the window has a taskbar entry"

# Both fields are disabled: a click and typing change neither.
field_look pesan_before "$TXT_PESAN"
field_look waktu_before "$TXT_WAKTU"
click_on "$TXT_PESAN"
xsession_wait 10 has_focus "$pesan_window" || fail "a click did not give the window the keyboard"
xdotool type --delay 20 "zzz"
click_on "$TXT_WAKTU"
xdotool type --delay 20 "zzz"
click_on "$TB_START" # arms again: the fields keep their texts
xsession_wait 10 is_unmapped "$pesan_window" || fail "start did not arm again"
xsession_wait 10 visible_window Announcement || fail "no announcement within the same minute"
xdotool key Return
xsession_wait 10 visible_window Form1 || fail "the window did not come back after the second Enter"
field_look pesan_after "$TXT_PESAN"
field_look waktu_after "$TXT_WAKTU"
same_look pesan_before pesan_after || fail "the disabled message field changed"
same_look waktu_before waktu_after || fail "the disabled time field changed"

click_on "$LABEL1"
status=0
wait "$pesan_pid" || status=$?
((status == 0)) || fail "the close area ended the program with status $status"
echo "PASS: the road of one alarm"
