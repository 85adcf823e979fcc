"""Start with an empty field, through the real program with a window manager: a box titled
"Info" takes the keyboard, Enter dismisses it, the window stays, and the field that was empty
has the keyboard (what is typed next shows there); the close area ends the program with
status 0."""
from pesan_e2e import wait_until


def refused(pesan, window, field, other):
    """Start is refused with a box, after which typing goes to FIELD only."""
    pesan.click_on("TbStart")
    box = pesan.box("Info", 10)
    assert box, "no Info box came"
    assert wait_until(lambda: box.has_focus), "the Info box did not take the keyboard"
    assert pesan.session.visible_window("Form1"), "the window hid for a refusal"
    pesan.dismiss(box)
    assert wait_until(lambda: window.has_focus), "Enter did not dismiss the Info box"
    assert pesan.no_box("Info"), "the Info box is still there"
    field_before = pesan.field_look(field, "field-before")
    other_before = pesan.field_look(other, "other-before")
    pesan.type("777")
    # More than the caret's blink could change.
    changed = pesan.changes(field_before, pesan.field_look(field, "field-after"))
    assert changed > 30, (
        f"what was typed after the box did not show in {field} ({changed} pixels changed)")
    changed = pesan.changes(other_before, pesan.field_look(other, "other-after"))
    assert changed == 0, (
        f"what was typed after the box showed in {other} ({changed} pixels changed)")


def test_start_with_an_empty_field_is_refused(pesan, record):
    record.step("the program starts and takes the keyboard")
    pesan.start()
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"

    record.step("with both fields empty, start asks for the message")
    pesan.click_on("TxtWaktu")
    pesan.press("ctrl+a", "BackSpace")
    refused(pesan, window, "TxtPesan", "TxtWaktu")

    record.step("with the message typed and the time empty, start asks for the time")
    pesan.click_on("TxtWaktu")
    pesan.press("ctrl+a", "BackSpace")
    pesan.click_on("TxtPesan")
    refused(pesan, window, "TxtWaktu", "TxtPesan")
    assert window.skips_taskbar(), "the window has a taskbar entry"

    record.step("the close area ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)
