#!/usr/bin/python3
"""Prints SVG shapes for pasting into the artwork while drawing it.

Lettering is kept as shapes so that rendering the artwork needs no fonts.
  drawing_aids.py outline FACE SIZE X BASELINE TEXT   one path of a DejaVu face's outlines
  drawing_aids.py dots PITCH RADIUS X TOP TEXT        circles on a 5 x 7 dot matrix
  drawing_aids.py spiral CX CY RADIUS GAP WIDTH QUARTER_TURNS START_DEGREES cw|ccw
                                        a stroke winding inwards, thinning as it goes
  drawing_aids.py pixels LETTER=COLOUR...  < ART
                                        one path of unit squares a colour for pixel art
                                        (rows of letters, "." for none)
FACE is a file name under /usr/share/fonts/truetype/dejavu without ".ttf" (DejaVuSans-Bold).
The outlines need fonts-dejavu-core.
"""
import math
import sys

MATRIX = {
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "L": ("#....", "#....", "#....", "#....", "#....", "#....", "#####"),
    "M": ("#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    "N": ("#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"),
    "P": ("####.", "#...#", "#...#", "####.", "#....", "#....", "#...."),
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "S": (".####", "#....", "#....", ".###.", "....#", "....#", "####."),
    " ": (".....",) * 7,
}


def Number(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


class TrueTypeFont:
    """Just enough of a TrueType file to turn characters into outlines."""

    def __init__(self, path):
        self.data = open(path, "rb").read()
        count = self.U16(4)
        self.tables = {self.data[12 + 16 * i:16 + 16 * i].decode("latin-1"): self.U32(20 + 16 * i)
                       for i in range(count)}
        head = self.tables["head"]
        self.units_per_em = self.U16(head + 18)
        self.long_offsets = self.I16(head + 50) == 1
        self.metrics_count = self.U16(self.tables["hhea"] + 34)
        self.cmap = self.ReadCmap()

    def U16(self, at):
        return int.from_bytes(self.data[at:at + 2], "big")

    def I16(self, at):
        return int.from_bytes(self.data[at:at + 2], "big", signed=True)

    def U32(self, at):
        return int.from_bytes(self.data[at:at + 4], "big")

    def ReadCmap(self):
        """The Unicode BMP map (format 4) as a dict."""
        cmap = self.tables["cmap"]
        for i in range(self.U16(cmap + 2)):
            platform, encoding = self.U16(cmap + 4 + 8 * i), self.U16(cmap + 6 + 8 * i)
            table = cmap + self.U32(cmap + 8 + 8 * i)
            if (platform, encoding) in ((3, 1), (0, 3)) and self.U16(table) == 4:
                break
        else:
            raise ValueError("no Unicode cmap")
        segments = self.U16(table + 6) // 2
        ends, starts = table + 14, table + 16 + 2 * segments
        deltas, ranges = starts + 2 * segments, starts + 4 * segments
        mapping = {}
        for segment in range(segments):
            end, start = self.U16(ends + 2 * segment), self.U16(starts + 2 * segment)
            delta, offset = self.U16(deltas + 2 * segment), self.U16(ranges + 2 * segment)
            for code in range(start, min(end, 0xFFFE) + 1):
                if offset == 0:
                    glyph = (code + delta) & 0xFFFF
                else:
                    glyph = self.U16(ranges + 2 * segment + offset + 2 * (code - start))
                    glyph = (glyph + delta) & 0xFFFF if glyph else 0
                mapping[code] = glyph
        return mapping

    def Advance(self, glyph):
        return self.U16(self.tables["hmtx"] + 4 * min(glyph, self.metrics_count - 1))

    def GlyphRange(self, glyph):
        loca = self.tables["loca"]
        if self.long_offsets:
            return self.U32(loca + 4 * glyph), self.U32(loca + 4 * glyph + 4)
        return 2 * self.U16(loca + 2 * glyph), 2 * self.U16(loca + 2 * glyph + 2)

    def Contours(self, glyph, transform=(1, 0, 0, 1, 0, 0)):
        """Lists of (x, y, on_curve) in font units, with the transform applied."""
        start, end = self.GlyphRange(glyph)
        if start == end:
            return []
        at = self.tables["glyf"] + start
        contour_count = self.I16(at)
        if contour_count < 0:
            return self.CompositeContours(at + 10, transform)
        ends = [self.U16(at + 10 + 2 * i) for i in range(contour_count)]
        at += 10 + 2 * contour_count
        at += 2 + self.U16(at)  # instructions
        points = ends[-1] + 1 if ends else 0
        flags = []
        while len(flags) < points:
            flag = self.data[at]
            at += 1
            repeat = 1
            if flag & 8:
                repeat += self.data[at]
                at += 1
            flags += [flag] * repeat
        coordinates = []
        for short, same in ((2, 16), (4, 32)):
            value, values = 0, []
            for flag in flags:
                if flag & short:
                    value += self.data[at] if flag & same else -self.data[at]
                    at += 1
                elif not flag & same:
                    value += self.I16(at)
                    at += 2
                values.append(value)
            coordinates.append(values)
        a, b, c, d, e, f = transform
        contours, first = [], 0
        for last in ends:
            contours.append([(a * x + c * y + e, b * x + d * y + f, bool(flags[i] & 1))
                             for i, x, y in zip(range(first, last + 1), coordinates[0][first:last + 1],
                                                coordinates[1][first:last + 1])])
            first = last + 1
        return contours

    def CompositeContours(self, at, transform):
        contours = []
        while True:
            flags, glyph = self.U16(at), self.U16(at + 2)
            at += 4
            if flags & 1:
                dx, dy = self.I16(at), self.I16(at + 2)
                at += 4
            else:
                dx, dy = int.from_bytes(self.data[at:at + 1], "big", signed=True), \
                    int.from_bytes(self.data[at + 1:at + 2], "big", signed=True)
                at += 2
            if not flags & 2:
                raise ValueError("composite glyphs placed by points are not handled")
            scale = (1, 0, 0, 1)
            if flags & 8:
                scale = (self.I16(at) / 16384, 0, 0, self.I16(at) / 16384)
                at += 2
            elif flags & 0x40:
                scale = (self.I16(at) / 16384, 0, 0, self.I16(at + 2) / 16384)
                at += 4
            elif flags & 0x80:
                scale = tuple(self.I16(at + 2 * i) / 16384 for i in range(4))
                at += 8
            a, b, c, d, e, f = transform
            p, q, r, s = scale
            contours += self.Contours(glyph, (a * p + c * q, b * p + d * q, a * r + c * s, b * r + d * s,
                                              a * dx + c * dy + e, b * dx + d * dy + f))
            if not flags & 0x20:
                return contours


def ContourPath(contour):
    """One closed TrueType contour as SVG path commands, its implied on-curve points restored."""
    count = len(contour)
    start = next((i for i, point in enumerate(contour) if point[2]), None)
    if start is None:
        first = ((contour[0][0] + contour[1][0]) / 2, (contour[0][1] + contour[1][1]) / 2)
        points, start = contour, 0
    else:
        first = contour[start][:2]
        points = contour[start + 1:] + contour[:start + 1]
        start = None
    commands = [f"M{Number(first[0])} {Number(first[1])}"]
    control = None
    for x, y, on_curve in points if start is None else points + points[:1]:
        if on_curve:
            commands.append(f"Q{Number(control[0])} {Number(control[1])} {Number(x)} {Number(y)}"
                            if control else f"L{Number(x)} {Number(y)}")
            control = None
        else:
            if control:
                middle = ((control[0] + x) / 2, (control[1] + y) / 2)
                commands.append(f"Q{Number(control[0])} {Number(control[1])} {Number(middle[0])} "
                                f"{Number(middle[1])}")
            control = (x, y)
    if control:
        commands.append(f"Q{Number(control[0])} {Number(control[1])} {Number(first[0])} {Number(first[1])}")
    return "".join(commands) + "Z"


def Outline(face, size, x, baseline, text):
    font = TrueTypeFont(f"/usr/share/fonts/truetype/dejavu/{face}.ttf")
    scale = size / font.units_per_em
    commands = []
    for char in text:
        glyph = font.cmap.get(ord(char), 0)
        for contour in font.Contours(glyph, (scale, 0, 0, -scale, x, baseline)):
            commands.append(ContourPath(contour))
        x += font.Advance(glyph) * scale
    print(f'<path d="{"".join(commands)}"/>')
    print(f"ends at x = {x:.2f}", file=sys.stderr)


def Dots(pitch, radius, x, top, text):
    lit, unlit = [], []
    for char in text:
        for row, line in enumerate(MATRIX[char]):
            for column, cell in enumerate(line):
                (lit if cell == "#" else unlit).append(
                    f'<circle cx="{Number(x + column * pitch)}" cy="{Number(top + row * pitch)}" r="{Number(radius)}"/>')
        x += 6 * pitch
    print("<!-- lit -->\n" + "\n".join(lit))
    print("<!-- unlit -->\n" + "\n".join(unlit))
    print(f"ends at x = {x - 2 * pitch:.2f}", file=sys.stderr)


def Spiral(cx, cy, radius, gap, width, quarter_turns, start_degrees, clockwise):
    """Quarter-circle arcs whose radius shrinks by a quarter of the gap each time; the centre
    steps along the shared radius, so the curve stays smooth while it winds in and thins."""
    angle, turn = math.radians(start_degrees), math.pi / 2 if clockwise else -math.pi / 2
    x, y = cx + radius * math.cos(angle), cy + radius * math.sin(angle)
    for quarter in range(quarter_turns):
        angle += turn
        end_x, end_y = cx + radius * math.cos(angle), cy + radius * math.sin(angle)
        thickness = width * (1 - 0.65 * quarter / max(1, quarter_turns - 1))
        print(f'<path d="M{Number(x)} {Number(y)}A{Number(radius)} {Number(radius)} 0 0 {int(clockwise)} '
              f'{Number(end_x)} {Number(end_y)}" stroke-width="{Number(thickness)}"/>')
        smaller = radius - gap / 4
        cx, cy = cx + (radius - smaller) * math.cos(angle), cy + (radius - smaller) * math.sin(angle)
        x, y, radius = end_x, end_y, smaller


def Pixels(colours, art):
    rows = [line.strip() for line in art.splitlines() if line.strip()]
    for letter, colour in colours.items():
        runs = []
        for y, row in enumerate(rows):
            x = 0
            while x < len(row):
                if row[x] != letter:
                    x += 1
                    continue
                start = x
                while x < len(row) and row[x] == letter:
                    x += 1
                runs.append(f"M{start} {y}h{x - start}v1h{start - x}z")
        print(f'<path fill="{colour}" d="{"".join(runs)}"/>')


if __name__ == "__main__":
    kind, *args = sys.argv[1:]
    if kind == "outline":
        Outline(args[0], float(args[1]), float(args[2]), float(args[3]), args[4])
    elif kind == "dots":
        Dots(float(args[0]), float(args[1]), float(args[2]), float(args[3]), args[4])
    elif kind == "spiral":
        Spiral(*map(float, args[:5]), int(args[5]), float(args[6]), args[7] == "cw")
    elif kind == "pixels":
        Pixels(dict(pair.split("=", 1) for pair in args), sys.stdin.read())
    else:
        sys.exit(__doc__)
