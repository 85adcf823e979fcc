#!/usr/bin/python3
"""Renders the artwork's SVG sources into the files the programs build in.

  tools/art/generate.py [OUT]      (OUT defaults to the assets folder)

writes OUT/skin.bmp, OUT/pesan.ico, OUT/icon/pesan-<size>.png and OUT/preview/*.png.
The same sources give the same bytes on every run. Needs python3, librsvg2-bin and the build's
skin_check (build/tools/e2e/skin_check, or the one PESAN_SKIN_CHECK names).
"""
import os
import pathlib
import struct
import subprocess
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

SKIN_SIZE = (504, 360)
DRAWING_BOX = (34, 25, 378, 261)  # left, top, right, bottom (exclusive)
WHITE_555 = 0x7FFF


def WindowSize():
    """The client area in pixels at 96 dpi, as the windows' own layout gives it."""
    skin_check = os.environ.get("PESAN_SKIN_CHECK", str(ROOT / "build" / "tools" / "e2e" / "skin_check"))
    try:
        layout = subprocess.run([skin_check, "layout"], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"generate.py: cannot ask {skin_check} for the layout ({error}); build it with "
                 "cmake --build --preset default --target skin_check, or name it in PESAN_SKIN_CHECK")
    for line in layout.splitlines():
        name, left, top, width, height = line.split()
        if name == "FmPesan":
            return int(width), int(height)
    sys.exit(f"generate.py: {skin_check} layout names no FmPesan")


# Each icon size comes from the source drawn for it: the small ones are simpler and on their grid.
ICON_SOURCES = {16: "pesan-16.svg", 24: "pesan-24.svg", 32: "pesan.svg", 48: "pesan.svg",
                128: "pesan.svg", 256: "pesan.svg"}
ICON_PNG_SIZES = (16, 24, 32, 48, 128, 256)
# (size, bits per pixel) in the icon file's order.
ICON_IMAGES = ([(size, 4) for size in (48, 32, 24, 16)] + [(size, 8) for size in (48, 32, 24, 16)] +
               [(size, 32) for size in (128, 48, 32, 24, 16)])

# The classic 16-colour palette that every Windows icon of that depth assumes.
VGA_PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
               (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
# The entries the icon's colours map to; the others would only speckle its blends.
VGA_USED = {0, 3, 7, 8, 11, 15}

# 4 x 4 ordered dither thresholds, in (0, 1).
BAYER = [[(value + 0.5) / 16 for value in row]
         for row in ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))]


class Image:
    """Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def At(self, x, y):
        return self.pixels[y * self.width + x]


def Render(svg, width, height):
    png = subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height), "--format", "png",
                          str(svg)], check=True, capture_output=True).stdout
    return DecodePng(png)


def DecodePng(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if (depth, colour_type, interlace) != (8, 6, 0):
        raise ValueError("expected 8-bit RGBA, not interlaced")
    raw = zlib.decompress(idat)
    stride = width * 4
    previous = bytearray(stride)
    pixels = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 255
        pixels.extend(tuple(line[i:i + 4]) for i in range(0, stride, 4))
        previous = line
    return Image(width, height, pixels)


def EncodePng(width, height, rows, alpha):
    """rows: a list of bytes objects, RGB or RGBA."""
    raw = b"".join(b"\x00" + row for row in rows)

    def Chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", header) + Chunk(b"IDAT", zlib.compress(raw, 9)) +
            Chunk(b"IEND", b""))


def To5Bits(value, threshold):
    """One channel to 5 bits. Colours that sit on a 5-bit level stay flat; between levels the
    ordered dither smooths the gradients."""
    exact = value * 31 / 255
    nearest = round(exact)
    if abs(exact - nearest) < 0.1:
        return nearest
    return min(31, int(exact + threshold))


# The skin

def SkinPixels(rendered):
    """16-bit 5-5-5 values, rows top to bottom. Every pixel is either pure white or opaque in the
    drawing's own colour, so no pale fringe is left where white is cut away."""
    values = []
    for y in range(rendered.height):
        for x in range(rendered.width):
            red, green, blue, alpha = rendered.At(x, y)
            if alpha < 128:
                values.append(WHITE_555)
                continue
            threshold = BAYER[y % 4][x % 4]
            value = To5Bits(red, threshold) << 10 | To5Bits(green, threshold) << 5 | To5Bits(blue, threshold)
            values.append(value if value != WHITE_555 else WHITE_555 - 1)
    CheckSkin(values)
    return values


def CheckSkin(values):
    width, height = SKIN_SIZE
    left, top, right, bottom = DRAWING_BOX
    for y in range(height):
        for x in range(width):
            if values[y * width + x] != WHITE_555 and not (left <= x < right and top <= y < bottom):
                raise SystemExit(f"skin.svg paints ({x}, {y}), outside the drawing's box {DRAWING_BOX}")
    window_width, window_height = WindowSize()
    if right > window_width or bottom > window_height:
        raise SystemExit(f"the drawing's box {DRAWING_BOX} reaches outside the window, {window_width} x {window_height}")


def Bmp16(width, height, values):
    rows = []
    for y in reversed(range(height)):  # bottom-up
        rows.append(struct.pack(f"<{width}H", *values[y * width:(y + 1) * width]))
    image = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 16, 0, len(image), 3780, 3780, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(image), 0, 0, 14 + len(info))
    return header + info + image


def Widen(value):
    channels = (value >> 10 & 31, value >> 5 & 31, value & 31)
    return bytes(channel << 3 | channel >> 2 for channel in channels)


def CheckerboardPreview(width, height, values):
    """The skin as the window shows it: white cut away, shown as a checkerboard."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            value = values[y * width + x]
            if value == WHITE_555:
                row += b"\xcc\xcc\xcc" if (x // 8 + y // 8) % 2 else b"\x99\x99\x99"
            else:
                row += Widen(value)
        rows.append(bytes(row))
    return EncodePng(width, height, rows, alpha=False)


# The icon

def Distance(a, b):
    return 3 * (a[0] - b[0]) ** 2 + 4 * (a[1] - b[1]) ** 2 + 2 * (a[2] - b[2]) ** 2


def Nearest(colour, palette, candidates=None):
    return min(candidates or range(len(palette)), key=lambda index: (Distance(colour, palette[index]), index))


def MedianCut(colours, count):
    """A palette of at most count colours for the given (r, g, b) list, deterministically."""
    unique = sorted(set(colours))
    if len(unique) <= count:
        return unique
    boxes = [unique]
    while len(boxes) < count:
        box = max((b for b in boxes if len(b) > 1), key=len, default=None)
        if box is None:
            break
        spans = [max(c[axis] for c in box) - min(c[axis] for c in box) for axis in range(3)]
        axis = spans.index(max(spans))
        box.sort(key=lambda c: (c[axis], c))
        boxes.remove(box)
        boxes += [box[:len(box) // 2], box[len(box) // 2:]]
    return sorted(tuple(sum(c[axis] for c in box) // len(box) for axis in range(3)) for box in boxes)


def IconDib(image, bits):
    size = image.width
    opaque = [pixel[3] >= 128 for pixel in image.pixels]
    mask_stride = (size + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            if not opaque[y * size + x]:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row

    if bits == 32:
        palette = b""
        colour = b"".join(bytes((b, g, r, a)) for y in reversed(range(size))
                          for r, g, b, a in image.pixels[y * size:(y + 1) * size])
    else:
        colours = [pixel[:3] for pixel, shown in zip(image.pixels, opaque) if shown]
        entries = VGA_PALETTE if bits == 4 else MedianCut(colours, 256)
        entries = entries + [(0, 0, 0)] * ((1 << bits) - len(entries))
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in entries)
        lookup = {}
        indices = []
        for pixel, shown in zip(image.pixels, opaque):
            if shown:
                if pixel[:3] not in lookup:
                    lookup[pixel[:3]] = Nearest(pixel[:3], entries, sorted(VGA_USED) if bits == 4 else None)
                indices.append(lookup[pixel[:3]])
            else:
                indices.append(0)
        stride = (size * bits + 31) // 32 * 4
        colour = bytearray()
        for y in reversed(range(size)):
            row = bytearray(stride)
            for x in range(size):
                index = indices[y * size + x]
                if bits == 8:
                    row[x] = index
                else:
                    row[x // 2] |= index << (4 if x % 2 == 0 else 0)
            colour += row

    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(colour) + len(mask), 0, 0,
                       0 if bits == 32 else 1 << bits, 0)
    return info + palette + bytes(colour) + bytes(mask)


def Ico(images):
    """images: (size, bits, dib) in order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, bodies = b"", b""
    for size, bits, dib in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bits == 4 else 0, 0, 1, bits,
                               len(dib), offset)
        bodies += dib
        offset += len(dib)
    return directory + entries + bodies


def IconPreview(renders):
    """The icon's images side by side, each enlarged to 128 px, on a checkerboard."""
    sizes = sorted(renders, reverse=True)
    sizes.remove(256)
    width, height = 136 * len(sizes), 136
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            slot, within_x, within_y = x // 136, x % 136 - 4, y - 4
            background = (0xcc,) * 3 if (x // 8 + y // 8) % 2 else (0x99,) * 3
            if 0 <= within_x < 128 and 0 <= within_y < 128:
                image = renders[sizes[slot]]
                r, g, b, a = image.At(within_x * image.width // 128, within_y * image.width // 128)
                row += bytes((c * a + k * (255 - a)) // 255 for c, k in zip((r, g, b), background))
            else:
                row += bytes(background)
        rows.append(bytes(row))
    return EncodePng(width, height, rows, alpha=False)


def Write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ASSETS

    skin = SkinPixels(Render(ASSETS / "skin.svg", *SKIN_SIZE))
    Write(out / "skin.bmp", Bmp16(*SKIN_SIZE, skin))
    Write(out / "preview" / "skin-preview.png", CheckerboardPreview(*SKIN_SIZE, skin))

    renders = {size: Render(ASSETS / "icon" / source, size, size) for size, source in ICON_SOURCES.items()}
    for size in ICON_PNG_SIZES:
        image = renders[size]
        rows = [b"".join(bytes(p) for p in image.pixels[y * size:(y + 1) * size]) for y in range(size)]
        Write(out / "icon" / f"pesan-{size}.png", EncodePng(size, size, rows, alpha=True))
    Write(out / "pesan.ico", Ico([(size, bits, IconDib(renders[size], bits)) for size, bits in ICON_IMAGES]))
    Write(out / "preview" / "icon-preview.png", IconPreview(renders))


if __name__ == "__main__":
    main()
