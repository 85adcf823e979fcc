"""The program on a desktop people run: GNOME's compositor mutter, KDE Plasma's KWin, or sway,
natively on Wayland or through Xwayland, nested on a virtual X server that takes the clicks and
keys and gives the screenshots. One road through every behaviour, each checked where the
compositor lets it be seen: the window's size and shape, its place, the background through the
keyed pixels and the clicks on them, a drag and a quick click, the task list, the announcement
in front of the window the user works in, and the end. At an output scale of 2 (on Wayland),
the window's size, place and look, and the end. What each desktop does is desktop_table.py's.
"""

from __future__ import annotations

import os
import re
import signal
import subprocess
import time
from datetime import datetime
from pathlib import Path

import pytest

from desktop_table import DESKTOPS, WINDOW_SIZE, Desktop
from pesan_e2e.desktops import DesktopSession, Rect, SessionError, start_desktop, wait_until

BACKDROP = "ff00ff"
SCREEN = (1280, 800)


class Failed(AssertionError):
    pass


class Road:
    """The test's steps, each printed as it begins; a failure names its step. check() is a
    failure the rest of the road does not hang on: the road goes on, and fails at its end."""

    def __init__(self, output: Path, screen: callable) -> None:
        self.output = output
        self.screen = screen
        self.number = 0
        self.text = ""
        self.later: list[str] = []

    def step(self, text: str) -> None:
        self.number += 1
        self.text = text
        print(f"step {self.number}: {text}", flush=True)

    def note(self, text: str) -> None:
        print(f"  note: {text}", flush=True)

    def where(self) -> str:
        return f"step {self.number} ({self.text})" if self.number else "before the first step"

    def fail(self, seen: str) -> None:
        earlier = "".join(f"\n  (and earlier at {failure})" for failure in self.later)
        raise Failed(f"FAIL at {self.where()}: {seen}{earlier}")

    def check(self, ok: object, seen: str | callable) -> bool:
        if ok:
            return True
        text = seen() if callable(seen) else seen
        self.later.append(f"{self.where()}: {text}")
        print(f"FAIL at {self.where()}, going on: {text}", flush=True)
        try:
            self.screen(self.output / f"failure-{self.number}.png")
        except (OSError, subprocess.SubprocessError):
            pass
        return False

    def end(self) -> None:
        if self.later:
            raise Failed(
                f"the road went to its end, but {len(self.later)} of its checks failed:"
                + "".join(f"\n  at {failure}" for failure in self.later)
            )
        print(f"PASS: {self.number} steps")


class Program:
    """The Linux program, started with a clock the test sets (libfaketime): its output goes to
    program.log in the test's folder."""

    def __init__(self, executable: Path, output: Path) -> None:
        self.executable = executable
        self.log = output / "program.log"
        self.clock = output / "faked-clock"
        self.process: subprocess.Popen | None = None

    def set_clock(self, when: str) -> None:
        offset = round(datetime.strptime(when, "%Y-%m-%d %H:%M:%S").timestamp() - time.time())
        # Replaced whole, so that the program never reads half a line.
        self.clock.with_suffix(".new").write_text(f"{offset:+d}\n")
        self.clock.with_suffix(".new").rename(self.clock)

    def start(self, env: dict[str, str]) -> None:
        env = dict(
            env,
            LD_PRELOAD="/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
            FAKETIME_TIMESTAMP_FILE=str(self.clock),
            FAKETIME_NO_CACHE="1",
            FAKETIME_DONT_FAKE_MONOTONIC="1",
        )
        with open(self.log, "ab") as log:
            log.write(f"--- start: {self.executable}\n".encode())
            log.flush()
            self.process = subprocess.Popen(
                [str(self.executable)], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True,
            )

    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None

    def ends_with(self, road: Road, status: int, seconds: float = 20) -> None:
        assert self.process is not None
        try:
            ended = self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            road.fail(f"the program is still running {seconds} s later")
        if ended != status:
            road.fail(f"the program ended with status {ended}, not {status}")

    def stop(self) -> None:
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        if self.process is not None:
            # libfaketime names its shared memory by the process id and removes it only at a
            # normal exit: a later program given the same id would not start.
            for leftover in (f"faketime_shm_{self.process.pid}", f"sem.faketime_sem_{self.process.pid}"):
                Path("/dev/shm", leftover).unlink(missing_ok=True)

    def output(self) -> str:
        try:
            return self.log.read_text(errors="replace")
        except FileNotFoundError:
            return ""


def _build() -> Path:
    return Path(os.environ.get("PESAN_BUILD_DIR", Path(__file__).resolve().parents[3] / "build"))


def _skin() -> Path:
    return Path(__file__).resolve().parents[3] / "assets" / "skin.bmp"


def skin_check(*args: object) -> subprocess.CompletedProcess:
    return subprocess.run(
        [str(_build() / "tools/e2e/skin_check"), *map(str, args)], capture_output=True, text=True, timeout=60
    )


def layout(scale: int = 1) -> dict[str, Rect]:
    lines = skin_check("layout").stdout.splitlines()
    return {name: Rect(*map(int, rest)) for name, *rest in (line.split() for line in lines)}


def probes() -> dict[str, tuple[int, int]]:
    found = {}
    for line in skin_check("probes", _skin()).stdout.splitlines():
        kind, *place = line.split()
        if place != ["none"]:
            found[kind] = (int(place[0]), int(place[1]))
    return found


CASES = [pytest.param(d, 1, id=d.id) for d in DESKTOPS] + [
    pytest.param(d, 2, id=f"{d.desktop}.wayland_scale2") for d in DESKTOPS if d.scale2
]


@pytest.fixture
def output(request: pytest.FixtureRequest) -> Path:
    folder = _build() / "Testing" / "e2e" / f"qt.desktop.{request.node.callspec.id}"
    subprocess.run(["rm", "-rf", str(folder)], check=True)
    folder.mkdir(parents=True)
    return folder


class Screen:
    """The program's window on the session: where it is, clicks on its picture's pixels."""

    def __init__(self, session: DesktopSession, road: Road) -> None:
        self.session = session
        self.road = road
        self.scale = session.scale

    def find(self, title: str) -> object | None:
        return self.session.queries.find(title)

    def program_window(self, program: Program, seconds: float = 30) -> object:
        found = wait_until(lambda: self.find("Form1") or (not program.running() and "ended"), seconds)
        if not found or found == "ended":
            self.road.fail("the window Form1 did not appear" + (" (the program ended)" if found else ""))
        return found

    def geometry(self, window: object) -> Rect | None:
        return self.session.queries.geometry(window)

    def origin(self, window: object) -> tuple[int, int] | None:
        rect = self.geometry(window)
        return rect.origin if rect else None

    def centred(self, window: object) -> bool:
        rect = self.geometry(window)
        if rect is None:
            return False
        sw, sh = self.session.size
        return abs(2 * rect.x + rect.width - sw) <= 2 and abs(2 * rect.y + rect.height - sh) <= 2

    def settled(self, window: object) -> tuple[int, int] | None:
        """Its place once the compositor has stopped moving it: the same at three looks."""
        looks: list[tuple[int, int] | None] = []

        def same() -> tuple[int, int] | None:
            looks.append(self.origin(window))
            return looks[-1] if len(looks) >= 3 and looks[-1] and looks[-1] == looks[-2] == looks[-3] else None

        return wait_until(same, 10, interval=0.2)  # type: ignore[return-value]

    def stays(self, window: object, where: tuple[int, int], seconds: float = 1.5) -> bool:
        """It stays at WHERE, looked at for a while (a move would show by then)."""
        return not wait_until(lambda: self.origin(window) != where, seconds)

    def on_screen(self, window: object, px: int, py: int, scale: int = 1) -> tuple[int, int]:
        origin = self.origin(window)
        if origin is None:
            self.road.fail("the window is not on the screen")
        dpi = 96 * scale
        return origin[0] + (px * dpi + dpi // 2) // 96, origin[1] + (py * dpi + dpi // 2) // 96

    def click_at(self, window: object, px: int, py: int, scale: int = 1) -> None:
        x, y = self.on_screen(window, px, py, scale)
        self.session.input("mousemove", x, y, "click", 1)

    def click_on(self, window: object, control: Rect, scale: int = 1) -> None:
        self.click_at(window, control.x + control.width // 2, control.y + control.height // 2, scale)

    def near(self, window: object, x: int, y: int) -> bool:
        origin = self.origin(window)
        slack = self.session.drag_slack
        return origin is not None and abs(origin[0] - x) <= slack and abs(origin[1] - y) <= slack

    def drag(self, window: object, button: int, px: int, py: int, dx: int, dy: int) -> None:
        """A drag with that button from a pixel of the picture by DX,DY in two steps, which the
        window follows. A compositor's move follows the pointer from where it is when the move
        begins, and only motion after that: the pointer goes on moving, by way of the pixel
        beside its goal, until the window is there. A busy compositor now and then misses the
        request to move, and the window stays as under a real mouse: pressed again, twice at most."""
        x, y = self.origin(window)
        sx, sy = self.on_screen(window, px, py)

        def pointer_to(tx: int, ty: int, wx: int, wy: int) -> bool:
            self.session.input("mousemove", tx - 1, ty, "mousemove", tx, ty)
            return self.near(window, wx, wy)

        for attempt in (1, 2, 3):
            self.session.input("mousemove", sx, sy, "mousedown", button)
            self.session.input("mousemove", sx + (dx > 0) - (dx < 0), sy + (dy > 0) - (dy < 0))
            if wait_until(lambda: pointer_to(sx + dx // 2, sy + dy // 2, x + dx // 2, y + dy // 2), 5):
                break
            self.session.input("mouseup", button)
            if not self.near(window, x, y):
                self.road.fail(f"button {button} at {px},{py}: the window went to {self.origin(window)}")
            if attempt == 3:
                self.road.fail(f"button {button} at {px},{py}: the window did not follow, three times")
            self.road.note(f"button {button} at {px},{py}: the window did not follow; pressing again")
        if not wait_until(lambda: pointer_to(sx + dx, sy + dy, x + dx, y + dy), 10):
            self.road.fail(f"button {button} at {px},{py}: the window is at {self.origin(window)}, not moved by {dx},{dy}")
        self.session.input("mouseup", button)

    def drag_unfollowed(self, window: object, button: int, px: int, py: int, dx: int, dy: int) -> None:
        sx, sy = self.on_screen(window, px, py)
        self.session.input(
            "mousemove", sx, sy, "mousedown", button, "mousemove", sx + dx // 2, sy + dy // 2,
            "mousemove", sx + dx, sy + dy, "mouseup", button,
        )


def drawn_at(session: DesktopSession, origin: tuple[int, int] | None, scale: int) -> bool:
    """The screen shows the drawing there, over whatever lies beneath."""
    shot = session.screenshot(session.output / "drawn.png")
    found = skin_check("locate", shot, _skin(), "--scale", scale)
    return found.returncode == 0 and tuple(map(int, found.stdout.split())) == origin


def shows_picture(session: DesktopSession, origin: tuple[int, int] | None, scale: int, fields: list[Rect]) -> tuple[bool, str]:
    """The screen shows the picture where the window is, cut to its shape: the backdrop exactly
    where the picture is pure white, the picture's colours elsewhere. skin_check's report."""
    if origin is None:
        return False, "the window is not on the screen"
    shot = session.screenshot(session.output / "screen.png")
    field_args = [a for f in fields for a in ("--field", f.as_argument())]
    result = skin_check("compare", shot, _skin(), BACKDROP, *origin, "--dpi", 96 * scale, *field_args)
    return result.returncode == 0, result.stdout.strip() or result.stderr.strip()


@pytest.mark.private_namespaces
@pytest.mark.parametrize(("desktop", "scale"), CASES)
def test_desktop(desktop: Desktop, scale: int, output: Path, request: pytest.FixtureRequest) -> None:
    places = layout()
    client = places["FmPesan"]
    assert client.size == WINDOW_SIZE, f"the window is {client.size} at 96 dpi: update desktop_table.py's WINDOW_SIZE"
    width, height = client.width * scale, client.height * scale
    program = Program(_build() / "pesan", output)
    session_box: list[DesktopSession] = []
    road = Road(output, lambda path: session_box[0].screenshot(path) if session_box else None)
    try:
        _road(desktop, scale, places, program, output, road, session_box, width, height)
    except BaseException:
        _record_failure(road, program, session_box)
        raise
    finally:
        program.stop()
        if session_box:
            session_box[0].stop()
    # A test that passes leaves nothing behind.
    subprocess.run(["rm", "-rf", str(output)], check=False)


def _record_failure(road: Road, program: Program, session_box: list[DesktopSession]) -> None:
    if session_box:
        try:
            session_box[0].screenshot(road.output / "failure.png")
            print(f"The screen at the failure: {road.output / 'failure.png'}")
        except (OSError, subprocess.SubprocessError):
            pass
        session_box[0].record()
    if program.process is not None and not program.running():
        print(f"The program had ended, with status {program.process.returncode}.")
    text = program.output()
    if text:
        print(f"The program's output ({program.log}):")
        print("".join(f"  | {line}\n" for line in text.splitlines()), end="")
    print(f"Screenshots and logs kept in {road.output}")


def _road(desktop: Desktop, scale: int, places: dict[str, Rect], program: Program, output: Path, road: Road,
          session_box: list[DesktopSession], width: int, height: int) -> None:
    try:
        session = _start_session(desktop, scale, output, places)
    except SessionError as error:
        road.fail(str(error))
    session_box.append(session)
    screen = Screen(session, road)
    tells = session.tells
    name = desktop.name

    # The table and the session agree on what can be seen.
    road.check(("boxes" in tells) == desktop.boxes, f"the session {'tells' if 'boxes' in tells else 'hides'} where other windows are; the table says otherwise")
    road.check(("taskbar" in tells) == (desktop.task_list == "left-out"), "the session's task list is not what the table says")

    mode = desktop.mode + ("" if scale == 1 else f", scale {scale}")
    road.step(f"the program starts ({mode}): its window appears, {width} x {height}" + (", floating" if desktop.floating else ""))
    program.set_clock("2026-03-09 14:40:00")
    program.start(session.env)
    window = screen.program_window(program)
    wait_until(lambda: (screen.geometry(window) or Rect(0, 0, 0, 0)).size == (width, height), 5)
    road.check((screen.geometry(window) or Rect(0, 0, 0, 0)).size == (width, height),
               lambda: f"the window is {screen.geometry(window)}, not {width} x {height}")
    if desktop.floating:
        road.check("floating" in tells and session.queries.is_floating(window), f"{name} tiles the window")

    road.step("it shows centred" if desktop.placed == "centred" else f"it shows where {name} puts a new window")
    if desktop.placed == "centred":
        wait_until(lambda: screen.centred(window), 5)
    first = screen.settled(window)
    road.note(f"{name} placed it at {first}")
    if desktop.placed == "centred":
        road.check(screen.centred(window), f"the window is at {first}, not centred")
    else:
        road.check(not screen.centred(window), f"{name} now centres the window (update the table)")

    road.step("the screen shows the picture cut to its shape, the background through the keyed pixels")
    session.input("mousemove", 0, 0)  # mutter draws the pointer into its screen
    fields = [places["TxtPesan"], places["TxtWaktu"]]
    wait_until(lambda: shows_picture(session, screen.origin(window), scale, fields)[0], 20)  # the first paint
    shown, report = shows_picture(session, screen.origin(window), scale, fields)
    if not shown:
        shaded = re.search(r"\(([1-9][0-9]*) of them a darker", report)
        road.check(False, f"{name} draws a shadow along the shape: {report}" if shaded else f"the screen differs from the picture: {report}")

    if scale != 1:
        _the_close_area_ends_the_program(road, screen, window, places, program, scale)
        road.end()
        return

    found = probes()
    if "keyed" not in found:
        road.fail("the picture has no keyed-out patch to probe")
    if "opaque" not in found:
        road.fail("the picture has no drawn patch to probe")
    keyed, opaque = found["keyed"], found["opaque"]

    reaches = {"beneath": "the window beneath", "x11": "the X window beneath, not the Wayland one",
               "nothing": "no window beneath"}[desktop.through]
    road.step(f"a click on a keyed-out pixel reaches {reaches}, one on the drawing none")
    # The backdrops count their presses: the Wayland one, where the user's applications mostly
    # are, and the X one beneath it (not on sway). Then a click on the Wayland backdrop, away
    # from the window, which it reaches last: by then the two before it have been delivered.
    wayland_before, x11_before = session.backdrop_presses()
    screen.click_at(window, *opaque)
    screen.click_at(window, *keyed)
    expected = {"beneath": (1, 0), "x11": (0, 1), "nothing": (0, 0)}[desktop.through]
    session.input("mousemove", 20, SCREEN[1] - 20, "click", 1)

    def delivered() -> tuple[int, int] | None:
        wayland, x11 = session.backdrop_presses()
        seen = (wayland - wayland_before - 1, x11 - x11_before)
        return seen if seen[0] >= expected[0] and seen[1] >= expected[1] else None

    wait_until(delivered, 10)
    wayland, x11 = session.backdrop_presses()
    seen = (wayland - wayland_before - 1, x11 - x11_before)
    road.check(seen[0] >= 0, "a click on the Wayland window beneath, away from the program, did not reach it")
    road.check(seen == expected,
               f"of a click on the drawing and one on a keyed-out pixel, {seen[0]} presses reached the Wayland window "
               f"beneath and {seen[1]} the X window; the table expects {expected[0]} and {expected[1]} "
               "(a click on the drawing reaches none; update the table)")
    session.end_wayland_backdrop()
    if not wait_until(lambda: screen.origin(window), 5):
        road.fail("the window did not show again when the one beneath closed")
    if "boxes" in tells:
        if screen.find("Info") is not None:
            road.fail("a click started an alarm")

    road.step("a drag on the picture moves the window, with the left button" + (" and the right" if desktop.right_drag == "moves" else ""))
    screen.drag(window, 1, *opaque, 60, 40)
    if desktop.right_drag == "moves":
        screen.drag(window, 3, *opaque, -30, -30)
    else:
        before = screen.origin(window)
        screen.drag_unfollowed(window, 3, *opaque, -30, -30)
        after = screen.settled(window)
        road.check(after == before or screen.centred(window),
                   f"a drag with the right button took the window to {after}, from {before} (update the table)")

    road.step("a quick click on the picture leaves it in place")
    placed = screen.settled(window)
    if placed is None:
        road.fail("the window does not settle after the drag")
    screen.click_at(window, *opaque)
    x, y = screen.on_screen(window, *opaque)
    session.input("mousemove", x + 50, y + 30)
    session.input("mousemove", x + 90, y + 60)
    if not screen.stays(window, placed):
        road.fail(f"after a click the window went to {screen.origin(window)}, from {placed}")

    if desktop.task_list == "left-out":
        road.step("the window is out of the task list")
        road.check(session.queries.skips_taskbar(window), "the window is in the task list")
    else:
        road.note(f"{name} ({desktop.mode}) lets no client ask for, nor see, the task list")

    road.step("the user types the message, sets 14:45 and starts: the window hides")
    screen.click_on(window, places["TxtPesan"])
    session.input("type", "--delay", 25, "Rapat jam tiga")
    screen.click_on(window, places["TxtWaktu"])
    session.input("key", "ctrl+a")
    session.input("type", "--delay", 25, "14:45")
    screen.click_on(window, places["TbStart"])
    if not wait_until(lambda: session.queries.is_unmapped(window), 10):
        road.fail("start did not hide the window")

    road.step("meanwhile the user works in another window, which has the keyboard")
    x11 = session.x11
    session.processes.spawn(["xmessage", "-title", "Busy", "-geometry", "+40+40", "Busy with something else"],
                            output / "xmessage.log", session.x11_env())
    busy = wait_until(lambda: x11.find("Busy"), 10)
    if not busy:
        road.fail("the busy window did not appear")

    # As a user does, until it has the keyboard: a compositor may still be placing it.
    def busy_has_focus() -> bool:
        if x11.has_focus(busy):
            return True
        corner = x11.geometry(busy)
        if corner is None:
            return False
        session.input("mousemove", corner.x + 20, corner.y + 10, "click", 1)
        return bool(wait_until(lambda: x11.has_focus(busy), 0.3))

    if not wait_until(busy_has_focus, 10):
        road.fail("the busy window did not take the keyboard")
    if "boxes" in tells and screen.find("Announcement") is not None:
        road.fail("the announcement came before its minute")

    road.step("at 14:45 the announcement comes in front with the keyboard, its whole text and title")
    program.set_clock("2026-03-09 14:44:57")
    if "boxes" in tells:
        box = wait_until(lambda: screen.find("Announcement"), 20)
        if not box:
            road.fail("no announcement came at the minute")
        road.check(wait_until(lambda: session.queries.has_focus(box), 10),
                   lambda: f"the announcement did not take the keyboard (it is with {session.queries.focused()})")
        if "stacking" in tells:
            road.check(wait_until(lambda: session.queries.is_frontmost(box), 5), "the announcement is not in front")
        measured = subprocess.run([str(_build() / "tools/e2e/text_width"), "Rapat jam tiga", "Announcement"],
                                  env=session.env, capture_output=True, text=True, timeout=30)
        if measured.returncode != 0:
            road.fail(f"text_width measured nothing: {measured.stderr.strip()}")
        text_width, title_width, line_height = map(int, measured.stdout.split())
        _the_box_shows_its_text(road, session, box, text_width, line_height)
        rect, frame = session.queries.geometry(box), session.queries.frame(box)
        road.note(f"the box is {rect}, with its frame {frame}")
        # The title: as wide as in the title font, beside the decoration's buttons (about as
        # wide as the title bar is high).
        bar = rect.y - frame.y
        road.check(frame.width >= title_width + desktop.buttons * bar,
                   f"the box is {frame.width} px wide, too narrow for a title {title_width} px wide and "
                   f"{desktop.buttons} buttons {bar} px wide")
    else:
        # The busy window loses the keyboard to the announcement, which Enter below dismisses.
        if not wait_until(lambda: not x11.has_focus(busy), 20):
            road.fail("no announcement took the keyboard at the minute")
        session.screenshot(output / "announcement.png")
        road.note(f"{name} ({desktop.mode}) tells a client nothing of other windows: the box's place and size are not seen")
    if not session.queries.is_unmapped(window):
        road.fail("the window came back before the announcement was dismissed")

    back_where = {"first": f"where {name} first put it", "new": f"where {name} puts a new window",
                  "centred": f"centred, where {name} puts it", "where-it-was": "where it was"}[desktop.back]
    road.step(f"Enter dismisses it; the window comes back {back_where}")
    session.input("key", "Return")
    window = screen.program_window(program, 10)
    if "boxes" in tells and not wait_until(lambda: screen.find("Announcement") is None, 5):
        road.fail("Enter did not dismiss the announcement")
    if desktop.back == "first":
        road.check(wait_until(lambda: screen.origin(window) == first, 5),
                   lambda: f"the window came back at {screen.origin(window)}, not at {first} where {name} first put it (it was at {placed})")
    elif desktop.back == "centred":
        road.check(wait_until(lambda: screen.centred(window), 5),
                   lambda: f"the window came back at {screen.origin(window)}, not centred (it was at {placed})")
    elif desktop.back == "new":
        again = screen.settled(window)
        road.note(f"{name} brought it back at {again}; it was at {placed}")
        road.check(again != placed, f"the window came back where it was: {name} now keeps its place (update the table)")
    else:
        road.check(wait_until(lambda: screen.origin(window) == placed, 5),
                   lambda: f"the window came back at {screen.origin(window)}, not at {placed}")
    if desktop.task_list == "left-out":
        road.check(session.queries.skips_taskbar(window), "shown again, the window is in the task list")
    # As a user waits to see it before clicking on it.
    session.input("mousemove", 0, 0)
    road.check(wait_until(lambda: drawn_at(session, screen.origin(window), 1), 20),
               lambda: f"shown again at {screen.origin(window)}, the window is not drawn there")

    _the_close_area_ends_the_program(road, screen, window, places, program, 1)
    road.end()


def _start_session(desktop: Desktop, scale: int, output: Path, places: dict[str, Rect]) -> DesktopSession:
    build = _build()
    client = places["FmPesan"]

    def by_picture(shot: Path) -> Rect | None:
        found = skin_check("locate", shot, _skin(), "--scale", scale)
        if found.returncode != 0:
            return None
        x, y = map(int, found.stdout.split())
        return Rect(x, y, client.width * scale, client.height * scale)

    return start_desktop(
        desktop.desktop, output, xwayland=desktop.mode == "xwayland", scale=scale, size=SCREEN, backdrop=BACKDROP,
        backdrop_tool=build / "tools/e2e/backdrop", desktop_backdrop_tool=build / "tools/e2e/desktop_backdrop",
        program_by_picture=by_picture,
    )


def _the_box_shows_its_text(road: Road, session: DesktopSession, box: object, text_width: int, line_height: int) -> None:
    """The text: the group of ink right of the icon, above the button, one line as wide as the
    text (within a font's difference: the box may use the window's font), once it is painted."""
    rect = session.queries.geometry(box)
    shot = output_shot = session.output / "box.png"

    def text_ink() -> tuple[int, int] | None:
        session.screenshot(shot)
        lowest = skin_check("lowest-ink", shot, rect.as_argument())
        if lowest.returncode != 0:
            return None
        buttons_y = int(lowest.stdout.split()[1])
        groups = skin_check("ink-groups", shot, Rect(rect.x, rect.y, rect.width, buttons_y - rect.y - 2).as_argument())
        lines = groups.stdout.splitlines()
        if groups.returncode != 0 or len(lines) < 2:
            return None
        _, _, ink_width, ink_height = map(int, lines[1].split())
        return ink_width, ink_height

    def whole() -> tuple[int, int] | None:
        ink = text_ink()
        return ink if ink and ink[1] < 2 * line_height and 100 * ink[0] >= 85 * text_width else None

    wait_until(whole, 5)  # its first paint
    ink = text_ink()
    if ink is None:
        road.check(False, f"the box shows no text beside its icon ({output_shot})")
    elif not whole():
        road.check(False, f"the box shows {ink[0]} x {ink[1]} px of text, for one line {text_width} px wide ({output_shot})")
    else:
        road.note(f"its text shows {ink[0]} x {ink[1]} px wide and high, for {text_width} px in a line {line_height} px high")


def _the_close_area_ends_the_program(road: Road, screen: Screen, window: object, places: dict[str, Rect],
                                     program: Program, scale: int) -> None:
    road.step("the close area ends the program with status 0")
    screen.click_on(window, places["Label1"], scale)
    program.ends_with(road, 0)
