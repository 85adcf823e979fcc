"""The desktop shells people look at, beyond their compositors (desktops.py), as session kinds
that each read the shell's own lists of windows (shell_lists()): "gnome-shell", "plasma" (KWin
with plasmashell), "waybar" (sway with waybar) and "xfce4-panel" (openbox with xfce4-panel),
e.g. sessions.start("gnome-shell", xwayland=False, scale=1).

GNOME Shell 43 runs nested on Xvfb as mutter does, in the test's private namespaces, with
what it asks of a machine given in private: an empty system bus of its own, /run/systemd
hidden (it would ask logind for a seat, and end), a home and settings of its own (a keyfile),
GNOME's settings daemon for X programs, and the tests' own extension, which turns on its unsafe
mode. The shell then answers org.gnome.Shell.Eval: the session reads the shell's own lists
there, the dash's icons, the overview's window previews and the window switcher's items, and
what the shell keeps of every window (its place, the keyboard, the stacking, the task list).
The panels of the others are read as a screen reader reads them, over AT-SPI, and KWin's
window switcher as the user reads it, from the screen (OCR).

"gnome-shell-seat" is GNOME Shell on mutter's own backend instead, headless, for the keyboard
alone: its keys enter mutter's seat as a keyboard's do.
"""
import json
import os
import pathlib
import shutil
import struct
import subprocess
import time

import gi
import pytest

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from pesan_e2e import multiarch
from pesan_e2e.desktops import CompositorWindow, KWin, Listed, Mutter, Sway
from pesan_e2e.geometry import Rect
from pesan_e2e.sessions import SessionError, XvfbSession
from pesan_e2e.waiting import wait_until

EXTENSION = pathlib.Path(__file__).with_name("gnome_shell_extension")
EXTENSION_UUID = json.loads((EXTENSION / "metadata.json").read_text())["uuid"]

# Every shown window in the shell's stacking order, the front one last, as the shell keeps it;
# places in the stage's pixels.
_WINDOWS = """
const {Meta} = imports.gi;
// The windows the switchers (Alt+Tab) offer, on every workspace.
const switched = imports.ui.altTab.getWindows(null);
(global.get_window_actors().map(a => a.meta_window)
    .filter(w => w && !w.minimized && !w.is_override_redirect())
    // Until its first frame a window has no place yet; a new Wayland window, hidden until then,
    // has one already, where the shell first put it, not where it will show.
    .filter(w => w.get_frame_rect().width > 0 && !w.is_hidden())
    .map(w => {
        const f = w.get_frame_rect(), c = w.frame_rect_to_client_rect(f);
        const x11 = w.get_client_type() === Meta.WindowClientType.X11;
        return {id: String(w.get_id()), title: w.get_title() || '',
            rect: [c.x, c.y, c.width, c.height], frame: [f.x, f.y, f.width, f.height],
            x11: x11 ? parseInt(w.get_description(), 16) || 0 : 0, focused: w.has_focus(),
            skipTaskbar: w.skip_taskbar, inSwitcher: switched.includes(w)};
    }))
"""

# The windows of the apps the dash shows, by the app's name.
_DASH = """
(Main.overview.dash._box.get_children()
    .filter(item => item.child && item.child.app)
    .map(item => ({app: item.child.app.get_name(),
        windows: item.child.app.get_windows().map(w => w.get_title() || '')})))
"""

# The titles of the window previews the overview shows.
_OVERVIEW = """
const {WindowPreview} = imports.ui.windowPreview;
const found = [];
(function walk(actor) {
    if (actor instanceof WindowPreview) {
        if (actor.visible) found.push(actor.metaWindow.get_title() || '');
        return;
    }
    actor.get_children().forEach(walk);
})(Main.layoutManager.overviewGroup);
({shown: Main.overview.visible && !Main.overview.animationInProgress,
    previews: found})
"""

# The items of the window switcher on the screen (Alt+Tab), with each app's windows.
_SWITCHER = """
const {SwitcherPopup} = imports.ui.switcherPopup;
const popup = Main.uiGroup.get_children().find(a => a instanceof SwitcherPopup);
(popup ? popup._items.map(item => ({
    name: item.app ? item.app.get_name() : (item.window ? item.window.get_title() : ''),
    windows: (item.cachedWindows || (item.window ? [item.window] : []))
        .map(w => w.get_title() || '')})) : null)
"""

_WORK_AREA = """
const a = global.workspace_manager.get_active_workspace()
    .get_work_area_for_monitor(global.display.get_primary_monitor());
([a.x, a.y, a.width, a.height])
"""


class GnomeShell(Mutter):
    kind = "gnome-shell"
    command = "gnome-shell"
    # Not where a box's text is: natively, Qt draws a box's title bar in the box's own surface.
    _native_sights = frozenset({"focus", "stacking", "taskbar", "switcher"})
    # The shell keeps what a window's task list and switcher entries are, for X windows too.
    keeps_lists = True
    scales_x11 = True

    def __init__(self, *args, settings_daemon=True, **options):
        """SETTINGS_DAEMON False: GNOME's settings daemon for X programs waits for
        start_settings_daemon(), as if it came after them."""
        super().__init__(*args, **options)
        self._bus = None
        self._settings_daemon = settings_daemon

    def start(self):
        # A home of the session's own for every program in it, those the bus starts too, with
        # the shell's settings and the tests' extension.
        _in_private_namespaces(self)
        home = pathlib.Path("/tmp/home-desktop")
        extension = home / ".local/share/gnome-shell/extensions" / EXTENSION_UUID
        shutil.copytree(EXTENSION, extension)
        settings = home / ".config/glib-2.0/settings"
        settings.mkdir(parents=True)
        # No welcome tour, and no banner saying that the screen cannot lock, over the windows;
        # no overview opened by the pointer in the top left corner. No key repeat: on a busy
        # machine a key's release may come late enough for its client to repeat it.
        (settings / "keyfile").write_text(
            "[org/gnome/shell]\n"
            f"enabled-extensions=['{EXTENSION_UUID}']\n"
            "disable-user-extensions=false\n"
            "welcome-dialog-last-shown-version='999'\n"
            "[org/gnome/desktop/lockdown]\n"
            "disable-lock-screen=true\n"
            "[org/gnome/desktop/interface]\n"
            "enable-hot-corners=false\n"
            "[org/gnome/desktop/notifications]\n"
            "show-banners=false\n"
            "[org/gnome/desktop/peripherals/keyboard]\n"
            "repeat=false\n"
        )
        self.env.update(self._home_env())
        super().start()

    def _start_compositor(self):
        self._private_machine()
        width, height = self.size
        env = self.compositor_env(
            **self._home_env(),
            MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}",
            MUTTER_DEBUG_DUMMY_MONITOR_SCALES=str(self.scale),
        )
        process = self._spawn_mutter(
            ["gnome-shell", "--nested", "--wayland", "--wayland-display", self.socket], env
        )
        # What a GNOME session tells its programs.
        self.env.update(XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland")
        return process

    @staticmethod
    def _home_env():
        home = pathlib.Path("/tmp/home-desktop")
        return {
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local/share"),
            "GSETTINGS_BACKEND": "keyfile",
        }

    def _private_machine(self):
        """A system bus of the session's own, empty, and no logind: in the test's private mount
        namespace, a tmpfs over each."""
        for folder in ("/run/dbus", "/run/systemd"):
            pathlib.Path(folder).mkdir(parents=True, exist_ok=True)
            subprocess.run(["mount", "-t", "tmpfs", "pesan-test-run", folder], check=True)
        self.spawn(
            "dbus-daemon", "--system", "--nofork", "--nopidfile", log=self.folder / "system-bus.log"
        )
        if not wait_until(pathlib.Path("/run/dbus/system_bus_socket").is_socket, 10):
            raise SessionError("the private system bus did not start")

    def _ready(self):
        if not wait_until(self._answers, 30):
            raise SessionError(f"gnome-shell does not answer Eval: {self.last_words()}")
        if self._settings_daemon:
            self.start_settings_daemon()
        # It opens in the overview.
        self.eval("Main.overview.hide(); true")
        if not wait_until(lambda: self.eval("Main.overview.visible") is False, 10):
            raise SessionError("gnome-shell's overview does not close")

    def start_settings_daemon(self):
        """GNOME's settings daemon for X programs, as a GNOME session starts it beside Xwayland:
        it tells them the scale and the fonts' settings (XSETTINGS, and Xft.dpi)."""
        daemon = "/usr/libexec/gsd-xsettings"
        if not pathlib.Path(daemon).exists():
            pytest.skip("gnome-settings-daemon is not installed (tools/setup.sh test installs it)")
        self.spawn(daemon, env=self._home_env())
        if not wait_until(lambda: "Gdk/WindowScalingFactor" in self.x_settings(), 30):
            raise SessionError("gsd-xsettings tells X programs no scale")

    def x_settings(self):
        """What the session tells X programs through XSETTINGS: {name: value}."""
        return x_settings(self.x11)

    def _answers(self):
        try:
            return self.eval("global.context.unsafe_mode") is True
        except SessionError:
            return False

    def _call(self, name, path, method, arguments, answer, interface=None):
        """A method of one of the session's services on its bus (of its interface NAME unless
        told another), and what it answers."""
        if self._bus is None:
            self._bus = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None,
                None,
            )
            self.later(self._bus.close_sync, None)
        try:
            return self._bus.call_sync(
                name,
                path,
                interface or name,
                method,
                arguments,
                GLib.VariantType(answer),
                Gio.DBusCallFlags.NONE,
                10000,
                None,
            ).unpack()
        except GLib.Error as error:
            raise SessionError(f"{interface or name}.{method}: {error.message}") from error

    def eval(self, javascript):
        """The value of the shell's JavaScript, as the shell gives it (JSON)."""
        ok, text = self._call(
            "org.gnome.Shell",
            "/org/gnome/Shell",
            "Eval",
            GLib.Variant("(s)", (javascript,)),
            "(bs)",
        )
        if not ok:
            raise SessionError(f"gnome-shell's Eval failed: {text}")
        try:
            return json.loads(text) if text else None
        except json.JSONDecodeError as error:
            raise SessionError(f"gnome-shell's Eval gave {text!r}") from error

    def set_scale(self, scale):
        """The output's scale, set as GNOME's display settings set it while the session runs
        (for this session alone, as a trial that asks for no confirmation)."""
        serial, monitors, logical, _ = self._call(
            "org.gnome.Mutter.DisplayConfig",
            "/org/gnome/Mutter/DisplayConfig",
            "GetCurrentState",
            None,
            "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})",
        )
        # The one monitor, named by its connector, and its mode now.
        (((connector, *_), modes, _),) = monitors
        mode = next(m[0] for m in modes if m[6].get("is-current"))
        ((x, y, _, transform, primary, _, _),) = logical
        scaled = [(x, y, float(scale), transform, primary, [(connector, mode, {})])]
        temporary = 1
        self._call(
            "org.gnome.Mutter.DisplayConfig",
            "/org/gnome/Mutter/DisplayConfig",
            "ApplyMonitorsConfig",
            GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, temporary, scaled, {})),
            "()",
        )
        self.scale = scale

    # -- What the shell keeps of windows. --------------------------------------------------------

    def listed(self):
        return [
            Listed(
                w["id"],
                w["title"],
                Rect(*w["rect"]),
                Rect(*w["frame"]),
                True,
                w["x11"],
                w["focused"],
                w["skipTaskbar"],
                not w["inSwitcher"],
            )
            for w in self.eval(_WINDOWS)
        ]

    # The stage's pixels are the screen's: mutter lays its monitors out in them.
    listed_scale = 1

    def visible_window(self, title):
        found = next((w for w in self.listed() if w.title == title), None)
        if found is None:
            return None
        if found.x11_id:
            return self.x11_window(title)
        return CompositorWindow(self, found.id)

    def work_area(self):
        return Rect(*self.eval(_WORK_AREA))

    def is_centred(self, window):
        """Its middle is within a pixel of the work area's, below the top bar."""
        return _centred_in(window.geometry, self.work_area())

    # -- The shell's own lists. ------------------------------------------------------------------

    def shell_lists(self):
        """{list: [window titles]} of the shell's own lists, each opened as a user opens it:
        the dash and the overview's window previews with the Super key, the window switcher
        with Alt+Tab; each closed again."""
        lists = {}
        self.input("key", "super")
        try:
            shown = wait_until(lambda: self.eval(_OVERVIEW)["shown"], 10)
            if not shown:
                raise SessionError("the overview did not open with the Super key")
            lists["overview"] = self.eval(_OVERVIEW)["previews"]
            # The dash lays out its icons while it shows.
            lists["dash"] = [title for icon in self.eval(_DASH) for title in icon["windows"]]
        finally:
            self.input("key", "Escape")
            wait_until(lambda: self.eval("Main.overview.visible") is False, 10)
        self.input("keydown", "alt", "key", "Tab")
        try:
            items = wait_until(lambda: self.eval(_SWITCHER), 10)
            if items is None:
                raise SessionError("Alt+Tab opened no switcher")
            lists["window switcher"] = [title for item in items for title in item["windows"]]
        finally:
            self.input("key", "Escape", "keyup", "alt")
            wait_until(lambda: self.eval(_SWITCHER) is None, 10)
        return lists


class GnomeShellSeat(GnomeShell):
    """GNOME Shell on mutter's own backend, as a GNOME session runs it, headless on a virtual
    monitor: the keys enter mutter's seat from its virtual keyboard (RemoteDesktop), the way a
    keyboard's keys do, where the nested shell gets them from the nested X server (whose
    switcher, left with Escape while Alt is held, goes on telling its clients Alt held). The
    keyboard alone: it has no pointer for the test."""

    kind = "gnome-shell-seat"
    _REMOTE = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, *args, scale=1, **options):
        if scale != 1:
            raise SessionError("the headless shell's monitor is not scaled")
        super().__init__(*args, **options)
        self._keyboard = None

    def _start_compositor(self):
        self._private_machine()
        width, height = self.size
        command = ["gnome-shell", "--headless", "--wayland", "--wayland-display", self.socket]
        process = self._spawn_mutter(
            [*command, "--virtual-monitor", f"{width}x{height}"],
            self.compositor_env(**self._home_env()),
        )
        self.env.update(XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland")
        return process

    def _ready(self):
        super()._ready()
        (self._keyboard,) = self._call(
            self._REMOTE, "/org/gnome/Mutter/RemoteDesktop", "CreateSession", None, "(o)"
        )
        self._remote("Start")
        # The seat drops the virtual keyboard's first key, the one that brings it in: a Shift,
        # before any window.
        self.input("key", "shift")

    def _remote(self, method, arguments=None):
        return self._call(
            self._REMOTE, self._keyboard, method, arguments, "()", f"{self._REMOTE}.Session"
        )

    def _start_backdrops(self):
        """None: the road is the keyboard's, over the shell's own background."""

    def screenshot(self, path):
        ok, _ = self._call(
            "org.gnome.Shell.Screenshot",
            "/org/gnome/Shell/Screenshot",
            "Screenshot",
            GLib.Variant("(bbs)", (False, False, str(path))),
            "(bs)",
        )
        if not ok:
            raise SessionError("gnome-shell took no screenshot")

    def input(self, *xdotool):
        """xdotool's keyboard commands (key, keydown, keyup, type [--delay ms] text), on the
        seat's virtual keyboard."""
        words = [str(word) for word in xdotool]
        while words:
            command = words.pop(0)
            arguments = []
            while words and words[0] not in _KEY_COMMANDS:
                arguments.append(words.pop(0))
            if command not in _KEY_COMMANDS:
                raise SessionError(f"the headless shell takes keys alone, not {command!r}")
            if command == "type":
                delay = int(arguments[1]) / 1000 if arguments[:1] == ["--delay"] else 0
                for character in arguments[-1]:
                    self._press(_keysym(character))
                    self._release(_keysym(character))
                    time.sleep(delay)
                continue
            for combination in arguments:
                keysyms = [_keysym(name) for name in combination.split("+")]
                if command != "keyup":
                    for keysym in keysyms:
                        self._press(keysym)
                if command != "keydown":
                    for keysym in reversed(keysyms):
                        self._release(keysym)

    def _press(self, keysym):
        self._remote("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, True)))

    def _release(self, keysym):
        self._remote("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, False)))


_KEY_COMMANDS = ("key", "keydown", "keyup", "type")
# xdotool's names of the keys the tests press, as X keysyms.
_KEYSYMS = {
    "alt": 0xFFE9,
    "ctrl": 0xFFE3,
    "shift": 0xFFE1,
    "super": 0xFFEB,
    "Tab": 0xFF09,
    "Escape": 0xFF1B,
    "Return": 0xFF0D,
    "BackSpace": 0xFF08,
    "space": 0x20,
}


def _keysym(name):
    if name in _KEYSYMS:
        return _KEYSYMS[name]
    if len(name) != 1:
        raise SessionError(f"no keysym known for {name!r}")
    # Latin-1's keysyms are its characters; the others are Unicode's, offset.
    return ord(name) if ord(name) < 0x100 else 0x1000000 + ord(name)


def _in_private_namespaces(session):
    # Its home and mounts are in the test's own /tmp and mount namespace.
    if os.getpid() != 1:
        raise SessionError(
            f"a {session.kind} session runs in private namespaces: mark the test private_namespaces"
        )


def _centred_in(place, area):
    return (
        place is not None
        and abs(2 * (place.left - area.left) + place.width - area.width) <= 2
        and abs(2 * (place.top - area.top) + place.height - area.height) <= 2
    )


class _Panelled:
    """A shell whose panel takes a strip of the screen: a window opens centred in what is left
    (its work_area()), and the panel's buttons are read as a screen reader reads them."""

    def is_centred(self, window):
        return _centred_in(window.geometry, self.work_area())

    def _buttons(self, *roles):
        """The names of the shell's buttons of those roles, each named by its window's title
        where it stands for a window."""
        return [
            found.name
            for found in self.accessibility.objects(self.shell.pid)
            if found.role in roles
        ]


def x_settings(x11):
    """XSETTINGS of the X server's first screen: {name: value}, integers and strings."""
    display = x11.display
    owner = display.get_selection_owner(display.intern_atom("_XSETTINGS_S0"))
    if not getattr(owner, "id", owner):
        return {}
    atom = display.intern_atom("_XSETTINGS_SETTINGS")
    blob = owner.get_full_property(atom, atom)
    if blob is None:
        return {}
    data = bytes(blob.value)
    order = ">" if data[0] == 1 else "<"
    (count,) = struct.unpack_from(order + "I", data, 8)
    at, found = 12, {}

    def padded(n):
        return (n + 3) & ~3

    for _ in range(count):
        kind, _, length = struct.unpack_from(order + "BBH", data, at)
        name = data[at + 4 : at + 4 + length].decode()
        at += 4 + padded(length) + 4
        if kind == 0:
            (found[name],) = struct.unpack_from(order + "i", data, at)
            at += 4
        elif kind == 1:
            (size,) = struct.unpack_from(order + "I", data, at)
            found[name] = data[at + 4 : at + 4 + size].decode()
            at += 4 + padded(size)
        else:
            at += 8
    return found


class Plasma(_Panelled, KWin):
    """KDE Plasma: KWin with Plasma's shell (plasmashell: its panel and task manager), started as
    a Plasma session starts them, the activity manager first. The task manager is read as a
    screen reader reads it, over AT-SPI; KWin's window switcher, which tells nothing over AT-SPI,
    as the user reads it, from the screen."""

    kind = "plasma"

    def start(self):
        # A home of the session's own for every program in it, those the bus starts too.
        _in_private_namespaces(self)
        self.require("tesseract", "convert")
        home = pathlib.Path("/tmp/home-desktop")
        home.mkdir()
        self.env["HOME"] = str(home)
        # After the backdrops, which fill the screen before the panel takes its foot.
        super().start()
        env = {
            "XDG_CURRENT_DESKTOP": "KDE",
            "KDE_FULL_SESSION": "true",
            "KDE_SESSION_VERSION": "5",
            "QT_QPA_PLATFORM": "wayland",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        }
        self.spawn(multiarch.library("libexec/kactivitymanagerd", "kactivitymanagerd"), env=env)
        self.shell = self.spawn("plasmashell", "--no-respawn", env=env)
        if not wait_until(lambda: self.work_area() != Rect(0, 0, *self.size), 60):
            raise SessionError(f"plasmashell's panel did not show: {self._shell_words()}")

    def _shell_words(self):
        log = self.folder / "plasmashell.log"
        return " ".join(log.read_text(errors="replace").splitlines()[-3:]) if log.exists() else ""

    def work_area(self):
        """The screen less Plasma's panel, where KWin places windows."""
        (area,) = self.run_script(
            "var a = workspace.clientArea(KWin.PlacementArea, workspace.activeScreen,"
            " workspace.currentDesktop); out(JSON.stringify([a.x, a.y, a.width, a.height]));"
        )
        return Rect(*json.loads(area))

    def shell_lists(self):
        """{"task manager": [its buttons' names], "window switcher": [its entries' captions]}:
        the task manager's entries as a screen reader finds them, each named by its window's
        title (with the panel's other buttons); the switcher's as the screen shows them."""
        return {
            "task manager": self._buttons("push button"),
            "window switcher": self.switcher_captions(),
        }

    def switcher_captions(self):
        """The captions KWin's window switcher shows, opened as a user opens it, Alt held and Tab
        pressed, and closed with Escape before Alt is let go, which switches to no window.
        Breeze's switcher is a strip down the screen's left edge with a row for each window: a
        thumbnail (blank, with software painting), the window's icon and its caption, read
        with Tesseract's OCR."""
        self.input("keydown", "alt", "key", "Tab")
        try:
            seen = []
            strip = wait_until(lambda: self._switcher_shown(seen), 30)
            if not strip:
                raise SessionError("Alt+Tab opened no window switcher")
            captions = self._captions(strip)
            # A misread caption would pass for a window left out.
            known = {w.title for w in self.listed()}
            misread = [caption for caption in captions if caption not in known]
            if misread:
                raise SessionError(f"the window switcher's {misread} are no window's captions")
            return captions
        finally:
            self.input("key", "Escape", "keyup", "alt")
            if not wait_until(lambda: self._foot(self._strip()) == {self.backdrop.upper()}, 30):
                raise SessionError("the window switcher did not close after Escape")

    def _strip(self):
        """A screenshot of the strip down the screen's left edge where the switcher shows, 15% of
        the screen wide (the whole screen is slow to take on a busy machine)."""
        width, height = self.size
        path = self.folder / "window-switcher.png"
        subprocess.run(
            ["import", "-window", "root", "-crop", f"{width * 15 // 100}x{height}+0+0", str(path)],
            check=True,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            env=self.environment({"DISPLAY": self.nested_display}),
        )
        return path

    def _foot(self, strip):
        """The colours across the strip's foot, below the switcher's rows and above the panel."""
        width, height = self.size
        across = width * 15 // 100
        y = height - 60 * self.scale
        pixels = " ".join(
            f"%[hex:p{{{x},{y}}}]" for x in (across // 10, across // 2, across * 9 // 10)
        )
        done = subprocess.run(
            ["convert", str(strip), "-format", pixels, "info:"],
            capture_output=True,
            text=True,
            check=True,
        )
        return set(done.stdout.split())

    def _switcher_shown(self, seen):
        """The strip once the switcher covers the backdrop there, of one colour across its foot,
        the same in two screenshots in a row (it fades in)."""
        strip = self._strip()
        colours = self._foot(strip)
        seen.append(colours)
        shown = len(colours) == 1 and colours != {self.backdrop.upper()}
        return strip if shown and seen[-2:] == [colours, colours] else None

    def _captions(self, strip):
        # Right of the icons; in black, without the fading copy the switcher draws beneath.
        left = 40 * self.scale
        picture = subprocess.run(
            [
                "convert",
                str(strip),
                "-crop",
                f"+{left}+0",
                "+repage",
                "-colorspace",
                "Gray",
                # Smooth, larger letters, then black and white: OCR misread blocky ones.
                "-filter",
                "Lanczos",
                "-resize",
                "400%",
                "-threshold",
                "50%",
                "png:-",
            ],
            capture_output=True,
            check=True,
        ).stdout
        done = subprocess.run(
            ["tesseract", "stdin", "stdout", "--psm", "6"],
            input=picture,
            capture_output=True,
            check=True,
        )
        return [line.strip() for line in done.stdout.decode().splitlines() if line.strip()]



class Waybar(_Panelled, Sway):
    """sway with waybar, whose task list (its wlr/taskbar module, from the compositor's list of
    toplevel windows) shows each window's title; read as a screen reader reads it."""

    kind = "waybar"

    def start(self):
        # After the backdrops, which fill the screen before the bar takes its top.
        super().start()
        config = self.folder / "waybar"
        config.mkdir()
        (config / "config").write_text(
            json.dumps(
                {
                    "layer": "top",
                    "position": "bottom",
                    "modules-left": ["wlr/taskbar"],
                    "wlr/taskbar": {"format": "{title}", "on-click": "activate"},
                }
            )
        )
        (config / "style.css").write_text("* { font-size: 12px; }\n")
        self.shell = self.spawn(
            "waybar",
            "--config",
            config / "config",
            "--style",
            config / "style.css",
            env={"NO_AT_BRIDGE": "0"},
        )
        if not wait_until(lambda: self.work_area() != Rect(0, 0, *self.size), 30):
            raise SessionError("waybar did not take its strip of the screen")

    def work_area(self):
        """The output less waybar's strip, where sway places floating windows."""
        focused = next(w for w in self.swaymsg("get_workspaces") if w["focused"])["rect"]
        s = self.scale
        return Rect(focused["x"] * s, focused["y"] * s, focused["width"] * s, focused["height"] * s)

    def shell_lists(self):
        """{"taskbar": [its buttons' names]}: each button named by its window's title."""
        return {"taskbar": self._buttons("push button")}


class Xfce4Panel(_Panelled, XvfbSession):
    """An X11 desktop: openbox with xfce4-panel and its window buttons (the tasklist plugin),
    read as a screen reader reads them. Its settings come from xfconf, on the session bus."""

    kind = "xfce4-panel"

    def __init__(self, record, tools, xwayland=False, scale=1, **options):
        if xwayland or scale != 1:
            raise SessionError("xfce4-panel's session is X11 alone, at 96 dpi")
        super().__init__(record, tools, wm=True, **options)
        self.scale = 1

    def start(self):
        self.require("xfce4-panel")
        # A home of the session's own, for xfconf's daemon too, which the session bus starts.
        home = self.folder / "home"
        channels = home / ".config/xfce4/xfconf/xfce-perchannel-xml"
        channels.mkdir(parents=True)
        (channels / "xfce4-panel.xml").write_text(_XFCE4_PANEL)
        self.env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
        super().start()
        # Before the panel, which needs the bus.
        self.start_accessibility()
        self.accessible = False
        self.shell = self.spawn("xfce4-panel", "--disable-wm-check", env={"NO_AT_BRIDGE": "0"})
        width, height = self.size
        if not wait_until(lambda: self.work_area() != Rect(0, 0, width, height), 30):
            raise SessionError("xfce4-panel did not take its strip of the screen")

    def shell_lists(self):
        """{"window buttons": [their names]}: each button named by its window's title."""
        return {"window buttons": self._buttons("toggle button", "push button")}


# One panel along the foot of the screen with the window buttons alone.
_XFCE4_PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
  </property>
</channel>
"""

