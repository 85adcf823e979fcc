"""The real pesan.exe under Wine with openbox, which draws the boxes' title bars in its own font:
a short box's title shows whole, as openbox shows the same title over a window wide enough for
it. Wine's own box was as narrow as its text, and its title read "I..." or "Ann...ent"."""
import time

import pytest
import Xlib.X

from pesan_e2e import wait_until

pytestmark = pytest.mark.ctest(timeout=300)

# Openbox's title bar: the window's icon at its left, three buttons at its right.
ICON_ROOM = 22
BUTTONS_ROOM = 58


@pytest.fixture
def pesan(sessions, windows_program):
    return windows_program(sessions.xvfb(wm=True, size=(800, 600), accessible=False))


def title_ink(x11, window):
    """How many pixels of the title bar's label, between its icon and its buttons, are the
    near-white of an active title's letters."""
    frame, client = window.frame, window.geometry
    width = frame.width - ICON_ROOM - BUTTONS_ROOM
    image = x11.root.get_image(frame.left + ICON_ROOM, frame.top, width, client.top - frame.top,
                               Xlib.X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    return sum(1 for i in range(0, len(data), 4) if min(data[i], data[i + 1], data[i + 2]) >= 200)


def whole_title_ink(x11, title):
    """The same, for a plain X window of that title, 500 pixels wide, while it is active."""
    screen = x11.display.screen()
    plain = x11.root.create_window(40, 40, 500, 60, 0, screen.root_depth,
                                   background_pixel=screen.black_pixel)
    plain.set_wm_name(title)
    plain.change_property(x11.atom("_NET_WM_NAME"), x11.atom("UTF8_STRING"), 8, title.encode())
    plain.map()
    x11.display.flush()
    try:
        window = x11.window(plain.id)
        assert wait_until(lambda: window.has_focus and window.frame != window.geometry), \
            f"openbox did not frame and activate a plain window titled {title}"
        return title_ink(x11, window)
    finally:
        plain.destroy()
        x11.display.flush()


def title_shows_whole(record, pesan, title):
    box = pesan.box(title, 60)
    assert box, f"no box titled {title} came"
    assert wait_until(lambda: box.has_focus and box.frame != box.geometry), \
        f"the box {title} is not framed and active"
    x11 = pesan.session.x11
    shown, whole = title_ink(x11, box), whole_title_ink(x11, title)
    record.note(f"the box {title}, {box.frame.width} pixels wide, shows {shown} pixels of its"
                f" title's letters; a wide window of that title {whole}")
    assert whole > 20, "openbox drew no near-white title letters: not its default theme"
    assert abs(shown - whole) <= whole // 10, \
        f"the box titled {title} shows {shown} pixels of letters in its title bar, not {whole}"
    # Back to the box, which the plain window had taken the keyboard from.
    assert wait_until(lambda: box.has_focus) or \
        pesan.click_at((box.frame.left + box.frame.width // 2, box.frame.top + 5)) or \
        wait_until(lambda: box.has_focus), f"the box {title} did not get the keyboard back"
    pesan.dismiss(box)
    assert wait_until(lambda: pesan.no_box(title)), f"Enter did not close the box {title}"
    assert pesan.shown(), f"the window is not shown after the box {title}"


def test_short_boxes_show_their_whole_titles(pesan, record):
    record.step("start with an empty message: the Info box shows its whole title")
    pesan.start().window(60)
    pesan.click_on("TbStart")
    title_shows_whole(record, pesan, "Info")

    record.step("a short message announced: the Announcement box shows its whole title")
    assert wait_until(lambda: time.localtime().tm_sec < 50), "the clock stayed late in the minute"
    pesan.arm(time.strftime("%H:%M"), "Rapat")
    title_shows_whole(record, pesan, "Announcement")

    record.step("the face ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)
