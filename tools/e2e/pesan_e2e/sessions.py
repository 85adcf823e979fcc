"""Display sessions: a display server of the test's own with what the program needs there (a
window manager, a backdrop, a session bus and the accessibility bus), torn down in the reverse
order of their start when the test ends.

A session of another kind (a desktop's compositor, Wine's server beside X) is a subclass of
Session that starts its servers in start(), each through self.spawn or self.later, sets
self.env for the programs it runs, and gives screenshot(); its line in Sessions.kinds makes it
a kind that tests ask for by name.
"""
import contextlib
import importlib
import os
import pathlib
import shutil
import subprocess
import tempfile

import pytest

from pesan_e2e.accessibility import Accessibility
from pesan_e2e.geometry import Rect
from pesan_e2e.processes import Process
from pesan_e2e.waiting import wait_until
from pesan_e2e.x11 import X11


class SessionError(AssertionError):
    pass


class Session:
    """A display server and its helpers. Everything started through spawn() or later() goes,
    last first, when the session stops."""

    kind = "session"
    # The X server whose windows x11 looks up (an X client's, through Xwayland), if any.
    x11 = None
    # A Wayland compositor's move follows the pointer from where it is when the move begins,
    # not from the press: a drag first nudges the pointer by a pixel, which the window may then
    # lag behind by this much.
    drag_slack = 0

    def __init__(self, record, tools, size=(1280, 1024), backdrop=None, accessible=True):
        self.record = record
        self.tools = tools
        self.folder = record.folder
        self.size = size
        self.backdrop = backdrop
        self.accessible = accessible
        self.env = {}
        self.unset = set()
        self.accessibility = None
        self._stack = contextlib.ExitStack()

    # -- Starting and stopping. ------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
            if self.accessible:
                self.start_accessibility()
        except BaseException:
            self._stack.close()
            raise
        self.record.witnesses.append(self.witness)
        return self

    def __exit__(self, *exc):
        if self.witness in self.record.witnesses:
            self.record.witnesses.remove(self.witness)
        self._stack.close()
        return False

    def start(self):
        raise NotImplementedError

    def runtime_folder(self):
        """XDG_RUNTIME_DIR of the session's programs, its buses' sockets and its compositor's:
        the session's own, never another's. In /tmp, not in the test's folder: a socket's path
        has room for 107 bytes, which a test with a long name would overrun (ibus's was seen to)."""
        if "XDG_RUNTIME_DIR" not in self.env:
            runtime = tempfile.mkdtemp(prefix="pesan-runtime-")
            self.later(shutil.rmtree, runtime, True)
            self.env["XDG_RUNTIME_DIR"] = runtime
        return pathlib.Path(self.env["XDG_RUNTIME_DIR"])

    def later(self, callback, *args):
        """Calls back when the session stops, before what was started earlier stops."""
        self._stack.callback(callback, *args)

    def environment(self, extra=None):
        """The environment of a process in this session."""
        env = {name: value for name, value in os.environ.items() if name not in self.unset}
        env.update(self.env)
        env.update(extra or {})
        return env

    def spawn(self, *command, log=None, env=None):
        """A helper of the session, ended with it; its output goes to LOG (by default a log in
        the test's folder named after it)."""
        log = log or self.folder / f"{pathlib.Path(str(command[0])).name}.log"
        process = Process(command, log, env=self.environment(env))
        self.later(process.stop)
        return process

    def require(self, *programs):
        for program in programs:
            if shutil.which(program) is None:
                pytest.skip(f"{program} is not installed (tools/setup.sh test installs it)")

    def start_accessibility(self):
        """A session bus of the session's own, with the accessibility bus on it, where the
        programs' controls are found by name."""
        self.require("dbus-daemon", "dbus-send")
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            pytest.skip("at-spi2-core is not installed (tools/setup.sh test installs it)")
        self.runtime_folder()
        address = self.folder / "dbus-address"
        self.spawn("dbus-daemon", "--session", "--nofork", "--print-address=1", log=address)
        found = wait_until(lambda: [line for line in address.read_text().splitlines()
                                    if line.startswith("unix:")], 30)
        if not found:
            raise SessionError(f"the session bus did not start: {address.read_text()}")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = found[0]
        self.env["NO_AT_BRIDGE"] = "0"
        self.spawn(launcher, "--launch-immediately", "--a11y=1")

        if not wait_until(lambda: self.owned_on_bus("org.a11y.Bus"), 30, every=0.02):
            raise SessionError("the accessibility bus did not start")
        self.accessibility = Accessibility(self)
        self.later(self.accessibility.close)

    def start_server(self, command, log_path):
        """An X server that picks a free display itself (-displayfd): its number."""
        reader, writer = os.pipe()
        with open(log_path, "ab") as log:
            server = subprocess.Popen([command[0], "-displayfd", str(writer), *command[1:]],
                                      stdin=subprocess.DEVNULL, stdout=log,
                                      stderr=subprocess.STDOUT, pass_fds=(writer,),
                                      start_new_session=True)
        os.close(writer)
        self.later(_stop_popen, server)
        # It writes the number once it listens.
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise SessionError(f"{command[0]} did not start: {log_path.read_text(errors='replace')}")
        return number

    def owned_on_bus(self, name):
        """Whether a process has taken NAME on the session's bus."""
        done = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
            capture_output=True, text=True, env=self.environment())
        return "boolean true" in done.stdout

    # -- What the session shows. -----------------------------------------------------------

    def screenshot(self, path):
        raise NotImplementedError

    def snapshot(self, name):
        """A screenshot kept in the test's folder as NAME.png."""
        path = self.folder / f"{name}.png"
        self.screenshot(path)
        return path

    def input(self, *xdotool):
        """The pointer and the keyboard, as a user's (xdotool's commands)."""
        raise SessionError(f"a {self.kind} session takes no input from the test")

    def visible_window(self, title):
        if self.x11 is None:
            raise SessionError(f"a {self.kind} session cannot look windows up")
        return self.x11.visible_window(title)

    def is_centred(self, window):
        """Its middle is within a pixel of the screen's."""
        place = window.geometry
        width, height = self.size
        return (place is not None and abs(2 * place.left + place.width - width) <= 2
                and abs(2 * place.top + place.height - height) <= 2)

    def witness(self, name):
        lines = []
        try:
            path = self.snapshot(name)
            lines.append(f"The screen: {path}")
        except Exception as error:  # noqa: BLE001
            lines.append(f"(no screenshot: {error})")
        return lines


class XvfbSession(Session):
    """A virtual X server, with a window manager (openbox) or without one; without the alpha
    visual, it leaves out the Composite extension and with it the visuals with alpha, as
    older servers do."""

    kind = "xvfb"

    def __init__(self, record, tools, wm=False, alpha_visual=True, **options):
        super().__init__(record, tools, **options)
        self.wm = wm
        self.alpha_visual = alpha_visual
        self.backdrop_window = None

    def start(self):
        self.require("xdotool", "import")
        self.runtime_folder()
        self.env["DISPLAY"] = f":{self.serve()}"
        self.unset.add("WAYLAND_DISPLAY")
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.x11 = X11(self.env["DISPLAY"])
        self.later(self.x11.close)

        if self.wm:
            self.require("openbox")
            # It runs its startup command once it manages windows: one mapped before that,
            # though after it names itself the window manager, may stay unmapped for good.
            ready = self.folder / "openbox-ready"
            self.spawn("openbox", "--sm-disable", "--startup", f"touch '{ready}'")
            if not wait_until(ready.exists, 60):
                raise SessionError("the window manager did not start")
        if self.backdrop:
            # It prints its window's id once it shows.
            shown = self.folder / "backdrop.id"
            self.spawn(self.tools.backdrop, self.backdrop, log=shown)
            id = wait_until(lambda: shown.read_text().strip(), 60)
            if not id:
                raise SessionError("the backdrop did not show")
            self.backdrop_window = self.x11.window(int(id, 0))

    def serve(self):
        """Starts the X server; its display's number once it listens."""
        self.require("Xvfb")
        width, height = self.size
        command = ["Xvfb", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"]
        if not self.alpha_visual:
            command += ["-extension", "Composite"]
        return self.start_server(command, self.folder / "xvfb.log")

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", str(path)], check=True, env=self.environment(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def input(self, *xdotool):
        subprocess.run(["xdotool", *map(str, xdotool)], check=True, env=self.environment())

    def work_area(self):
        return self.x11.work_area(self.size)

    def panel_at_bottom(self, height):
        """A window along the bottom of the screen that keeps that strip for itself, as a
        taskbar does: the work area ends above it."""
        width, screen_height = self.size
        self.spawn("xmessage", "-title", "Panel", "-geometry",
                   f"{width}x{height}+0+{screen_height - height}", " ")
        panel = wait_until(lambda: self.visible_window("Panel"), 10)
        if not panel:
            raise SessionError("the panel did not show")
        # left right top bottom, then the start and end of each: bottom spans the screen.
        self.x11.set_strut(panel.id, [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
        wanted = Rect(0, 0, width, screen_height - height)
        if not wait_until(lambda: self.work_area() == wanted, 10):
            raise SessionError("the panel did not take the strip: the work area is "
                               f"{self.work_area()}")

    def witness(self, name):
        lines = super().witness(name)
        if name == "failure":
            windows = self.folder / "windows.txt"
            done = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                                  env=self.environment())
            windows.write_text(done.stdout + done.stderr)
            lines.append(f"The windows: {windows}")
        return lines


class WestonSession(Session):
    """weston's headless compositor, on Wayland, over a solid background."""

    kind = "weston"

    def start(self):
        self.require("weston", "weston-screenshooter")
        runtime = self.runtime_folder()
        config = self.folder / "weston.ini"
        config.write_text(f"[shell]\nbackground-color=0xff{self.backdrop or '000000'}\n"
                          "panel-position=none\n")
        self.env.update(WAYLAND_DISPLAY="pesan-test",
                        QT_QPA_PLATFORM="wayland")
        self.unset.add("DISPLAY")
        width, height = self.size
        # --debug lets weston-screenshooter take screenshots.
        self.spawn("weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                   f"--width={width}", f"--height={height}", "--socket=pesan-test",
                   f"--config={config}")
        if not wait_until((runtime / "pesan-test").is_socket, 30):
            raise SessionError("weston did not start")

    def screenshot(self, path):
        shots = self.folder / "screenshooter"
        shutil.rmtree(shots, ignore_errors=True)
        shots.mkdir()
        subprocess.run(["weston-screenshooter"], cwd=shots, check=True, env=self.environment(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        (shot,) = shots.glob("wayland-screenshot-*.png")
        shot.rename(path)


def _stop_popen(popen):
    popen.terminate()
    try:
        popen.wait(10)
    except subprocess.TimeoutExpired:
        popen.kill()
        popen.wait()


class Sessions:
    """The sessions of one test, by kind."""

    # Each kind's class by its module, imported once a test asks for that kind: the desktops'
    # build on this module, and the shells' need GObject.
    kinds = {
        "xvfb": ("sessions", "XvfbSession"),
        "weston": ("sessions", "WestonSession"),
        "xorg": ("xorg", "XorgSession"),
        "mutter": ("desktops", "Mutter"),
        "kwin": ("desktops", "KWin"),
        "sway": ("desktops", "Sway"),
        "gnome-shell": ("shells", "GnomeShell"),
        "gnome-shell-seat": ("shells", "GnomeShellSeat"),
        "plasma": ("shells", "Plasma"),
        "waybar": ("shells", "Waybar"),
        "xfce4-panel": ("shells", "Xfce4Panel"),
    }

    @classmethod
    def class_of(cls, kind):
        """The session class of that kind."""
        if kind not in cls.kinds:
            raise SessionError(f"no session of the kind {kind}")
        module, name = cls.kinds[kind]
        return getattr(importlib.import_module(f"pesan_e2e.{module}"), name)

    def __init__(self, record, tools):
        self.record = record
        self.tools = tools
        self._stack = contextlib.ExitStack()

    def start(self, kind, **options):
        return self._stack.enter_context(self.class_of(kind)(self.record, self.tools, **options))

    def __getattr__(self, kind):
        if kind in self.kinds:
            return lambda **options: self.start(kind, **options)
        raise AttributeError(kind)

    def close(self):
        self._stack.close()
