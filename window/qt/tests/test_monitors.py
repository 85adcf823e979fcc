"""A laptop with an external monitor beside it, on X11: one Xvfb screen split into the
laptop's monitor (primary) and the external one, which Qt takes for two screens.

The external monitor unplugged while the alarm is armed, with the window on it, its monitor
gone and the screen shrunk to the laptop's: the announcement shows on the laptop, and the
window comes back whole there, centred, where the user can reach its close area; with a window
manager (openbox) and without one, and from an external monitor at another scale. Kept, the
window comes back where it was on it, or across both monitors where it was left so.

The monitors at different scales (Qt's QT_SCREEN_SCALE_FACTORS): the window dragged from one
onto the other is drawn there at that monitor's scale, whole and cut to its shape; dragged back
with its middle just over the edge, it is drawn wholly on the monitor its middle went to, and
stays there.

sway natively on Wayland, with two outputs at scales 1 and 2: the window opens centred on the
output under the pointer; moved to the other, it is drawn there at its scale, and the
announcement and the window come back on it."""
import pytest

from pesan_e2e import wait_until
from pesan_e2e.clock import FakedClock
from pesan_e2e.desktops import DesktopProgram
from pesan_e2e.geometry import Rect
from pesan_e2e.monitors import Monitor, screen_size, split, unplug
from pesan_e2e.skin import BASE_DPI

pytestmark = pytest.mark.ctest(timeout=120)

LAPTOP = Monitor("LAPTOP", Rect(0, 0, 1920, 1080), primary=True)
EXT = Monitor("EXT", Rect(1920, 0, 1280, 1024))
MONITORS = [LAPTOP, EXT]


def centred_in(area, window):
    place = window.geometry
    return (place is not None and abs(2 * place.left + place.width - (2 * area.left + area.width))
            <= 2 and abs(2 * place.top + place.height - (2 * area.top + area.height)) <= 2)


def shown_whole_then_closed(record, pesan, window):
    """Back after the announcement, the whole picture shows, with Start's ring (Start has the
    keyboard); then the close area, in reach, ends the program."""
    wait_until(lambda: pesan.shows_picture(window.origin, "TbStart"), 20)
    shown = pesan.shows_picture(window.origin, "TbStart")
    assert shown, f"the screen differs from the picture: {shown.report}"
    record.step("the close area, in reach, ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)


def on(monitor, window):
    place = window.geometry
    return place is not None and place.within(monitor.area)


@pytest.fixture
def display(sessions, request):
    """The two monitors, with a window manager (openbox) unless the test's parameter says
    otherwise."""
    started = sessions.xvfb(wm=getattr(request, "param", True), size=screen_size(MONITORS),
                            backdrop="ff00ff")
    split(started, MONITORS)
    return started


# Onto the external monitor, whole there at a scale of 1 or 2; or across the monitors' edge, its
# middle on the external one.
ONTO_EXT = (1250, -300)
ACROSS = (1147, -300)
# (with a window manager, Qt's scales of the laptop's monitor and the external one, the drag,
# whether the external one is unplugged while the alarm is armed).
COMEBACKS = {
    "unplugged.no_wm": (False, (1, 1), ONTO_EXT, True),
    "unplugged.wm": (True, (1, 1), ONTO_EXT, True),
    "unplugged.wm_scales_1_2": (True, (1, 2), ONTO_EXT, True),
    "kept.wm": (True, (1, 1), ONTO_EXT, False),
    "kept_across.wm": (True, (1, 1), ACROSS, False),
}


@pytest.mark.parametrize(("display", "scales", "drag", "unplugged"), COMEBACKS.values(),
                         ids=COMEBACKS.keys(), indirect=["display"])
def test_the_window_comes_back_on_a_monitor(display, pesan, skin, scales, drag, unplugged, record):
    laptop, external = scales
    width, height = skin.layout()["FmPesan"].size

    record.step("the program starts at 14:44:50 and opens centred on the laptop's monitor")
    pesan.start(at="2026-03-09 14:44:50",
                env={"QT_SCREEN_SCALE_FACTORS": f"{laptop};{external}"}, dpi=BASE_DPI * laptop)
    window = pesan.window()
    assert wait_until(lambda: centred_in(LAPTOP.area, window), 5), (
        f"the window opened at {window.geometry}, not centred on {LAPTOP.area}")

    record.step("the user drags it onto the external monitor, sets 14:45 and starts")
    pesan.drag(1, skin.probe("opaque"), *drag)
    pesan.dpi = BASE_DPI * external
    assert wait_until(lambda: window.size == (width * external, height * external), 10), (
        f"the window is {window.size} on the monitor at scale {external}")
    if drag == ONTO_EXT:
        assert on(EXT, window), f"the window is {window.geometry}, not on {EXT.area}"
    else:
        place = window.geometry
        assert place and place.left < EXT.area.left < place.left + place.width, (
            f"the window is {place}, not across the monitors' edge")
    placed = window.geometry
    pesan.arm("14:45", message="Rapat")
    assert wait_until(lambda: window.unmapped), "start did not hide the window"

    if unplugged:
        record.step("the external monitor is unplugged: the screen shrinks to the laptop's")
        unplug(display, MONITORS, EXT.name)
        left, scale = LAPTOP, laptop
    else:
        left, scale = EXT, external

    record.step(f"the announcement shows whole on the {left.name} monitor")
    box = pesan.box("Announcement", 30)
    assert box, "no announcement came at the minute"
    assert wait_until(lambda: on(left, box), 5), (
        f"the announcement is {box.geometry}, not on {left.area}")

    pesan.dismiss(box)
    assert pesan.shown(), "the window did not come back after Enter"
    pesan.dpi = BASE_DPI * scale
    if unplugged:
        record.step("Enter dismisses it; the window comes back whole on the laptop's monitor, "
                    "centred")
        assert wait_until(lambda: centred_in(LAPTOP.area, window)
                          and window.size == (width * scale, height * scale), 5), (
            f"the window came back at {window.geometry}, not centred on {LAPTOP.area}")
    else:
        record.step("Enter dismisses it; the window comes back where it was, on the external "
                    "monitor")
        assert wait_until(lambda: window.geometry == placed, 5), (
            f"the window came back at {window.geometry}, not at {placed}")
    shown_whole_then_closed(record, pesan, window)


# (Qt's scales of the laptop's monitor and the external one, the drag onto the external one).
SCALES = {
    "1_to_2": ((1, 2), (1250, -300)),
    "2_to_1": ((2, 1), (1450, -150)),
}


# With the window manager's move: the program's own, without one, moves the window in Qt's
# pixels, which are the screen's own on neither side of the monitors' edge.
@pytest.mark.parametrize(("scales", "drag"), SCALES.values(), ids=SCALES.keys())
def test_the_window_takes_the_scale_of_the_monitor_it_is_moved_to(scales, drag, display, pesan,
                                                                   skin, record):
    laptop, external = scales
    width, height = skin.layout()["FmPesan"].size

    record.step(f"the program starts on the laptop's monitor, at scale {laptop}")
    pesan.start(env={"QT_SCREEN_SCALE_FACTORS": f"{laptop};{external}"}, dpi=BASE_DPI * laptop)
    window = pesan.window()
    assert wait_until(lambda: window.size == (width * laptop, height * laptop), 5), (
        f"the window is {window.size} at scale {laptop}")
    assert wait_until(lambda: centred_in(LAPTOP.area, window), 5), (
        f"the window opened at {window.geometry}, not centred on {LAPTOP.area}")
    wait_until(lambda: pesan.shows_picture(window.origin), 20)  # the first paint

    record.step(f"the user drags it onto the external monitor, at scale {external}")
    dropped = window.origin + drag
    pesan.drag(1, skin.probe("opaque"), *drag)
    pesan.dpi = BASE_DPI * external
    assert wait_until(lambda: window.size == (width * external, height * external), 10), (
        f"the window is {window.size} on the monitor at scale {external}")
    # Qt places a window at a scale of 2 in its own pixels, each two of the screen's.
    off = [abs(seen - wanted) for seen, wanted in zip(window.origin, dropped)]
    assert max(off) <= external - 1, f"the window is at {window.origin}, not at {dropped}"
    assert on(EXT, window), f"the window is {window.geometry}, not on {EXT.area}"

    record.step("the screen shows the picture whole there, at that scale, cut to its shape")
    display.input("mousemove", 10, 10)
    wait_until(lambda: pesan.shows_picture(window.origin), 20)
    shown = pesan.shows_picture(window.origin)
    assert shown, f"the screen differs from the picture: {shown.report}"

    # Kept at its corner, the window at the laptop's scale would reach back over the edge, and
    # its middle with it.
    record.step("the user drags it back, its middle just over the edge onto the laptop's monitor:"
                f" it is drawn wholly there, at scale {laptop}, and stays so")
    grip = pesan.on_screen(skin.probe("opaque"))
    by = EXT.area.left - 20 - window.geometry.centre.x
    display.input("mousemove", grip.x, grip.y, "mousedown", 1)
    for part in range(1, 5):
        display.input("mousemove", grip.x + by * part // 4, grip.y)
    assert wait_until(lambda: window.geometry.centre.x < EXT.area.left, 10), (
        f"the window did not follow the drag back: it is at {window.geometry}")
    display.input("mouseup", 1)
    pesan.dpi = BASE_DPI * laptop
    assert wait_until(lambda: on(LAPTOP, window)
                      and window.size == (width * laptop, height * laptop), 10), (
        f"the window is {window.geometry}, not whole on {LAPTOP.area} at scale {laptop}")
    settled = window.geometry
    assert not wait_until(lambda: window.geometry != settled, 2), (
        f"the window went from {settled} to {window.geometry}")
    display.input("mousemove", 10, 10)
    wait_until(lambda: pesan.shows_picture(window.origin), 20)
    shown = pesan.shows_picture(window.origin)
    assert shown, f"the screen differs from the picture: {shown.report}"

    record.step("the close area ends the program")
    pesan.click_on("Label1")
    pesan.ends_with(0)


def within_output(display, output, window):
    place = window.geometry
    return place is not None and place.within(display.output(output).screen)


@pytest.mark.ctest(timeout=150, labels=["desktop"])
@pytest.mark.private_namespaces
def test_sway_with_outputs_at_scales_1_and_2(sessions, tools, skin, record):
    display = sessions.start("sway", outputs=[1, 2], backdrop="ff00ff")
    pesan = DesktopProgram(display, tools.program)
    clock = FakedClock(record.folder)
    clock.set("2026-03-09 14:40:00")
    width, height = skin.layout()["FmPesan"].size

    record.step("the pointer on the first output, the program starts natively on Wayland: sway"
                " opens it there, centred, at scale 1")
    first = display.output("X11-1").screen
    display.input("mousemove", first.centre.x, first.centre.y)

    def focused_output():
        return next((o["name"] for o in display.swaymsg("get_outputs") if o.get("focused")), None)
    assert wait_until(lambda: focused_output() == "X11-1", 10), (
        f"sway's focus is on {focused_output()}, not on the output under the pointer")
    pesan.start(faked_clock=clock)
    window = pesan.window()
    assert wait_until(lambda: within_output(display, "X11-1", window), 10), (
        f"the window opened at {window.geometry}, not on the first output")
    assert window.size == (width, height), f"the window is {window.size} at scale 1"
    wait_until(lambda: pesan.shows_picture(window.origin), 20)  # the first paint
    shown = pesan.shows_picture(window.origin)
    assert shown, f"the screen differs from the picture: {shown.report}"

    record.step("the user moves it to the output at scale 2 (sway's binding): it is drawn there at "
                "2")
    display.swaymsg("command", f"[con_id={window.id}] move container to output X11-2")
    pesan.dpi = 2 * BASE_DPI
    assert wait_until(lambda: within_output(display, "X11-2", window), 10), (
        f"the window is {window.geometry}, not on the output at scale 2")
    assert window.size == (2 * width, 2 * height), f"the window is {window.size} at scale 2"
    wait_until(lambda: pesan.shows_picture(window.origin), 20)
    shown = pesan.shows_picture(window.origin)
    assert shown, f"the screen differs from the picture: {shown.report}"
    moved = window.geometry

    record.step("the user types the message, sets 14:41 and starts: the window hides")
    pesan.arm("14:41", message="Rapat")
    assert wait_until(lambda: window.unmapped, 10), "start did not hide the window"

    record.step("at 14:41 the announcement shows on the output at scale 2, whole")
    clock.set("2026-03-09 14:40:57")
    box = pesan.box("Announcement", 20)
    assert box, "no announcement came at the minute"
    assert wait_until(lambda: within_output(display, "X11-2", box), 5), (
        f"the announcement is {box.geometry}, not on the output at scale 2")

    record.step("Enter dismisses it; the window comes back on that output, where it was, at 2")
    assert wait_until(lambda: box.has_focus, 10), "the announcement did not take the keyboard"
    pesan.press("Return")
    assert pesan.shown(10), "the window did not come back after Enter"
    window = pesan.window()
    assert wait_until(lambda: window.geometry == moved, 5), (
        f"the window came back at {window.geometry}, not at {moved}")
    shown_whole_then_closed(record, pesan, window)
