"""The program as the user meets it: its process in a session, its window, and the user's
actions on it: type, press, click_on(control), drag, arm(time), dismiss(box)."""
import time
from typing import NamedTuple

from pesan_e2e import clock, zone
from pesan_e2e.controls import ACCESSIBLE_NAMES, WINDOW_NAME
from pesan_e2e.geometry import Point, Rect
from pesan_e2e.processes import Process
from pesan_e2e.skin import BASE_DPI
from pesan_e2e.waiting import wait_until


class Look(NamedTuple):
    """A screenshot with the place of a control on it."""
    path: object
    part: Rect


class Program:
    """A program's process in a session, its output in program.log of the test's folder.
    A subclass says how it starts (command) and how its controls are found."""

    title = "Form1"

    def __init__(self, session, command, env=None):
        self.session = session
        self.record = session.record
        self.skin = session.tools.skin_check
        self.command = list(command)
        self.env = dict(env or {})
        self.log = session.folder / "program.log"
        self.process = None
        self.starts = 0
        self.dpi = BASE_DPI
        self._window = None
        self.record.witnesses.append(self.witness)
        session.later(self.stop)

    # -- Its process. ----------------------------------------------------------------------

    def start(self, env=None, at=None, faked_clock=None, in_zone=None, wrapper=(), dpi=BASE_DPI):
        """Starts it with that environment, its clock at AT ("YYYY-MM-DD hh:mm:ss") or set
        by FAKED_CLOCK, in a time zone of its own (IN_ZONE), through WRAPPER."""
        self.stop()
        environment = dict(self.env)
        outer = []
        if in_zone:
            outer += zone.in_zone(in_zone)
        if at:
            fake_env, faketime = clock.starting_at(at)
            environment.update(fake_env)
            outer += faketime
        if faked_clock:
            environment.update(faked_clock.env)
        environment.update(env or {})
        command = [*outer, *wrapper, *self.command]
        self.starts += 1
        with open(self.log, "a") as log:
            settings = " ".join(f"{name}={value}" for name, value in (env or {}).items())
            log.write(f"--- start {self.starts}: {settings} {' '.join(map(str, command))}\n")
        self.dpi = dpi
        self._window = None
        # In a process group of its own, so that stopping it stops what a wrapper started too.
        self.process = Process(command, self.log, env=self.session.environment(environment))
        return self

    @property
    def running(self):
        return self.process is not None and self.process.running

    @property
    def group(self):
        return self.process.pid

    def ends_with(self, status, seconds=20):
        """It ends by itself, within SECONDS, with that status."""
        assert self.process is not None, "the program was not started"
        ended = self.process.wait(seconds)
        assert ended is not None, f"the program is still running {seconds} s later"
        assert ended == status, f"the program ended with status {ended}, not {status}"
        self._forget()

    def stop(self):
        """Ends it, and what it left behind."""
        if self.process is not None:
            self.process.stop()
            self._forget()
        self.leftovers()

    def _forget(self):
        clock.forget(self.process.pid)
        self.process = None

    def leftovers(self):
        """Ends what the program leaves running (Wine's services)."""

    def witness(self, name):
        if name != "failure":
            return []
        lines = []
        if self.process is not None and not self.running:
            lines.append(f"The program had ended, with status {self.process.status}.")
        output = self.log.read_text(errors="replace") if self.log.exists() else ""
        if output.strip():
            lines.append(f"The program's output ({self.log}):")
            lines += [f"  | {line}" for line in output.splitlines()]
        elif self.starts:
            lines.append("The program printed nothing.")
        return lines

    def zone_becomes(self, name):
        """The system's zone, as the program started in_zone sees it, becomes NAME."""
        zone.becomes(self.group, name)

    # -- Its windows. ----------------------------------------------------------------------

    def window(self, seconds=30):
        """Its window, once it shows; fails at once if the program ends first."""
        found = wait_until(lambda: self.session.visible_window(self.title) or not self.running,
                           seconds)
        if not self.running:
            status = self.process.status if self.process else None
            raise AssertionError(f"the window {self.title} did not appear: the program ended "
                                 f"with status {status}")
        assert found, f"the window {self.title} did not appear"
        self._window = found
        return found

    def shown(self, seconds=10):
        """Its window shows again (after a box); None if not within SECONDS."""
        return wait_until(lambda: self.session.visible_window(self.title), seconds)

    def box(self, title, seconds=30):
        """A box with that title, once it shows; None if none does within SECONDS."""
        return wait_until(lambda: self.session.visible_window(title), seconds)

    def no_box(self, title):
        return self.session.visible_window(title) is None

    @property
    def scale(self):
        return self.dpi / BASE_DPI

    def layout_place(self, control):
        """Where the layout puts a control (or "FmPesan", the client area) on the screen."""
        return self.skin.layout(self.dpi)[control].moved(self._shown_window().origin)

    def control_place(self, control):
        """Where the user sees a control: where the window shows, moved by where the control
        lies in it."""
        origin = self._shown_window().origin
        assert origin is not None, "the window is not on the screen"
        return self.place_in_window(control).moved(origin)

    def place_in_window(self, control):
        """Where a control lies in the window, in its pixels: by the layout unless a subclass
        finds it otherwise."""
        return self.skin.layout(self.dpi)[control]

    def on_screen(self, picture_point):
        """The middle of where a pixel of the picture shows on the screen."""
        return self._shown_window().origin + self.skin.pixel(Point(*picture_point), self.dpi)

    def _shown_window(self):
        if self._window is None:
            self.window()
        return self._window

    # -- The user's actions. ---------------------------------------------------------------

    def type(self, text):
        self.session.input("type", "--delay", 25, text)

    def press(self, *keys):
        self.session.input("key", *keys)

    def click_at(self, point, button=1):
        self.session.input("mousemove", point[0], point[1], "click", button)

    def click_picture(self, picture_point):
        """A left click on a pixel of the picture."""
        self.click_at(self.on_screen(picture_point))

    def click_on(self, control):
        """A left click in the middle of a control."""
        self.click_at(self.control_place(control).centre)

    def point_at(self, control):
        """The pointer rests on the middle of a control (where there is no window manager, X
        gives the keys to the window under the pointer)."""
        centre = self.control_place(control).centre
        self.session.input("mousemove", centre.x, centre.y)

    def window_under(self, picture_point):
        """The pointer onto that pixel of the picture: the window it is over."""
        point = self.on_screen(picture_point)
        self.session.input("mousemove", point.x, point.y)
        return self.session.x11.window(self.session.x11.pointer_window())

    def arm(self, time, message=None):
        """Types the message (if given), sets the time and starts."""
        if message is not None:
            self.click_on("TxtPesan")
            self.type(message)
        self.click_on("TxtWaktu")
        self.press("ctrl+a")
        self.type(time)
        self.click_on("TbStart")

    def dismiss(self, box, by="Return"):
        """Dismisses a box: with Enter, once it has the keyboard (a user sees it take it; a key
        pressed before goes elsewhere), or a click on its button, the lowest patch drawn in it."""
        if by == "Return":
            wait_until(lambda: box.has_focus, 10)
            self.press("Return")
        else:
            button = self.box_button(box)
            assert button is not None, "the box shows nothing"
            self.click_at(button.centre)

    def box_button(self, box):
        """The lowest patch drawn in a box, as seen now: its button."""
        place = box.geometry
        shot = self.session.snapshot("lowest-ink")
        return self.skin.lowest_ink(shot, place)

    def drag(self, button, start, dx, dy, moves=True):
        """A drag with that button from START, a pixel of the picture or the middle of a
        control (by its name), by DX,DY in two steps; the window
        is to follow it, or to stay (which the caller checks). A window manager, when busy, now
        and then misses the request to move (openbox: its pointer grab loses a race with the
        program's ungrab), and the window stays put as under a real mouse; a user presses
        again, and so does this, twice at most."""
        window = self._shown_window()
        where = start
        sx, sy = (self.control_place(where).centre if isinstance(where, str)
                  else self.on_screen(where))
        start = window.origin
        half_x, half_y = int(dx / 2), int(dy / 2)
        user = self.session.input
        if not moves:
            user("mousemove", sx, sy, "mousedown", button, "mousemove", sx + half_x, sy + half_y,
                 "mousemove", sx + dx, sy + dy, "mouseup", button)
            return
        slack = self.session.drag_slack

        def near(corner):
            origin = window.origin
            return (origin is not None and abs(origin.x - corner[0]) <= slack
                    and abs(origin.y - corner[1]) <= slack)

        def pointer_to(x, y, corner):
            # A move that a window manager starts only follows motion that comes after it has
            # begun, so one motion alone may be too early.
            user("mousemove", x - 1, y, "mousemove", x, y)
            return near(corner)

        for attempt in (1, 2, 3):
            user("mousemove", sx, sy, "mousedown", button)
            if slack:
                user("mousemove", sx + (dx > 0) - (dx < 0), sy + (dy > 0) - (dy < 0))
                time.sleep(0.1)
            if wait_until(lambda: pointer_to(sx + half_x, sy + half_y,
                                             (start.x + half_x, start.y + half_y)), 5):
                break
            user("mouseup", button)
            what = f"button {button} at {where}"
            assert near(start), f"{what}: the window went to {window.origin}"
            assert attempt < 3, f"{what}: the window did not follow, three times"
            self.record.note(f"{what}: the window did not follow; pressing again")
        assert wait_until(lambda: pointer_to(sx + dx, sy + dy, (start.x + dx, start.y + dy)), 10), (
            f"button {button} at {where}: the window is at {window.origin}, not moved by {dx},{dy}")
        user("mouseup", button)

    # -- What the screen shows of it. ------------------------------------------------------

    def field_look(self, control, label):
        """A screenshot, LABEL.png in the test's folder, with the place of a control on it."""
        part = self.layout_place(control)
        return Look(self.session.snapshot(label), part)

    def field_ink(self, control):
        """How many pixels of a field, on the screen now, are not its background: its text and
        caret."""
        look = self.field_look(control, "field")
        return self.skin.ink(look.path, look.part)

    def field_lightest(self, control, width=None):
        """(Point in the window's own pixels, RRGGBB): the lightest pixel of a field on the
        screen now, or of its first WIDTH pixels of the picture; with its text selected there,
        a stroke of a selected letter."""
        part = self.layout_place(control)
        if width is not None:
            picture = self.skin.layout()[control]
            shown = self.skin.place(Rect(picture.left, picture.top, width, picture.height), self.dpi)
            part = Rect(part.left, part.top, shown.width, part.height)
        shot = self.session.snapshot("lightest")
        where, colour = self.skin.lightest(shot, part)
        return where - self._shown_window().origin, colour

    def field_colours(self, control, label):
        """{RRGGBB: how many pixels} of a field on the screen now, kept as LABEL.png."""
        look = self.field_look(control, label)
        return self.skin.colours(look.path, look.part)

    def changes(self, before: Look, after: Look):
        """How many pixels of a control differ between two looks."""
        return self.skin.differ(before.path, before.part, after.path, after.part)

    def shows_picture(self, origin=None, ring=None):
        """The screen shows the picture where the window is (None: wherever it is found), cut
        to its shape over the session's backdrop; with RING, that area shows its focus ring."""
        shot = self.session.snapshot("screen")
        return self.skin.compare(shot, self.session.backdrop, origin, self.dpi, ring)


class LinuxProgram(Program):
    """build/pesan, whose controls are found by their accessible names over AT-SPI, as a
    screen reader finds them."""

    def __init__(self, session, executable):
        super().__init__(session, [executable], env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})

    def start(self, env=None, **options):
        if "QT_SCALE_FACTOR" in (env or {}) and "dpi" not in options:
            options["dpi"] = round(BASE_DPI * float(env["QT_SCALE_FACTOR"]))
        return super().start(env, **options)

    def accessible(self, control, seconds=10):
        """The control (by its name in the layout) as AT-SPI has it."""
        name = ACCESSIBLE_NAMES[control]
        assert self.session.accessibility is not None, "the session has no accessibility bus"

        def found():
            for candidate in self.session.accessibility.objects(self.group):
                if candidate.name == name and candidate.role != "frame" and candidate.extents:
                    return candidate
            return None
        control_found = wait_until(found, seconds)
        assert control_found, f"AT-SPI finds no control named {name!r} ({control})"
        return control_found

    def place_in_window(self, control):
        """Where AT-SPI puts the control in the window named WINDOW_NAME. Qt 6.4 tells AT-SPI
        its places in pixels of its own, unscaled (QT_SCALE_FACTOR, a compositor's scale), and
        a Wayland client knows no place on the screen: only the control's offset in the window
        holds everywhere, scaled to the screen's pixels."""
        found = self.accessible(control)
        window = self.accessible_window()
        within = found.extents.origin - window.extents.origin
        return Rect(*(round(value * self.scale)
                      for value in (within.x, within.y, *found.extents.size)))

    def accessible_window(self, seconds=10):
        """The program's window as AT-SPI has it."""
        def found():
            return next((a for a in self.session.accessibility.objects(self.group)
                         if a.name == WINDOW_NAME and a.extents), None)
        window = wait_until(found, seconds)
        assert window, f"AT-SPI finds no window {WINDOW_NAME!r} of the program, only " + ", ".join(
            f"{a.name!r} ({a.role})" for a in self.session.accessibility.objects(self.group))
        return window
