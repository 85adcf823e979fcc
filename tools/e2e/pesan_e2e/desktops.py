"""The desktops people run: GNOME's compositor mutter, KDE Plasma's KWin and sway, as session
kinds (sessions.mutter(xwayland=False, scale=1), sessions.kwin(...), sessions.sway(...)).

Each is nested in a window of a virtual X server (Xvfb) that takes xdotool's clicks and keys and
gives the screenshots, with an Xwayland of its own; the program runs natively on Wayland, or
through Xwayland. Each compositor takes the first free X display and keeps its sockets and
locks in /tmp, so a test with a desktop session is marked private_namespaces (namespaces.py).

A session tells what the compositor lets a client see of its windows (tells): on X11 (through
Xwayland) with X11's tools, and from the compositor what it keeps to itself; natively on sway
from its tree and on KWin from its scripting; on mutter natively, where no client may ask, the
program's window alone, found by its picture on the screen.
"""
import json
import os
import pathlib
import pwd
import shutil
import subprocess
import time
from typing import NamedTuple

from pesan_e2e.geometry import Placed, Rect
from pesan_e2e.processes import Process
from pesan_e2e.program import LinuxProgram
from pesan_e2e.sessions import Session, SessionError
from pesan_e2e.skin import BASE_DPI
from pesan_e2e.waiting import wait_until
from pesan_e2e.x11 import X11, RootMessages, Window as X11Window

# What a session may let the test see:
#   focus     which window has the keyboard
#   taskbar   whether a window is out of the task list
#   switcher  whether a window is out of the window switcher
#   stacking  which window is in front
#   boxes     the place and size of windows other than the program's
#   floating  whether a window floats (on a tiling compositor)
#   moving    whether the compositor has begun to move a window for the user
#   requests  what a window asks the window manager for (through Xwayland: requests())
SIGHTS = frozenset(
    {"focus", "taskbar", "switcher", "stacking", "boxes", "floating", "moving", "requests"}
)


class Listed(NamedTuple):
    """A shown window as the compositor lists it, in logical pixels: its own area (rect) and,
    with the compositor's frame and title bar, its frame; skips_taskbar and skips_switcher
    where the compositor keeps them (else None)."""

    id: str
    title: str
    rect: Rect
    frame: Rect
    floating: bool
    x11_id: int
    focused: bool
    skips_taskbar: object
    skips_switcher: object
    # A panel, which stays above windows (Plasma's).
    dock: bool = False
    # The compositor is moving it for the user (an interactive move).
    moving: bool = False


class CompositorWindow(Placed):
    """A window natively on sway or KWin, by the compositor's id; each question asks the
    compositor again. Places are the screen's pixels (the logical ones times the scale)."""

    def __init__(self, session, id):
        self.session = session
        self.id = id

    def __eq__(self, other):
        return isinstance(other, CompositorWindow) and other.id == self.id

    def __hash__(self):
        return hash(self.id)

    def __repr__(self):
        return f"{self.session.kind} window {self.id}"

    def _listed(self):
        return next((w for w in self.session.listed() if w.id == self.id), None)

    def _scaled(self, rect):
        return self.session.on_screen(rect)

    @property
    def geometry(self):
        listed = self._listed()
        return None if listed is None else self._scaled(listed.rect)

    @property
    def frame(self):
        listed = self._listed()
        return None if listed is None else self._scaled(listed.frame)

    @property
    def unmapped(self):
        return self._listed() is None

    @property
    def has_focus(self):
        listed = self._listed()
        return listed is not None and listed.focused

    @property
    def frontmost(self):
        # Tiled windows lie beneath the floating ones.
        floating = [w for w in self.session.listed() if w.floating and not w.dock]
        return bool(floating) and floating[-1].id == self.id

    def skips_taskbar(self, pager=True):
        listed = self._listed()
        return listed is not None and listed.skips_taskbar is True

    @property
    def skips_switcher(self):
        listed = self._listed()
        return listed is not None and listed.skips_switcher is True

    @property
    def floating(self):
        listed = self._listed()
        return listed is not None and listed.floating

    @property
    def moving(self):
        listed = self._listed()
        return listed is not None and listed.moving


class DesktopX11Window(X11Window):
    """An X client's window through a desktop's Xwayland, with what the compositor keeps of it
    to itself: on sway its frame, its stacking and whether it floats; on KWin its task list and
    switcher."""

    def __init__(self, session, x11, id):
        super().__init__(x11, id)
        self.session = session

    def _listed(self):
        return next((w for w in self.session.listed() if w.x11_id == self.id), None)

    @property
    def frame(self):
        if self.session.kind != "sway":
            return super().frame
        # sway frames X windows without telling them.
        listed = self._listed()
        return None if listed is None else listed.frame

    @property
    def frontmost(self):
        if self.session.kind != "sway":
            return super().frontmost
        listed = self._listed()
        return listed is not None and CompositorWindow(self.session, listed.id).frontmost

    def skips_taskbar(self, pager=True):
        # Where the desktop keeps the task list (KWin, GNOME Shell), it has it so too.
        asked = super().skips_taskbar(pager)
        if not self.session.keeps_lists:
            return asked
        listed = self._listed()
        return asked and listed is not None and listed.skips_taskbar is True

    @property
    def skips_switcher(self):
        listed = self._listed() if self.session.keeps_lists else None
        return listed is not None and listed.skips_switcher is True

    @property
    def floating(self):
        # On sway an X window floats when sway gave it no tiling place.
        if self.session.kind != "sway":
            return True
        listed = self._listed()
        return listed is not None and listed.floating


class PictureWindow(Placed):
    """The program's window natively on mutter, which tells a client nothing of windows: where
    the screen shows its picture (skin_check locate)."""

    def __init__(self, session):
        self.session = session

    def __repr__(self):
        return "the window found by its picture"

    @property
    def geometry(self):
        shot = self.session.snapshot("locate")
        found = self.session.tools.skin_check.locate(shot, self.session.scale)
        if found is None:
            return None
        width, height = self.session.tools.skin_check.layout()["FmPesan"].size
        return Rect(found.x, found.y, width * self.session.scale, height * self.session.scale)

    @property
    def unmapped(self):
        return self.geometry is None


class DesktopSession(Session):
    """One compositor nested on Xvfb, with the session bus it and its clients share (the
    accessibility bus on it), its Xwayland, and the backdrops. self.env is what a client of
    the session (the program, a helper window) runs with; input and screenshots go to the
    nested X server."""

    command = ""
    socket = "pesan-desktop"
    # It tells what its task list and switcher keep of an X window, beyond the window's state.
    keeps_lists = False
    # Its session tells X programs the output's scale.
    scales_x11 = False
    # Its window manager answers a request for frame extents in turn (x11.RootMessages).
    answers_in_turn = False

    def __init__(
        self, record, tools, xwayland=False, scale=1, size=(1280, 800), backdrop="000000", **options
    ):
        if scale != 1 and xwayland and not self.scales_x11:
            raise SessionError("an output scale is for the program on the desktop's Wayland")
        # The accessibility bus is on the desktop's own session bus, started with it.
        super().__init__(record, tools, size=size, backdrop=backdrop, accessible=False, **options)
        self.xwayland = xwayland
        self.scale = scale
        self.log = self.folder / f"{self.kind}.log"
        self.nested_display = None
        self.compositor = None
        # A compositor's move follows the pointer from where it is when the move begins, not
        # from the press: a drag first nudges the pointer by a pixel, which the window may lag.
        self.drag_slack = 2
        self._wayland_backdrop = None
        self._presses = {
            "wayland": self.folder / "backdrop-wayland.log",
            "x11": self.folder / "backdrop-x11.log",
        }

    # -- Start. ---------------------------------------------------------------------------------

    def start(self):
        self.require(self.command, "Xvfb", "xdotool", "import", "dbus-daemon", "xdpyinfo")
        if os.getpid() != 1:
            raise SessionError(
                f"a {self.kind} session runs in private namespaces:"
                " mark the test private_namespaces"
            )
        self._start_nested_xvfb()
        self.unset |= {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SWAYSOCK"}
        # The program's own runtime folder; the compositor has another, made by its session.
        pathlib.Path("/tmp/runtime-root").mkdir(mode=0o700)
        pathlib.Path("/tmp/runtime-desktop").mkdir(mode=0o700)
        self.env["XDG_RUNTIME_DIR"] = "/tmp/runtime-root"
        # The desktop's session bus, which KWin and mutter need and programs find, with the
        # accessibility bus.
        self.start_accessibility()
        self.compositor = self._start_compositor()
        if not wait_until(self._wayland_socket, 30):
            raise SessionError(f"{self.kind} did not start: {self.last_words()}")
        if not wait_until(self._xwayland_display, 30):
            raise SessionError(f"{self.kind} started no Xwayland: {self.last_words()}")
        self.env["WAYLAND_DISPLAY"] = self._wayland_socket()
        self.env["DISPLAY"] = self._xwayland_display()
        self.env["QT_QPA_PLATFORM"] = "xcb" if self.xwayland else "wayland"
        self._xwayland_answers()
        self.x11 = self._connect_x11()
        self.later(self.x11.close)
        self._ready()
        self._start_backdrops()

    def _start_nested_xvfb(self):
        width, height = self.size
        number = self.start_server(
            ["Xvfb", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
            self.folder / "xvfb.log",
        )
        self.nested_display = f":{number}"

    def _start_compositor(self):
        raise NotImplementedError

    def _ready(self):
        """What the compositor needs before the backdrops."""

    def compositor_env(self, **extra):
        return self.environment(
            dict(extra, XDG_RUNTIME_DIR="/tmp/runtime-desktop", DISPLAY=self.nested_display)
        )

    def _wayland_socket(self):
        found = sorted(pathlib.Path("/tmp/runtime-desktop").glob(self.socket))
        return str(found[0]) if found and found[0].is_socket() else None

    def _xwayland_display(self):
        # Any X display but the nested X server's.
        for socket in sorted(pathlib.Path("/tmp/.X11-unix").glob("X*")):
            display = f":{socket.name[1:]}"
            if socket.is_socket() and display != self.nested_display:
                return display
        return None

    def _xwayland_answers(self):
        def answers():
            return (
                subprocess.run(["xdpyinfo"], env=self.environment(), capture_output=True).returncode
                == 0
            )

        if not wait_until(answers, 30):
            raise SessionError(f"{self.kind}'s Xwayland at {self.env['DISPLAY']} does not answer")

    def _connect_x11(self, connection=X11):
        # python-xlib reads the authority file from the test's own environment.
        saved = os.environ.get("XAUTHORITY")
        try:
            if "XAUTHORITY" in self.env:
                os.environ["XAUTHORITY"] = self.env["XAUTHORITY"]
            return connection(self.env["DISPLAY"])
        finally:
            if saved is None:
                os.environ.pop("XAUTHORITY", None)
            else:
                os.environ["XAUTHORITY"] = saved

    def last_words(self):
        ended = "it ended; " if self.compositor is not None and not self.compositor.running else ""
        try:
            tail = " ".join(self.log.read_text(errors="replace").splitlines()[-5:])
        except OSError:
            tail = ""
        return ended + tail

    # -- Input and the screen, through the nested X server. --------------------------------------

    def input(self, *xdotool):
        subprocess.run(
            ["xdotool", *map(str, xdotool)],
            check=True,
            env=self.environment({"DISPLAY": self.nested_display}),
        )

    def screenshot(self, path):
        subprocess.run(
            ["import", "-window", "root", str(path)],
            check=True,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            env=self.environment({"DISPLAY": self.nested_display}),
        )

    def pixel(self, shot, x, y):
        done = subprocess.run(
            ["convert", str(shot), "-format", f"%[hex:p{{{x},{y}}}]", "info:"],
            capture_output=True,
            text=True,
            check=True,
        )
        return done.stdout.strip()

    # -- Windows. ---------------------------------------------------------------------------------

    def listed(self):
        """The compositor's shown windows, stacked: the front one last."""
        raise SessionError(f"{self.kind} tells a client nothing of its windows")

    @property
    def tells(self):
        if not self.xwayland:
            return self._native_sights
        tells = {"focus", "boxes", "requests"}
        if self.kind != "sway":
            # sway keeps no task list, and its Xwayland drops the state asking to be out of one.
            tells.add("taskbar")
        if self.keeps_lists:
            tells.add("switcher")
        if self.kind == "sway":
            tells |= {"stacking", "floating"}
        elif self.x11.stacking_known:
            tells.add("stacking")
        return frozenset(tells)

    _native_sights = frozenset()

    @property
    def listed_scale(self):
        """The screen's pixels to one of listed()'s."""
        return self.scale

    def on_screen(self, rect):
        """Where the screen shows a rectangle of listed()'s."""
        s = self.listed_scale
        return Rect(rect.left * s, rect.top * s, rect.width * s, rect.height * s)

    def visible_window(self, title):
        if self.xwayland:
            found = self.x11.visible_window(title)
            return None if found is None else DesktopX11Window(self, self.x11, found.id)
        listed = next((w for w in self.listed() if w.title == title), None)
        return None if listed is None else CompositorWindow(self, listed.id)

    def requests(self):
        """The requests X clients send the window manager from now on, as a context
        (x11.RootMessages)."""
        return self._connect_x11(RootMessages)

    def x11_window(self, title):
        """An X client's window (a helper's, through Xwayland) whatever the program runs on."""
        found = self.x11.visible_window(title)
        return None if found is None else DesktopX11Window(self, self.x11, found.id)

    def witness(self, name):
        lines = super().witness(name)
        if name == "failure":
            kept = []
            try:
                kept += [repr(w) for w in self.listed()]
            except Exception as error:  # noqa: BLE001 - a failure's record: whatever can be had
                kept.append(f"({self.kind}'s windows: {error})")
            done = subprocess.run(
                ["xwininfo", "-root", "-tree"],
                capture_output=True,
                text=True,
                env=self.environment(),
            )
            kept.append(done.stdout + done.stderr)
            windows = self.folder / "windows.txt"
            windows.write_text("\n".join(kept))
            lines.append(f"The windows: {windows}")
            lines.append(f"{self.kind}'s log: {self.log}")
        return lines

    # -- The backdrops. ---------------------------------------------------------------------------
    #
    # Both of one colour over the whole screen, counting their presses: an X window of the
    # desktop's type beneath every other (not on sway, which would tile it), and a Wayland window
    # above it, as the application that the user works in would lie beneath the program. A click
    # that reaches the Wayland one raises it over the program: end_wayland_backdrop.

    def _start_backdrops(self):
        width, height = self.size
        if self.kind != "sway":
            shown = self.folder / "backdrop.id"
            self.spawn(self.tools.backdrop, self.backdrop, log=shown)
            id = wait_until(lambda: shown.read_text().strip(), 60)
            if not id:
                raise SessionError("the X backdrop did not show")
            self.spawn(
                "stdbuf",
                "-oL",
                "xev",
                "-id",
                id.split()[0],
                "-event",
                "button",
                log=self._presses["x11"],
            )
        log = self._presses["wayland"]
        self._wayland_backdrop = self.spawn(
            self.tools.desktop_backdrop, self.backdrop, log=log, env={"QT_QPA_PLATFORM": "wayland"}
        )
        if not wait_until(lambda: "shown" in log.read_text().splitlines(), 30):
            raise SessionError(
                f"the backdrop did not show: {' '.join(log.read_text().splitlines()[-3:])}"
            )
        # Once maximized: its colour in the middle and at the foot of the screen.
        points = [(width // 2, height // 2), (20, height - 20), (width - 20, height - 20)]
        if not wait_until(lambda: self.screen_shows(self.backdrop, points), 10):
            raise SessionError("the backdrop does not fill the screen")

    def screen_shows(self, colour, points):
        shot = self.snapshot("backdrop")
        return all(self.pixel(shot, x, y) == colour.upper() for x, y in points)

    def backdrop_presses(self):
        """{"wayland": N, "x11": N}: the presses each backdrop has had."""

        def count(log, prefix):
            try:
                return sum(line.startswith(prefix) for line in log.read_text().splitlines())
            except FileNotFoundError:
                return 0

        return {
            "wayland": count(self._presses["wayland"], "press"),
            "x11": count(self._presses["x11"], "ButtonPress"),
        }

    def end_wayland_backdrop(self):
        """Closes the Wayland backdrop; the X one, or the desktop, stays beneath."""
        self._wayland_backdrop.stop()


class Mutter(DesktopSession):
    kind = "mutter"
    command = "mutter"
    answers_in_turn = True

    def _start_compositor(self):
        width, height = self.size
        env = self.compositor_env(
            MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}",
            MUTTER_DEBUG_DUMMY_MONITOR_SCALES=str(self.scale),
        )
        # No key repeat: on a busy machine a key's release may come late enough for its client
        # to repeat it.
        settings = pathlib.Path("/tmp/mutter-config/glib-2.0/settings")
        settings.mkdir(parents=True)
        (settings / "keyfile").write_text(
            "[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n"
        )
        env.update(GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME="/tmp/mutter-config")
        return self._spawn_mutter(
            ["mutter", "--nested", "--wayland", "--wayland-display", self.socket], env
        )

    def _spawn_mutter(self, command, env):
        """mutter (or GNOME Shell, which is mutter too) started, once its Xwayland's authority
        file is written; the session's X clients then use that file."""
        process = _spawn_raw(self, command, env)
        authority = wait_until(
            lambda: sorted(pathlib.Path("/tmp/runtime-desktop").glob(".mutter-Xwaylandauth.*")), 30
        )
        if not authority:
            raise SessionError(f"{command[0]} started no Xwayland: {self.last_words()}")
        self.env["XAUTHORITY"] = str(authority[0])
        return process

    def visible_window(self, title):
        if self.xwayland:
            return super().visible_window(title)
        if title != "Form1":
            raise SessionError(
                "mutter natively tells a client nothing of other windows than the program's"
            )
        window = PictureWindow(self)
        return window if window.geometry is not None else None


class KWin(DesktopSession):
    kind = "kwin"
    command = "kwin_wayland"
    keeps_lists = True
    _native_sights = frozenset({"focus", "boxes", "stacking", "taskbar", "switcher", "moving"})

    def __init__(self, *args, **options):
        super().__init__(*args, **options)
        self._scripts = 0

    def _start_compositor(self):
        # A copy without the file capability cap_sys_resource, which a sandbox may refuse to
        # grant; it must keep its name.
        pathlib.Path("/tmp/kwin").mkdir()
        shutil.copy("/usr/bin/kwin_wayland", "/tmp/kwin/kwin_wayland")
        # A home of the session's own, with no key repeat (as on mutter).
        config = pathlib.Path(self.env.setdefault("HOME", "/tmp/home-desktop")) / ".config"
        config.mkdir(parents=True, exist_ok=True)
        (config / "kcminputrc").write_text("[Keyboard]\nKeyRepeat=nothing\n")
        width, height = self.size
        # Software painting: the nested X server has no GPU. No screen locker: it breaks after a
        # few idle minutes in a session like this. Its width and height are logical pixels.
        return _spawn_raw(
            self,
            [
                "/tmp/kwin/kwin_wayland",
                "--x11-display",
                self.nested_display,
                "--width",
                width // self.scale,
                "--height",
                height // self.scale,
                "--scale",
                self.scale,
                "--xwayland",
                "--no-lockscreen",
                "--socket",
                self.socket,
            ],
            self.compositor_env(KWIN_COMPOSE="Q"),
        )

    def _ready(self):
        def answers():
            try:
                self.listed()
                return True
            except SessionError:
                return False

        if not wait_until(answers, 30):
            raise SessionError(f"KWin's scripting does not answer: {self.last_words()}")

    def run_script(self, javascript):
        """Runs a script in KWin: the lines it gives out()."""
        self._scripts += 1
        marker = f"pesan-query-{self._scripts}-{time.monotonic_ns()}"
        script = pathlib.Path(f"/tmp/kwin-query-{self._scripts}.js")
        script.write_text(
            f'function out(line) {{ print("{marker} " + line); }}\n{javascript}\nout("end");\n'
        )

        def send(*args):
            done = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.kde.KWin", *args],
                capture_output=True,
                text=True,
                env=self.environment(),
            )
            if done.returncode != 0:
                raise SessionError(f"KWin's scripting: {done.stderr.strip()}")
            return done.stdout

        loaded = send(
            "/Scripting",
            "org.kde.kwin.Scripting.loadScript",
            f"string:{script}",
            f"string:{marker}",
        )
        send(f"/{loaded.split()[-1]}", "org.kde.kwin.Script.run")
        prefix = f"js: {marker} "

        def printed():
            lines = [
                line[len(prefix) :]
                for line in self.log.read_text(errors="replace").splitlines()
                if line.startswith(prefix)
            ]
            return lines if lines and lines[-1] == "end" else None

        lines = wait_until(printed, 10)
        send("/Scripting", "org.kde.kwin.Scripting.unloadScript", f"string:{marker}")
        if lines is None:
            raise SessionError("KWin's script printed nothing")
        return lines[:-1]

    def listed(self):
        found = []
        for line in self.run_script(
            """
var stack = workspace.clientList().slice().sort(function (a, b) {
    return a.stackingOrder - b.stackingOrder;
});
for (var i = 0; i < stack.length; ++i) {
    var w = stack[i];
    if (!w.managed || w.deleted || w.minimized || w.hidden) continue;
    // The surface of a Wayland window is its own area (KWin 5.27 tells no client geometry).
    var c = w.bufferGeometry, f = w.frameGeometry;
    out(JSON.stringify({id: String(w.internalId), title: w.caption,
        rect: [c.x, c.y, c.width, c.height], frame: [f.x, f.y, f.width, f.height],
        x11: w.windowId || 0, focused: workspace.activeClient === w,
        skipTaskbar: w.skipTaskbar, skipSwitcher: w.skipSwitcher, dock: w.dock,
        moving: w.move}));
}"""
        ):
            w = json.loads(line)
            found.append(
                Listed(
                    w["id"],
                    w["title"],
                    Rect(*(round(v) for v in w["rect"])),
                    Rect(*(round(v) for v in w["frame"])),
                    True,
                    w["x11"],
                    w["focused"],
                    w["skipTaskbar"],
                    w["skipSwitcher"],
                    bool(w["dock"]),
                    bool(w["moving"]),
                )
            )
        return found


class Output(NamedTuple):
    """One of sway's outputs side by side: its name, scale, and where sway lays it out and the
    screen shows it."""

    name: str
    scale: int
    layout: Rect
    screen: Rect


class Sway(DesktopSession):
    """sway, on one output of the session's size, or with OUTPUTS (their scales), that many of
    that size side by side, the first on the left."""

    kind = "sway"
    command = "sway"
    socket = "wayland-[0-9]*"
    # sway refuses to run as root.
    user = "nobody"
    _native_sights = frozenset({"focus", "boxes", "stacking", "floating"})

    def __init__(self, record, tools, outputs=None, size=(1280, 800), **options):
        self.outputs = []
        if outputs:
            width, height = size
            left = 0
            for number, scale in enumerate(outputs, 1):
                self.outputs.append(Output(
                    f"X11-{number}", scale,
                    Rect(left, 0, width // scale, height // scale),
                    Rect((number - 1) * width, 0, width, height)))
                left += width // scale
            size = (width * len(outputs), height)
        super().__init__(record, tools, size=size, **options)

    def output(self, name):
        return next(o for o in self.outputs if o.name == name)

    def on_screen(self, rect):
        for output in self.outputs:
            area = output.layout
            if area.left <= rect.left < area.left + area.width:
                s = output.scale
                return Rect(output.screen.left + (rect.left - area.left) * s,
                            output.screen.top + (rect.top - area.top) * s,
                            rect.width * s, rect.height * s)
        return super().on_screen(rect)

    def _as_user(self):
        entry = pwd.getpwnam(self.user)
        return ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--clear-groups"]

    def _start_compositor(self):
        entry = pwd.getpwnam(self.user)
        os.chown("/tmp/runtime-desktop", entry.pw_uid, entry.pw_gid)
        width, height = self.size
        outputs = f"output X11-1 mode {width}x{height} scale {self.scale}\n"
        if self.outputs:
            outputs = "".join(
                f"output {o.name} mode {o.screen.width}x{o.screen.height} position"
                f" {o.layout.left} {o.layout.top} scale {o.scale}\n" for o in self.outputs)
        config = pathlib.Path("/tmp/sway.conf")
        # The backdrop, tiled alone, fills the screen without a frame.
        config.write_text(
            f"output * bg #{self.backdrop} solid_color\n"
            + outputs +
            'for_window [app_id="^pesan-backdrop$"] border none\n'
            # No key repeat (as on mutter).
            "input type:keyboard repeat_rate 0\n"
        )
        config.chmod(0o644)
        return _spawn_raw(
            self,
            [*self._as_user(), "sway", "--config", config],
            self.compositor_env(
                HOME="/tmp", WLR_BACKENDS="x11", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1",
                WLR_X11_OUTPUTS=str(max(1, len(self.outputs))),
            ),
        )

    def _ready(self):
        # Each output is a window of the nested X server, unnamed, made in the outputs' order,
        # and all of them open at its corner: they are laid side by side there, as the screens
        # of a laptop and a monitor beside it.
        if not self.outputs:
            return

        def made():
            done = subprocess.run(
                ["xwininfo", "-root", "-children"], capture_output=True, text=True,
                env=self.environment({"DISPLAY": self.nested_display}))
            windows = sorted(int(line.split()[0], 16) for line in done.stdout.splitlines()
                             if line.strip().startswith("0x"))
            return windows if len(windows) == len(self.outputs) else None
        windows = wait_until(made, 10)
        if not windows:
            raise SessionError(f"sway made no window for each of its {len(self.outputs)} outputs")
        for output, id in zip(self.outputs, windows):
            self.input("windowmove", id, output.screen.left, output.screen.top)

    def _xwayland_answers(self):
        # Its Xwayland, started as that user, lets in that user alone.
        def let_in():
            return (
                subprocess.run(
                    [*self._as_user(), "xhost", "+si:localuser:root"],
                    capture_output=True,
                    env=self.environment(),
                ).returncode
                == 0
            )

        if not wait_until(let_in, 30):
            raise SessionError("sway's Xwayland does not answer its own user")
        super()._xwayland_answers()
        found = sorted(pathlib.Path("/tmp/runtime-desktop").glob("sway-ipc.*.sock"))
        if not found:
            raise SessionError("sway has no IPC socket")
        self.env["SWAYSOCK"] = str(found[0])

    def swaymsg(self, kind, *payload):
        """sway's answer to an IPC request of that kind (get_tree, get_workspaces, ...; command
        with the command, as a key binding runs it)."""
        done = subprocess.run(
            ["swaymsg", "-r", "-t", kind, *payload],
            capture_output=True,
            text=True,
            env=self.environment(),
        )
        if done.returncode != 0:
            raise SessionError(f"swaymsg: {done.stderr.strip()}")
        return json.loads(done.stdout)

    def listed(self):

        def shown(node):
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from shown(child)
            if (
                node.get("type") in ("con", "floating_con")
                and node.get("pid")
                and node.get("visible", True)
            ):
                yield node

        found = []
        for node in shown(self.swaymsg("get_tree")):
            r, w = node["rect"], node["window_rect"]
            found.append(
                Listed(
                    str(node["id"]),
                    node.get("name") or "",
                    Rect(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]),
                    Rect(r["x"], r["y"], r["width"], r["height"]),
                    node["type"] == "floating_con",
                    node.get("window") or 0,
                    bool(node.get("focused")),
                    None,
                    None,
                )
            )
        return found


def _spawn_raw(session, command, env):
    """The compositor, with an environment of its own (not the clients')."""
    process = Process(command, session.log, env=env)
    session.later(process.stop)
    return process


class DesktopProgram(LinuxProgram):
    """The Linux program on a desktop, at the desktop's scale."""

    def __init__(self, session, executable):
        super().__init__(session, executable)
        self.dpi = round(BASE_DPI * session.scale)

    def start(self, env=None, **options):
        options.setdefault("dpi", round(BASE_DPI * self.session.scale))
        return super().start(env, **options)

