"""A long announcement as a screen-reader user meets it: Orca (speech off, what it would say read
from its debug log) speaks the whole message when the box comes, as it speaks a short one's; Tab
gives the text the keyboard with a frame that shows it, and there the keys move the caret that
AT-SPI reports and Orca reads from; the keys that scroll the text from OK take the caret along.
On an 800x600 screen, where a message of 3,000 characters scrolls."""
import pytest

from pesan_e2e import wait_until
from pesan_e2e.geometry import Rect
from pesan_e2e.screen_reader import Orca

pytestmark = pytest.mark.ctest(timeout=120)


@pytest.fixture
def display(sessions):
    return sessions.xvfb(wm=True, backdrop="ff00ff", size=(800, 600))


def numbered_words(units):
    """Numbered words, none repeated, so that each line reads differently."""
    words = []
    number = 0
    while sum(len(word) + 1 for word in words) < units:
        number += 1
        words.append(f"rapat{number}")
    return " ".join(words)[:units].rstrip()


def long_text(pesan):
    """The box's text area over AT-SPI (it has no name), once there."""
    def found():
        texts = [o for o in pesan.session.accessibility.objects(pesan.group, texts=True)
                 if o.role == "text" and not o.name]
        return texts[0] if texts else None
    text = wait_until(found, 10)
    assert text, "AT-SPI finds no text area in the box"
    return text


def read(said):
    """An utterance as the text it reads: Orca ends each with a full stop."""
    return said.strip().removesuffix(".")


def read_after(orca, mark, heading):
    """What Orca says after HEADING, since the mark: the text it reads there."""
    def found():
        said = orca.spoken(mark)
        at = next((index for index, text in enumerate(said) if read(text) == heading), None)
        return said[at + 1:] if at is not None and at + 1 < len(said) else None
    return wait_until(found, 10) or orca.spoken(mark)


def caret_moves(pesan, check, what):
    text = wait_until(lambda: (lambda t: t if check(t) else None)(long_text(pesan)), 10)
    assert text, f"{what}: the caret is at {long_text(pesan).caret}"
    return text.caret


def ring(extents):
    """The strips just outside the text area, where its focus frame is drawn, not its caret."""
    left, top, width, height = extents
    return [Rect(left - 2, top - 2, width + 4, 2), Rect(left - 2, top + height, width + 4, 2),
            Rect(left - 2, top, 2, height), Rect(left + width, top, 2, height)]


@pytest.mark.private_namespaces
def test_a_long_announcement_is_heard(display, pesan, skin, record):
    message = numbered_words(3000)
    record.step("Orca runs; the program starts and a long message is pasted and armed for this "
                "minute")
    orca = Orca(display)
    pesan.start(at="2026-03-09 14:44:00")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    source = display.folder / "message.txt"
    source.write_text(message)
    clipboard = display.folder / "xclip.log"
    display.spawn("xclip", "-quiet", "-selection", "clipboard", "-i", source, log=clipboard)
    assert wait_until(lambda: "Waiting for selection requests" in clipboard.read_text(), 10), (
        f"xclip did not take the clipboard: {clipboard.read_text()}")
    pesan.press("ctrl+v")
    before_box = orca.mark()
    pesan.press("Return")

    record.step("the box comes: Orca speaks its title, the whole message, and its OK")
    box = pesan.box("Announcement", 60)
    assert box, "no announcement showed"
    assert orca.says("Announcement", before_box), f"Orca said {orca.spoken(before_box)}"
    assert orca.says(message, before_box), (
        f"Orca did not speak the message; it said {orca.spoken(before_box)}")
    assert orca.says("OK push button", before_box), f"Orca said {orca.spoken(before_box)}"
    text = long_text(pesan)
    assert text.characters == len(message), f"the text holds {text.characters} characters"
    assert text.caret == 0 and "focused" not in text.states, f"the text as it came: {text}"

    record.step("Tab gives the text the keyboard: its frame shows, Orca reads its first line")
    before_tab = display.snapshot("before-tab")
    mark = orca.mark()
    pesan.press("Tab")
    text = wait_until(lambda: (lambda t: t if "focused" in t.states else None)(long_text(pesan)),
                      10)
    assert text, "Tab did not give the text the keyboard"
    said = read_after(orca, mark, "read only text")
    assert said and message.startswith(read(said[0])), f"Orca said {said}, not the first line"
    after_tab = display.snapshot("after-tab")
    changed = sum(skin.differ(before_tab, strip, after_tab, strip) for strip in ring(text.extents))
    assert changed > 0, (
        f"no pixel round the text changed with the keyboard (the text at {text.extents})")

    record.step("the text's own keys move its caret; Orca reads the line it comes to")
    caret = 0
    for key in ["Down", "Next", "Down"]:
        mark = orca.mark()
        pesan.press(key)
        caret = caret_moves(pesan, lambda t, was=caret: t.caret > was, f"{key} in the text")
        said = wait_until(lambda: orca.spoken(mark), 10)
        assert said and message[caret:].startswith(read(said[0])), (
            f"after {key}, Orca said {said}; the text at the caret reads "
            f"{message[caret:caret + 60]!r}")
    pesan.press("ctrl+End")
    caret_moves(pesan, lambda t: t.caret == len(message), "ctrl+End in the text")
    pesan.press("ctrl+Home")
    caret_moves(pesan, lambda t: t.caret == 0, "ctrl+Home in the text")

    record.step("Tab gives OK the keyboard back; the page keys scroll the text there, the caret "
                "along")
    mark = orca.mark()
    pesan.press("Tab")
    assert orca.says("OK push button", mark), f"Orca said {orca.spoken(mark)}"
    pesan.press("Next")
    caret = caret_moves(pesan, lambda t: t.caret > 0, "Next on OK")
    text = long_text(pesan)
    assert "focused" not in text.states, "Next on OK moved the keyboard"

    record.step("Tab again: Orca reads from where the text is scrolled to; Return dismisses the "
                "box")
    mark = orca.mark()
    pesan.press("Tab")
    said = read_after(orca, mark, "read only text")
    assert said and message[caret:].startswith(read(said[0])), (
        f"Orca said {said}; the text at the caret reads {message[caret:caret + 60]!r}")
    pesan.press("Return")
    assert wait_until(lambda: pesan.no_box("Announcement")), "Return in the text did not dismiss it"
    assert pesan.shown(), "the window did not come back"
