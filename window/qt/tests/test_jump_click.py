"""sway through Xwayland: a press that follows the one motion that brought the pointer from
another X window onto an X window is lost, for the program as for a plain X client (xev); a
second motion over the window first, and the press comes. So the first click on the close
area, with the pointer come in one jump from the window the user works in, ends nothing, and
the second, after the pointer has moved over the face, ends the program. desktop_table.py says
so in sway's Xwayland column; this fails once sway passes the press on."""
import pytest

from desktop_table import by_id
from pesan_e2e import wait_until
from pesan_e2e.desktops import DesktopProgram

pytestmark = [pytest.mark.ctest(timeout=120, labels=["desktop"]), pytest.mark.private_namespaces]


def the_table_says_the_press_is_lost():
    return "lost" in by_id("sway.xwayland").remarks.get("close", "")


def busy_window(session):
    """The window the user works in, X, tiled beside the program, with the keyboard."""
    session.spawn("xmessage", "-title", "Busy", "-geometry", "+40+40", "Busy with something else")
    busy = wait_until(lambda: session.x11_window("Busy"), 10)
    assert busy, "the busy window did not appear"
    corner = busy.origin
    session.input("mousemove", corner.x + 20, corner.y + 10, "click", 1)
    assert wait_until(lambda: busy.has_focus, 10), "the busy window did not take the keyboard"
    return busy


def test_a_press_right_after_the_pointer_jumped_in_is_lost(sessions, tools, record):
    session = sessions.start("sway", xwayland=True, backdrop="ff00ff")
    assert the_table_says_the_press_is_lost(), "the table no longer says so: mend this test"

    record.step("a plain X client (xev) and the busy window beside it; the pointer on the busy one")
    presses = session.folder / "xev.txt"
    session.spawn("stdbuf", "-oL", "xev", "-name", "Plain", "-event", "button", log=presses)
    plain = wait_until(lambda: session.x11_window("Plain"), 10)
    assert plain, "xev's window did not appear"
    busy_window(session)

    def pressed():
        return presses.read_text().count("ButtonPress")

    record.step("the pointer jumps onto xev's window in one motion and clicks: xev hears no press")
    x, y = plain.geometry.centre
    session.input("mousemove", x, y, "click", 1)
    assert not wait_until(lambda: pressed() > 0, 2), (
        "xev heard the press: sway passes it on now (update desktop_table.py and the docs)")
    record.step("the pointer moves over it, and clicks: xev hears that press")
    session.input("mousemove", x + 5, y, "click", 1)
    assert wait_until(lambda: pressed() > 0, 5), "xev heard no press after a motion over it"


def test_the_first_click_on_the_close_area_after_a_jump_is_lost(sessions, tools, record):
    session = sessions.start("sway", xwayland=True, backdrop="ff00ff")
    pesan = DesktopProgram(session, tools.program)

    record.step("the program starts; the user works in the busy window beside it")
    pesan.start()
    pesan.window()
    face = pesan.control_place("Label1").centre
    busy_window(session)

    record.step("the pointer jumps onto the face in one motion and clicks: the program goes on")
    session.input("mousemove", face.x, face.y, "click", 1)
    assert not wait_until(lambda: not pesan.running, 2), (
        "the first click ended the program: sway passes the press on now (update "
        "desktop_table.py and the docs)")

    record.step("the pointer moves over the face, and clicks: the program ends")
    session.input("mousemove", face.x + 2, face.y, "click", 1)
    pesan.ends_with(0)
