"""What a screen reader is told over AT-SPI: the window by the title its picture draws, with a
window's role, and the fields' text as it is told of a plain QLineEdit's."""
import os

from pesan_e2e import wait_until
from pesan_e2e.controls import ACCESSIBLE_NAMES, WINDOW_NAME
from pesan_e2e.program import Program


class PlainField(Program):
    """window/qt/tests/plain_field: a plain QLineEdit of that name and text."""

    title = "Plain"


def test_the_window_is_spoken_by_its_drawn_title(pesan, record):
    record.step("the program starts; its window is found by its caption, Form1")
    pesan.start()
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"

    record.step(f"AT-SPI names the window {WINDOW_NAME!r}, with a window's role")
    found = wait_until(lambda: [o for o in pesan.session.accessibility.objects(pesan.group)
                                if o.name == WINDOW_NAME], 10)
    everything = pesan.session.accessibility.objects(pesan.group)
    assert found, f"AT-SPI has nothing named {WINDOW_NAME!r}: {everything}"
    record.note(f"AT-SPI gives the window the role {found[0].role!r}")
    assert found[0].role in ("window", "frame"), f"the window's role is {found[0].role}"
    assert not [o for o in everything if o.name == "Form1"], \
        f"AT-SPI still names something Form1: {everything}"


def read(program, name, seconds=10):
    """What AT-SPI tells of the text NAME once the keyboard is in it, its text all selected."""
    accessibility = program.session.accessibility

    def selected():
        told = accessibility.text(program.group, name)
        focused = [o for o in accessibility.objects(program.group) if o.name == name and o.focused]
        return told if told and focused and told["selections"] == [[0, len(told["text"])]] \
            else None
    told = wait_until(selected, seconds)
    assert told, f"the keyboard did not come into {name!r} with its text selected: " \
        f"{accessibility.text(program.group, name)}"
    return told


def test_a_field_reads_as_a_plain_line_edit(display, pesan, record):
    record.step("the program starts at 10:00; the user types a message; Tab selects the time")
    pesan.start(at="2026-03-09 10:00:05")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    pesan.type("rapat pagi")
    pesan.press("Tab")
    told = {"TxtWaktu": read(pesan, ACCESSIBLE_NAMES["TxtWaktu"])}
    record.step("Shift+Tab selects the message")
    pesan.press("shift+Tab")
    told["TxtPesan"] = read(pesan, ACCESSIBLE_NAMES["TxtPesan"])
    pesan.stop()

    for control, text in told.items():
        record.step(f"a plain QLineEdit holding {text['text']!r} is told the same")
        assert text["text"] == {"TxtWaktu": "10:00", "TxtPesan": "rapat pagi"}[control], text
        plain = PlainField(display, [os.environ["PESAN_E2E_PLAIN_FIELD"], "Plain field",
                                     text["text"]]).start()
        plain_window = plain.window()
        assert wait_until(lambda: plain_window.has_focus), "the plain window took no keyboard"
        plain.press("Tab")
        plain_text = read(plain, "Plain field")
        plain.stop()
        record.note(f"{control}: {text}; the plain QLineEdit: {plain_text}")
        assert text == plain_text, \
            f"{control} is told {text}, a plain QLineEdit {plain_text}"
