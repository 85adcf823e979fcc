"""The screen against the picture, through skin_check: the one reader of the picture, the
screenshots and the window's layout (window/layout.h)."""
import functools
import subprocess
from typing import NamedTuple

from pesan_e2e.geometry import Point, Rect

BASE_DPI = 96


class Comparison(NamedTuple):
    same: bool
    report: str

    def __bool__(self):
        return self.same


class SkinCheck:
    def __init__(self, tool, skin):
        self.tool = str(tool)
        self.skin = str(skin)

    def _run(self, *args, check=True):
        done = subprocess.run([self.tool, *map(str, args)], capture_output=True, text=True)
        if check and done.returncode != 0:
            command = " ".join(map(str, args))
            raise RuntimeError(f"skin_check {command} failed: {done.stderr.strip()}")
        return done

    def _numbers(self, *args):
        return [int(word) for word in self._run(*args).stdout.split()]

    @functools.cache
    def layout(self, dpi=BASE_DPI):
        """{name: Rect}: the client area as "FmPesan" and each control, in the window's own
        pixels at that dpi."""
        places = {}
        for line in self._run("layout", "--dpi", dpi).stdout.splitlines():
            name, *numbers = line.split()
            places[name] = Rect(*map(int, numbers))
        return places

    @functools.cache
    def place(self, picture: Rect, dpi=BASE_DPI) -> Rect:
        """Where the window laid out at that dpi shows that part of the picture."""
        return Rect(*self._numbers("place", picture.arg, "--dpi", dpi))

    def pixel(self, picture: Point, dpi=BASE_DPI) -> Point:
        """The window's pixel in the middle of where it draws that pixel of the picture."""
        return self.place(Rect(picture.x, picture.y, 1, 1), dpi).centre

    @functools.cached_property
    def probes(self):
        """{kind: Point or None}: a pixel of the picture of each kind, away from the controls:
        keyed (pure white), opaque (drawn) and near-white."""
        found = {}
        for line in self._run("probes", self.skin).stdout.splitlines():
            kind, *where = line.split()
            found[kind] = None if where == ["none"] else Point(*map(int, where))
        return found

    def probe(self, kind):
        where = self.probes.get(kind)
        if where is None:
            raise AssertionError(f"the picture has no {kind} patch to probe")
        return where

    def compare(self, screenshot, backdrop, origin=None, dpi=BASE_DPI, ring=None):
        """The screen shows the picture with its origin there (None: wherever it is found),
        cut to its shape over the backdrop (RRGGBB); with RING (TbStart, Label1), that area has
        the keyboard and shows its ring."""
        layout = self.layout()
        where = ["find"] if origin is None else [origin[0], origin[1]]
        rings = ["--ring", layout[ring].arg] if ring else []
        done = self._run("compare", screenshot, self.skin, backdrop, *where, "--dpi", dpi,
                         "--field", layout["TxtPesan"].arg, "--field", layout["TxtWaktu"].arg,
                         *rings, check=False)
        if done.returncode not in (0, 1):
            raise RuntimeError(f"skin_check compare failed: {done.stderr.strip()}")
        return Comparison(done.returncode == 0, (done.stdout + done.stderr).strip())

    def ink(self, screenshot, part: Rect):
        return self._numbers("ink", screenshot, part.arg)[0]

    def colours(self, screenshot, part: Rect):
        """{RRGGBB: how many pixels} of that part of the screen."""
        lines = self._run("colours", screenshot, part.arg).stdout.split()
        return {colour: int(count) for colour, count in zip(lines[::2], lines[1::2])}

    def differ(self, before, before_part: Rect, after, after_part: Rect):
        return self._numbers("differ", before, before_part.arg, after, after_part.arg)[0]

    def lightest(self, screenshot, part: Rect):
        """(Point, RRGGBB) of the lightest pixel of that part of the screen."""
        x, y, colour = self._run("lightest", screenshot, part.arg).stdout.split()
        return Point(int(x), int(y)), colour

    def lowest_ink(self, screenshot, part: Rect):
        """The lowest patch of ink in that part of the screen (a dialog's buttons), or None."""
        done = self._run("lowest-ink", screenshot, part.arg, check=False)
        return Rect(*map(int, done.stdout.split())) if done.returncode == 0 else None

    def ink_groups(self, screenshot, part: Rect):
        return [Rect(*map(int, line.split()))
                for line in self._run("ink-groups", screenshot, part.arg).stdout.splitlines()]

    def locate(self, screenshot, scale=1):
        done = self._run("locate", screenshot, self.skin, "--scale", scale, check=False)
        return Point(*map(int, done.stdout.split())) if done.returncode == 0 else None
