#!/usr/bin/env bash
# The system's time zone changes while an alarm is armed (a laptop that travels), through the
# real program with TZ unset, so that the local time follows /etc/localtime: another zone's file
# is bound over it in a mount namespace of the program's own, which nothing else on the machine
# sees. The clock starts at 10:00:48 UTC (libfaketime, at the real clock's pace); armed in UTC
# for 19:01, the minute after next in Tokyo, the zone becomes Tokyo's: the announcement comes at
# 19:01 Tokyo, 10:01 UTC, twelve seconds on, not nine hours later at 19:01 UTC.
set -euo pipefail
source "$E2E_KIT"

require_zone_changes
unset TZ
kit_session xvfb --wm
step "the program starts at 10:00:48 UTC in UTC, its time field showing 10:00"
started=$(date +%s%N)
program_start_in_zone Etc/UTC FAKETIME_DONT_FAKE_MONOTONIC=1 -- faketime -f "@2026-06-01 10:00:48"
window=$(program_window) || fail "the window Form1 did not appear"
wait_until 10 has_focus "$window" || fail "the window did not take the keyboard"
type_text "Rapat di Tokyo"
read -r x y < <(centre_of TxtWaktu)
prefilled=$(copied_from "$window" "$x" "$y") || fail "the time field's text could not be copied"
[[ "$(cat "$prefilled")" == 10:00 ]] || fail "the time field shows '$(cat "$prefilled")', not 10:00"

step "the user sets 19:01 and starts, still in UTC"
# The field's text is selected: typing replaces it.
type_text "19:01"
click_on "$window" TbStart
wait_until 10 is_unmapped "$window" || fail "start did not hide the window"

step "the system's zone becomes Tokyo's before 10:01 UTC"
program_zone_becomes Asia/Tokyo
changed_after=$((($(date +%s%N) - started) / 1000000))
note "the zone changed ${changed_after} ms after the start"
# The first reading of 10:01 looks at the zone; a later change is seen only at 10:02.
((changed_after < 11000)) ||
    fail "the zone changed $changed_after ms after the start, too near 10:01 to test"
! visible_window Announcement >/dev/null || fail "the announcement came before its minute"

step "at 19:01 in Tokyo, 10:01 UTC, the announcement comes"
wait_until 20 visible_window Announcement ||
    fail "no announcement at 19:01 in Tokyo (10:01 UTC): the program kept the zone it started in"
early_by=$((12000 - ($(date +%s%N) - started) / 1000000))
((early_by < 1000)) || fail "the announcement came about $early_by ms before 19:01 in Tokyo"

step "Enter dismisses it, the window comes back, and the close area ends the program"
press_keys Return
wait_until 10 visible_window Form1 || fail "the window did not come back after Enter"
click_on "$window" Label1
program_ends_with 0
