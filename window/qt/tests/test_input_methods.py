"""The Linux program typed into through input methods, each on a session and bus of its own, as
a Korean and a Chinese user type: a message composed in Hangul (ibus-hangul) and in Chinese
(fcitx5's pinyin) reaches the field and the announcement byte for byte, as AT-SPI reads them;
a time typed through pinyin, with its full-width colon, and all full width, arms the alarm."""
import pytest

from pesan_e2e import wait_until
from pesan_e2e.controls import ACCESSIBLE_NAMES
from pesan_e2e.input_methods import Fcitx5, IBus

pytestmark = pytest.mark.ctest(timeout=120)


@pytest.fixture
def display(sessions):
    return sessions.xvfb(wm=True)


def field_text(pesan, control):
    told = pesan.session.accessibility.text(pesan.group, ACCESSIBLE_NAMES[control])
    return told and told["text"]


def field_reads(pesan, control, text, seconds=10):
    """The field comes to hold TEXT, as AT-SPI reads it."""
    if not wait_until(lambda: field_text(pesan, control) == text, seconds):
        raise AssertionError(f"{control} holds {field_text(pesan, control)!r}, not {text!r}")


def started_with(input_method, display, pesan):
    """The input method runs, then the program, at 14:44:30: its window, with the keyboard."""
    input_method(display)
    pesan.start(at="2026-03-09 14:44:30")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    return window


def announced(pesan, message):
    """The announcement comes, and AT-SPI reads MESSAGE in it as it is, byte for byte."""
    box = pesan.box("Announcement", 60)
    assert box, "no announcement came"
    names = wait_until(lambda: [o.name for o in pesan.session.accessibility.objects(pesan.group)
                                if o.name == message], 10)
    everything = [o.name for o in pesan.session.accessibility.objects(pesan.group)]
    assert names, f"the announcement does not read {message!r}: AT-SPI has {everything}"
    assert names[0].encode() == message.encode()
    pesan.dismiss(box)


@pytest.mark.parametrize("start_by", ["Return", "a click on Start"])
def test_a_hangul_message_through_ibus(display, pesan, start_by, record):
    record.step("ibus runs on a bus of its own with ibus-hangul; the program starts at 14:44:30")
    window = started_with(IBus, display, pesan)

    record.step("the user types the time, 14:45, then Shift+space and a message in Hangul")
    pesan.click_on("TxtWaktu")
    pesan.press("ctrl+a")
    pesan.type("14:45")
    field_reads(pesan, "TxtWaktu", "14:45")
    pesan.click_on("TxtPesan")
    pesan.press("shift+space")
    # 2-set keys: 안녕하세요, and a space that commits it.
    pesan.type("dkssudgktpdy ")
    field_reads(pesan, "TxtPesan", "안녕하세요 ")

    record.step("selected, the text shows the field's highlight")
    pesan.press("ctrl+a")
    selected = pesan.field_colours("TxtPesan", "selected")
    background = max(selected, key=selected.get)
    pesan.press("End")
    unselected = pesan.field_colours("TxtPesan", "unselected")
    highlight = max((c for c in selected if c not in unselected), key=selected.get, default=None)
    assert highlight, f"selecting the text changed no colour of the field: {selected}"
    record.note(f"the field's background is {background}, its highlight {highlight}")

    record.step("the syllable being composed shows on the field's highlight, not on ibus's black")
    pesan.type("gks")
    field_reads(pesan, "TxtPesan", "안녕하세요 ")
    composing = wait_until(lambda: (lambda seen: seen if seen.get(highlight, 0) > 60 else None)(
        pesan.field_colours("TxtPesan", "composing")), 5)
    assert composing, f"the syllable being composed is not on the highlight {highlight}: " \
        f"{pesan.field_colours('TxtPesan', 'composing')}"
    pesan.type("rmf")
    field_reads(pesan, "TxtPesan", "안녕하세요 한")

    record.step(f"{start_by} commits the last syllable and arms the alarm")
    if start_by == "Return":
        pesan.press("Return")
    else:
        pesan.click_on("TbStart")
    assert wait_until(lambda: window.unmapped), "the window did not hide"

    record.step("at 14:45 the announcement reads the message as it was typed")
    announced(pesan, "안녕하세요 한글")


@pytest.mark.parametrize("width", ["half", "full"])
def test_a_chinese_message_and_a_time_through_fcitx5_pinyin(display, pesan, width, record):
    record.step("fcitx5 runs on the session's own bus with pinyin; the program starts at 14:44:30")
    window = started_with(Fcitx5, display, pesan)

    record.step("Ctrl+space turns pinyin on; nihao and space give 你好")
    pesan.click_on("TxtPesan")
    pesan.press("ctrl+space")
    pesan.type("nihao")
    pesan.press("space")
    field_reads(pesan, "TxtPesan", "你好")

    time = {"half": "14：45", "full": "１４：４５"}[width]
    record.step("the user types 14:45 through "
                f"pinyin{', Shift+space first: full width' * (width == 'full')}")
    pesan.click_on("TxtWaktu")
    pesan.press("ctrl+a")
    if width == "full":
        pesan.press("shift+space")
    pesan.type("14:45")
    field_reads(pesan, "TxtWaktu", time)
    record.note(f"the time field holds {field_text(pesan, 'TxtWaktu')!r}")

    record.step("Return arms the alarm")
    pesan.press("Return")
    assert wait_until(lambda: window.unmapped), f"the time {time!r} did not arm the alarm"

    record.step("at 14:45 the announcement reads the message as it was typed")
    announced(pesan, "你好")
