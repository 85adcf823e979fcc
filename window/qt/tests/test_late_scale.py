"""GNOME Shell through Xwayland, where X programs are told another output scale after the
program started: the user sets 2 in GNOME's settings while the window shows, or while it is
hidden until the alarm, and the window becomes 826 x 584, each pixel of the picture a square of
four, its middle where it was, and works there (and 413 x 292 again at a scale set back to 1);
or GNOME's settings daemon for X programs starts only after the program, whose Qt never hears
of it, and the window stays as it opened, one pixel a pixel, centred."""
import time

import pytest

from desktop_table import WINDOW_SIZE
from pesan_e2e import stays, wait_until
from pesan_e2e.clock import FakedClock, on_time
from pesan_e2e.desktops import DesktopProgram
from pesan_e2e.processes import elapsed_ms

pytestmark = pytest.mark.ctest(timeout=150, labels=["desktop"])

# mutter lets the user scale an output by 2 where that leaves at least 800 x 480.
SCREEN = (1600, 1000)

# (how the scale comes, while the window is hidden, the scale X programs are told before and
# after): the window follows a scale set in the settings, and never hears of a late daemon.
CASES = [
    pytest.param("settings", False, 1, 2, id="scale_set_while_it_shows"),
    pytest.param("settings", True, 1, 2, id="scale_set_while_it_is_hidden"),
    pytest.param("settings", False, 2, 1, id="scale_set_back_to_1"),
    pytest.param("daemon", False, 1, 2, id="settings_daemon_after_the_program"),
]


def middle(window):
    """Twice the middle of the window on the screen (whole pixels, whatever its size)."""
    place = window.geometry
    return None if place is None else (2 * place.left + place.width, 2 * place.top + place.height)


def near(seen, wanted):
    return seen is not None and all(abs(a - b) <= 2 for a, b in zip(seen, wanted))


def sized(scale):
    return tuple(n * scale for n in WINDOW_SIZE)


@pytest.mark.private_namespaces
@pytest.mark.parametrize(("late", "hidden", "before", "after"), CASES)
def test_the_scale_told_after_the_start(late, hidden, before, after, sessions, tools, record):
    followed = late == "settings"
    session = sessions.start(
        "gnome-shell",
        xwayland=True,
        scale=after if late == "daemon" else before,
        size=SCREEN,
        backdrop="ff00ff",
        settings_daemon=late != "daemon",
    )
    # As a user starts it: the program chooses Xwayland.
    session.env.pop("QT_QPA_PLATFORM", None)
    session.unset.add("QT_QPA_PLATFORM")
    told = session.x_settings().get("Gdk/WindowScalingFactor", 1)
    assert told == before, f"X programs are told a scale of {told}, not {before}"

    record.step(f"the program starts while X programs are told a scale of {before}: it opens "
                "centred")
    pesan = DesktopProgram(session, tools.program)
    clock = FakedClock(record.folder)
    clock.set("2026-03-09 14:40:00")
    pesan.start(faked_clock=clock, dpi=96 * before)
    window = pesan.window()
    assert wait_until(
        lambda: window.size == sized(before), 10
    ), f"the window is {window.size}, not {' x '.join(map(str, sized(before)))}"
    assert wait_until(
        lambda: session.is_centred(window), 5
    ), f"the window is at {window.origin}, not centred in {session.work_area()}"
    opened = middle(window)

    if hidden:
        record.step("the user sets an alarm for 14:41: the window hides")
        pesan.click_on("TxtPesan")
        pesan.type("Rapat jam tiga")
        pesan.click_on("TxtWaktu")
        pesan.press("ctrl+a")
        pesan.type("14:41")
        pesan.click_on("TbStart")
        assert wait_until(lambda: window.unmapped, 10), "start did not hide the window"

    if late == "daemon":
        record.step("GNOME's settings daemon for X programs starts: it tells them a scale of "
                    f"{after}")
        session.start_settings_daemon()
    else:
        record.step(f"the user sets the output's scale to {after}; GNOME's settings daemon tells "
                    "it")
        session.set_scale(after)
    assert wait_until(
        lambda: session.x_settings().get("Gdk/WindowScalingFactor") == after, 20
    ), f"X programs are told {session.x_settings()}"

    if hidden:
        record.step("at 14:41 the announcement comes; Enter dismisses it, and the window comes "
                    "back")
        set_at = time.time_ns()
        clock.set("2026-03-09 14:40:57")
        assert pesan.box("Announcement", 20), "no announcement came at the minute"
        late_by = elapsed_ms(set_at) - 3000
        record.check_later(on_time(late_by),
                           f"the announcement came {late_by:+d} ms from its minute")
        pesan.press("Return")
        assert pesan.shown(10), "the window did not come back after Enter"
        window = pesan.window()

    if followed:
        pesan.dpi = 96 * after
        record.step(f"the window is {' x '.join(map(str, sized(after)))}, its middle where it was")
        record.check_later(
            wait_until(lambda: window.size == sized(after), 20),
            f"the window is {window.size}, not {' x '.join(map(str, sized(after)))}",
        )
    else:
        record.step("Qt never hears of the daemon: the window stays as it opened")
        record.check_later(
            stays(lambda: window.size == sized(before), 5),
            f"the window became {window.size}: Qt follows a late settings daemon now (update"
            " the docs' GNOME Shell paragraph)",
        )
    record.check_later(
        wait_until(lambda: near(middle(window), opened), 10),
        f"the window is {window.geometry}, its middle no longer where it opened, centred in"
        f" {session.work_area()}",
    )

    record.step(
        "the screen shows the picture"
        + (", each of its pixels a square of four" if pesan.dpi == 192 else ", one pixel a pixel")
    )
    session.input("mousemove", 0, 0)  # mutter draws the pointer into its screen
    # Back after the announcement, Start has the keyboard, and shows its ring.
    ring = "TbStart" if hidden else None
    wait_until(lambda: pesan.shows_picture(window.origin, ring), 20)
    shown = pesan.shows_picture(window.origin, ring)
    record.check_later(shown, f"the screen differs from the picture: {shown.report}")
    if not followed:
        record.note(f"the window stays {window.geometry}")
        return

    record.step("its controls are where the picture shows them")
    if not hidden:
        pesan.click_on("TxtPesan")
        record.check_later(
            wait_until(lambda: pesan.accessible("TxtPesan").focused, 10),
            "a click on the message field gave it no caret",
        )
    pesan.click_on("Label1")
    pesan.ends_with(0)
