"""The Linux program with the keyboard alone, under a window manager (openbox), as a screen
reader finds it over AT-SPI: the road of one alarm, the window manager's close (Alt+F4) from
each state in which the window shows, and a long announcement scrolled by keys."""
import pytest

from pesan_e2e import wait_until
from pesan_e2e.controls import ACCESSIBLE_NAMES

ROLES = {"TxtPesan": "text", "TxtWaktu": "text", "TbStart": "push button", "Label1": "push button"}


@pytest.fixture
def display(sessions):
    """With a window manager, over a backdrop the picture does not use: the screen is checked
    against the picture, and the focus ring on it."""
    return sessions.xvfb(wm=True, backdrop="ff00ff")


def ring_shows(pesan, control):
    """The window shows the picture, with the ring of the area that has the keyboard (None: no
    area has it), never cutting a hole."""
    seen = wait_until(lambda: pesan.shows_picture(ring=control) or None, 10)
    assert seen, f"the screen differs from the picture with the ring on {control}: " \
        f"{pesan.shows_picture(ring=control).report}"


def objects(pesan):
    return pesan.session.accessibility.objects(pesan.group)


def focused(pesan):
    """The name of what has the keyboard, as AT-SPI says; None for nothing."""
    names = [found.name for found in objects(pesan) if found.focused]
    return names[0] if names else None


def keyboard_on(pesan, name):
    """What has the keyboard comes to be NAME (an accessible name); fails saying where it is."""
    if wait_until(lambda: focused(pesan) == name, 10):
        return
    raise AssertionError(f"the keyboard is on {focused(pesan)!r}, not on {name!r}")


def keyboard_on_control(pesan, control):
    keyboard_on(pesan, ACCESSIBLE_NAMES[control])


def box_says(pesan, title, text):
    """A box with that title is up with the keyboard on its OK, and says TEXT: an alert named
    by its title, holding a label with the text, its OK the default."""
    box = pesan.box(title, 60)
    assert box, f"no box titled {title} showed"
    assert wait_until(lambda: box.has_focus, 10), f"the {title} box did not take the keyboard"
    found = wait_until(lambda: {o.name: o for o in objects(pesan) if o.name in (title, text, "OK")}
                       if any(o.name == "OK" and o.focused for o in objects(pesan)) else None, 10)
    assert found, f"the keyboard is on {focused(pesan)!r}, not on the {title} box's OK"
    assert title in found and found[title].role == "alert", f"AT-SPI has no alert {title}: {found}"
    if text is not None:
        assert text in found, f"AT-SPI has no text {text!r} in the {title} box"
    assert "is-default" in found["OK"].states, "the box's OK is not its default"
    return box


def check_tree(pesan, enabled):
    """Every control is there by its name, with its role, focusable and enabled or not."""
    by_name = {found.name: found for found in objects(pesan) if found.role != "filler"}
    for control, name in ACCESSIBLE_NAMES.items():
        assert name in by_name, f"AT-SPI finds no control named {name!r} ({control})"
        found = by_name[name]
        assert found.role == ROLES[control], f"{name} is a {found.role}, not a {ROLES[control]}"
        assert "focusable" in found.states, f"{name} cannot take the keyboard: {found.states}"
        want = control in enabled
        assert found.enabled == want, f"{name} is {'' if found.enabled else 'not '}enabled"


@pytest.mark.parametrize("start_by, close_by", [("space on Start", "Return"),
                                                ("Return in the time field", "space")])
def test_road_of_one_alarm_by_keys(display, pesan, start_by, close_by, record):
    record.step("the program starts at 14:44:48; the message field has the keyboard")
    pesan.start(at="2026-03-09 14:44:48")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    keyboard_on_control(pesan, "TxtPesan")
    check_tree(pesan, enabled=ACCESSIBLE_NAMES.keys())
    ring_shows(pesan, None)

    record.step("the user types the message, Tab, and the time 14:45")
    pesan.type("Rapat jam tiga")
    pesan.press("Tab")
    keyboard_on_control(pesan, "TxtWaktu")
    pesan.press("ctrl+a")
    pesan.type("14:45")

    record.step(f"{start_by} arms the alarm and hides the window")
    if start_by == "space on Start":
        pesan.press("Tab")
        keyboard_on_control(pesan, "TbStart")
        ring_shows(pesan, "TbStart")
        pesan.press("space")
    else:
        pesan.press("Return")
    assert wait_until(lambda: window.unmapped), "the window did not hide"

    record.step("at 14:45 the announcement has the keyboard; Return dismisses it")
    box_says(pesan, "Announcement", "Rapat jam tiga")
    pesan.press("Return")
    assert wait_until(lambda: pesan.no_box("Announcement")), "Return did not dismiss the box"

    record.step("the window is back with the keyboard on Start; the fields stay disabled")
    assert pesan.shown(), "the window did not come back"
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard back"
    keyboard_on_control(pesan, "TbStart")
    check_tree(pesan, enabled={"TbStart", "Label1"})
    ring_shows(pesan, "TbStart")

    record.step(f"Tab goes to the close area, round to Start and back; {close_by} ends the program")
    pesan.press("Tab")
    keyboard_on_control(pesan, "Label1")
    ring_shows(pesan, "Label1")
    pesan.press("Tab")
    keyboard_on_control(pesan, "TbStart")
    pesan.press("shift+Tab")
    keyboard_on_control(pesan, "Label1")
    pesan.press(close_by)
    pesan.ends_with(0)


def test_boxes_give_the_keyboard_back_to_the_refused_field(display, pesan, record):
    record.step("the program starts; Return in the empty message field is refused")
    pesan.start(at="2026-03-09 14:44:48")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    keyboard_on_control(pesan, "TxtPesan")
    pesan.press("Return")
    box_says(pesan, "Info", "Tulis Pesan Alarm Anda")

    record.step("space dismisses the Info box; the message field has the keyboard again")
    pesan.press("space")
    assert wait_until(lambda: pesan.no_box("Info")), "space did not dismiss the Info box"
    keyboard_on_control(pesan, "TxtPesan")

    record.step("a message and no time: Return on Start is refused for the time")
    pesan.type("Rapat")
    pesan.press("Tab")
    pesan.press("ctrl+a")
    pesan.press("BackSpace")
    pesan.press("Tab")
    keyboard_on_control(pesan, "TbStart")
    pesan.press("Return")
    box_says(pesan, "Info", "Isi Waktu pesan")

    record.step("Escape dismisses it; the time field has the keyboard")
    pesan.press("Escape")
    assert wait_until(lambda: pesan.no_box("Info")), "Escape did not dismiss the Info box"
    keyboard_on_control(pesan, "TxtWaktu")
    check_tree(pesan, enabled=ACCESSIBLE_NAMES.keys())
    assert not window.unmapped, "a refusal hid the window"


@pytest.mark.parametrize("state", ["at the start", "after a refusal", "after the announcement"])
def test_alt_f4_ends_the_program(display, pesan, state, record):
    record.step("the program starts at 14:44:00")
    pesan.start(at="2026-03-09 14:44:00")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    keyboard_on_control(pesan, "TxtPesan")
    if state == "after a refusal":
        record.step("an empty message is refused; Alt+F4 on the Info box dismisses only the box")
        pesan.press("Return")
        box_says(pesan, "Info", "Tulis Pesan Alarm Anda")
        pesan.press("alt+F4")
        assert wait_until(lambda: pesan.no_box("Info")), "Alt+F4 did not dismiss the Info box"
        assert pesan.running, "Alt+F4 on the Info box ended the program"
        keyboard_on_control(pesan, "TxtPesan")
    elif state == "after the announcement":
        record.step("armed for the minute it is (the time prefilled); Alt+F4 dismisses the "
                    "announcement")
        pesan.type("Rapat")
        pesan.press("Return")
        box_says(pesan, "Announcement", "Rapat")
        pesan.press("alt+F4")
        assert wait_until(lambda: pesan.no_box("Announcement")), "Alt+F4 did not dismiss it"
        assert pesan.shown(), "the window did not come back"
        assert pesan.running, "Alt+F4 on the announcement ended the program"
        keyboard_on_control(pesan, "TbStart")

    record.step(f"{state}, Alt+F4 on the window ends the program with status 0")
    assert wait_until(lambda: window.has_focus), "the window does not have the keyboard"
    pesan.press("alt+F4")
    pesan.ends_with(0)


def numbered_words(units):
    """Words that never repeat, so that each line of the text looks different from the others."""
    words = []
    length = 0
    number = 0
    while length < units:
        number += 1
        words.append(f"pesan{number}")
        length += len(words[-1]) + 1
    return " ".join(words)[:units]


def test_a_long_announcement_scrolls_by_keys(display, pesan, skin, record):
    text = display.folder / "message.txt"
    text.write_text(numbered_words(20_000))
    record.step("the program starts; a long message is pasted and armed for the minute it is")
    pesan.start(at="2026-03-09 14:44:00")
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    clipboard = display.folder / "xclip.log"
    display.spawn("xclip", "-quiet", "-selection", "clipboard", "-i", text, log=clipboard)
    assert wait_until(lambda: "Waiting for selection requests" in clipboard.read_text(), 10), (
        f"xclip did not take the clipboard: {clipboard.read_text()}")
    pesan.press("ctrl+v")
    pesan.press("Return")
    box = box_says(pesan, "Announcement", None)
    place = box.geometry

    def look(name):
        return display.snapshot(name)

    def differs(before, after):
        return skin.differ(before, place, after, place)

    record.step("the scroll keys move the text and back; OK keeps the keyboard")
    top = look("top")
    # Each key scrolls the text away from, or back to, the top; OK keeps the keyboard.
    presses = [("Down", True), ("ctrl+Home", False), ("Next", True), ("Prior", False),
               ("ctrl+End", True), ("ctrl+Home", False), ("End", True), ("Home", False)]
    for key, away in presses:
        pesan.press(key)
        name = f"after-{key.replace('+', '-')}"
        if away:
            assert wait_until(lambda: differs(top, look(name)) > 0, 10), f"{key} did not scroll"
        else:
            assert wait_until(lambda: differs(top, look(name)) == 0, 10), (
                f"{key} did not scroll back to the top")
        keyboard_on(pesan, "OK")

    record.step("Ctrl+End shows the end; Return, the box's default, dismisses it")
    pesan.press("ctrl+End")
    assert wait_until(lambda: differs(top, look("end")) > 0, 10), "Ctrl+End did not scroll"
    pesan.press("Return")
    assert wait_until(lambda: pesan.no_box("Announcement")), "Return did not dismiss the box"
    assert pesan.shown(), "the window did not come back"
    keyboard_on_control(pesan, "TbStart")
