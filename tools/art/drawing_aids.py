#!/usr/bin/python3
"""Prints SVG shapes for pasting into the artwork while drawing it.

Lettering is kept as shapes so that rendering the artwork needs no fonts.
  drawing_aids.py outline FACE SIZE X BASELINE TEXT   one path of a DejaVu face's outlines
  drawing_aids.py dots PITCH RADIUS X TOP TEXT        circles on a 5 x 7 dot matrix
  drawing_aids.py spiral CX CY RADIUS GAP WIDTH QUARTER_TURNS START_DEGREES cw|ccw
                                        a stroke winding inwards, thinning as it goes
FACE is a file name under /usr/share/fonts/truetype/dejavu without ".ttf" (DejaVuSans-Bold).
The outlines need python3-fonttools and fonts-dejavu-core.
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


def Outline(face, size, x, baseline, text):
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont

    font = TTFont(f"/usr/share/fonts/truetype/dejavu/{face}.ttf")
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = size / font["head"].unitsPerEm
    pen = SVGPathPen(glyphs, ntos=Number)
    for char in text:
        name = cmap[ord(char)]
        glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, baseline)))
        x += glyphs[name].width * scale
    print(f'<path d="{pen.getCommands()}"/>')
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


if __name__ == "__main__":
    kind, *args = sys.argv[1:]
    if kind == "outline":
        Outline(args[0], float(args[1]), float(args[2]), float(args[3]), args[4])
    elif kind == "dots":
        Dots(float(args[0]), float(args[1]), float(args[2]), float(args[3]), args[4])
    elif kind == "spiral":
        Spiral(*map(float, args[:5]), int(args[5]), float(args[6]), args[7] == "cw")
    else:
        sys.exit(__doc__)
