"""The program on a desktop people run: GNOME's compositor mutter, GNOME Shell whole, KDE
Plasma's KWin, or sway, natively on Wayland or through Xwayland, nested on a virtual X server
that takes the clicks and keys and gives the screenshots. One road through every behaviour,
each checked where the compositor lets it be seen: the window's size and shape, its place, the
background through the keyed pixels and the clicks on them, a drag and a quick click, the task
list, the announcement in front of the window the user works in, and the end. At an output
scale of 2 (on Wayland, or through Xwayland where the program chooses it), the window's size,
place and look, and the end. What each desktop does is desktop_table.py's.
"""
import re
import subprocess
import time

import pytest

from desktop_table import DESKTOPS, WINDOW_SIZE
from pesan_e2e import stays, wait_until
from pesan_e2e.clock import FakedClock, on_time
from pesan_e2e.desktops import DesktopProgram
from pesan_e2e.processes import elapsed_ms

pytestmark = pytest.mark.ctest(timeout=150, labels=["desktop"])

BACKDROP = "ff00ff"
SCREEN = (1280, 800)

CASES = [pytest.param(d, 1, id=d.id) for d in DESKTOPS] + [
    pytest.param(d, 2, id=f"{d.id}_scale2") for d in DESKTOPS if d.scale2
]


def settled(window, looks=3):
    """Its place once the compositor has stopped moving it: the same at three looks."""
    seen = []

    def same():
        seen.append(window.origin)
        return (
            seen[-1]
            if len(seen) >= looks and seen[-1] is not None and len(set(seen[-looks:])) == 1
            else None
        )

    return wait_until(same, 10, every=0.2)


def drawn_at(session, skin, origin):
    """The screen shows the drawing there, over whatever lies beneath."""
    return origin is not None and skin.locate(session.snapshot("drawn"), session.scale) == origin


@pytest.mark.private_namespaces
@pytest.mark.parametrize(("desktop", "scale"), CASES)
def test_desktop(desktop, scale, sessions, tools, skin, record):
    client = skin.layout()["FmPesan"]
    assert (
        client.size == WINDOW_SIZE
    ), f"the window is {client.size} at 96 dpi: mend desktop_table.py's WINDOW_SIZE"
    width, height = client.width * scale, client.height * scale
    name = desktop.name

    session = sessions.start(
        desktop.desktop,
        xwayland=desktop.mode == "xwayland",
        scale=scale,
        size=SCREEN,
        backdrop=BACKDROP,
    )
    pesan = DesktopProgram(session, tools.program)
    tells = session.tells
    # What the table says can be seen is what the session sees, and the other way round.
    for sight, seen_by_the_table, what in (
        ("boxes", desktop.boxes, "where other windows are"),
        ("taskbar", desktop.task_list in ("left-out", "listed"), "the task list"),
        ("switcher", desktop.switcher in ("left-out", "listed"), "the window switcher"),
        ("floating", desktop.floating, "whether windows float"),
    ):
        told = sight in tells
        record.check_later(
            told == seen_by_the_table,
            f"the session {'tells' if told else 'hides'} {what}; the table says otherwise",
        )

    mode = desktop.mode + ("" if scale == 1 else f", scale {scale}")
    record.step(
        f"the program starts ({mode}): its window appears, {width} x {height}"
        + (", floating" if desktop.floating else "")
    )
    clock = FakedClock(record.folder)
    clock.set("2026-03-09 14:40:00")
    pesan.start(faked_clock=clock)
    window = pesan.window()
    record.check_later(
        wait_until(lambda: window.size == (width, height), 5),
        f"the window is {window.size}, not {width} x {height}",
    )
    if desktop.floating:
        # sway's tree may list the window a moment after it shows.
        record.check_later(wait_until(lambda: window.floating, 10), f"{name} tiles the window")

    record.step(
        "it shows centred"
        if desktop.placed == "centred"
        else f"it shows where {name} puts a new window"
    )
    if desktop.placed == "centred":
        wait_until(lambda: session.is_centred(window), 5)
    first = settled(window)
    record.note(f"{name} placed it at {first}")
    if desktop.placed == "centred":
        record.check_later(session.is_centred(window), f"the window is at {first}, not centred")
    else:
        record.check_later(
            not session.is_centred(window), f"{name} now centres the window (update the table)"
        )

    record.step("the screen shows the picture cut to its shape, the background through the keyed "
                "pixels")
    session.input("mousemove", 0, 0)  # mutter draws the pointer into its screen
    wait_until(lambda: pesan.shows_picture(window.origin), 20)  # the first paint
    shown = pesan.shows_picture(window.origin)
    if not shown:
        if re.search(r"\(([1-9][0-9]*) of them a darker", shown.report):
            record.check_later(False, f"{name} draws a shadow along the shape: {shown.report}")
        else:
            record.check_later(False, f"the screen differs from the picture: {shown.report}")

    if scale != 1:
        the_close_area_ends_the_program(record, pesan)
        return

    keyed, opaque = skin.probe("keyed"), skin.probe("opaque")
    reaches = {
        "beneath": "the window beneath",
        "x11": "the X window beneath, not the Wayland one",
        "nothing": "no window beneath",
    }[desktop.through]
    lost = desktop.after_move == "nothing-once"
    record.step(
        f"a click on the drawing reaches none, and two on a keyed-out pixel {reaches}"
        + (f" ({name} drops the first)" if lost else "")
    )
    # The backdrops count their presses: the Wayland one, where the user's applications mostly
    # are, and the X one beneath it (not on sway). The click on the drawing is held, as a
    # user's, until the program has asked the compositor to move the window, where the session
    # can tell. A last click on the Wayland backdrop, away from the window, reaches it after
    # those before it.
    before = session.backdrop_presses()
    asked = a_click_that_asks_a_move(session, pesan, window, opaque)
    record.check_later(asked is not False, "a held click on the drawing asked for no move")
    record.check_later(
        (asked is None) == (desktop.after_move == "unseen"),
        f"the session {'hides' if asked is None else 'tells'} the move; the table says otherwise",
    )
    # Where the window is, found before a click that may cover it.
    white = pesan.on_screen(keyed)
    pesan.click_at(white)
    pesan.click_at(white)
    session.input("mousemove", 20, SCREEN[1] - 20, "click", 1)
    one = {"beneath": (1, 0), "x11": (0, 1), "nothing": (0, 0)}[desktop.through]
    reached = 1 if lost else 2
    expected = (one[0] * reached, one[1] * reached)

    def presses():
        now = session.backdrop_presses()
        return now["wayland"] - before["wayland"] - 1, now["x11"] - before["x11"]

    wait_until(lambda: presses()[0] >= expected[0] and presses()[1] >= expected[1], 10)
    seen = presses()
    record.check_later(
        seen[0] >= 0,
        "a click on the Wayland window beneath, away from the program, did not reach it",
    )
    record.check_later(
        seen == expected,
        f"of a click on the drawing and two on a keyed-out pixel, {seen[0]} presses reached the"
        f" Wayland window beneath and {seen[1]} the X window; the table expects {expected[0]}"
        f" and {expected[1]}, a click on the drawing none (update the table)",
    )
    session.end_wayland_backdrop()
    shown_again = wait_until(lambda: window.origin, 5)
    assert shown_again, "the window did not show again when the one beneath closed"
    if "boxes" in tells:
        assert pesan.no_box("Info"), "a click started an alarm"

    record.step(
        "a drag on the picture moves the window, with the left button"
        + (" and the right" if desktop.right_drag == "moves" else "")
    )
    pesan.drag(1, opaque, 60, 40)
    if desktop.right_drag == "moves":
        pesan.drag(3, opaque, -30, -30)
    else:
        from_place = window.origin
        pesan.drag(3, opaque, -30, -30, moves=False)
        to_place = settled(window)
        record.check_later(
            to_place == from_place or session.is_centred(window),
            f"a drag with the right button took the window to {to_place}, from {from_place}"
            " (update the table)",
        )

    if "moving" in tells:
        a_drag_in_one_motion_moves_it_by_all_of_it(record, session, pesan, window, opaque)
    else:
        record.uncheck(
            f"{name} ({desktop.mode}) tells no move begun: a drag in one motion is not checked"
        )

    record.step("a quick click on the picture leaves it in place")
    placed = settled(window)
    assert placed, "the window does not settle after the drag"
    pesan.click_picture(opaque)
    point = pesan.on_screen(opaque)
    session.input("mousemove", point.x + 50, point.y + 30)
    session.input("mousemove", point.x + 90, point.y + 60)
    # Looked at for a while: a move would show by then.
    assert stays(
        lambda: window.origin == placed, 1.5
    ), f"after a click the window went to {window.origin}, from {placed}"

    in_the_lists_as_the_table_says(record, desktop, window)

    record.step("the user types the message, sets 14:45 and starts: the window hides")
    click_into(record, pesan, "TxtPesan")
    pesan.type("Rapat jam tiga")
    click_into(record, pesan, "TxtWaktu")
    pesan.press("ctrl+a")
    pesan.type("14:45")
    pesan.click_on("TbStart")
    assert wait_until(lambda: window.unmapped, 10), "start did not hide the window"

    record.step("meanwhile the user works in another window, which has the keyboard")
    session.spawn("xmessage", "-title", "Busy", "-geometry", "+40+40", "Busy with something else")
    busy = wait_until(lambda: session.x11_window("Busy"), 10)
    assert busy, "the busy window did not appear"

    # As a user does, until it has the keyboard: a compositor may still be placing it.
    def busy_has_focus():
        if busy.has_focus:
            return True
        corner = busy.origin
        if corner is None:
            return False
        session.input("mousemove", corner.x + 20, corner.y + 10, "click", 1)
        return wait_until(lambda: busy.has_focus, 0.3)

    assert wait_until(busy_has_focus, 10), "the busy window did not take the keyboard"
    assert not (
        "boxes" in tells and pesan.box("Announcement", 0)
    ), "the announcement came before its minute"

    record.step("at 14:45 the announcement comes in front with the keyboard, its whole text and "
                "title")
    set_at = time.time_ns()
    clock.set("2026-03-09 14:44:57")
    if "boxes" in tells:
        box = pesan.box("Announcement", 20)
        assert box, "no announcement came at the minute"
        late_by = elapsed_ms(set_at) - 3000
        record.check_later(on_time(late_by),
                           f"the announcement came {late_by:+d} ms from its minute")
        record.check_later(
            wait_until(lambda: box.has_focus, 10), "the announcement did not take the keyboard"
        )
        if "stacking" in tells:
            record.check_later(wait_until(lambda: box.frontmost, 5),
                               "the announcement is not in front")
        else:
            record.uncheck(
                f"{name} ({desktop.mode}) tells no stacking order: the announcement in front is"
                " not checked"
            )
        text_width, title_width, line_height = measured_text(
            session, tools, "Rapat jam tiga", "Announcement"
        )
        the_box_shows_its_text(record, session, skin, box, text_width, line_height)
        place, frame = box.geometry, box.frame
        record.note(f"the box is {place}, {frame.width} x {frame.height} with its frame")
        # The title: as wide as in the title font, beside the decoration's buttons (about as
        # wide as the title bar is high).
        bar = place.top - frame.top
        record.check_later(
            frame.width >= title_width + desktop.buttons * bar,
            f"the box is {frame.width} px wide, too narrow for a title {title_width} px wide and "
            f"{desktop.buttons} buttons {bar} px wide",
        )
    else:
        # The busy window loses the keyboard to the announcement, which Enter below dismisses.
        assert wait_until(
            lambda: not busy.has_focus, 20
        ), "no announcement took the keyboard at the minute"
        session.snapshot("announcement")
        record.note(
            f"{name} ({desktop.mode}) tells a client nothing of other windows:"
            " the box's place and size are not seen"
        )
    assert window.unmapped, "the window came back before the announcement was dismissed"

    back_where = {
        "first": f"where {name} first put it",
        "new": f"where {name} puts a new window",
        "centred": f"centred, where {name} puts it",
        "where-it-was": "where it was",
    }[desktop.back]
    record.step(f"Enter dismisses it; the window comes back {back_where}")
    pesan.press("Return")
    assert pesan.shown(10), "the window did not come back after Enter"
    # Shown again, it may be a new window to the compositor.
    window = pesan.window()
    if "boxes" in tells:
        assert wait_until(
            lambda: pesan.no_box("Announcement"), 5
        ), "Enter did not dismiss the announcement"
    if desktop.back == "first":
        record.check_later(
            wait_until(lambda: window.origin == first, 5),
            f"the window came back at {window.origin}, not at {first} where {name} first put it "
            f"(it was at {placed})",
        )
    elif desktop.back == "centred":
        record.check_later(
            wait_until(lambda: session.is_centred(window), 5),
            f"the window came back at {window.origin}, not centred (it was at {placed})",
        )
    elif desktop.back == "new":
        again = settled(window)
        record.note(f"{name} brought it back at {again}; it was at {placed}")
        record.check_later(
            again != placed,
            f"the window came back where it was: {name} now keeps its place (update the table)",
        )
    else:
        record.check_later(
            wait_until(lambda: window.origin == placed, 5),
            f"the window came back at {window.origin}, not at {placed}",
        )
    in_the_lists_as_the_table_says(record, desktop, window, "shown again, ")
    # As a user sees it before clicking on it.
    record.check_later(
        wait_until(lambda: drawn_at(session, skin, window.origin), 20),
        f"shown again at {window.origin}, the window is not drawn there",
    )

    the_close_area_ends_the_program(record, pesan)


def in_the_lists_as_the_table_says(record, desktop, window, when=""):
    """Out of the task list and the switcher, or in them where the desktop offers no way out,
    as the desktop keeps them."""
    name = desktop.name
    if "left-out" in (desktop.task_list, desktop.switcher):
        record.step(f"{when}the window is out of the task list and the window switcher, as {name} "
                    "allows")
    if desktop.task_list == "left-out":
        record.check_later(window.skips_taskbar(), f"{when}the window is in the task list")
    elif desktop.task_list == "listed":
        record.check_later(
            not window.skips_taskbar(),
            f"{when}{name} leaves the window out of its task list now (update the table)",
        )
    elif not when:
        record.note(f"{name} ({desktop.mode}) lets no client ask for, nor see, the task list")
    if desktop.switcher == "left-out":
        record.check_later(
            wait_until(lambda: window.skips_switcher, 5),
            f"{when}the window is in the window switcher",
        )
    elif desktop.switcher == "listed":
        record.check_later(
            not window.skips_switcher,
            f"{when}{name} leaves the window out of its switcher now (update the table)",
        )


def a_drag_in_one_motion_moves_it_by_all_of_it(record, session, pesan, window, opaque):
    """Once the compositor has begun the move, the first motion of the drag moves the window
    too: a move that began at that motion would have lost it."""
    record.step("a drag in a single motion moves the window by all of it")
    before = settled(window)
    assert before, "the window does not settle before the drag"
    start = pesan.on_screen(opaque)
    session.input("mousemove", start.x, start.y, "mousedown", 1)
    try:
        began = wait_until(lambda: window.moving, 5)
        record.check_later(began, "the press began no move")
        session.input("mousemove", start.x + 40, start.y + 30)
        wanted = (before.x + 40, before.y + 30)
        moved = wait_until(lambda: window.origin == wanted, 5)
        record.check_later(
            moved, f"one motion of +40,+30 moved the window to {window.origin}, from {before}"
        )
    finally:
        session.input("mouseup", 1)


def a_click_that_asks_a_move(session, pesan, window, picture_point):
    """A left click on the drawing, its button held until the program has asked the compositor
    to move the window where the session can tell (through Xwayland the program's request, on
    KWin the move begun): whether it asked, or None where the session cannot tell."""
    point = pesan.on_screen(picture_point)
    # In two motions, as a user's pointer comes: sway's Xwayland gives the program no press
    # until a motion has followed the one that brought the pointer in.
    session.input("mousemove", point.x - 1, point.y, "mousemove", point.x, point.y)
    if "requests" in session.tells:
        with session.requests() as requests:
            session.input("mousedown", 1)
            try:
                asked = wait_until(lambda: requests.asked_to_move(window.id), 10)
                # Until the window manager has the request too: one that has seen the button
                # go up first refuses the move (mutter).
                if asked and session.answers_in_turn:
                    assert wait_until(requests.caught_up, 10), "the window manager answers no more"
                return bool(asked)
            finally:
                session.input("mouseup", 1)
    session.input("mousedown", 1)
    try:
        return bool(wait_until(lambda: window.moving, 10)) if "moving" in session.tells else None
    finally:
        session.input("mouseup", 1)


def click_into(record, pesan, field):
    """A click into a field, again until its caret shows, as a user clicks: mutter, through
    Xwayland, keeps from Xwayland the release of a click that began its move, and Xwayland then
    drops the next press (after a click on the drawing held long enough to ask for the move)."""
    clicks = []

    def takes_the_click():
        clicks.append(field)
        pesan.click_on(field)
        return wait_until(lambda: pesan.accessible(field).focused, 1)

    assert wait_until(takes_the_click, 10), f"{field} takes no click: its caret does not show"
    if len(clicks) > 1:
        record.note(f"{field} took the click only the {len(clicks)}th time")


def the_close_area_ends_the_program(record, pesan):
    record.step("the close area ends the program with status 0")
    pesan.click_on("Label1")
    pesan.ends_with(0)


def measured_text(session, tools, text, title):
    """How wide the session's fonts lay out a box's text and title, and a line's height."""
    done = subprocess.run(
        [str(tools.text_width), text, title],
        env=session.environment(),
        capture_output=True,
        text=True,
    )
    assert done.returncode == 0, f"text_width measured nothing: {done.stderr.strip()}"
    return tuple(map(int, done.stdout.split()))


def the_box_shows_its_text(record, session, skin, box, text_width, line_height):
    """The text: the group of ink right of the icon, above the button, one line as wide as the
    text (within a font's difference: the box may use the window's font), once it is painted."""
    place = box.geometry

    def text_ink():
        shot = session.snapshot("box")
        buttons = skin.lowest_ink(shot, place)
        if buttons is None:
            return None
        try:
            groups = skin.ink_groups(shot, place._replace(height=buttons.top - place.top - 2))
        except RuntimeError:
            return None
        return groups[1] if len(groups) > 1 else None

    def whole(ink):
        return (
            ink is not None and ink.height < 2 * line_height and 100 * ink.width >= 85 * text_width
        )

    wait_until(lambda: whole(text_ink()), 5)  # its first paint
    ink = text_ink()
    if ink is None:
        record.check_later(False,
                           f"the box shows no text beside its icon ({session.folder / 'box.png'})")
    elif not whole(ink):
        record.check_later(
            False,
            f"the box shows {ink.width} x {ink.height} px of text,"
            f" for one line {text_width} px wide "
            f"({session.folder / 'box.png'})",
        )
    else:
        record.note(
            f"its text shows {ink.width} x {ink.height} px wide and high, "
            f"for {text_width} px in a line {line_height} px high"
        )
