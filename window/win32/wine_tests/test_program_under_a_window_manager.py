"""The real pesan.exe under Wine with a window manager (openbox) on an 800 x 600 screen, as on a
desktop, where the keys go to the window that has the keyboard. The window has it when it
opens, and again whenever an Info box or the announcement closes, so that the next letter typed
reaches the field the box sent the focus to. Pastes longer than a field keep 32,767 units, cut
where a whole character ends; the announcement of 32,767 units of words lies within the screen,
its frame and all (Wine's own box grows past it), and Enter dismisses it."""
import time

import pytest

from pesan_e2e import wait_until
from pesan_e2e.clipboard import Clipboard
from pesan_e2e.texts import long_texts, summary

pytestmark = pytest.mark.ctest(timeout=300)

PASTES = [("emoji", "20,000 emoji"), ("words", "a mebibyte of words")]


def not_late_in_minute():
    return time.localtime().tm_sec < 50


@pytest.fixture
def pesan(sessions, windows_program):
    return windows_program(sessions.xvfb(wm=True, size=(800, 600), accessible=False))


def keys_at(pesan):
    return f"0x{pesan.session.x11.focus:x}"


def box_dismissed_with_enter(pesan, title):
    """The box titled so shows and has the keyboard; Enter closes it, and the window has the
    keyboard back."""
    box = pesan.box(title, 20)
    assert box, f"no box titled {title} came"
    assert wait_until(lambda: box.has_focus), \
        f"the box {title} does not have the keyboard: {keys_at(pesan)} has"
    pesan.dismiss(box)
    assert wait_until(lambda: pesan.no_box(title)), f"Enter did not close the box {title}"
    assert pesan.shown(), f"the window is not shown after the box {title}"
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), \
        f"after the box {title} the keyboard is with {keys_at(pesan)}, not with the window {window}"


def pasted(record, pesan, clipboard, text, paths):
    """A paste of the text over the message field keeps what a field keeps of it. Wine takes
    the clipboard over from X a moment after another program has changed it: a paste before
    that finds nothing, and the user pastes again."""
    pasted_path, kept_path = paths
    kept = kept_path.read_bytes()
    field = pesan.layout_place("TxtPesan").centre
    copied = None
    for attempt in range(3):
        clipboard.holds(pasted_path)
        pesan.click_on("TxtPesan")
        pesan.press("ctrl+a")
        look = pesan.field_look("TxtPesan", "selected")
        pesan.press("ctrl+v")
        # Wine lays 32,767 units out anew in a second or two.
        if not wait_until(lambda: pesan.changes(look, pesan.field_look("TxtPesan", "now")) > 50, 10):
            record.note("ctrl+v did not change the field: Wine had not taken the clipboard over "
                        "yet")
            continue
        copied = clipboard.copied_from(field, pesan.session.folder / f"{text}-field.txt").read_bytes()
        if copied == kept:
            return
        # After Wine has handed a long text of its own to another program, its next take-over
        # of a long X clipboard gives the text an earlier X program offered; only a new copy
        # mends it, as a user would make.
        record.note(f"Wine pasted stale text, {summary(copied)}, not the clipboard's; copying "
                    "again")
    pytest.fail("three pastes did not give the clipboard's text"
                + (f"; the last kept {summary(copied)}" if copied is not None else ""))


def test_the_keyboard_the_boxes_and_long_pastes(pesan, record):
    session = pesan.session
    texts = long_texts(session.folder / "texts")
    clipboard = Clipboard(session)

    record.step("the program starts with the keyboard")
    window = pesan.start().window(60)
    assert wait_until(lambda: window.has_focus), \
        f"the window did not take the keyboard: {keys_at(pesan)} has it"
    assert window.skips_taskbar(pager=False), f"the window asks for a taskbar button: {window.state}"

    record.step("start with an empty message: the Info box, then typing reaches the message field")
    pesan.click_on("TbStart")
    box_dismissed_with_enter(pesan, "Info")
    ink = pesan.field_ink("TxtPesan")
    pesan.type("Rapat pagi")
    assert wait_until(lambda: pesan.field_ink("TxtPesan") > ink + 60), \
        "typing after the box does not reach the message field"

    record.step("start with an empty time while the message has the focus: typing then reaches the "
                "time field")
    pesan.click_on("TxtWaktu")
    pesan.press("ctrl+a", "BackSpace", "Tab")
    time_ink = pesan.field_ink("TxtWaktu")
    pesan.click_on("TbStart")
    box_dismissed_with_enter(pesan, "Info")
    assert wait_until(not_late_in_minute), "the clock stayed late in the minute"
    pesan.type(time.strftime("%H:%M"))
    assert wait_until(lambda: pesan.field_ink("TxtWaktu") > time_ink + 40), \
        "typing after the box does not reach the time field"
    # The message, selected by Tab, would have been replaced.
    copied = clipboard.copied_from(pesan.layout_place("TxtPesan").centre,
                                   session.folder / "copied.txt").read_bytes()
    assert copied == b"Rapat pagi", f"the message field holds {copied!r}"

    for text, what in PASTES:
        record.step(f"a paste of {what} into the message field keeps "
                    f"{summary(texts[text][1].read_bytes())}")
        pasted(record, pesan, clipboard, text, texts[text])

    record.step("armed at this minute, the announcement of the kept words comes and Enter "
                "dismisses it")
    assert wait_until(not_late_in_minute), "the clock stayed late in the minute"
    pesan.arm(time.strftime("%H:%M"))
    box = pesan.box("Announcement", 60)
    assert box, "no announcement came"
    frame = box.frame
    record.note(f"the box for 32,767 units of words: {frame}, with its frame, on the 800 x 600 "
                "screen")
    assert frame.left >= 0 and frame.top >= 0 and frame.left + frame.width <= 800 \
        and frame.top + frame.height <= 600, f"the box lies at {frame}, beyond the screen"
    box_dismissed_with_enter(pesan, "Announcement")

    record.step("the face ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)
