"""The window as a screen-reader user hears it: Orca (speech off, what it would say read from its
debug log) speaks it by the title its picture draws, "Alarm Pesan", as a frame, never by its
caption, "Form1", when the program starts, and again when the window comes back after a box."""
import pytest

from pesan_e2e import wait_until
from pesan_e2e.controls import WINDOW_NAME
from pesan_e2e.screen_reader import Orca

pytestmark = pytest.mark.ctest(timeout=120)


def heard_by_name(record, orca, since, when):
    """Orca speaks the window by its name, as a window (AT-SPI's "frame"), and not its caption."""
    said = orca.says(WINDOW_NAME, since)
    assert said, f"{when}, Orca did not speak {WINDOW_NAME!r}: it said {orca.spoken(since)}"
    assert said.startswith(f"{WINDOW_NAME} frame"), f"{when}, Orca said {said!r}"
    caption = [text for text in orca.spoken(since) if "Form1" in text]
    assert not caption, f"{when}, Orca spoke the caption: {caption}"
    record.note(f"{when}, Orca said {orca.spoken(since)}")


@pytest.mark.private_namespaces
def test_the_window_is_heard_by_its_drawn_title(display, pesan, record):
    record.step("Orca runs; the program starts and takes the keyboard")
    orca = Orca(display)
    started = orca.mark()
    pesan.start()
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    record.step(f"Orca speaks the window as {WINDOW_NAME!r}")
    heard_by_name(record, orca, started, "at the start")

    record.step("Return with the message empty is refused with an Info box; Return dismisses it")
    refused = orca.mark()
    pesan.press("Return")
    box = pesan.box("Info", 10)
    assert box, "no Info box came"
    assert orca.says("Info", refused), f"Orca did not speak the box: {orca.spoken(refused)}"
    back = orca.mark()
    pesan.dismiss(box)
    assert wait_until(lambda: pesan.no_box("Info")), "the Info box is still there"
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard back"
    record.step(f"the window comes back: Orca speaks it as {WINDOW_NAME!r} again")
    heard_by_name(record, orca, back, "after the box")
