"""The real pesan.exe under Wine at the system's dpi (Wine's LogPixels), over a backdrop the skin
does not use and without a window manager: the picture is drawn at the scale of the controls,
which lie over their drawings; however the fields' text is selected, no field lets the backdrop
through and a selected letter takes the pointer; an alarm is started with a click on the
picture's start button, and the face ends the program. The same holds for a selection whose
colour is the key colour itself."""
import time

import pytest

from pesan_e2e import wait_until

pytestmark = pytest.mark.ctest(timeout=400)

DPIS = [96, 120, 144, 192]

# A field's first pixels in the picture, where its first letter is drawn.
FIRST_LETTER = 8


def not_late_in_minute():
    return time.localtime().tm_sec < 55


def fields_hold_after(record, pesan, how, field):
    """The screen shows the picture, no field shows the backdrop, and the lightest pixel of
    the field's first letter, selected, is over the window."""
    pesan.first_paint(5)
    seen = pesan.shows_picture()
    assert seen, f"after {how}, the screen differs from the picture: {seen.report}"
    point, colour = pesan.field_lightest(field, FIRST_LETTER)
    window = pesan.window()
    x, y = window.at(point)
    pesan.session.input("mousemove", x, y)
    under = pesan.session.x11.pointer_window()
    assert under == window.id, \
        f"after {how}, the pointer on the lightest pixel of {field} ({colour} at {point}) " \
        f"reaches 0x{under:x}, not the window {window}"
    record.note(f"{how}: the lightest pixel of {field} is {colour}, at {point}")


@pytest.fixture
def pesan(sessions, windows_program):
    return windows_program(sessions.xvfb(backdrop="ff00ff", accessible=False))


@pytest.mark.parametrize("dpi", DPIS)
def test_scaled_display(pesan, dpi, record):
    session, skin = pesan.session, pesan.skin
    record.step(f"at {dpi} dpi the program starts, its window as large as the layout at {dpi} dpi")
    pesan.set_dpi(dpi)
    window = pesan.start().window(60)
    laid_out = skin.layout(dpi)["FmPesan"].size
    assert window.size == laid_out, f"the window is {window.size}, not {laid_out}"

    record.step(f"at {dpi} dpi the picture is drawn at the controls' scale, the fields over their "
                "slots")
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"the screen differs from the picture: {seen.report}"
    session.snapshot(f"window-at-{dpi}-dpi")
    # The empty message field covers its place: only its caret differs from its background.
    ink, height = pesan.field_ink("TxtPesan"), skin.layout(dpi)["TxtPesan"].height
    assert ink <= height, f"the empty message field's place shows {ink} pixels of ink"

    record.step(f"at {dpi} dpi typed text, then selected with shift+Home, ctrl+a, a double-click "
                "and Tab")
    pesan.point_at("TxtPesan")
    ink = pesan.field_ink("TxtPesan")
    pesan.type("Rapat pagi")
    assert wait_until(lambda: pesan.field_ink("TxtPesan") > ink + 60), \
        "typing does not reach the message field"
    seen = pesan.shows_picture()
    assert seen, f"the typed text lets the backdrop through: {seen.report}"
    pesan.press("shift+Home")
    fields_hold_after(record, pesan, "shift+Home", "TxtPesan")
    pesan.press("End", "ctrl+a")
    fields_hold_after(record, pesan, "ctrl+a", "TxtPesan")
    pesan.press("End")
    field = skin.layout()["TxtPesan"]
    x, y = pesan.on_screen((field.left + 6, field.top + field.height // 2))
    session.input("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)
    fields_hold_after(record, pesan, "a double-click", "TxtPesan")
    pesan.point_at("TxtWaktu")
    pesan.press("Tab")
    fields_hold_after(record, pesan, "Tab", "TxtWaktu")

    record.step(f"at {dpi} dpi a click on a selected letter goes to the field, which drops the "
                "selection")
    before = pesan.field_look("TxtWaktu", "selected")
    point, _ = pesan.field_lightest("TxtWaktu", FIRST_LETTER)
    pesan.click_at(window.at(point))
    assert wait_until(lambda: pesan.changes(before, pesan.field_look("TxtWaktu", "clicked")) > 20,
                      5), "the click on the selected time did not reach the field"
    seen = pesan.shows_picture()
    assert seen, f"after the click, a field lets the backdrop through: {seen.report}"

    record.step(f"at {dpi} dpi this minute in the time field, and a click on the picture's start "
                "button")
    assert wait_until(not_late_in_minute), "the clock stayed late in the minute"
    pesan.point_at("TxtWaktu")
    pesan.press("ctrl+a")
    pesan.type(time.strftime("%H:%M"))
    assert pesan.window_under(skin.layout()["TbStart"].centre) == window, \
        "the start button's middle is not the window's"
    pesan.click_on("TbStart")

    record.step(f"at {dpi} dpi the window hides and the announcement comes; Enter dismisses it")
    box = wait_until(lambda: pesan.no_box("Form1") and pesan.box("Announcement", 0))
    assert box, "no box titled Announcement while the window is hidden"
    pesan.rest_pointer_on(box)
    pesan.dismiss(box)
    assert wait_until(lambda: pesan.no_box("Announcement") and pesan.shown(0)), \
        "Enter does not bring the window back"
    pesan.first_paint(ring="TbStart")
    seen = pesan.shows_picture(ring="TbStart")
    assert seen, f"the window came back unlike the picture, the keyboard on start: {seen.report}"

    record.step(f"at {dpi} dpi a click on the face ends the program with status 0")
    assert pesan.window_under(skin.layout()["Label1"].centre) == window, \
        "the face's middle is not the window's"
    pesan.click_on("Label1")
    pesan.ends_with(0)


def test_white_selection_is_never_see_through(pesan, record):
    """A colour scheme whose selection is pure white, the key colour: no selected field lets the
    backdrop through, as under any other scheme. At the largest scale, where a letter's
    strokes are widest."""
    record.step("with a white selection and black selected text, selected text is still never "
                "see-through")
    pesan.set_dpi(max(DPIS))
    pesan.set_colour("Hilight", "255 255 255")
    pesan.set_colour("HilightText", "0 0 0")
    pesan.start().window(60)
    pesan.first_paint()
    pesan.point_at("TxtPesan")
    pesan.type("Rapat pagi")
    pesan.press("ctrl+a")
    fields_hold_after(record, pesan, "ctrl+a with a white selection", "TxtPesan")
    pesan.point_at("TxtWaktu")
    pesan.press("Tab")
    fields_hold_after(record, pesan, "Tab with a white selection", "TxtWaktu")
