"""The real pesan.exe under Wine on a fresh X server without a window manager, over a backdrop
the skin does not use, on the real local clock: driven as a user would, read back from
screenshots and from the X windows Wine maps. Without a window manager X gives the keys to the
window under the pointer; Wine passes them on to the focused control."""
import time

import pytest

from pesan_e2e import wait_until

pytestmark = pytest.mark.ctest(timeout=300)


def minute_now():
    return int(time.time()) // 60


def early_in_minute():
    return time.localtime().tm_sec < 40


def up_to_start(record, session, pesan):
    """The road up to the click on start, which comes in the minute the time field was
    prefilled with, for the announcement to come at once. Returns that minute, and where the
    window was left."""
    skin = pesan.skin
    record.step("the program starts, early in a minute")
    assert wait_until(early_in_minute, 25), "the clock stayed late in the minute"
    started_in = minute_now()
    window = pesan.start().window(60)

    record.step("the window opens centred, at its size, and asks for no taskbar button")
    assert session.is_centred(window), f"the window is at {window.origin}, not centred"
    laid_out = skin.layout()["FmPesan"].size
    assert window.size == laid_out, f"the window is {window.size}, not {laid_out}"
    assert window.skips_taskbar(pager=False), f"the window asks for a taskbar button: {window.state}"

    record.step("the drawing shows and takes the pointer; its white shows the backdrop and lets it "
                "through")
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"the screen differs from the picture: {seen.report}"
    opaque, keyed = skin.probe("opaque"), skin.probe("keyed")
    assert pesan.window_under(opaque) == window, f"the drawing at {opaque} is not under the pointer"
    assert pesan.window_under(keyed) == session.backdrop_window, \
        f"the white at {keyed} does not let the pointer through to the backdrop"

    record.step("the time field shows the prefilled time, and typing reaches the message field")
    pesan.point_at("TxtPesan")
    ink = pesan.field_ink("TxtWaktu")
    assert ink >= 40, f"the time field shows no prefilled time ({ink} pixels of text)"
    ink = pesan.field_ink("TxtPesan")
    pesan.type("Rapat pagi")
    assert wait_until(lambda: pesan.field_ink("TxtPesan") > ink + 60), \
        f"typing does not reach the message field ({ink} pixels of text before, " \
        f"{pesan.field_ink('TxtPesan')} after)"
    seen = pesan.shows_picture()
    assert seen, f"a field lets the backdrop through: {seen.report}"

    # Wine handles the presses in turn: the second drag moves the window from where the first
    # left it.
    record.step("a drag on a field leaves the window in place, one on the picture moves it")
    placed = window.origin + (60, 40)
    pesan.drag(1, skin.layout()["TxtWaktu"].centre, 60, 40, moves=False)
    pesan.drag(1, opaque, 60, 40)
    # The drag's last motions may still be on their way to Wine.
    assert wait_until(lambda: window.origin == placed, 5), \
        f"the window is at {window.origin}, not {placed}: the drag on the field moved it"

    record.step("start with the prefilled minute")
    pesan.click_on("TbStart")
    return started_in, placed


def test_the_alarm_at_once_and_the_way_back(sessions, windows_program, record):
    session = sessions.xvfb(backdrop="ff00ff", accessible=False)
    pesan = windows_program(session)
    for attempt in range(1, 4):
        started_in, placed = up_to_start(record, session, pesan)
        if minute_now() == started_in:
            break
        assert attempt < 3, "the clock turned to the next minute during every attempt"
        record.note(f"the clock turned to the next minute during attempt {attempt}; starting again")
        pesan.stop()
    window = pesan.window()

    record.step("the window hides and the announcement comes at once")
    box = wait_until(lambda: pesan.no_box("Form1") and pesan.box("Announcement", 0))
    assert box, "no box titled Announcement while the window is hidden"

    record.step("Enter dismisses it, and the window comes back where it was, drawn as before, the "
                "keyboard on start")
    pesan.rest_pointer_on(box)
    pesan.dismiss(box)
    assert wait_until(lambda: pesan.no_box("Announcement") and pesan.shown(0)), \
        "Enter does not bring the window back"
    assert window.origin == placed, f"the window came back at {window.origin}, not at {placed}"
    pesan.first_paint(ring="TbStart")
    seen = pesan.shows_picture(ring="TbStart")
    assert seen, f"the screen differs from the picture: {seen.report}"

    record.step("the disabled fields still show the armed texts")
    ink = pesan.field_ink("TxtPesan")
    assert ink >= 60, f"the disabled message field shows no text ({ink} pixels of text)"
    ink = pesan.field_ink("TxtWaktu")
    assert ink >= 40, f"the disabled time field shows no text ({ink} pixels of text)"

    record.step("the close area ends the program with status 0")
    pesan.click_on("Label1")
    pesan.ends_with(0)
