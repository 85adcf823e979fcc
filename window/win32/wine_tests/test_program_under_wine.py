"""The real pesan.exe under Wine on a fresh X server without a window manager, over a backdrop
the skin does not use, on the real local clock: driven as a user would, read back from
screenshots and from the X windows Wine maps. Without a window manager X gives the keys to the
window under the pointer; Wine passes them on to the focused control."""
import time

from pesan_e2e import note, step, wait_until


def minute_now():
    return int(time.time()) // 60


def early_in_minute():
    return time.localtime().tm_sec < 40


def more_ink_than(pesan, field, ink):
    return lambda: pesan.field_ink(field) > ink


def up_to_start(pesan, session, skin):
    """The road up to the click on start, which comes in the minute the time field was
    prefilled with, for the announcement to come at once. Returns that minute, and where the
    window was left."""
    step("the program starts, early in a minute")
    assert wait_until(early_in_minute, 25), "the clock stayed late in the minute"
    started_in = minute_now()
    window = pesan.start()

    step("the window opens centred, at its size, and asks for no taskbar button")
    box = session.geometry(window)
    assert abs(2 * box.left + box.width - session.width) <= 2 and \
        abs(2 * box.top + box.height - session.height) <= 2, f"the window is {box}, not centred"
    assert box.size == pesan.place("FmPesan").size, f"the window is {box}, not of its layout's size"
    state = session.window_state(window)
    assert "_NET_WM_STATE_SKIP_TASKBAR" in state, f"the window asks for a taskbar button: {state}"

    step("the drawing shows and takes the pointer; its white shows the backdrop and lets it through")
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"the screen differs from the picture: {seen.report}"
    opaque, keyed = skin.probe("opaque"), skin.probe("keyed")
    assert pesan.window_under(pesan.on_screen(opaque)) == window, \
        f"the drawing at {opaque} is not under the pointer"
    assert pesan.window_under(pesan.on_screen(keyed)) == session.backdrop_window, \
        f"the white at {keyed} does not let the pointer through to the backdrop"

    step("the time field shows the prefilled time, and typing reaches the message field")
    pesan.point_at("TxtPesan")
    ink = pesan.field_ink("TxtWaktu")
    assert ink >= 40, f"the time field shows no prefilled time ({ink} pixels of text)"
    ink = pesan.field_ink("TxtPesan")
    pesan.type("Rapat pagi")
    assert wait_until(more_ink_than(pesan, "TxtPesan", ink + 60)), \
        f"typing does not reach the message field ({ink} pixels of text before, " \
        f"{pesan.field_ink('TxtPesan')} after)"
    seen = pesan.shows_picture()
    assert seen, f"a field lets the backdrop through: {seen.report}"

    # Wine handles the presses in turn: the second drag moves the window from where the first
    # left it.
    step("a drag on a field leaves the window in place, one on the picture moves it")
    placed = pesan.origin() + (60, 40)
    pesan.drag(skin.layout()["TxtWaktu"].centre, (60, 40), moves=False)
    pesan.drag(opaque, (60, 40))
    assert pesan.origin() == placed, \
        f"the window is at {pesan.origin()}: the drag on the field moved it"

    step("start with the prefilled minute")
    pesan.click_on("TbStart")
    return started_in, placed


def test_announcement_comes_back_and_close(windows_program, session_factory, skin):
    session = session_factory(backdrop="ff00ff")
    pesan = windows_program(session)
    for attempt in range(1, 4):
        started_in, placed = up_to_start(pesan, session, skin)
        if minute_now() == started_in:
            break
        assert attempt < 3, "the clock turned to the next minute during every attempt"
        note(f"the clock turned to the next minute during attempt {attempt}; starting again")
        pesan.stop()

    step("the window hides and the announcement comes at once")
    assert wait_until(lambda: session.visible_window("Announcement")
                      and not session.visible_window("Form1")), \
        "no box titled Announcement while the window is hidden"

    step("Enter dismisses it, and the window comes back where it was, drawn as before")
    pesan.dismiss("Announcement")
    assert pesan.origin() == placed, f"the window came back at {pesan.origin()}, not at {placed}"
    pesan.first_paint()
    seen = pesan.shows_picture()
    assert seen, f"the screen differs from the picture: {seen.report}"

    step("the disabled fields still show the armed texts")
    ink = pesan.field_ink("TxtPesan")
    assert ink >= 60, f"the disabled message field shows no text ({ink} pixels of text)"
    ink = pesan.field_ink("TxtWaktu")
    assert ink >= 40, f"the disabled time field shows no text ({ink} pixels of text)"

    step("the close area ends the program with status 0")
    pesan.click_on("Label1")
    pesan.ends_with(0)
