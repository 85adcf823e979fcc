"""The road of one alarm through the real program, against the real clock moved by libfaketime
to a few seconds before a minute, with a window manager (openbox): type the message, set the
time, start; the window hides; at the minute the announcement comes in front of the window the
user is working in and takes the keyboard; Enter dismisses it and the window comes back where
it was, its fields disabled, still out of the taskbar; the close area ends the program."""
import time

from pesan_e2e import wait_until
from pesan_e2e.clock import on_time
from pesan_e2e.processes import elapsed_ms


def test_one_alarm(display, pesan, skin, record):
    record.step("the program starts at 14:44:45 and takes the keyboard, out of the taskbar")
    started = time.time_ns()
    pesan.start(at="2026-03-09 14:44:45")
    window = pesan.window()
    assert window.skips_taskbar(), f"the window has a taskbar entry: {window.state}"
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"

    record.step("the user types the message, moves the window, sets 14:45 and starts")
    pesan.type("Rapat jam tiga")
    pesan.drag(1, skin.probe("opaque"), 60, -40)
    pesan.click_on("TxtWaktu")
    pesan.press("ctrl+a")
    pesan.type("14:45")
    placed = window.origin
    pesan.click_on("TbStart")
    assert wait_until(lambda: window.unmapped), "start did not hide the window"

    record.step("meanwhile the user works in another window")
    display.spawn("xmessage", "-title", "Busy", "-geometry", "+40+40", "Busy with something else")
    busy = wait_until(lambda: display.visible_window("Busy"))
    assert busy, "the busy window did not appear"
    pesan.click_at(busy.origin + (20, 10))
    pesan.press("space")
    assert wait_until(lambda: busy.has_focus), "the busy window did not take the keyboard"
    assert pesan.no_box("Announcement"), "the announcement came before the busy window"

    record.step("at 14:45 the announcement comes in front and takes the keyboard")
    announcement = pesan.box("Announcement", 30)
    assert announcement, "no announcement came at the minute"
    late_by = elapsed_ms(started) - 15000
    assert on_time(late_by), f"the announcement came {late_by:+d} ms from its minute"
    assert wait_until(lambda: announcement.has_focus), (
        f"the announcement did not take the keyboard (focus: 0x{display.x11.focus:x})")
    assert announcement.frontmost, f"the announcement is not in front: {display.x11.stacking}"
    assert "_NET_WM_STATE_ABOVE" in announcement.state, (
        f"the announcement does not stay on top: {announcement.state}")
    assert window.unmapped, "the window came back before the announcement was dismissed"

    record.step("Enter dismisses it; the window comes back where it was, out of the taskbar")
    pesan.dismiss(announcement)
    assert pesan.shown(), "the window did not come back after Enter"
    assert pesan.no_box("Announcement"), "Enter did not dismiss the announcement"
    assert wait_until(lambda: window.origin == placed, 5), (
        f"the window came back at {window.origin}, not at {placed}")
    assert window.skips_taskbar(), "shown again, the window has a taskbar entry"

    record.step("the disabled fields take neither clicks nor typing, and start arms the same alarm "
                "again")
    fields = ("TxtPesan", "TxtWaktu")
    before = {field: pesan.field_look(field, f"{field}-before") for field in fields}
    pesan.click_on("TxtPesan")
    assert wait_until(lambda: window.has_focus), "a click did not give the window the keyboard"
    pesan.type("zzz")
    pesan.click_on("TxtWaktu")
    pesan.type("zzz")
    pesan.click_on("TbStart")
    assert wait_until(lambda: window.unmapped), "start did not arm again"
    again = pesan.box("Announcement", 10)
    assert again, "no announcement within the same minute"
    pesan.dismiss(again)
    assert pesan.shown(), "the window did not come back after the second Enter"
    for field, look in before.items():
        changed = pesan.changes(look, pesan.field_look(field, f"{field}-after"))
        assert changed == 0, f"the disabled field {field} changed ({changed} pixels)"

    record.step("the close area ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)
