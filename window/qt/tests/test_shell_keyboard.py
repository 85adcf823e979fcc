"""A keyboard user on GNOME Shell, where the program runs through Xwayland by itself: a look at
the window switcher (Alt+Tab, which leaves the window out, then Escape with Alt still held)
brings the keyboard back to the field, where Ctrl+A selects the time and what is typed replaces
it. On the shell's own seat, whose keys go the way a keyboard's do (shells.py's
gnome-shell-seat): the nested shell of the other tests goes on telling its clients that Alt is
held after that Escape, X and Wayland programs alike."""
import pytest

from pesan_e2e import shells, wait_until
from pesan_e2e.clock import FakedClock
from pesan_e2e.controls import ACCESSIBLE_NAMES
from pesan_e2e.desktops import DesktopProgram

pytestmark = pytest.mark.ctest(timeout=150, labels=["desktop"])

CONTROL = "Control"
MESSAGE = "Rapat jam tiga"


def keyboard_on(pesan, control):
    name = ACCESSIBLE_NAMES[control]

    def focused():
        return [found.name for found in pesan.session.accessibility.objects(pesan.group)
                if found.focused]

    assert wait_until(lambda: focused() == [name], 10), \
        f"the keyboard is on {focused()}, not on {name}"


@pytest.mark.private_namespaces
def test_ctrl_a_after_the_switcher(sessions, tools, record):
    session = sessions.start("gnome-shell-seat", xwayland=True, size=(1280, 800))
    # As a user starts it: the program chooses.
    session.env.pop("QT_QPA_PLATFORM", None)
    session.unset.add("QT_QPA_PLATFORM")

    record.step("a control window shows, for the switcher to list")
    session.spawn("xmessage", "-title", CONTROL, "-geometry", "+40+40", "A window of its own")
    assert wait_until(lambda: session.visible_window(CONTROL), 20), "the control did not show"

    record.step("the program starts by itself, through Xwayland, with the keyboard on the message")
    pesan = DesktopProgram(session, tools.program)
    clock = FakedClock(record.folder)
    clock.set("2026-03-09 14:40:00")
    pesan.start(faked_clock=clock)
    window = pesan.window()
    assert session.x11.visible_window(pesan.title), "the program does not run through Xwayland"
    assert wait_until(lambda: window.has_focus, 10), "the new window has not the keyboard"
    keyboard_on(pesan, "TxtPesan")

    record.step("the user types the message, Tab, and a time")
    pesan.type(MESSAGE)
    pesan.press("Tab")
    keyboard_on(pesan, "TxtWaktu")
    pesan.type("14:45")

    record.step("Alt+Tab shows the switcher; Escape, then Alt let go, brings the keyboard back")
    session.input("keydown", "alt", "key", "Tab")
    try:
        items = wait_until(lambda: session.eval(shells._SWITCHER), 10)
        assert items, "Alt+Tab opened no switcher"
    finally:
        session.input("key", "Escape", "keyup", "alt")
    assert wait_until(lambda: session.eval(shells._SWITCHER) is None, 10), "the switcher stays"
    assert wait_until(lambda: window.has_focus, 10), "the window has not the keyboard back"
    keyboard_on(pesan, "TxtWaktu")

    record.step("Ctrl+A selects the time, 14:41 replaces it, and Return starts: the window hides")
    pesan.press("ctrl+a")
    pesan.type("14:41")
    pesan.press("Return")
    assert wait_until(lambda: window.unmapped, 10), \
        "Return did not start: Ctrl+A did not select the time, it seems"

    record.step("at 14:41 the announcement comes, with the whole message")
    clock.set("2026-03-09 14:40:57")
    box = pesan.box("Announcement", 20)
    assert box, "no announcement came at 14:41"
    record.check_later(wait_until(lambda: box.has_focus, 10),
                       "the announcement has not the keyboard")

    def says_the_message():
        return MESSAGE in {found.name for found in session.accessibility.objects(pesan.group)}

    record.check_later(wait_until(says_the_message, 10),
                       f"the announcement does not say {MESSAGE!r}")
