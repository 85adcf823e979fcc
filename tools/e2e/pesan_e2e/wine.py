"""The Windows program under Wine: the build folder's prefix, the Wine server of a session, the
registry settings a test changes, and pesan.exe driven with keys and clicks and read back from
screenshots, as a user would."""

import os
import pathlib
import shutil
import subprocess
import tempfile

import pytest

from pesan_e2e.geometry import Rect
from pesan_e2e.program import Program
from pesan_e2e.skin import BASE_DPI
from pesan_e2e.waiting import wait_until

# No Mono or Gecko installer dialogs; Wine's debug channels off.
WINE_ENVIRONMENT = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


class Prefix:
    """One Wine prefix, shared by the tests of a build folder one at a time."""

    def __init__(self, path):
        self.path = pathlib.Path(path)
        # The session the prefix's tools run in (wine reg may start Wine's services), and the
        # log of what they said.
        self.session = None
        self.log = None

    @property
    def env(self):
        """What a Wine process needs beside its session's environment."""
        return {**WINE_ENVIRONMENT, "WINEPREFIX": str(self.path)}

    def environment(self):
        base = self.session.environment() if self.session else dict(os.environ)
        return {**base, **self.env}

    def serve(self):
        """Starts the prefix's Wine server to stay until stop(), if none runs: one that ends by
        itself once idle may end just as the next Wine process connects to it ("recvmsg:
        Connection reset by peer")."""
        status = subprocess.run(["wineserver", "-p"], env=self.environment(),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL).returncode
        if status not in (0, 2):  # 2: one runs already
            raise RuntimeError(f"the Wine server of {self.path} did not start: status {status}")

    def run(self, *command, check=True):
        """A Wine tool (wine reg, wineboot, wineserver): its status and output, which also go to
        the log, if any."""
        if command[0] == "wine":
            self.serve()
        # Into a file, not a pipe: Wine's services, which the tool may start, outlive it with
        # its output open, and a reader of a pipe would wait for them to end.
        with tempfile.TemporaryFile("w+", errors="replace") as out:
            status = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT).returncode
            out.seek(0)
            output = out.read()
        if self.log:
            with open(self.log, "a") as log:
                log.write(f"$ {' '.join(command)}: {status}\n{output}")
        if check and status != 0:
            raise RuntimeError(f"{' '.join(command)} ended with status {status}: {output.strip()}")
        return output

    def make(self):
        """Creates the prefix, or brings it up to date, at 96 dpi whatever a test cut short left."""
        self.run("wineboot", "--init")
        self.run("wineserver", "--wait")
        if not (self.path / "system.reg").is_file():
            raise RuntimeError(f"wineboot made no prefix at {self.path}")
        self.set(r"Control Panel\Desktop", "LogPixels", "REG_DWORD", "96")
        # The server writes the registry to the prefix as it ends.
        self.stop()

    def stop(self):
        """Every process of the prefix ends: the program's, and Wine's own services."""
        self.run("wineserver", "-k", check=False)
        self.run("wineserver", "-w", check=False)

    def query(self, key, name, kind):
        """The data of HKCU\\KEY\\NAME as `wine reg` prints it, or None where there is none."""
        output = self.run("wine", "reg", "query", f"HKCU\\{key}", "/v", name, check=False)
        prefix = f"    {name}    {kind}    "
        for line in output.replace("\r", "").splitlines():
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


class WindowsProgram(Program):
    """pesan.exe under Wine, in an X session: driven with keys and clicks, read back from
    screenshots. Its window is laid out at the prefix's dpi (set_dpi), from its next start on."""

    def __init__(self, session, exe, prefix, settings):
        prefix.session = session
        prefix.log = session.folder / "wine.log"
        # After the program and Wine's server have gone, before the display goes.
        session.later(settings.put_back)
        super().__init__(session, ["wine", exe], env=prefix.env)
        self.prefix = prefix
        self.settings = settings
        self.system_dpi = BASE_DPI

    def start(self, env=None, **options):
        options.setdefault("dpi", self.system_dpi)
        self.prefix.serve()
        return super().start(env, **options)

    def leftovers(self):
        # Every process of the prefix: the program's, and Wine's own services.
        self.prefix.stop()

    # -- The system's settings, from the program's next start on. ---------------------------

    def set_dpi(self, dpi):
        """Wine's LogPixels: the system's dpi."""
        self.stop()
        self.settings.set(r"Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))
        self.system_dpi = dpi

    def set_colour(self, name, rgb):
        """A system colour (HKCU\\Control Panel\\Colors: Hilight, HilightText, ...) as "R G B"."""
        self.stop()
        self.settings.set(r"Control Panel\Colors", name, "REG_SZ", rgb)

    # -- What the screen shows of it. ---------------------------------------------------------

    def shows_picture(self, origin=None, ring=None):
        """The screen shows the picture where the window is (or with its corner at ORIGIN), cut
        to its shape over the session's backdrop; with RING, that area shows its focus ring."""
        return super().shows_picture(origin or self._shown_window().origin, ring)

    def first_paint(self, seconds=20, ring=None):
        """Waits a while for the window to show the picture (with RING's focus ring); the check
        that follows says what differs."""
        wait_until(lambda: self.shows_picture(ring=ring), seconds)

    def rest_pointer_on(self, box):
        """Without a window manager X gives the keys to the window under the pointer: the
        pointer rests on a box's upper middle, away from its button."""
        place = box.geometry
        self.session.input("mousemove", place.left + place.width // 2, place.top + place.height // 4)

    def field_lightest(self, control, width=None):
        """(Point in the window's own pixels, RRGGBB): the lightest pixel of a field on the
        screen now, or of its first WIDTH pixels of the picture; with its text selected there,
        a stroke of a selected letter."""
        look = self.field_look(control, "lightest")
        part = look.part
        if width is not None:
            part = Rect(part.left, part.top, self.skin.place(Rect(0, 0, width, 1), self.dpi).width,
                        part.height)
        point, colour = self.skin.lightest(look.path, part)
        return point - self._shown_window().origin, colour


# -- Fixtures (a conftest.py beside the Wine tests imports them). ----------------------------

@pytest.fixture(scope="session")
def wine_prefix():
    """The build's one prefix, which CTest makes before the tests run (pesan_e2e.wine_run)."""
    path = os.environ.get("WINEPREFIX")
    if not path:
        raise pytest.UsageError("WINEPREFIX is not set: the Wine tests share the build's prefix "
                                "(run them with ctest)")
    return Prefix(path)


@pytest.fixture
def wine_settings(wine_prefix):
    """The registry values a test changes (wine_settings.set), put back at its end."""
    settings = Settings(wine_prefix)
    yield settings
    settings.put_back()


@pytest.fixture
def pesan_exe_file():
    exe = pathlib.Path(os.environ.get("PESAN_E2E_WIN32_EXE", ""))
    if not exe.is_file():
        pytest.skip(f"{exe} is not built: the Linux build cross-builds it where mingw-w64 is "
                    "installed, or with -DPESAN_BUILD_WIN32=ON")
    if not shutil.which("wine"):
        pytest.fail("wine is not installed; tools/setup.sh test installs it")
    return exe


@pytest.fixture
def windows_program(pesan_exe_file, wine_prefix, wine_settings):
    """Makes the Windows program in a session: windows_program(session)."""
    return lambda session: WindowsProgram(session, pesan_exe_file, wine_prefix, wine_settings)
