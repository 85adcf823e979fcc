"""The real pesan.exe under Wine at the system's dpi (Wine's LogPixels), over a backdrop the skin
does not use and without a window manager: the picture is drawn at the scale of the controls,
which lie over their drawings; however the fields' text is selected, no field lets the backdrop
through and a selected letter takes the pointer; an alarm is started with a click on the
picture's start button, and the face ends the program. The same holds for a selection whose
colour is the key colour itself."""
import time

import pytest

from pesan_e2e import note, step, wait_until

DPIS = [96, 120, 144, 192]

# The letters of a field's first 8 pixels of the picture: where its first letter is drawn.
FIRST_LETTER = 8


def not_late_in_minute():
    return time.localtime().tm_sec < 55


def fields_hold_after(pesan, session, how, field):
    """The screen shows the picture, no field shows the backdrop, and the lightest pixel of
    the field's first letter, selected, is over the window."""
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"after {how}, the screen differs from the picture: {seen.report}"
    point, colour = pesan.field_lightest(field, FIRST_LETTER)
    under = pesan.window_under(pesan.origin() + point)
    assert under == pesan.window, \
        f"after {how}, the pointer on the lightest pixel of {field} ({colour} at {point}) " \
        f"reaches the window {under}, not the program's"
    note(f"{how}: the lightest pixel of {field} is {colour}, at {point}")


@pytest.fixture
def pesan(windows_program, session_factory):
    return windows_program(session_factory(backdrop="ff00ff"))


@pytest.mark.parametrize("dpi", DPIS)
def test_scaled_display(pesan, skin, dpi):
    session = pesan.session
    step(f"at {dpi} dpi the program starts, its window as large as the layout at {dpi} dpi")
    pesan.set_dpi(dpi)
    window = pesan.start()
    size, laid_out = session.geometry(window).size, pesan.place("FmPesan").size
    assert size == laid_out, f"the window is {size}, not {laid_out}"

    step(f"at {dpi} dpi the picture is drawn at the controls' scale, the fields over their slots")
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"the screen differs from the picture: {seen.report}"
    session.screenshot(pesan.folder / f"window-at-{dpi}-dpi.png")
    # The empty message field covers its place: only its caret differs from its background.
    ink, height = pesan.field_ink("TxtPesan"), pesan.place("TxtPesan").height
    assert ink <= height, f"the empty message field's place shows {ink} pixels of ink"

    step(f"at {dpi} dpi typed text, then selected with shift+Home, ctrl+a, a double-click and Tab")
    pesan.point_at("TxtPesan")
    ink = pesan.field_ink("TxtPesan")
    pesan.type("Rapat pagi")
    assert wait_until(lambda: pesan.field_ink("TxtPesan") > ink + 60), \
        "typing does not reach the message field"
    seen = pesan.shows_picture()
    assert seen, f"the typed text lets the backdrop through: {seen.report}"
    pesan.press("shift+Home")
    fields_hold_after(pesan, session, "shift+Home", "TxtPesan")
    pesan.press("End", "ctrl+a")
    fields_hold_after(pesan, session, "ctrl+a", "TxtPesan")
    pesan.press("End")
    field = skin.layout()["TxtPesan"]
    pesan.click_at((field.left + 6, field.top + field.height // 2), repeat=2)
    fields_hold_after(pesan, session, "a double-click", "TxtPesan")
    pesan.point_at("TxtWaktu")
    pesan.press("Tab")
    fields_hold_after(pesan, session, "Tab", "TxtWaktu")

    step(f"at {dpi} dpi a click on a selected letter goes to the field, which drops the selection")
    before = pesan.field_look("TxtWaktu", "selected")
    point, _ = pesan.field_lightest("TxtWaktu", FIRST_LETTER)
    session.click(pesan.origin() + point)
    assert wait_until(lambda: pesan.field_changes(before, pesan.field_look("TxtWaktu", "clicked"))
                      > 20, 5), "the click on the selected time did not reach the field"
    seen = pesan.shows_picture()
    assert seen, f"after the click, a field lets the backdrop through: {seen.report}"

    step(f"at {dpi} dpi this minute in the time field, and a click on the picture's start button")
    assert wait_until(not_late_in_minute), "the clock stayed late in the minute"
    pesan.point_at("TxtWaktu")
    pesan.press("ctrl+a")
    pesan.type(time.strftime("%H:%M"))
    assert pesan.window_under(pesan.centre_of("TbStart")) == window, \
        "the start button's middle is not the window's"
    pesan.click_on("TbStart")

    step(f"at {dpi} dpi the window hides and the announcement comes; Enter dismisses it")
    assert wait_until(lambda: session.visible_window("Announcement")
                      and not session.visible_window("Form1")), \
        "no box titled Announcement while the window is hidden"
    pesan.dismiss("Announcement")
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"the window came back unlike the picture: {seen.report}"

    step(f"at {dpi} dpi a click on the face ends the program with status 0")
    assert pesan.window_under(pesan.centre_of("Label1")) == window, \
        "the face's middle is not the window's"
    pesan.click_on("Label1")
    pesan.ends_with(0)


def test_white_selection_is_never_see_through(pesan):
    """A colour scheme whose selection is pure white, the key colour: no selected field lets the
    backdrop through, as under any other scheme. At the largest scale, where a letter's
    strokes are widest."""
    step("with a white selection and black selected text, selected text is still never see-through")
    pesan.set_dpi(max(DPIS))
    pesan.set_colour("Hilight", "255 255 255")
    pesan.set_colour("HilightText", "0 0 0")
    pesan.start()
    pesan.first_paint()
    pesan.point_at("TxtPesan")
    pesan.type("Rapat pagi")
    pesan.press("ctrl+a")
    fields_hold_after(pesan, pesan.session, "ctrl+a with a white selection", "TxtPesan")
    pesan.point_at("TxtWaktu")
    pesan.press("Tab")
    fields_hold_after(pesan, pesan.session, "Tab with a white selection", "TxtWaktu")
