"""Pastes longer than the message field, through the real program with a window manager
(openbox) on an 800 x 600 screen whose bottom 40 pixels a panel keeps: a mebibyte of words, and
20,000 emoji (40,000 UTF-16 units). The field keeps 32,767 units at most, cut where a whole
character ends; armed, the announcement shows what the field kept, whole, in a box that lies
inside the work area, frame and title too, its OK button on the screen, taking a click (the
words) or Enter (the emoji) to dismiss it; the window then comes back."""
import pytest

from pesan_e2e import wait_until
from pesan_e2e.clipboard import Clipboard
from pesan_e2e.texts import long_texts, summary

pytestmark = pytest.mark.ctest(timeout=120)


@pytest.fixture
def display(sessions):
    return sessions.xvfb(wm=True, size=(800, 600))


PASTES = [("words", "a mebibyte of words", "click"), ("emoji", "20,000 emoji", "Return")]


def test_long_pastes(display, pesan, record):
    texts = long_texts(display.folder / "texts")
    display.panel_at_bottom(40)
    area = display.work_area()
    clipboard = Clipboard(display)
    for text, what, dismiss in PASTES:
        pasted, kept_path = texts[text]
        kept = kept_path.read_bytes()

        record.step(f"the program starts at 10:00:05 and the user pastes {what} into the message "
                    "field")
        pesan.start(at="2026-06-01 10:00:05")
        window = pesan.window()
        assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
        clipboard.holds(pasted)
        pesan.press("ctrl+v")

        record.step(f"the field keeps {summary(kept)}")
        copied = clipboard.copied_from(pesan.control_place("TxtPesan").centre,
                                       display.folder / f"{text}-field.txt").read_bytes()
        assert copied == kept, f"the field kept {summary(copied)}"

        record.step("armed at the prefilled minute, "
                    "the box lies inside the work area, frame and title too")
        pesan.click_on("TbStart")
        box = pesan.box("Announcement", 20)
        assert box, "no announcement came"
        # The window manager places the box once it is shown.
        assert wait_until(lambda: box.frame.within(area), 5), (
            f"the box with its frame is at {box.frame}, outside the work area {area}")
        display.snapshot(f"{text}-box")

        record.step("the box shows the whole message, as the field kept it")
        middle = box.geometry.centre
        copied = clipboard.copied_from(middle, display.folder / f"{text}-box.txt").read_bytes()
        assert copied == kept, f"the box shows {summary(copied)}"

        record.step(f"its OK button is on the screen; "
                    f"{dismiss} dismisses the box and the window comes back")
        button = pesan.box_button(box)
        assert button is not None, "the box shows nothing"
        assert 40 <= button.width <= 200 and 15 <= button.height <= 60, (
            f"the box's lowest patch, {button}, is no button")
        assert button.within(area), f"the button, {button}, is outside the work area"
        pesan.dismiss(box, by=dismiss)
        assert pesan.shown(), f"{dismiss} did not dismiss the box"
        assert pesan.no_box("Announcement"), "the box is still there"

        record.step("the close area ends the program")
        pesan.click_on("Label1")
        pesan.ends_with(0)
