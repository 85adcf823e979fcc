#!/usr/bin/python3
"""Prints SVG shapes for pasting into the artwork while drawing it.

Lettering is kept as shapes so that rendering the artwork needs no fonts.
  drawing_aids.py outline FACE SIZE X BASELINE TEXT   one path of a DejaVu face's outlines
  drawing_aids.py dots PITCH RADIUS X TOP TEXT        circles on a 5 x 7 dot matrix
  drawing_aids.py spiral CX CY RADIUS GAP WIDTH HALF_TURNS
                                       half-circle arcs winding inwards, thinning as they go
FACE is a file name under /usr/share/fonts/truetype/dejavu without ".ttf" (DejaVuSans-Bold).
The outlines need python3-fonttools and fonts-dejavu-core.
"""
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


def Spiral(cx, cy, radius, gap, width, half_turns):
    x, r = cx + radius, radius
    for turn in range(half_turns):
        step = -2 * r if turn % 2 == 0 else 2 * r
        thickness = width * (1 - 0.6 * turn / max(1, half_turns - 1))
        print(f'<path d="M{Number(x)} {Number(cy)}A{Number(r)} {Number(r)} 0 0 0 {Number(x + step)} {Number(cy)}" '
              f'stroke-width="{Number(thickness)}"/>')
        x += step
        r -= gap / 2


if __name__ == "__main__":
    kind, *args = sys.argv[1:]
    if kind == "outline":
        Outline(args[0], float(args[1]), float(args[2]), float(args[3]), args[4])
    elif kind == "dots":
        Dots(float(args[0]), float(args[1]), float(args[2]), float(args[3]), args[4])
    elif kind == "spiral":
        Spiral(*map(float, args[:5]), int(args[5]))
    else:
        sys.exit(__doc__)
