"""The Windows program under Wine: the build folder's prefix, the Wine server of a session, the
registry settings a test changes, and pesan.exe driven with keys and clicks and read back from
screenshots, as a user would."""

import os
import pathlib
import signal
import subprocess

from pesan_e2e import note, wait_until
from pesan_e2e.geometry import Point, Rect
from pesan_e2e.skin import BASE_DPI

# No Mono or Gecko installer dialogs; Wine's debug channels off.
WINE_ENVIRONMENT = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


class Prefix:
    """One Wine prefix, shared by the tests of a build folder one at a time."""

    def __init__(self, path, display_environment=None):
        self.path = pathlib.Path(path)
        self.display_environment = dict(display_environment or {})
        self.log = None

    def environment(self):
        environment = dict(os.environ)
        for name, value in WINE_ENVIRONMENT.items():
            environment.setdefault(name, value)
        environment.update(self.display_environment)
        environment["WINEPREFIX"] = str(self.path)
        return environment

    def run(self, *command, check=True):
        """A Wine tool (wine reg, wineboot, wineserver); its output goes to the log, if any."""
        result = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, errors="replace")
        if self.log:
            with open(self.log, "a") as log:
                log.write(f"$ {' '.join(command)}: {result.returncode}\n{result.stdout}{result.stderr}")
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} ended with status {result.returncode}: "
                               f"{result.stderr.strip()}")
        return result

    def make(self):
        """Creates the prefix, or brings it up to date, at 96 dpi whatever a test cut short left."""
        self.run("wineboot", "--init")
        self.run("wineserver", "--wait")
        if not (self.path / "system.reg").is_file():
            raise RuntimeError(f"wineboot made no prefix at {self.path}")
        self.set(r"Control Panel\Desktop", "LogPixels", "REG_DWORD", "96")
        self.run("wineserver", "--wait")

    def stop(self):
        """Every process of the prefix ends: the program's, and Wine's own services."""
        self.run("wineserver", "-k", check=False)
        self.run("wineserver", "-w", check=False)

    def query(self, key, name, kind):
        """The data of HKCU\\KEY\\NAME as `wine reg` prints it, or None where there is none."""
        result = self.run("wine", "reg", "query", f"HKCU\\{key}", "/v", name, check=False)
        prefix = f"    {name}    {kind}    "
        for line in result.stdout.replace("\r", "").splitlines():
            if line.startswith(prefix):
                return line[len(prefix):]
        return None

    def set(self, key, name, kind, data):
        self.run("wine", "reg", "add", f"HKCU\\{key}", "/v", name, "/t", kind, "/d", data, "/f")

    def delete(self, key, name):
        self.run("wine", "reg", "delete", f"HKCU\\{key}", "/v", name, "/f", check=False)


class Settings:
    """The values of the Windows user's registry that a test changes, put back at its end. A
    process reads them when it starts: with the program stopped first, the prefix's processes go
    after each change, so that every one reads it anew."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.changed = []

    def set(self, key, name, kind, data):
        self.changed.append((key, name, kind, self.prefix.query(key, name, kind)))
        self.prefix.set(key, name, kind, data)
        self.prefix.stop()

    def put_back(self):
        for key, name, kind, old in reversed(self.changed):
            if old is None:
                self.prefix.delete(key, name)
            else:
                self.prefix.set(key, name, kind, old)
        if self.changed:
            self.prefix.stop()
        self.changed = []


class WindowsProgram:
    """pesan.exe under Wine on an X session of the test's own, driven as a user drives it: keys
    and clicks (xdotool), the screen read back from screenshots (skin_check). Places are pixels
    of the picture, as drawn at 96 dpi; the window is laid out at the prefix's dpi."""

    def __init__(self, exe, prefix, settings, session, skin, folder):
        self.exe = pathlib.Path(exe)
        self.prefix = prefix
        self.settings = settings
        self.session = session
        self.skin = skin
        self.folder = pathlib.Path(folder)
        self.log = self.folder / "program.log"
        self.process = None
        self.starts = 0
        self.dpi = BASE_DPI
        self.window = None

    # ---- Its settings, from its next start on.

    def set_dpi(self, dpi):
        """Wine's LogPixels: the system's dpi, from the program's next start on."""
        self.stop()
        self.settings.set(r"Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))
        self.dpi = dpi

    def set_colour(self, name, rgb):
        """A system colour (Hilight, HilightText, ...) as "R G B"."""
        self.stop()
        self.settings.set(r"Control Panel\Colors", name, "REG_SZ", rgb)

    # ---- Its life.

    def start(self, environment=None, wrapper=()):
        """Starts it, through a wrapper if given, and waits for its window."""
        self.starts += 1
        environment = {**self.prefix.environment(), **self.session.environment,
                       **(environment or {})}
        command = [*wrapper, "wine", str(self.exe)]
        with open(self.log, "a") as log:
            log.write(f"--- start {self.starts}: {' '.join(command)}\n")
            log.flush()
            # In a process group of its own, so that stopping it stops what a wrapper started.
            self.process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.window = wait_until(lambda: self.session.visible_window("Form1") if self.running()
                                 else _Ended(), seconds=60)
        if not isinstance(self.window, str):
            raise AssertionError("the program ended before its window came up"
                                 if isinstance(self.window, _Ended)
                                 else "no window titled Form1 came up")
        return self.window

    def running(self):
        return self.process is not None and self.process.poll() is None

    def ends_with(self, status, seconds=20):
        """It ends by itself, within `seconds`, with that status."""
        if not wait_until(lambda: not self.running(), seconds):
            raise AssertionError(f"the program is still running {seconds} s later")
        ended = self.process.returncode
        self.process = None
        assert ended == status, f"the program ended with status {ended}, not {status}"

    def stop(self):
        """Ends it, and every process Wine left behind."""
        if self.process is not None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.process.wait()
            self.process = None
        self.prefix.stop()

    def output(self):
        """What it printed, for a failure's report."""
        text = self.log.read_text(errors="replace") if self.log.exists() else ""
        if self.process is not None and self.process.poll() is not None:
            text += f"(the program had ended, with status {self.process.returncode})\n"
        return text

    # ---- Where things are.

    def place(self, name):
        """Where the window lays out FmPesan or a control, in the window's own pixels."""
        return self.skin.layout(self.dpi)[name]

    def origin(self):
        return self.session.geometry(self.window).origin

    def on_screen(self, picture_point):
        """The point of the screen in the middle of where the window draws that pixel of the
        picture."""
        return self.origin() + self.skin.pixel(Point(*picture_point), self.dpi)

    def centre_of(self, name):
        return self.origin() + self.place(name).centre

    def window_under(self, point):
        """The id of the window under the pointer, moved to that point of the screen."""
        return self.session.window_under(point)

    # ---- The user's hands.

    def click_at(self, picture_point, repeat=1):
        self.session.click(self.on_screen(picture_point), repeat=repeat)

    def click_on(self, name):
        self.session.click(self.centre_of(name))

    def point_at(self, name):
        """The pointer rests on a control: without a window manager, X gives the keys to the
        window under the pointer."""
        self.session.move_pointer(self.centre_of(name))

    def type(self, text):
        self.session.type(text)

    def press(self, *keys):
        self.session.press(*keys)

    def arm(self, time_text):
        """The time field set to that time, and a click on start."""
        self.click_on("TxtWaktu")
        self.press("ctrl+a")
        self.type(time_text)
        self.click_on("TbStart")

    def dismiss(self, title):
        """The box titled so is closed with Enter (without a window manager, the pointer rests
        on it first, for the keys to reach it), and the window shows again."""
        box = wait_until(lambda: self.session.visible_window(title), 20)
        assert box, f"no box titled {title} came"
        if not self.session.window_manager:
            where = self.session.geometry(box)
            self.session.move_pointer(where.origin + (where.width // 2, where.height // 4))
        self.press("Return")
        assert wait_until(lambda: not self.session.visible_window(title)), \
            f"Enter did not close the box {title}"
        assert wait_until(lambda: self.session.visible_window("Form1")), \
            f"the window is not shown after the box {title}"

    def drag(self, picture_point, by, moves=True):
        """A drag with the left button from that pixel of the picture by (dx, dy), in two
        motions; the window is to follow it, or, moves=False, to stay (which the caller checks).
        Wine, when busy, now and then misses the start of a move, and the window stays put as
        under a real mouse; a user presses again, and so does this, twice at most."""
        start = self.on_screen(picture_point)
        origin = self.origin()
        half = Point(by[0] // 2, by[1] // 2)
        if not moves:
            self.session.xdotool("mousemove", *start, "mousedown", 1,
                                 "mousemove", *(start + half), "mousemove", *(start + by),
                                 "mouseup", 1)
            return
        for attempt in range(3):
            self.session.xdotool("mousemove", *start, "mousedown", 1)
            if wait_until(lambda: self._pointer_to(start + half, origin + half), 5):
                break
            self.session.xdotool("mouseup", 1)
            assert self.origin() == origin, \
                f"the drag from {picture_point} took the window to {self.origin()}"
            assert attempt < 2, f"the drag from {picture_point}: the window did not follow, three times"
            note(f"the drag from {picture_point}: the window did not follow; pressing again")
        followed = wait_until(lambda: self._pointer_to(start + by, origin + by), 10)
        self.session.xdotool("mouseup", 1)
        assert followed, f"the drag from {picture_point}: the window is at {self.origin()}, " \
                         f"not moved by {by}"

    def _pointer_to(self, point, origin):
        # A move only follows motion after it has begun: by way of the pixel beside it.
        self.session.xdotool("mousemove", point.x - 1, point.y, "mousemove", *point)
        return self.origin() == origin

    # ---- What the screen shows.

    def shows_picture(self):
        """The screen shows the picture where the window is, cut to its shape over the
        backdrop, anything but the backdrop in the fields: a Comparison, true or with
        skin_check's report. The screenshot stays as screen.png."""
        shot = self.session.screenshot(self.folder / "screen.png")
        return self.skin.compare(shot, self.session.backdrop, self.origin(), self.dpi)

    def first_paint(self):
        """Waits (a while) for the window to be drawn as the picture: the check that follows
        says what differs."""
        wait_until(self.shows_picture, 20)

    def field_look(self, name, label):
        """A screenshot, LABEL.png, with the control's place on the screen in it."""
        part = self.place(name).moved(self.origin())
        return self.session.screenshot(self.folder / f"{label}.png"), part

    def field_ink(self, name):
        """How many pixels of a field, on the screen now, are not its background: its text and
        caret."""
        return self.skin.ink(*self.field_look(name, "field"))

    def field_changes(self, before, after):
        """How many pixels of the control differ between two field_looks."""
        return self.skin.differ(*before, *after)

    def field_lightest(self, name, width=None):
        """(Point in the window's own pixels, RRGGBB) of the lightest pixel of a field on the
        screen now, or of the first `width` pixels of the picture of it: with its text selected,
        a stroke of a selected letter."""
        shot, part = self.field_look(name, "lightest")
        if width is not None:
            part = Rect(part.left, part.top, self.skin.place(Rect(0, 0, width, 1), self.dpi).width,
                        part.height)
        point, colour = self.skin.lightest(shot, part)
        return point - self.origin(), colour

    def copied_from(self, name, out):
        """The text of a control, selected with ctrl+a and copied with ctrl+c after a click on
        it, saved to `out`: its bytes, or None when nothing new reached the clipboard."""
        return self.session.copied(lambda: (self.click_on(name), self.press("ctrl+a", "ctrl+c")),
                                   out)


class _Ended:
    """What start() waited for, when the program ended before its window came up."""
