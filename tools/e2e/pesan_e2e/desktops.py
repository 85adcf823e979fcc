"""The desktops people run: GNOME's compositor mutter, KDE Plasma's KWin and sway.

Each is nested in a window of a virtual X server (Xvfb) that takes xdotool's clicks and keys and
gives the screenshots, with an Xwayland of its own. The program runs natively on Wayland, or
through Xwayland. A session starts in the test's private namespaces (namespaces.py): each
compositor takes the first free X display and keeps its sockets in /tmp.

A session tells what the compositor lets a client see of its windows: on X11 (through
Xwayland) with X11's tools; natively on sway from its tree and on KWin from its scripting; on
mutter natively, where no client may ask, only the program's window, found by its picture.
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Iterator, Protocol, Sequence


class SessionError(RuntimeError):
    """The session could not start, or a helper of it did not answer."""


def wait_until(condition: Callable[[], object], seconds: float, interval: float = 0.1) -> object:
    """Polls CONDITION until it returns something true (which it returns), or None once SECONDS
    have gone by. An exception in CONDITION counts as not yet."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = condition()
        except (OSError, subprocess.SubprocessError, ValueError):
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def origin(self) -> tuple[int, int]:
        return self.x, self.y

    @property
    def size(self) -> tuple[int, int]:
        return self.width, self.height

    def scaled(self, scale: int) -> Rect:
        return Rect(self.x * scale, self.y * scale, self.width * scale, self.height * scale)

    def as_argument(self) -> str:
        return f"{self.x},{self.y},{self.width},{self.height}"


@dataclass(frozen=True)
class Window:
    """A shown window as a compositor tells it: its own area and, with the compositor's frame
    and title bar, its frame, in logical pixels; floating (not tiled); its X11 id if it is an X
    client's; skips_taskbar and skips_switcher where the compositor says (else None)."""

    id: str
    title: str
    rect: Rect
    frame: Rect
    floating: bool
    x11_id: int | None
    focused: bool
    skips_taskbar: bool | None
    skips_switcher: bool | None


class Processes:
    """The helpers of a session, ended with it, the last started first."""

    def __init__(self) -> None:
        self._started: list[subprocess.Popen] = []

    def spawn(self, argv: Sequence[str], log: Path, env: dict[str, str] | None = None) -> subprocess.Popen:
        # Never the test's own output: a runner waiting for it is not kept waiting by a leftover.
        with open(log, "ab") as out:
            process = subprocess.Popen(
                list(argv), stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=env
            )
        self._started.append(process)
        return process

    def end(self, process: subprocess.Popen) -> None:
        if process.poll() is None:
            process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def stop(self) -> None:
        while self._started:
            self.end(self._started.pop())


def _output(argv: Sequence[str], env: dict[str, str], timeout: float = 20) -> str:
    return subprocess.run(
        list(argv), env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True, timeout=timeout
    ).stdout


class WindowQueries(Protocol):
    """What a session can tell of the windows shown, by the handles its find gives."""

    tells: frozenset[str]

    def find(self, title: str) -> object | None: ...
    def geometry(self, handle: object) -> Rect | None: ...
    def frame(self, handle: object) -> Rect | None: ...
    def has_focus(self, handle: object) -> bool: ...
    def focused(self) -> str: ...
    def is_unmapped(self, handle: object) -> bool: ...
    def is_frontmost(self, handle: object) -> bool: ...
    def skips_taskbar(self, handle: object) -> bool: ...
    def skips_switcher(self, handle: object) -> bool: ...
    def is_floating(self, handle: object) -> bool: ...


# What a session may let the test see (tells):
#   focus     which window has the keyboard
#   taskbar   whether a window is out of the task list
#   switcher  whether a window is out of the window switcher
#   stacking  which window is in front
#   boxes     the place and size of windows other than the program's
#   floating  whether a window floats (on a tiling compositor)


class X11Windows:
    """Windows of an X display, with X11's tools; through a desktop's Xwayland, what the
    compositor keeps of them (sway: frames, stacking and tiling; KWin: its task list) from
    the compositor."""

    def __init__(self, env: dict[str, str], desktop: DesktopSession | None = None) -> None:
        self.env = env
        self.desktop = desktop

    @property
    def tells(self) -> frozenset[str]:
        name = self.desktop.name if self.desktop else ""
        tells = {"focus", "boxes"}
        # sway keeps no task list, and its Xwayland drops the state that asks to be left out of one.
        if name != "sway":
            tells.add("taskbar")
        if name == "kwin":
            tells.add("switcher")
        if name == "sway" or self._stacking() is not None:
            tells.add("stacking")
        if name == "sway":
            tells.add("floating")
        return frozenset(tells)

    def _x(self, *argv: str) -> str:
        return _output(argv, self.env)

    def find(self, title: str) -> int | None:
        try:
            found = self._x("xdotool", "search", "--onlyvisible", "--name", f"^{title}$").split()
        except subprocess.CalledProcessError:
            return None
        return int(found[0]) if found else None

    def _info(self, window: int) -> dict[str, str]:
        fields = {}
        for line in self._x("xwininfo", "-id", str(window)).splitlines():
            key, sep, value = line.strip().partition(":")
            if sep:
                fields[key.strip()] = value.strip()
        return fields

    def geometry(self, window: int) -> Rect | None:
        # (xdotool's place of a framed window is off by the frame's top and left.)
        try:
            info = self._info(window)
            return Rect(
                int(info["Absolute upper-left X"]),
                int(info["Absolute upper-left Y"]),
                int(info["Width"]),
                int(info["Height"]),
            )
        except (subprocess.CalledProcessError, KeyError, ValueError):
            return None

    def _on_desktop(self, window: int) -> Window | None:
        assert self.desktop is not None
        return next((w for w in self.desktop.windows() if w.x11_id == window), None)

    def frame(self, window: int) -> Rect | None:
        if self.desktop and self.desktop.name == "sway":
            # sway frames X windows without telling them.
            found = self._on_desktop(window)
            return found.frame if found else None
        rect = self.geometry(window)
        if rect is None:
            return None
        extents = self._x("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        left = right = top = bottom = 0
        if "=" in extents:
            left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
        return Rect(rect.x - left, rect.y - top, rect.width + left + right, rect.height + top + bottom)

    def focused_id(self) -> int:
        return int(self._x("xdotool", "getwindowfocus").strip())

    def has_focus(self, window: int) -> bool:
        try:
            return self.focused_id() == window
        except (subprocess.CalledProcessError, ValueError):
            return False

    def focused(self) -> str:
        try:
            return str(self.focused_id())
        except (subprocess.CalledProcessError, ValueError):
            return "none"

    def is_unmapped(self, window: int) -> bool:
        try:
            return self._info(window).get("Map State") == "IsUnMapped"
        except subprocess.CalledProcessError:
            return True

    def _stacking(self) -> list[int] | None:
        try:
            value = self._x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        except subprocess.CalledProcessError:
            return None
        if "window id" not in value:
            return None
        return [int(v.strip(), 16) for v in value.split("#", 1)[1].split(",")]

    def is_frontmost(self, window: int) -> bool:
        if self.desktop and self.desktop.name == "sway":
            found = self._on_desktop(window)
            return found is not None and self.desktop.queries_for_native().is_frontmost(found.id)
        stacking = self._stacking()
        return bool(stacking) and stacking[-1] == window

    def state(self, window: int) -> str:
        return self._x("xprop", "-id", str(window), "_NET_WM_STATE")

    def skips_taskbar(self, window: int, not_pager: bool = False) -> bool:
        """The window asks to stay out of the taskbar and the pager (or only the taskbar); on
        KWin, which keeps the task list, KWin has it so."""
        state = self.state(window)
        if "_NET_WM_STATE_SKIP_TASKBAR" not in state:
            return False
        if not not_pager and "_NET_WM_STATE_SKIP_PAGER" not in state:
            return False
        if self.desktop and self.desktop.name == "kwin":
            found = self._on_desktop(window)
            return found is not None and found.skips_taskbar is True
        return True

    def skips_switcher(self, window: int) -> bool:
        found = self._on_desktop(window) if self.desktop else None
        return found is not None and found.skips_switcher is True

    def is_floating(self, window: int) -> bool:
        # On sway an X window floats when sway gave it no tiling place.
        if not (self.desktop and self.desktop.name == "sway"):
            return True
        found = self._on_desktop(window)
        return found is not None and found.floating


class CompositorWindows:
    """Windows as sway or KWin tells them, natively: handles are the compositor's ids. The
    compositors tell places in logical pixels, the screen's divided by the output scale."""

    def __init__(self, desktop: DesktopSession) -> None:
        self.desktop = desktop
        tells = {"focus", "boxes", "stacking"}
        if desktop.name == "kwin":
            tells |= {"taskbar", "switcher"}
        if desktop.name == "sway":
            tells.add("floating")
        self.tells = frozenset(tells)

    def _window(self, handle: object) -> Window | None:
        return next((w for w in self.desktop.windows() if w.id == handle), None)

    def find(self, title: str) -> str | None:
        return next((w.id for w in self.desktop.windows() if w.title == title), None)

    def geometry(self, handle: object) -> Rect | None:
        found = self._window(handle)
        return found.rect.scaled(self.desktop.scale) if found else None

    def frame(self, handle: object) -> Rect | None:
        found = self._window(handle)
        return found.frame.scaled(self.desktop.scale) if found else None

    def has_focus(self, handle: object) -> bool:
        found = self._window(handle)
        return found is not None and found.focused

    def focused(self) -> str:
        return ", ".join(f"{w.id} ({w.title})" for w in self.desktop.windows() if w.focused) or "none"

    def is_unmapped(self, handle: object) -> bool:
        return self._window(handle) is None

    def is_frontmost(self, handle: object) -> bool:
        # Tiled windows lie beneath the floating ones.
        floating = [w for w in self.desktop.windows() if w.floating]
        return bool(floating) and floating[-1].id == handle

    def skips_taskbar(self, handle: object) -> bool:
        found = self._window(handle)
        return found is not None and found.skips_taskbar is True

    def skips_switcher(self, handle: object) -> bool:
        found = self._window(handle)
        return found is not None and found.skips_switcher is True

    def is_floating(self, handle: object) -> bool:
        found = self._window(handle)
        return found is not None and found.floating


class PictureWindows:
    """mutter natively tells a client nothing of other windows: the program's own window alone,
    found where its picture is on the screen."""

    tells: frozenset[str] = frozenset()

    def __init__(self, desktop: DesktopSession, locate: Callable[[Path], Rect | None]) -> None:
        self.desktop = desktop
        self.locate = locate

    def find(self, title: str) -> str | None:
        if title != "Form1":
            raise SessionError("on mutter natively only the program's own window can be found")
        return "Form1" if self.geometry("Form1") else None

    def geometry(self, handle: object) -> Rect | None:
        return self.locate(self.desktop.screenshot(self.desktop.output / "locate.png"))

    def is_unmapped(self, handle: object) -> bool:
        return self.geometry(handle) is None

    def _cannot(self, *_: object) -> bool:
        raise SessionError("mutter natively tells a client nothing of its windows")

    frame = has_focus = is_frontmost = skips_taskbar = skips_switcher = is_floating = _cannot

    def focused(self) -> str:
        return "unknown"


class DesktopSession:
    """One compositor nested on Xvfb, with its session bus, its Xwayland and the backdrops.

    ``env`` is what a client of the session (the program, a helper window) runs with; input and
    screenshots go to the nested X server. Stopped in the reverse order of its start.
    """

    name = ""
    command = ""
    socket_pattern = "pesan-desktop"

    def __init__(
        self,
        output: Path,
        *,
        xwayland: bool,
        scale: int = 1,
        size: tuple[int, int] = (1280, 800),
        backdrop: str = "000000",
        backdrop_tool: Path,
        desktop_backdrop_tool: Path,
        program_by_picture: Callable[[Path], Rect | None] | None = None,
    ) -> None:
        if scale != 1 and xwayland:
            raise SessionError("an output scale is for the program on the desktop's Wayland")
        self.output = output
        self.xwayland = xwayland
        self.scale = scale
        self.size = size
        self.backdrop = backdrop
        self.backdrop_tool = backdrop_tool
        self.desktop_backdrop_tool = desktop_backdrop_tool
        # Where a screenshot shows the program's window, for a compositor that tells nothing.
        self.program_by_picture = program_by_picture
        self.processes = Processes()
        self.log = output / f"{self.name}.log"
        self.nested_display = ""
        self.env: dict[str, str] = {}
        self.compositor: subprocess.Popen | None = None
        self.x11: X11Windows | None = None
        self.queries: WindowQueries | None = None
        self.drag_slack = 2
        self._wayland_backdrop: subprocess.Popen | None = None
        self._x11_presses_log = output / "backdrop-x11.log"
        self._wayland_presses_log = output / "backdrop-wayland.log"

    # ---- Start and stop. -------------------------------------------------------------------

    def start(self) -> None:
        if shutil.which(self.command) is None:
            raise SessionError(f"{self.command} is not installed (tools/setup.sh test installs it)")
        if not Path("/proc/1/cmdline").exists() or os.getpid() != 1:
            raise SessionError(f"a {self.name} session runs in the test's private namespaces")
        self._start_xvfb()
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
        # The program's own runtime folder; the compositor has another, made by its session.
        Path("/tmp/runtime-root").mkdir(mode=0o700)
        Path("/tmp/runtime-desktop").mkdir(mode=0o700)
        base["XDG_RUNTIME_DIR"] = "/tmp/runtime-root"
        # The desktop's session bus, which KWin and mutter need, and programs find.
        self.processes.spawn(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=/tmp/session-bus"],
            self.output / "dbus-daemon.log",
        )
        base["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/tmp/session-bus"
        if not wait_until(lambda: Path("/tmp/session-bus").is_socket(), 10):
            raise SessionError("the session bus did not start")
        self.env = base
        self.compositor = self._start_compositor()
        self._ready()
        self._answers()
        self.x11 = X11Windows(self.x11_env(), self)
        self.queries = self._window_queries()
        self._start_backdrops()

    def stop(self) -> None:
        self.processes.stop()

    def _start_xvfb(self) -> None:
        read_end, write_end = os.pipe()
        width, height = self.size
        with open(self.output / "xvfb.log", "ab") as log:
            process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,),
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
            )
        self.processes._started.append(process)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise SessionError(f"Xvfb did not start: {self._tail(self.output / 'xvfb.log')}")
        self.nested_display = f":{number}"

    def _start_compositor(self) -> subprocess.Popen:
        raise NotImplementedError

    def _compositor_env(self) -> dict[str, str]:
        env = dict(self.env, XDG_RUNTIME_DIR="/tmp/runtime-desktop", DISPLAY=self.nested_display)
        return env

    def _socket(self) -> str | None:
        found = sorted(Path("/tmp/runtime-desktop").glob(self.socket_pattern))
        return str(found[0]) if found and found[0].is_socket() else None

    def _xwayland_display(self) -> str | None:
        # Any X display but the nested X server's.
        for socket in sorted(Path("/tmp/.X11-unix").glob("X*")):
            display = f":{socket.name[1:]}"
            if socket.is_socket() and display != self.nested_display:
                return display
        return None

    def _ready(self) -> None:
        if not wait_until(self._socket, 30):
            raise SessionError(f"{self.name} did not start: {self.last_words()}")
        if not wait_until(self._xwayland_display, 30):
            raise SessionError(f"{self.name} started no Xwayland: {self.last_words()}")
        self.env["WAYLAND_DISPLAY"] = str(self._socket())
        self.env["DISPLAY"] = str(self._xwayland_display())
        self.env["QT_QPA_PLATFORM"] = "xcb" if self.xwayland else "wayland"

    def _answers(self) -> None:
        def answers() -> bool:
            return subprocess.run(["xdpyinfo"], env=self.x11_env(), capture_output=True, timeout=10).returncode == 0

        if not wait_until(answers, 30):
            raise SessionError(f"{self.name}'s Xwayland at {self.env['DISPLAY']} does not answer")

    def _window_queries(self) -> WindowQueries:
        if self.xwayland:
            assert self.x11 is not None
            return self.x11
        return CompositorWindows(self)

    def last_words(self) -> str:
        ended = "it ended; " if self.compositor and self.compositor.poll() is not None else ""
        return ended + self._tail(self.log)

    @staticmethod
    def _tail(path: Path, lines: int = 5) -> str:
        try:
            return " ".join(path.read_text(errors="replace").splitlines()[-lines:])
        except OSError:
            return ""

    def x11_env(self) -> dict[str, str]:
        """For X11's tools on the desktop's Xwayland."""
        return dict(self.env)

    # ---- Input and the screen, through the nested X server. --------------------------------

    def input(self, *xdotool: str | int) -> None:
        subprocess.run(
            ["xdotool", *map(str, xdotool)],
            env=dict(self.env, DISPLAY=self.nested_display),
            check=True,
            capture_output=True,
            timeout=30,
        )

    def screenshot(self, path: Path) -> Path:
        subprocess.run(
            ["import", "-window", "root", str(path)],
            env=dict(self.env, DISPLAY=self.nested_display),
            check=True,
            capture_output=True,
            timeout=30,
        )
        return path

    def pixel(self, shot: Path, x: int, y: int) -> str:
        return _output(["convert", str(shot), "-format", f"%[hex:p{{{x},{y}}}]", "info:"], self.env).strip()

    # ---- The compositor's own list of windows, where it tells one. ----------------------------

    def windows(self) -> list[Window]:
        """The shown windows, stacked: the front one last."""
        raise SessionError(f"{self.name} tells a client nothing of its windows")

    def queries_for_native(self) -> CompositorWindows:
        return CompositorWindows(self)

    @property
    def tells(self) -> frozenset[str]:
        assert self.queries is not None
        return self.queries.tells

    def record(self) -> None:
        """What a failure keeps: the compositor's windows and the X windows, in windows.txt."""
        lines = []
        try:
            lines += [repr(w) for w in self.windows()]
        except Exception as error:  # a failure's record: whatever can be had
            lines.append(f"({self.name}'s windows: {error})")
        try:
            lines.append(_output(["xwininfo", "-root", "-tree"], self.x11_env()))
        except Exception as error:
            lines.append(f"(xwininfo: {error})")
        (self.output / "windows.txt").write_text("\n".join(lines) + "\n")

    # ---- The backdrops. -----------------------------------------------------------------------
    #
    # Both of one colour over the whole screen, counting their presses: an X window of the
    # desktop's type beneath every other (not on sway, which would tile it), and a Wayland
    # window above it, as the application the user works in would lie beneath the program. A
    # click that reaches the Wayland one raises it over the program: end_wayland_backdrop.

    def _start_backdrops(self) -> None:
        width, height = self.size
        if self.name != "sway":
            ids = self.output / "backdrop.id"
            self.processes.spawn([str(self.backdrop_tool), self.backdrop], ids, self.x11_env())
            if not wait_until(lambda: ids.read_text().strip(), 60):
                raise SessionError("the X backdrop did not show")
            window = ids.read_text().split()[0]
            self.processes.spawn(
                ["stdbuf", "-oL", "xev", "-id", window, "-event", "button"], self._x11_presses_log, self.x11_env()
            )
        self._wayland_backdrop = self.processes.spawn(
            [str(self.desktop_backdrop_tool), self.backdrop],
            self._wayland_presses_log,
            dict(self.env, QT_QPA_PLATFORM="wayland"),
        )

        def shown() -> bool:
            return any(line == "shown" for line in self._wayland_presses_log.read_text().splitlines())

        if not wait_until(shown, 30):
            raise SessionError(f"the backdrop did not show: {self._tail(self._wayland_presses_log, 3)}")
        # Once maximized: its colour in the middle and at the foot of the screen.
        points = [(width // 2, height // 2), (20, height - 20), (width - 20, height - 20)]
        if not wait_until(lambda: self.screen_shows(self.backdrop, points), 10):
            raise SessionError("the backdrop does not fill the screen")

    def screen_shows(self, colour: str, points: Sequence[tuple[int, int]]) -> bool:
        shot = self.screenshot(self.output / "backdrop.png")
        return all(self.pixel(shot, x, y) == colour.upper() for x, y in points)

    def backdrop_presses(self) -> tuple[int, int]:
        """How many presses the Wayland backdrop and the X one have had."""

        def count(log: Path, prefix: str) -> int:
            try:
                return sum(line.startswith(prefix) for line in log.read_text().splitlines())
            except FileNotFoundError:
                return 0

        return count(self._wayland_presses_log, "press"), count(self._x11_presses_log, "ButtonPress")

    def end_wayland_backdrop(self) -> None:
        """Closes the Wayland backdrop; the X one, or the desktop, stays beneath."""
        if self._wayland_backdrop is not None:
            self.processes.end(self._wayland_backdrop)


class Mutter(DesktopSession):
    name = command = "mutter"

    def _start_compositor(self) -> subprocess.Popen:
        width, height = self.size
        env = dict(
            self._compositor_env(),
            MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}",
            MUTTER_DEBUG_DUMMY_MONITOR_SCALES=str(self.scale),
        )
        process = self.processes.spawn(
            ["mutter", "--nested", "--wayland", "--wayland-display", "pesan-desktop"], self.log, env
        )

        def authority() -> str | None:
            found = sorted(Path("/tmp/runtime-desktop").glob(".mutter-Xwaylandauth.*"))
            return str(found[0]) if found else None

        if not wait_until(authority, 30):
            raise SessionError(f"mutter did not start: {self.last_words()}")
        self.env["XAUTHORITY"] = str(authority())
        return process

    def _window_queries(self) -> WindowQueries:
        if self.xwayland:
            return super()._window_queries()
        if self.program_by_picture is None:
            raise SessionError("mutter natively tells nothing of windows: give program_by_picture")
        return PictureWindows(self, self.program_by_picture)


class KWin(DesktopSession):
    name = "kwin"
    command = "kwin_wayland"

    def __init__(self, *args: object, **kwargs: object) -> None:
        super().__init__(*args, **kwargs)  # type: ignore[arg-type]
        self._scripts = 0

    def _start_compositor(self) -> subprocess.Popen:
        # A copy without the file capability cap_sys_resource, which a sandbox may refuse to
        # grant; it must keep its name.
        Path("/tmp/kwin").mkdir()
        shutil.copy("/usr/bin/kwin_wayland", "/tmp/kwin/kwin_wayland")
        width, height = self.size
        # Software painting: the nested X server has no GPU. No screen locker: it breaks after
        # a few idle minutes in a session like this. Its width and height are logical pixels.
        env = dict(self._compositor_env(), KWIN_COMPOSE="Q")
        return self.processes.spawn(
            [
                "/tmp/kwin/kwin_wayland",
                "--x11-display", self.nested_display,
                "--width", str(width // self.scale),
                "--height", str(height // self.scale),
                "--scale", str(self.scale),
                "--xwayland",
                "--no-lockscreen",
                "--socket", "pesan-desktop",
            ],
            self.log,
            env,
        )

    def _answers(self) -> None:
        super()._answers()
        if not wait_until(self._windows_or_none, 30):
            raise SessionError(f"KWin's scripting does not answer: {self.last_words()}")

    def _windows_or_none(self) -> list[Window] | None:
        try:
            return self.windows() or [None]  # type: ignore[list-item]
        except SessionError:
            return None

    def run_script(self, javascript: str) -> list[str]:
        """Runs a script in KWin; the lines it gives out()."""
        self._scripts += 1
        marker = f"pesan-query-{self._scripts}-{os.getpid()}-{time.monotonic_ns()}"
        script = Path(f"/tmp/kwin-query-{self._scripts}.js")
        script.write_text(f'function out(line) {{ print("{marker} " + line); }}\n{javascript}\nout("end");\n')

        def send(*argv: str) -> str:
            try:
                return _output(["dbus-send", "--session", "--print-reply=literal", "--dest=org.kde.KWin", *argv], self.env)
            except subprocess.CalledProcessError as error:
                raise SessionError(f"KWin's scripting: {error.stderr.strip()}") from error

        loaded = send("/Scripting", "org.kde.kwin.Scripting.loadScript", f"string:{script}", f"string:{marker}")
        send(f"/{loaded.split()[-1]}", "org.kde.kwin.Script.run")
        prefix = f"js: {marker} "

        def printed() -> list[str] | None:
            lines = [line[len(prefix):] for line in self.log.read_text(errors="replace").splitlines() if line.startswith(prefix)]
            return lines if lines and lines[-1] == "end" else None

        lines = wait_until(printed, 10)
        send("/Scripting", "org.kde.kwin.Scripting.unloadScript", f"string:{marker}")
        if lines is None:
            raise SessionError("KWin's script printed nothing")
        return list(lines)[:-1]  # type: ignore[call-overload]

    def windows(self) -> list[Window]:
        lines = self.run_script(
            """
var stack = workspace.clientList().slice().sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
for (var i = 0; i < stack.length; ++i) {
    var w = stack[i];
    if (!w.managed || w.deleted || w.minimized || w.hidden) continue;
    // The surface of a Wayland window is its own area (KWin 5.27 tells no client geometry).
    var c = w.bufferGeometry, f = w.frameGeometry;
    out(JSON.stringify({id: String(w.internalId), title: w.caption,
        rect: [c.x, c.y, c.width, c.height], frame: [f.x, f.y, f.width, f.height],
        x11: w.windowId || null, focused: workspace.activeClient === w,
        skipTaskbar: w.skipTaskbar, skipSwitcher: w.skipSwitcher}));
}"""
        )
        windows = []
        for line in lines:
            w = json.loads(line)
            windows.append(
                Window(
                    id=w["id"],
                    title=w["title"],
                    rect=Rect(*(round(v) for v in w["rect"])),
                    frame=Rect(*(round(v) for v in w["frame"])),
                    floating=True,
                    x11_id=w["x11"],
                    focused=w["focused"],
                    skips_taskbar=w["skipTaskbar"],
                    skips_switcher=w["skipSwitcher"],
                )
            )
        return windows


class Sway(DesktopSession):
    name = command = "sway"
    socket_pattern = "wayland-[0-9]*"
    user = "nobody"

    def _as_user(self) -> list[str]:
        import pwd

        entry = pwd.getpwnam(self.user)
        return ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--clear-groups"]

    def _start_compositor(self) -> subprocess.Popen:
        import pwd

        entry = pwd.getpwnam(self.user)
        # sway refuses to run as root.
        os.chown("/tmp/runtime-desktop", entry.pw_uid, entry.pw_gid)
        width, height = self.size
        config = Path("/tmp/sway.conf")
        # The backdrop, tiled alone, fills the screen without a frame.
        config.write_text(
            f"output * bg #{self.backdrop} solid_color\n"
            f"output X11-1 mode {width}x{height} scale {self.scale}\n"
            'for_window [app_id="^pesan-backdrop$"] border none\n'
        )
        config.chmod(0o644)
        env = dict(
            self._compositor_env(),
            HOME="/tmp",
            WLR_BACKENDS="x11",
            WLR_RENDERER="pixman",
            WLR_LIBINPUT_NO_DEVICES="1",
        )
        return self.processes.spawn([*self._as_user(), "sway", "--config", str(config)], self.log, env)

    def _answers(self) -> None:
        # Its Xwayland, started as that user, lets in that user alone.
        def let_in() -> bool:
            return (
                subprocess.run(
                    [*self._as_user(), "xhost", "+si:localuser:root"], env=self.x11_env(), capture_output=True, timeout=10
                ).returncode
                == 0
            )

        if not wait_until(let_in, 30):
            raise SessionError("sway's Xwayland does not answer its own user")
        super()._answers()
        found = sorted(Path("/tmp/runtime-desktop").glob("sway-ipc.*.sock"))
        if not found:
            raise SessionError("sway has no IPC socket")
        self.env["SWAYSOCK"] = str(found[0])

    def windows(self) -> list[Window]:
        tree = json.loads(_output(["swaymsg", "-r", "-t", "get_tree"], self.env))

        def shown(node: dict, floating: bool = False) -> Iterator[tuple[dict, bool]]:
            for child in node.get("nodes", []):
                yield from shown(child)
            for child in node.get("floating_nodes", []):
                yield from shown(child, True)
            if node.get("type") in ("con", "floating_con") and node.get("pid") and node.get("visible", True):
                yield node, floating

        windows = []
        for node, _ in shown(tree):
            r, w = node["rect"], node["window_rect"]
            windows.append(
                Window(
                    id=str(node["id"]),
                    title=node.get("name") or "",
                    rect=Rect(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]),
                    frame=Rect(r["x"], r["y"], r["width"], r["height"]),
                    floating=node["type"] == "floating_con",
                    x11_id=node.get("window") or None,
                    focused=bool(node.get("focused")),
                    skips_taskbar=None,
                    skips_switcher=None,
                )
            )
        return windows


DESKTOPS: dict[str, type[DesktopSession]] = {"mutter": Mutter, "kwin": KWin, "sway": Sway}


def start_desktop(name: str, output: Path, **options: object) -> DesktopSession:
    """A started session of that desktop; stop() it (a fixture does)."""
    session = DESKTOPS[name](output, **options)  # type: ignore[arg-type]
    try:
        session.start()
    except BaseException:
        session.stop()
        raise
    return session


__all__ = [
    "DESKTOPS",
    "DesktopSession",
    "KWin",
    "Mutter",
    "Rect",
    "SessionError",
    "Sway",
    "Window",
    "start_desktop",
    "wait_until",
]
