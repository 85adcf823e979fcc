"""Monitors on one virtual X screen, as a laptop with an external monitor beside it: Xvfb's one
screen split into RandR 1.5 monitors (xrandr --setmonitor), which Qt takes for its screens; and
a monitor unplugged, its monitor gone and the screen shrunk to the ones left, as RandR tells
clients a real unplug."""
import subprocess
from typing import NamedTuple

from pesan_e2e.geometry import Rect
from pesan_e2e.sessions import SessionError

# About 96 dpi: Qt keeps its scale at 1 where it is told nothing else.
_MM_PER_PIXEL = 25.4 / 96


class Monitor(NamedTuple):
    name: str
    area: Rect
    primary: bool = False


def screen_size(monitors):
    """The screen that holds them all, from its top-left corner."""
    return (max(m.area.left + m.area.width for m in monitors),
            max(m.area.top + m.area.height for m in monitors))


def _xrandr(session, *args):
    done = subprocess.run(["xrandr", *map(str, args)], capture_output=True, text=True,
                          env=session.environment())
    if done.returncode != 0:
        raise SessionError(f"xrandr {' '.join(map(str, args))}: {done.stderr.strip()}")
    return done.stdout


def listed(session):
    """The monitors that the server tells its clients, by name: {name: Rect}."""
    found = {}
    for line in _xrandr(session, "--listmonitors").splitlines()[1:]:
        _, name, geometry, *_ = line.split()
        size, left, top = geometry.split("+")
        width, height = (int(part.split("/")[0]) for part in size.split("x"))
        found[name.lstrip("+*")] = Rect(int(left), int(top), width, height)
    return found


def split(session, monitors):
    """Splits an Xvfb session's screen, of screen_size(monitors), into those monitors; the
    primary one holds the screen's one output."""
    session.require("xrandr")
    for monitor in monitors:
        area = monitor.area
        width_mm, height_mm = (round(n * _MM_PER_PIXEL) for n in area.size)
        name = f"*{monitor.name}" if monitor.primary else monitor.name
        _xrandr(session, "--setmonitor", name,
                f"{area.width}/{width_mm}x{area.height}/{height_mm}+{area.left}+{area.top}",
                "screen" if monitor.primary else "none")
    wanted = {monitor.name: monitor.area for monitor in monitors}
    if listed(session) != wanted:
        raise SessionError(f"the monitors are {listed(session)}, not {wanted}")


def unplug(session, monitors, name):
    """The monitor NAME goes, and the screen shrinks to hold the ones left (MONITORS, as split
    gave them): its output takes a mode of the new size."""
    left = [monitor for monitor in monitors if monitor.name != name]
    width, height = screen_size(left)
    mode = f"{width}x{height}"
    _xrandr(session, "--delmonitor", name)
    if mode not in _xrandr(session):
        _xrandr(session, "--newmode", mode, 60, width, width, width, width, height, height,
                height, height)
        _xrandr(session, "--addmode", "screen", mode)
    _xrandr(session, "--output", "screen", "--mode", mode, "--fb", mode)
    session.size = (width, height)
    return left
