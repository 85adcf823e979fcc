"""An alarm armed without moving the window, with a window manager (openbox): after the
announcement the window comes back centred, where it opened, out of the taskbar."""
from pesan_e2e import wait_until


def test_the_window_comes_back_where_it_opened(display, pesan, record):
    record.step("the program starts at 14:44:57 and opens centred")
    pesan.start(at="2026-03-09 14:44:57")
    window = pesan.window()
    assert display.is_centred(window), f"the window opened at {window.origin}, not centred"
    opened = window.origin

    record.step("the user types the message and 14:45 and starts, without moving the window")
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    pesan.type("Rapat")
    pesan.arm("14:45")
    assert wait_until(lambda: window.unmapped), "start did not hide the window"

    record.step("Enter dismisses the announcement; the window comes back where it opened")
    box = pesan.box("Announcement", 30)
    assert box, "no announcement came at the minute"
    assert wait_until(lambda: box.has_focus), "the announcement did not take the keyboard"
    pesan.dismiss(box)
    assert pesan.shown(), "the window did not come back after Enter"
    assert wait_until(lambda: window.origin == opened, 5), (
        f"the window came back at {window.origin}, not at {opened}")
    assert window.skips_taskbar(), "shown again, the window has a taskbar entry"
