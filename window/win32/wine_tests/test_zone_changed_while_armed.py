"""The system's time zone changes while an alarm is armed (a laptop that travels), through the
real pesan.exe under Wine, whose local time follows the host's /etc/localtime with TZ unset:
another zone's file is bound over it in a mount namespace of the program's own, which nothing
else on the machine sees. Started in UTC, the alarm is armed for the minute that Tokyo's clock
shows now, nine hours from UTC's; it stays hidden until the zone becomes Tokyo's, and then comes
at once, at the next tick."""
import datetime
import time
import zoneinfo

import pytest

from pesan_e2e import wait_until, zone

pytestmark = pytest.mark.ctest(timeout=120)

# The program ticks every 50 ms: this many seconds are many ticks.
TICKS_WATCHED = 1.0


def tokyo_minute():
    return datetime.datetime.now(zoneinfo.ZoneInfo("Asia/Tokyo")).strftime("%H:%M")


def not_late_in_minute():
    return time.localtime().tm_sec < 45


def test_the_alarm_follows_the_zone(sessions, windows_program, record):
    zone.require_zone_changes()
    session = sessions.xvfb(wm=True, accessible=False)
    session.unset.add("TZ")
    pesan = windows_program(session)

    record.step("the program starts in UTC, and the user types a message")
    window = pesan.start(in_zone="Etc/UTC").window(60)
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    pesan.type("Rapat di Tokyo")

    record.step("the user arms it for the minute that it is now in Tokyo")
    assert wait_until(not_late_in_minute, 20), "the clock stayed late in the minute"
    tokyo = tokyo_minute()
    pesan.arm(tokyo)
    assert wait_until(lambda: window.unmapped), "start did not hide the window"

    record.step("in UTC that minute is hours away: the window stays hidden and nothing is "
                "announced")
    came = wait_until(lambda: pesan.box("Announcement", 0), TICKS_WATCHED)
    assert not came, f"the announcement came at {datetime.datetime.utcnow():%H:%M} UTC"

    record.step("the system's zone becomes Tokyo's: the announcement comes at once")
    pesan.zone_becomes("Asia/Tokyo")
    box = pesan.box("Announcement", 5)
    assert box, f"no announcement at {tokyo} in Tokyo: the program kept the zone it started in"
    assert tokyo_minute() == tokyo, f"the announcement came at {tokyo_minute()} in Tokyo, not at {tokyo}"

    record.step("Enter dismisses it, the window comes back, and the face ends the program")
    pesan.dismiss(box)
    assert pesan.shown(), "the window did not come back after Enter"
    pesan.click_on("Label1")
    pesan.ends_with(0)
