#!/usr/bin/env bash
# The real pesan.exe under Wine with a window manager (openbox) on an 800 x 600 screen, as on a
# desktop, where the keys go to the window that has the keyboard. The window has it when it
# opens, and again whenever an Info box or the announcement closes, so that the next letter
# typed reaches the field the box sent the focus to. Pastes longer than a field keep 32,767
# units, cut where a whole character ends; the announcement of 32,767 units of words comes in
# Wine's box, which Enter dismisses (its size is noted: it grows past the screen).
set -euo pipefail
source "$E2E_KIT"

texts=$kit_dir/texts
long_texts "$texts"

kit_session xvfb --wm --size 800x600

more_ink_than() { (($(field_ink "$window" "$1") > $2)); }
not_late_in_minute() { ((10#$(date +%S) < 50)); }
keys_at() { xdotool getwindowfocus; }

# box_dismissed_with_enter TITLE: the box titled TITLE shows and has the keyboard; Enter closes
# it, and the window has the keyboard back.
box_dismissed_with_enter() {
    local box
    wait_until 20 visible_window "$1" || fail "no box titled $1 came"
    box=$(visible_window "$1")
    wait_until 10 has_focus "$box" || fail "the box $1 does not have the keyboard: $(keys_at) has"
    press_keys Return
    wait_until 10 eval "! visible_window '$1'" || fail "Enter did not close the box $1"
    wait_until 10 visible_window Form1 || fail "the window is not shown after the box $1"
    wait_until 10 has_focus "$window" ||
        fail "after the box $1 the keyboard is with $(keys_at), not with the window $window"
}

step "the program starts with the keyboard"
program_start
window=$(program_window 60) || fail "no window titled Form1 came up"
wait_until 10 has_focus "$window" || fail "the window did not take the keyboard: $(keys_at) has it"
skips_taskbar "$window" --not-pager || fail "the window asks for a taskbar button"

step "start with an empty message: the Info box, then typing reaches the message field"
click_on "$window" TbStart
box_dismissed_with_enter Info
ink=$(field_ink "$window" TxtPesan)
type_text "Rapat pagi"
wait_until 10 more_ink_than TxtPesan $((ink + 60)) ||
    fail "typing after the box does not reach the message field"

step "start with an empty time while the message has the focus: typing then reaches the time field"
click_on "$window" TxtWaktu
press_keys ctrl+a BackSpace Tab
time_ink=$(field_ink "$window" TxtWaktu)
click_on "$window" TbStart
box_dismissed_with_enter Info
wait_until 10 not_late_in_minute || fail "the clock stayed late in the minute"
type_text "$(date +%H:%M)"
wait_until 10 more_ink_than TxtWaktu $((time_ink + 40)) ||
    fail "typing after the box does not reach the time field"
# The message, selected by Tab, would have been replaced.
read -r x y < <(centre_of TxtPesan)
copied=$(copied_from "$window" "$x" "$y") || fail "the message field's text could not be copied"
[[ "$(cat "$copied")" == "Rapat pagi" ]] || fail "the message field holds '$(cat "$copied")'"

field_changed_from() {
    (($(field_changes "$1" "$(field_look "$window" TxtPesan now)") > 50))
}

# pasted TEXT WHAT: a paste of TEXT over the message field keeps its TEXT-kept.
pasted() {
    local look copied x y try
    step "a paste of $2 into the message field keeps $(text_summary "$texts/$1-kept.txt")"
    read -r x y < <(centre_of TxtPesan)
    for try in 1 2 3; do
        clipboard_holds "$texts/$1.txt"
        click_on "$window" TxtPesan
        press_keys ctrl+a
        look=$(field_look "$window" TxtPesan selected)
        press_keys ctrl+v
        # Wine takes the clipboard over from X a moment after another program has changed it,
        # and lays 32,767 units out anew in a second or two.
        if ! wait_until 10 field_changed_from "$look"; then
            note "ctrl+v did not change the field: Wine had not taken the clipboard over yet"
            continue
        fi
        copied=$(copied_from "$window" "$x" "$y" "$kit_dir/$1-field.txt") ||
            fail "the field's text could not be copied"
        cmp -s "$copied" "$texts/$1-kept.txt" && return
        # After Wine has handed a long text of its own to another program, its next take-over
        # of a long X clipboard gives the text an earlier X program offered; only a new copy
        # mends it, as a user would make.
        note "Wine pasted stale text, $(text_summary "$copied"), not the clipboard's; copying again"
    done
    fail "three pastes did not give the clipboard's text${copied:+; the last kept $(text_summary "$copied")}"
}
pasted emoji "20,000 emoji"
pasted words "a mebibyte of words"

step "armed at this minute, the announcement of the kept words comes and Enter dismisses it"
wait_until 10 not_late_in_minute || fail "the clock stayed late in the minute"
click_on "$window" TxtWaktu
press_keys ctrl+a
type_text "$(date +%H:%M)"
click_on "$window" TbStart
wait_until 60 visible_window Announcement || fail "no announcement came"
read -r x y w h < <(frame_geometry "$(visible_window Announcement)")
note "Wine's box for 32,767 units of words: $w x $h at $x,$y, with its frame, on the 800 x 600 screen"
box_dismissed_with_enter Announcement

step "the face ends the program"
click_on "$window" Label1
program_ends_with 0
