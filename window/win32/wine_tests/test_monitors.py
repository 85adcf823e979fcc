"""The real pesan.exe under Wine on two monitors, the real RandR outputs of Xorg's dummy driver
(DUMMY0, the primary, 1280 x 1024, and DUMMY1, 1024 x 768, at its right), without a window
manager, where nothing but the program moves its windows, and with openbox, which moves a
window that has lost its monitor only as far as to leave a sliver of it on the screen. The user drags the window onto
DUMMY1, and then DUMMY1 is switched off, as a laptop's external monitor is unplugged: while
the alarm is armed, or while a box shows over the window. Each time the window and the box come
back whole on DUMMY0, with OK in reach of the mouse, as the screenshot shows them."""
import time

import pytest

from pesan_e2e import wait_until

pytestmark = pytest.mark.ctest(timeout=400)

PRIMARY, SECOND = "DUMMY0", "DUMMY1"


@pytest.fixture(params=[False, True], ids=["alone", "openbox"])
def pesan(request, sessions, windows_program):
    return windows_program(sessions.xorg(wm=request.param, backdrop="ff00ff", accessible=False))


def on_the_second_monitor(record, pesan):
    """Started on the primary monitor, the window dragged by its picture into the middle of the
    second one."""
    session, skin = pesan.session, pesan.skin
    record.step("the program starts, on the primary monitor")
    window = pesan.start().window(60)
    pesan.first_paint()
    assert window.geometry.within(session.places[PRIMARY]), \
        f"the window opened at {window.geometry}, not on {PRIMARY}"

    record.step(f"the user drags it onto {SECOND}")
    second = session.places[SECOND]
    width, height = window.size
    target = second.centre - (width // 2, height // 2)
    pesan.drag(1, skin.probe("opaque"), target.x - window.origin.x, target.y - window.origin.y)
    assert window.geometry.within(second), f"the window is at {window.geometry}, not on {SECOND}"
    # Wine maps no window that lies off every monitor it knows: it knows this one.
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert pesan.shown(0) and seen, f"on {SECOND}, the screen differs from the picture: {seen.report}"
    return window


def whole_on_the_primary(pesan, window, what):
    """The window shows, whole on the primary monitor, drawn as the picture."""
    primary = pesan.session.places[PRIMARY]
    assert wait_until(lambda: pesan.shown(0) and window.geometry.within(primary)), \
        f"{what}, the window is at {window.geometry}, not shown on {PRIMARY} {primary}"
    pesan.first_paint(ring="TbStart")
    seen = pesan.shows_picture(ring="TbStart")
    assert seen, f"{what}, the screen differs from the picture: {seen.report}"


def box_whole_on_the_primary(pesan, title, seconds=20):
    """The box shows (within SECONDS) whole on the primary monitor, and a click on its OK
    closes it."""
    primary = pesan.session.places[PRIMARY]
    box = pesan.box(title, seconds)
    assert box, f"no box titled {title}"
    assert wait_until(lambda: box.frame.within(primary)), \
        f"the box {title} lies at {box.frame}, not on {PRIMARY} {primary}"
    ok = pesan.box_button(box)
    assert ok is not None and ok.within(box.geometry), \
        f"the screen shows no OK in the box {title} at {box.geometry}"
    pesan.dismiss(box, by="click")
    assert wait_until(lambda: pesan.no_box(title)), f"a click on OK at {ok} left the box {title}"


def test_a_monitor_switched_off_while_armed(pesan, record):
    window = on_the_second_monitor(record, pesan)

    record.step("armed for the next minute, the window hides")
    # Switched off well before the minute comes, at most two minutes away.
    ahead = 60 if time.localtime().tm_sec < 50 else 120
    pesan.arm(time.strftime("%H:%M", time.localtime(time.time() + ahead)),
              message="Rapat di ruang dua")
    assert wait_until(lambda: window.unmapped), "start did not hide the window"

    record.step(f"{SECOND} is switched off while the alarm is armed")
    pesan.session.switch_off(SECOND)
    assert pesan.no_box("Announcement"), "the announcement came before the monitor went"

    record.step(f"the announcement comes whole on {PRIMARY}, and a click on OK dismisses it")
    box_whole_on_the_primary(pesan, "Announcement", ahead + 10)

    record.step(f"the window comes back whole on {PRIMARY}")
    whole_on_the_primary(pesan, window, "after the announcement")

    record.step("the face ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)


def test_a_monitor_switched_off_while_a_box_shows(pesan, record):
    window = on_the_second_monitor(record, pesan)
    second = pesan.session.places[SECOND]

    record.step(f"start with an empty message: the Info box shows over the window on {SECOND}")
    pesan.click_on("TbStart")
    box = pesan.box("Info", 20)
    assert box, "no box titled Info"
    assert wait_until(lambda: box.frame.within(second)), \
        f"the box Info lies at {box.frame}, not on {SECOND}"

    record.step(f"{SECOND} is switched off: the box comes whole onto {PRIMARY}, and a click on OK "
                "closes it")
    pesan.session.switch_off(SECOND)
    box_whole_on_the_primary(pesan, "Info")

    record.step(f"the window, shown on {SECOND} when it went, is whole on {PRIMARY}")
    primary = pesan.session.places[PRIMARY]
    assert wait_until(lambda: pesan.shown(0) and window.geometry.within(primary)), \
        f"the window is at {window.geometry}, not shown on {PRIMARY} {primary}"
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"the screen differs from the picture: {seen.report}"

    record.step("the face ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)
