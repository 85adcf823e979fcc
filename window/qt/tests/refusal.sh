#!/usr/bin/env bash
# Start with an empty field, through the real program with a window manager: a box titled
# "Info" takes the keyboard, Enter dismisses it, the window stays, and the field that was
# empty has the keyboard (what is typed next shows there); the close area ends the program
# with status 0.
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb --wm
step "the program starts and takes the keyboard"
program_start
window=$(program_window) || fail "the window Form1 did not appear"
wait_until 10 has_focus "$window" || fail "the window did not take the keyboard"

# refused FIELD OTHER: start is refused with a box, after which typing goes to FIELD only.
refused() {
    local field=$1 other=$2 box field_before other_before changed
    click_on "$window" TbStart
    wait_until 10 visible_window Info || fail "no Info box came"
    box=$(visible_window Info)
    wait_until 10 has_focus "$box" || fail "the Info box did not take the keyboard"
    visible_window Form1 >/dev/null || fail "the window hid for a refusal"
    press_keys Return
    wait_until 10 has_focus "$window" || fail "Enter did not dismiss the Info box"
    ! visible_window Info >/dev/null || fail "the Info box is still there"
    field_before=$(field_look "$window" "$field" field-before)
    other_before=$(field_look "$window" "$other" other-before)
    type_text "777"
    # More than the caret's blink could change.
    changed=$(field_changes "$field_before" "$(field_look "$window" "$field" field-after)")
    ((changed > 30)) || fail "what was typed after the box did not show in $field ($changed pixels changed)"
    changed=$(field_changes "$other_before" "$(field_look "$window" "$other" other-after)")
    ((changed == 0)) || fail "what was typed after the box showed in $other ($changed pixels changed)"
}

step "with both fields empty, start asks for the message"
click_on "$window" TxtWaktu
press_keys ctrl+a BackSpace
refused TxtPesan TxtWaktu

step "with the message typed and the time empty, start asks for the time"
click_on "$window" TxtWaktu
press_keys ctrl+a BackSpace
click_on "$window" TxtPesan
refused TxtWaktu TxtPesan
skips_taskbar "$window" || fail "the window has a taskbar entry"

step "the close area ends the program"
click_on "$window" Label1
program_ends_with 0
