"""The program in the lists a desktop's shell shows the user (GNOME Shell's dash, window
switcher and overview, Plasma's task manager and KWin's window switcher, waybar's taskbar on
sway, xfce4-panel's window buttons on openbox), read from the shell itself beside a control
window that is in them, so that a test that cannot see an entry cannot pass; where the window
opens; and the announcement, which keeps its own entries on purpose: while the window is
hidden, the box is what the user must find. The cases are desktop_table.py's shells; where the
program chooses the platform itself there, it is started as a user starts it, without
QT_QPA_PLATFORM."""
import pytest
import test_desktops

from desktop_table import DESKTOPS, MODE_NAMES, SHELL_NAMES, WINDOW_SIZE, X11_DESKTOPS
from pesan_e2e import wait_until
from pesan_e2e.clock import FakedClock
from pesan_e2e.desktops import DesktopProgram

pytestmark = pytest.mark.ctest(timeout=150, labels=["desktop"])

SCREEN = (1280, 800)
CONTROL = "Control"

CASES = [
    pytest.param(d, 1, id=f"{d.shell}.{d.mode}") for d in DESKTOPS + X11_DESKTOPS if d.lists
] + [pytest.param(d, 2, id=f"{d.shell}.{d.mode}_scale2") for d in DESKTOPS if d.lists and d.chosen]


def entries(session, until):
    """{list: [titles]} of the shell's lists, read again until UNTIL holds of them (or for
    good)."""
    seen = {}

    def read():
        seen.update(session.shell_lists())
        return until(seen)

    # One read opens Plasma's switcher and takes its picture: seconds on a busy machine.
    wait_until(read, 30, every=0.5)
    return seen


@pytest.mark.private_namespaces
@pytest.mark.parametrize(("desktop", "scale"), CASES)
def test_shell_lists(desktop, scale, sessions, tools, record):
    name = SHELL_NAMES[desktop.shell]
    session = sessions.start(
        desktop.shell,
        xwayland=desktop.mode == "xwayland",
        scale=scale,
        size=SCREEN,
        backdrop="ff00ff",
    )
    if desktop.chosen:
        # As a user starts it: the program chooses.
        session.env.pop("QT_QPA_PLATFORM", None)
        session.unset.add("QT_QPA_PLATFORM")

    record.step(f"a control window shows, in {name}'s {', '.join(desktop.lists)}")
    session.spawn("xmessage", "-title", CONTROL, "-geometry", "+40+40", "A window of its own")
    assert wait_until(lambda: session.visible_window(CONTROL), 20), "the control did not show"

    way = (
        "by itself" if desktop.chosen else f"with QT_QPA_PLATFORM={session.env['QT_QPA_PLATFORM']}"
    )
    record.step(f"the program starts {way}: on {MODE_NAMES[desktop.mode]}, scale {scale}")
    pesan = DesktopProgram(session, tools.program)
    clock = FakedClock(record.folder)
    clock.set("2026-03-09 14:40:00")
    pesan.start(faked_clock=clock)
    window = pesan.window()
    through_x11 = bool(session.x11.visible_window(pesan.title))
    record.check_later(
        through_x11 == (desktop.mode != "wayland"),
        f"the program runs {'through Xwayland' if through_x11 else 'natively'}, not as the"
        " table says",
    )
    size = tuple(n * scale for n in WINDOW_SIZE)
    record.check_later(
        wait_until(lambda: window.size == size, 10),
        f"the window is {window.size}, not {size[0]} x {size[1]}",
    )

    # Typed before the shell's lists are opened with their keys: nested, GNOME Shell goes on
    # telling its clients that Alt is held once its switcher is left with Escape, and a Ctrl+A
    # after it is a Ctrl+Alt+A. On a session's own seat it lets Alt go
    # (test_shell_keyboard.py).
    record.step("the user types the message and the time")
    test_desktops.click_into(record, pesan, "TxtPesan")
    pesan.type("Rapat jam tiga")
    test_desktops.click_into(record, pesan, "TxtWaktu")
    pesan.press("ctrl+a")
    pesan.type("14:41")

    listed = desktop.in_shell_lists
    record.step(
        f"{name} {'lists' if listed else 'leaves out'} the window in its "
        f"{', '.join(desktop.lists)}"
    )

    def settled(lists):
        has_control = all(CONTROL in lists.get(shown, ()) for shown in desktop.lists)
        return has_control and all(
            (pesan.title in lists[shown]) == listed for shown in desktop.lists
        )

    seen = entries(session, settled)
    record.note(f"{name}'s lists: {seen}")
    for shown in desktop.lists:
        titles = seen.get(shown, [])
        assert CONTROL in titles, f"the control window is not in the {shown}: {titles}"
        record.check_later(
            (pesan.title in titles) == listed,
            f"the window is {'not ' if listed else ''}in the {shown}: {titles} (update the table)",
        )

    if desktop.placed == "centred":
        record.step("it opened centred")
        record.check_later(
            wait_until(lambda: session.is_centred(window), 5),
            f"the window is at {window.origin}, not centred in {session.work_area()}",
        )
    else:
        record.step(f"it opened where {name} puts a new window")
        record.note(f"{name} put it at {window.origin}")
        record.check_later(not session.is_centred(window),
                           f"{name} centres it now (update the table)")

    record.step("armed, the window hides; at the minute the announcement comes in front with the "
                "keys")
    pesan.click_on("TbStart")
    assert wait_until(lambda: window.unmapped, 10), "start did not hide the window"
    clock.set("2026-03-09 14:40:57")
    box = pesan.box("Announcement", 20)
    assert box, "no announcement came at the minute"
    record.check_later(wait_until(lambda: box.has_focus, 10),
                       "the announcement has not the keyboard")
    record.check_later(wait_until(lambda: box.frontmost, 10), "the announcement is not in front")

    record.step(f"the announcement has its own entries in the {', '.join(desktop.lists)}, on "
                "purpose")

    def box_listed(lists):
        return all("Announcement" in lists.get(shown, ()) for shown in desktop.lists)

    seen = entries(session, box_listed)
    record.check_later(box_listed(seen), f"the announcement is not in every list: {seen}")

    record.step("Enter dismisses it, the window comes back in front with the keyboard; the close"
                " area ends the program")
    pesan.press("Return")
    assert pesan.shown(10), "the window did not come back after Enter"
    window = pesan.window()
    assert wait_until(lambda: window.has_focus, 20), "the window came back without the keyboard"
    if desktop.mode != "x11":
        # On X alone the panel's own window stays above every other.
        record.check_later(
            wait_until(lambda: window.frontmost, 10), "the window came back beneath another"
        )
    record.note(f"{name} brought it back at {window.origin}")
    pesan.click_on("Label1")
    pesan.ends_with(0)
