"""The real pesan.exe under Wine with a window manager (openbox), from the keyboard alone, as a
user without a mouse meets it: the road of one alarm, and Alt+F4 from each state in which the
window shows. Where the keyboard is shows on the screen: the ring over start or round the face,
drawn over the picture and never cutting a hole in it (Wine's accessibility layer is checked by
the window's own tests, win32.FmPesanTest.EachControlIsNamedForAScreenReader...)."""
import time

import pytest

from pesan_e2e import wait_until

pytestmark = pytest.mark.ctest(timeout=400)


@pytest.fixture
def pesan(sessions, windows_program):
    return windows_program(sessions.xvfb(wm=True, backdrop="ff00ff", accessible=False))


def early_in_minute():
    return time.localtime().tm_sec < 40


def minute_now():
    return int(time.time()) // 60


def started(pesan):
    """The program starts early in a minute, and its window has the keyboard; returns the
    window and the minute its time field was prefilled with."""
    assert wait_until(early_in_minute, 25), "the clock stayed late in the minute"
    minute = minute_now()
    window = pesan.start().window(60)
    assert wait_until(lambda: window.has_focus, 20), "the window did not take the keyboard"
    pesan.first_paint()
    return window, minute


def ring_on(pesan, control):
    """The window shows the picture with the ring of CONTROL (None: of no area)."""
    seen = wait_until(lambda: pesan.shows_picture(ring=control) or None, 10)
    assert seen, (f"the window does not show the picture with the keyboard on {control}: "
                  f"{pesan.shows_picture(ring=control).report}")


def announced_and_dismissed(pesan, window, by):
    box = pesan.box("Announcement", 20)
    assert box, "no announcement came"
    assert wait_until(lambda: box.has_focus), "the announcement did not take the keyboard"
    pesan.press(by)
    assert wait_until(lambda: pesan.no_box("Announcement") and pesan.shown(0)), \
        f"{by} did not dismiss the announcement"
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard back"


def test_road_of_one_alarm_by_keys(pesan, record):
    for attempt in (1, 2, 3):
        record.step("the program starts, early in a minute; no area shows a ring")
        window, minute = started(pesan)
        ring_on(pesan, None)

        record.step("the user types the message and Tabs past the prefilled time to start")
        pesan.type("Rapat")
        pesan.press("Tab")
        pesan.press("Tab")
        ring_on(pesan, "TbStart")
        record.step("Tab goes on to the face, Shift+Tab back to start")
        pesan.press("Tab")
        ring_on(pesan, "Label1")
        pesan.press("shift+Tab")
        ring_on(pesan, "TbStart")

        record.step("space on start arms the alarm for the minute prefilled, and the window hides")
        pesan.press("space")
        assert wait_until(lambda: window.unmapped), "space on start did not hide the window"
        if minute_now() == minute:
            break
        assert attempt < 3, "the clock turned to the next minute during every attempt"
        record.note(f"the clock turned to the next minute during attempt {attempt}; starting again")
        pesan.stop()

    record.step("the announcement comes at once; Return dismisses it; the keyboard is on start")
    announced_and_dismissed(pesan, window, "Return")
    pesan.first_paint(ring="TbStart")
    ring_on(pesan, "TbStart")

    record.step("Tab to the face; Return ends the program with status 0")
    pesan.press("Tab")
    ring_on(pesan, "Label1")
    pesan.press("Return")
    pesan.ends_with(0)


@pytest.mark.parametrize("state", ["at the start", "after a refusal", "after the announcement"])
def test_alt_f4_ends_the_program(pesan, state, record):
    record.step("the program starts, early in a minute")
    window, minute = started(pesan)
    if state == "after a refusal":
        record.step("Return in the empty message field is refused; Alt+F4 dismisses only the box")
        pesan.press("Return")
        box = pesan.box("Info", 20)
        assert box, "no Info box came"
        assert wait_until(lambda: box.has_focus), "the Info box did not take the keyboard"
        pesan.press("alt+F4")
        assert wait_until(lambda: pesan.no_box("Info")), "Alt+F4 did not dismiss the Info box"
        assert pesan.running, "Alt+F4 on the Info box ended the program"
        assert wait_until(lambda: window.has_focus), "the window did not take the keyboard back"
    elif state == "after the announcement":
        record.step("Return in the message field arms the prefilled minute; Alt+F4 dismisses the "
                    "box")
        pesan.type("Rapat")
        pesan.press("Return")
        if minute_now() != minute:
            pytest.skip("the clock turned to the next minute before the alarm was armed")
        announced_and_dismissed(pesan, window, "alt+F4")
        assert pesan.running, "Alt+F4 on the announcement ended the program"
        ring_on(pesan, "TbStart")

    record.step(f"{state}, Alt+F4 on the window ends the program with status 0")
    pesan.press("alt+F4")
    pesan.ends_with(0)
