"""The system's time zone changes while an alarm is armed (a laptop that travels), through the
real program with TZ unset, so that the local time follows /etc/localtime: another zone's file
is bound over it in a mount namespace of the program's own, which nothing else on the machine
sees. The clock starts at 10:00:48 UTC (libfaketime, at the real clock's pace); armed in UTC
for 19:01, the minute after next in Tokyo, the zone becomes Tokyo's: the announcement comes at
19:01 Tokyo, 10:01 UTC, twelve seconds on, not nine hours later at 19:01 UTC."""
import time

import pytest

from pesan_e2e import wait_until
from pesan_e2e.clipboard import Clipboard
from pesan_e2e.clock import on_time
from pesan_e2e.processes import elapsed_ms
from pesan_e2e.zone import require_zone_changes

pytestmark = pytest.mark.ctest(timeout=90)


@pytest.fixture
def display(sessions):
    require_zone_changes()
    started = sessions.xvfb(wm=True)
    started.unset.add("TZ")
    return started


def test_the_zone_changes_while_armed(display, pesan, record):
    record.step("the program starts at 10:00:48 UTC in UTC, its time field showing 10:00")
    started = time.time_ns()
    pesan.start(at="2026-06-01 10:00:48", in_zone="Etc/UTC")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    pesan.type("Rapat di Tokyo")
    prefilled = Clipboard(display).copied_from(pesan.control_place("TxtWaktu").centre,
                                               display.folder / "copied.txt").read_text()
    assert prefilled == "10:00", f"the time field shows {prefilled!r}, not 10:00"

    record.step("the user sets 19:01 and starts, still in UTC")
    # The field's text is selected: typing replaces it.
    pesan.type("19:01")
    pesan.click_on("TbStart")
    assert wait_until(lambda: window.unmapped), "start did not hide the window"

    record.step("the system's zone becomes Tokyo's before 10:01 UTC")
    pesan.zone_becomes("Asia/Tokyo")
    changed_after = elapsed_ms(started)
    record.note(f"the zone changed {changed_after} ms after the start")
    # The first reading of 10:01 looks at the zone; a later change is seen only at 10:02.
    assert changed_after < 11000, (
        f"the zone changed {changed_after} ms after the start, too near 10:01 to test")
    assert pesan.no_box("Announcement"), "the announcement came before its minute"

    record.step("at 19:01 in Tokyo, 10:01 UTC, the announcement comes")
    box = pesan.box("Announcement", 20)
    assert box, ("no announcement at 19:01 in Tokyo (10:01 UTC): "
                 "the program kept the zone it started in")
    late_by = elapsed_ms(started) - 12000
    assert on_time(late_by), f"the announcement came {late_by:+d} ms from 19:01 in Tokyo"

    record.step("Enter dismisses it, the window comes back, and the close area ends the program")
    pesan.dismiss(box)
    assert pesan.shown(), "the window did not come back after Enter"
    pesan.click_on("Label1")
    pesan.ends_with(0)
