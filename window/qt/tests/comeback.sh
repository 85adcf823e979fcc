#!/usr/bin/env bash
# An alarm armed without moving the window, with a window manager (openbox): after the
# announcement the window comes back centred, where it opened, out of the taskbar.
set -euo pipefail
source "$E2E_KIT"

kit_session xvfb --wm
step "the program starts at 14:44:57 and opens centred"
program_start FAKETIME_DONT_FAKE_MONOTONIC=1 -- faketime -f "@2026-03-09 14:44:57"
window=$(program_window) || fail "the window Form1 did not appear"
is_centred "$window" || fail "the window opened at $(window_origin "$window"), not centred"
read -r opened_x opened_y < <(window_origin "$window")

step "the user types the message and 14:45 and starts, without moving the window"
wait_until 10 has_focus "$window" || fail "the window did not take the keyboard"
type_text "Rapat"
click_on "$window" TxtWaktu
press_keys ctrl+a
type_text "14:45"
click_on "$window" TbStart
wait_until 10 is_unmapped "$window" || fail "start did not hide the window"

step "Enter dismisses the announcement; the window comes back where it opened"
wait_until 30 visible_window Announcement || fail "no announcement came at the minute"
wait_until 10 has_focus "$(visible_window Announcement)" || fail "the announcement did not take the keyboard"
press_keys Return
wait_until 10 visible_window Form1 || fail "the window did not come back after Enter"
wait_until 5 at_origin "$window" "$opened_x" "$opened_y" ||
    fail "the window came back at $(window_origin "$window"), not at $opened_x $opened_y"
skips_taskbar "$window" || fail "shown again, the window has a taskbar entry"
