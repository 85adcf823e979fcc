#!/usr/bin/env bash
# The system's time zone changes while an alarm is armed (a laptop that travels), through the
# real pesan.exe under Wine, whose local time follows the host's /etc/localtime with TZ unset:
# another zone's file is bound over it in a mount namespace of the program's own, which nothing
# else on the machine sees. Started in UTC, the alarm is armed for the minute that Tokyo's clock
# shows now, nine hours from UTC's; it stays hidden until the zone becomes Tokyo's, and then
# comes at once, at the next tick.
set -euo pipefail
source "$E2E_KIT"

require_zone_changes
unset TZ
kit_session xvfb --wm
not_late_in_minute() { ((10#$(date +%S) < 45)); }

step "the program starts in UTC, and the user types a message"
program_start_in_zone Etc/UTC
window=$(program_window 60) || fail "no window titled Form1 came up"
wait_until 10 has_focus "$window" || fail "the window did not take the keyboard"
type_text "Rapat di Tokyo"

step "the user arms it for the minute that it is now in Tokyo"
wait_until 20 not_late_in_minute || fail "the clock stayed late in the minute"
click_on "$window" TxtWaktu
press_keys ctrl+a
tokyo=$(TZ=Asia/Tokyo date +%H:%M)
type_text "$tokyo"
click_on "$window" TbStart
wait_until 10 is_unmapped "$window" || fail "start did not hide the window"

step "in UTC that minute is hours away: the window stays hidden and nothing is announced"
sleep 1
! visible_window Announcement >/dev/null || fail "the announcement came at $(date -u +%H:%M) UTC"

step "the system's zone becomes Tokyo's: the announcement comes at once"
program_zone_becomes Asia/Tokyo
wait_until 5 visible_window Announcement ||
    fail "no announcement at $tokyo in Tokyo: the program kept the zone it started in"
[[ "$(TZ=Asia/Tokyo date +%H:%M)" == "$tokyo" ]] ||
    fail "the announcement came at $(TZ=Asia/Tokyo date +%H:%M) in Tokyo, not at $tokyo"

step "Enter dismisses it, the window comes back, and the face ends the program"
press_keys Return
wait_until 10 visible_window Form1 || fail "the window did not come back after Enter"
click_on "$window" Label1
program_ends_with 0
