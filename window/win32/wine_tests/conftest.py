"""Interim: the harness's sessions and record, until they land."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pytest

from pesan_e2e import record as _record
from pesan_e2e import wait_until
from pesan_e2e.geometry import Point, Rect
from pesan_e2e.skin import SkinCheck
from pesan_e2e import wine


class XSession:
    def __init__(self, folder, size="1280x1024", wm=False, backdrop=None):
        self.folder = folder
        self.backdrop = backdrop
        self.window_manager = wm
        self.processes = []
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=[write], stdout=open(folder / "xvfb.log", "w"),
            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL))
        os.close(write)
        number = os.read(read, 100).decode().strip()
        os.close(read)
        self.environment = {"DISPLAY": f":{number}"}
        self.width, self.height = map(int, size.split("x"))
        if wm:
            ready = folder / "openbox-ready"
            self.spawn("openbox", "--sm-disable", "--startup", f"touch '{ready}'")
            assert wait_until(ready.exists, 60), "the window manager did not start"
        if backdrop:
            out = folder / "backdrop.id"
            self.spawn(os.environ["E2E_BACKDROP"], backdrop, out=out)
            assert wait_until(lambda: out.read_text().strip(), 60), "the backdrop did not show"
            self.backdrop_window = out.read_text().strip()

    def env(self):
        return {**os.environ, **self.environment}

    def spawn(self, *command, out=None):
        out = out or self.folder / f"{pathlib.Path(command[0]).name}.log"
        self.processes.append(subprocess.Popen(command, env=self.env(), stdin=subprocess.DEVNULL,
                                               stdout=open(out, "a"), stderr=subprocess.STDOUT))
        return self.processes[-1]

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
        for process in self.processes:
            process.wait()

    def run(self, *command, check=True):
        return subprocess.run(command, env=self.env(), capture_output=True, text=True,
                              check=check, stdin=subprocess.DEVNULL)

    def xdotool(self, *args):
        self.run("xdotool", *map(str, args))

    def screenshot(self, path):
        self.run("import", "-window", "root", str(path))
        return path

    def click(self, point, repeat=1):
        self.xdotool("mousemove", *point, "click", "--repeat", repeat, "--delay", 80, 1)

    def move_pointer(self, point):
        self.xdotool("mousemove", *point)

    def type(self, text):
        self.xdotool("type", "--delay", 25, text)

    def press(self, *keys):
        self.xdotool("key", *keys)

    def visible_window(self, title):
        done = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$", check=False)
        ids = done.stdout.split()
        return ids[0] if ids else None

    def geometry(self, window):
        info = self.run("xwininfo", "-id", str(window)).stdout
        value = lambda key: int(re.search(rf"{key}:\s*(-?\d+)", info).group(1))
        return Rect(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                    value("Width"), value("Height"))

    def frame_geometry(self, window):
        box = self.geometry(window)
        extents = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
        if "=" not in extents:
            return box
        left, right, top, bottom = map(int, extents.split("=")[1].split(","))
        return Rect(box.left - left, box.top - top, box.width + left + right,
                    box.height + top + bottom)

    def window_under(self, point):
        self.move_pointer(point)
        out = self.run("xdotool", "getmouselocation", "--shell").stdout
        return re.search(r"WINDOW=(\d+)", out).group(1)

    def focused_window(self):
        return self.run("xdotool", "getwindowfocus", check=False).stdout.strip()

    def has_focus(self, window):
        return self.focused_window() == str(window)

    def is_unmapped(self, window):
        return "IsUnMapped" in self.run("xwininfo", "-id", str(window)).stdout

    def window_state(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_STATE").stdout.strip()

    def clipboard_holds(self, path):
        log = self.folder / f"xclip-{len(self.processes)}.log"
        self.spawn("xclip", "-quiet", "-selection", "clipboard", "-i", str(path), out=log)
        assert wait_until(lambda: "Waiting for selection requests" in log.read_text(), 10), \
            f"xclip did not take the clipboard: {log.read_text()}"

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env(),
                              capture_output=True, stdin=subprocess.DEVNULL).stdout

    def copied(self, copy, out):
        marker = self.folder / "clipboard-marker.txt"
        marker.write_text(f"nothing copied yet {time.time()}\n")
        self.clipboard_holds(marker)
        copy()
        if not wait_until(lambda: self.clipboard() != marker.read_bytes(), 10):
            return None
        text = self.clipboard()
        pathlib.Path(out).write_bytes(text)
        return text


@pytest.fixture
def e2e_record(request):
    folder = pathlib.Path(os.environ.get("E2E_OUTPUT", tempfile.mkdtemp())) / request.node.name
    rec = _record.Record(folder)
    _record._current = rec
    yield rec
    _record._current = None


@pytest.hookimpl(tryfirst=True, hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    rec = _record._current
    if rec is None or report.when != "call":
        return
    if report.failed:
        lines = rec.witness()
        report.sections.append(("what the failure kept",
                                f"FAIL {rec.where}\n" + "\n".join(lines)
                                + f"\nScreenshots and logs kept in {rec.folder}"))
        item.e2e_failed = True


@pytest.fixture
def skin():
    return SkinCheck(os.environ["E2E_SKIN_CHECK"], os.environ["E2E_SKIN"])


@pytest.fixture
def session_factory(e2e_record, request):
    sessions = []

    def make(**options):
        sessions.append(XSession(e2e_record.folder, **options))
        s = sessions[-1]
        def shot(name):
            s.screenshot(e2e_record.folder / f"{name}.png")
            (e2e_record.folder / "windows.txt").write_text(
                s.run("xwininfo", "-root", "-tree", check=False).stdout)
            return [f"The screen at the failure: {e2e_record.folder / name}.png"]
        e2e_record.witnesses.append(shot)
        return s
    yield make
    for s in reversed(sessions):
        s.stop()
    if not getattr(request.node, "e2e_failed", False):
        shutil.rmtree(e2e_record.folder, ignore_errors=True)


@pytest.fixture
def prefix():
    path = os.environ.get("WINEPREFIX")
    if not path:
        pytest.fail("WINEPREFIX is not set: the tests share the build folder's prefix")
    return wine.Prefix(path)


@pytest.fixture
def wine_settings(prefix):
    settings = wine.Settings(prefix)
    yield settings
    settings.put_back()


@pytest.fixture
def windows_program(session_factory, prefix, wine_settings, skin, e2e_record):
    exe = pathlib.Path(os.environ["E2E_EXE"])
    if not exe.is_file():
        pytest.skip(f"{exe} is not built; build the win32 preset first")
    programs = []

    def make(session):
        prefix.display_environment = session.environment
        prefix.log = e2e_record.folder / "wine-reg.log"
        programs.append(wine.WindowsProgram(exe, prefix, wine_settings, session, skin,
                                            e2e_record.folder))
        p = programs[-1]
        e2e_record.witnesses.append(lambda name: ["The program's output:"] +
                                    ["  | " + line for line in p.output().splitlines()])
        return p
    yield make
    for p in programs:
        p.stop()
