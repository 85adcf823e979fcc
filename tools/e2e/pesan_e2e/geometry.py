"""Places on the screen and in a window."""
from typing import NamedTuple


class Point(NamedTuple):
    x: int
    y: int

    def __add__(self, other):
        return Point(self.x + other[0], self.y + other[1])

    def __sub__(self, other):
        return Point(self.x - other[0], self.y - other[1])


class Rect(NamedTuple):
    left: int
    top: int
    width: int
    height: int

    @property
    def origin(self):
        return Point(self.left, self.top)

    @property
    def size(self):
        return (self.width, self.height)

    @property
    def centre(self):
        return Point(self.left + self.width // 2, self.top + self.height // 2)

    def moved(self, by):
        return Rect(self.left + by[0], self.top + by[1], self.width, self.height)

    def within(self, area):
        return (self.left >= area.left and self.top >= area.top
                and self.left + self.width <= area.left + area.width
                and self.top + self.height <= area.top + area.height)

    def __str__(self):
        return f"{self.width} x {self.height} at {self.left},{self.top}"

    @property
    def arg(self):
        """As skin_check takes it: X,Y,W,H."""
        return f"{self.left},{self.top},{self.width},{self.height}"


class Placed:
    """A window's origin and size, from its `geometry` (a Rect, or None once it is gone)."""

    @property
    def origin(self):
        geometry = self.geometry
        return None if geometry is None else geometry.origin

    @property
    def size(self):
        geometry = self.geometry
        return None if geometry is None else geometry.size
