"""Xorg with its dummy video driver: an X screen made of real RandR outputs, each a monitor that
the programs see (Wine sees no other kind: it ignores the monitors that xrandr --setmonitor
adds to Xvfb), and that a test switches off and on as a user unplugs and plugs a monitor. The
screen shrinks and grows with them, as on a real unplug.

    session = sessions.xorg(outputs=[(1280, 1024), (1024, 768)])
    session.switch_off("DUMMY1")
"""
import re
import subprocess

from pesan_e2e.geometry import Rect
from pesan_e2e.sessions import SessionError, XvfbSession

# No input devices of its own (xdotool's go through XTEST) and no console of its own: the
# server shares the machine's, and never switches it.
CONFIG = """\
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 4096 2048
    EndSubSection
EndSection
"""


class XorgSession(XvfbSession):
    """Outputs DUMMY0, DUMMY1, ... of the sizes given, side by side from the left and aligned at
    the top, the first the primary; with a window manager or without, as on Xvfb."""

    kind = "xorg"

    def __init__(self, record, tools, outputs=((1280, 1024), (1024, 768)), **options):
        self.outputs = {f"DUMMY{index}": size for index, size in enumerate(outputs)}
        super().__init__(record, tools, size=self._screen_size(self.outputs.values()), **options)
        self.places = {}

    @staticmethod
    def _screen_size(sizes):
        sizes = list(sizes)
        return (sum(width for width, _ in sizes), max(height for _, height in sizes))

    def serve(self):
        self.require("Xorg", "xrandr")
        config = self.folder / "xorg.conf"
        config.write_text(CONFIG)
        number = self.start_server(
            ["Xorg", "-config", str(config), "-logfile", str(self.folder / "Xorg.log"),
             "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts", "-br"],
            self.folder / "xorg.log")
        self.display = f":{number}"
        left = 0
        for index, (output, (width, height)) in enumerate(self.outputs.items()):
            mode = f"{width}x{height}"
            # A mode of the driver's list; the outputs after the first have none until given one.
            if index:
                self.xrandr("--addmode", output, mode)
            self.xrandr("--output", output, "--mode", mode, "--pos", f"{left}x0",
                        *(["--primary"] if index == 0 else []))
            self.places[output] = Rect(left, 0, width, height)
            left += width
        if self.monitors() != list(self.places.values()):
            raise SessionError(f"the outputs are {self.monitors()}, not {self.places}")
        return number

    def xrandr(self, *arguments):
        done = subprocess.run(["xrandr", "--display", self.display, *arguments],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise SessionError(f"xrandr {' '.join(arguments)}: {done.stderr.strip()}")
        return done.stdout

    def monitors(self):
        """The monitors that X has now, as Rects, the primary first."""
        found = []
        # " 0: +*DUMMY0 1280/339x1024/271+0+0  DUMMY0"
        for line in self.xrandr("--listmonitors").splitlines()[1:]:
            match = re.search(r"(\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)", line)
            if match:
                width, height, left, top = map(int, match.groups())
                found.append(Rect(left, top, width, height))
        return found

    def _screen_follows(self):
        width, height = self._screen_size(place.size for place in self.monitors())
        geometry = self.x11.root.get_geometry()
        self.size = (geometry.width, geometry.height)
        if self.size != (width, height):
            raise SessionError(f"the screen is {self.size}, not the monitors' {(width, height)}")

    def switch_off(self, output):
        """The output goes, as an unplugged monitor does; the screen shrinks to the others."""
        self.xrandr("--output", output, "--off")
        self._screen_follows()

    def switch_on(self, output):
        """The output comes back where it was."""
        place = self.places[output]
        self.xrandr("--output", output, "--mode", f"{place.width}x{place.height}",
                    "--pos", f"{place.left}x{place.top}")
        self._screen_follows()

