#!/usr/bin/env bash
# Start with an empty field, through the real program with a window manager: a box titled
# "Info" takes the keyboard, Enter dismisses it, the window stays, and the field that was
# empty has the keyboard (what is typed next shows there); the close area ends the program
# with status 0.
set -euo pipefail
source "$(dirname "$0")/session.sh"

session_start --wm
pesan_start
xsession_wait 10 has_focus "$pesan_window" || fail "the window did not take the keyboard"

# refused FIELD: start is refused with a box, after which typing goes to FIELD and no other.
refused() {
    local field=$1 other=$2
    click_on "$TB_START"
    xsession_wait 10 visible_window Info || fail "no Info box came"
    local box
    box=$(visible_window Info)
    xsession_wait 10 has_focus "$box" || fail "the Info box did not take the keyboard"
    visible_window Form1 >/dev/null || fail "the window hid for a refusal"
    xdotool key Return
    xsession_wait 10 has_focus "$pesan_window" || fail "Enter did not dismiss the Info box"
    ! visible_window Info >/dev/null || fail "the Info box is still there"
    field_look field_before "$field"
    field_look other_before "$other"
    xdotool type --delay 20 "777"
    field_look field_after "$field"
    field_look other_after "$other"
    # More than the caret's blink could change.
    (($(looks_apart field_before field_after) > 30)) ||
        fail "what was typed after the box did not show in the empty field"
    same_look other_before other_after || fail "what was typed after the box showed in the other field"
}

# Both empty: the message is asked for first.
click_on "$TXT_WAKTU"
xdotool key ctrl+a BackSpace
refused "$TXT_PESAN" "$TXT_WAKTU"
# Then the time (the message now holds what was typed above).
click_on "$TXT_WAKTU"
xdotool key ctrl+a BackSpace
click_on "$TXT_PESAN"
refused "$TXT_WAKTU" "$TXT_PESAN"
skips_taskbar "$pesan_window" || fail "the window has a taskbar entry"

click_on "$LABEL1"
status=0
wait "$pesan_pid" || status=$?
((status == 0)) || fail "the close area ended the program with status $status"
echo "PASS: refusals and the close area"
