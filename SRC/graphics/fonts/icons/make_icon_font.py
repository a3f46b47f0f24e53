"""Builds the icon font "KWKW Icons" (TrueType) from the outlines below.

Usage: python3 make_icon_font.py <output.ttf>   (needs the fontforge module)

Every pictogram is drawn on a 100 x 100 grid, y pointing down, and fills the
em square: the em is 1000 units, the ascent 1000 and the descent 0, so a
glyph asked for at pixel size S covers an S x S box whose top is the ascent.
A glyph is the union of its ink shapes minus its cut shapes (which must lie
inside the ink), plus shapes drawn on top of the cut-out.
"""

import math
import sys

import fontforge
import psMat

EM = 1000
KAPPA = 0.5523  # cubic approximation of a quarter circle


def point(x, y):
    return (x * EM / 100.0, EM - y * EM / 100.0)


def clockwise(contour):
    contour.closed = True
    if not contour.isClockwise():
        contour.reverseDirection()
    return contour


def polygon(*points):
    contour = fontforge.contour()
    contour.moveTo(*point(*points[0]))
    for p in points[1:]:
        contour.lineTo(*point(*p))
    return clockwise(contour)


def rect(x0, y0, x1, y1):
    return polygon((x0, y0), (x1, y0), (x1, y1), (x0, y1))


def rounded_rect(x0, y0, x1, y1, r):
    k = r * (1 - KAPPA)
    contour = fontforge.contour()
    contour.moveTo(*point(x0 + r, y0))
    contour.lineTo(*point(x1 - r, y0))
    contour.cubicTo(point(x1 - k, y0), point(x1, y0 + k), point(x1, y0 + r))
    contour.lineTo(*point(x1, y1 - r))
    contour.cubicTo(point(x1, y1 - k), point(x1 - k, y1), point(x1 - r, y1))
    contour.lineTo(*point(x0 + r, y1))
    contour.cubicTo(point(x0 + k, y1), point(x0, y1 - k), point(x0, y1 - r))
    contour.lineTo(*point(x0, y0 + r))
    contour.cubicTo(point(x0, y0 + k), point(x0 + k, y0), point(x0 + r, y0))
    return clockwise(contour)


def ellipse(cx, cy, rx, ry):
    kx, ky = rx * KAPPA, ry * KAPPA
    contour = fontforge.contour()
    contour.moveTo(*point(cx + rx, cy))
    contour.cubicTo(point(cx + rx, cy + ky), point(cx + kx, cy + ry), point(cx, cy + ry))
    contour.cubicTo(point(cx - kx, cy + ry), point(cx - rx, cy + ky), point(cx - rx, cy))
    contour.cubicTo(point(cx - rx, cy - ky), point(cx - kx, cy - ry), point(cx, cy - ry))
    contour.cubicTo(point(cx + kx, cy - ry), point(cx + rx, cy - ky), point(cx + rx, cy))
    return clockwise(contour)


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring_sector(cx, cy, inner, outer, start, end, steps=24):
    """Band between two radii from angle start to end (degrees, 0 = right,
    counted clockwise on the y-down grid)."""
    angles = [math.radians(start + (end - start) * i / steps) for i in range(steps + 1)]
    outside = [(cx + outer * math.cos(a), cy + outer * math.sin(a)) for a in angles]
    inside = [(cx + inner * math.cos(a), cy + inner * math.sin(a)) for a in reversed(angles)]
    return polygon(*(outside + inside))


def segment(x0, y0, x1, y1, width):
    """A stroke of the given width between two points, with round ends."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    return [
        polygon((x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)),
        circle(x0, y0, width / 2),
        circle(x1, y1, width / 2),
    ]


def polyline(points, width):
    shapes = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        shapes += segment(x0, y0, x1, y1, width)
    return shapes


def outline_rect(x0, y0, x1, y1, width, r=0):
    """A rectangle frame: outer edge at the given box, `width` thick."""
    if r:
        outer = rounded_rect(x0, y0, x1, y1, r)
        inner = rounded_rect(x0 + width, y0 + width, x1 - width, y1 - width, max(r - width, 1))
    else:
        outer = rect(x0, y0, x1, y1)
        inner = rect(x0 + width, y0 + width, x1 - width, y1 - width)
    return [outer], [inner]


def layer_of(shapes):
    layer = fontforge.layer()
    for shape in shapes:
        layer += shape
    return layer


def rotated(shapes, degrees, cx=50, cy=50):
    center = point(cx, cy)
    matrix = psMat.compose(psMat.translate(-center[0], -center[1]),
                           psMat.compose(psMat.rotate(math.radians(degrees)),
                                         psMat.translate(*center)))
    result = []
    for shape in shapes:
        shape = shape.dup()
        shape.transform(matrix)
        result.append(shape)
    return result


# --- The pictograms ---------------------------------------------------------

def tile():
    return [rounded_rect(1, 1, 99, 99, 18)], []


def airplane():
    return [
        rounded_rect(44, 4, 56, 94, 6),
        polygon((50, 28), (96, 50), (96, 59), (50, 49), (4, 59), (4, 50)),
        polygon((50, 74), (74, 86), (74, 93), (50, 88), (26, 93), (26, 86)),
    ], []


def ground_shadow():
    return [ellipse(50, 80, 40, 9)], []


def trim_sliders():
    ink = []
    for x, knob in ((32, 42), (50, 60), (68, 48)):
        ink.append(rounded_rect(x - 2, 26, x + 2, 74, 2))
        ink.append(rounded_rect(x - 7, knob - 4, x + 7, knob + 4, 3))
    return ink, []


def wrench():
    ink = [ring_sector(50, 26, 10, 23, -55, 235, 36), rounded_rect(43, 44, 57, 96, 7),
           rect(43, 40, 57, 50)]
    return rotated(ink, 45), []


def stopwatch():
    ink = [
        circle(50, 57, 39),
        rounded_rect(38, 3, 62, 12, 3),
        rect(46, 10, 54, 20),
    ]
    cut = [circle(50, 57, 31)]
    hand = [rounded_rect(46.5, 32, 53.5, 60, 3.5), circle(50, 57, 7)]
    return ink, cut, hand


def app_grid():
    return [rounded_rect(x, y, x + 38, y + 38, 9) for x in (6, 56) for y in (6, 56)], []


def gear():
    teeth = []
    for i in range(8):
        teeth += rotated([rounded_rect(42, 2, 58, 30, 3)], i * 45)
    return teeth + [circle(50, 50, 36)], [circle(50, 50, 14)]


def signal_bars(filled):
    ink, cut = [], []
    for i, top in enumerate((62, 40, 16)):
        x0 = 10 + i * 29
        if i < filled:
            ink.append(rounded_rect(x0, top, x0 + 22, 90, 3))
        else:
            outer, inner = outline_rect(x0, top, x0 + 22, 90, 6, 3)
            ink += outer
            cut += inner
    return ink, cut


def antenna():
    return [circle(50, 36, 8), polygon((46, 40), (54, 40), (63, 94), (37, 94))]


def antenna_receiving():
    ink = antenna()
    for inner, outer in ((16, 23), (29, 36)):
        ink.append(ring_sector(50, 36, inner, outer, -40, 40))
        ink.append(ring_sector(50, 36, inner, outer, 140, 220))
    return ink, []


def antenna_silent():
    return antenna() + polyline([(70, 10), (92, 32)], 8) + polyline([(92, 10), (70, 32)], 8), []


def battery():
    outer, inner = outline_rect(6, 30, 86, 70, 5, 6)
    return outer + [rounded_rect(84, 42, 94, 58, 3)], inner


def lock_body():
    return [rounded_rect(10, 2, 90, 58, 8)], [circle(50, 24, 8), rect(46.5, 24, 53.5, 42)]


def lock_shackle():
    return [ring_sector(50, 42, 26, 40, 180, 360), rect(10, 42, 24, 64), rect(76, 42, 90, 64)], []


def bluetooth():
    return polyline([(28, 30), (72, 70), (48, 92), (48, 8), (72, 30), (28, 70)], 8), []


def star():
    points = []
    for i in range(10):
        radius = 47 if i % 2 == 0 else 19
        angle = math.radians(-90 + i * 36)
        points.append((50 + radius * math.cos(angle), 54 + radius * math.sin(angle)))
    return [polygon(*points)], []


def helicopter():
    return [
        ellipse(40, 54, 25, 17),
        polygon((56, 47), (93, 46), (93, 53), (56, 60)),
        polygon((86, 30), (94, 30), (95, 56), (88, 56)),
        rect(38, 26, 43, 40),
        rounded_rect(4, 22, 78, 29, 3.5),
        rounded_rect(16, 81, 68, 86, 2.5),
        rect(27, 66, 31, 83),
        rect(50, 66, 54, 83),
    ], [polygon((18, 52), (30, 42), (38, 42), (38, 52))]


ICONS = {
    0x02: tile,
    0x03: airplane,
    0x04: ground_shadow,
    0x05: trim_sliders,
    0x06: wrench,
    0x07: stopwatch,
    0x08: app_grid,
    0x09: gear,
    0x0A: lambda: signal_bars(3),
    0x0B: lambda: signal_bars(2),
    0x0C: lambda: signal_bars(1),
    0x0D: lambda: signal_bars(0),
    0x0E: antenna_receiving,
    0x0F: antenna_silent,
    0x10: battery,
    0x11: lock_body,
    0x12: lock_shackle,
    0x13: bluetooth,
    0x14: star,
    0x15: helicopter,
}


def build_glyph(font, code, shapes):
    ink, cut = shapes[0], shapes[1]
    layer = layer_of(ink)
    layer.removeOverlap()
    if cut:  # cut shapes lie inside the ink: merged and reversed, they become holes
        holes = layer_of(cut)
        holes.removeOverlap()
        holes.reverseDirection()
        layer += holes
        layer.removeOverlap()
    if len(shapes) > 2:  # parts drawn on top of a cut-out
        layer += layer_of(shapes[2])
        layer.removeOverlap()
    layer.correctDirection()
    glyph = font.createChar(code, "icon%02x" % code)
    glyph.foreground = layer
    glyph.width = EM


def main(output):
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.fontname = "KWKWIcons"
    font.familyname = "KWKW Icons"
    font.fullname = "KWKW Icons"
    font.copyright = "Icon outlines of this program"
    font.em = EM
    font.ascent = EM
    font.descent = 0
    for name in ("hhea_ascent", "os2_typoascent", "os2_winascent"):
        setattr(font, name, EM)
    for name in ("hhea_descent", "os2_typodescent", "os2_windescent", "hhea_linegap",
                 "os2_typolinegap"):
        setattr(font, name, 0)
    for name in ("hhea_ascent_add", "hhea_descent_add", "os2_typoascent_add",
                 "os2_typodescent_add", "os2_winascent_add", "os2_windescent_add"):
        setattr(font, name, False)
    font.os2_use_typo_metrics = True

    notdef = font.createChar(-1, ".notdef")
    notdef.width = EM
    for code, draw in ICONS.items():
        build_glyph(font, code, draw())
    font.generate(output, flags=("omit-instructions", "no-hints"))


if __name__ == "__main__":
    main(sys.argv[1])
