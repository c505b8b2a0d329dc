"""Anti-aliased shape drawing for the skin art, in the Python standard library only.

Shapes are signed distance functions f(x, y) -> distance in pixels (negative inside). A pixel's
coverage is the distance at its centre turned into a one-pixel ramp, which gives clean
anti-aliased edges for the stroke widths the skin uses (a pixel and more). Images hold
premultiplied RGBA floats; they are written in the program's skin RLE format or as PNG.
"""
import math
import struct
import zlib

# --- Shapes ---------------------------------------------------------------------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    half = width / 2
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def ellipse(cx, cy, rx, ry, angle=0.0):
    """An approximate distance (exact on the axes), good for small filled ellipses."""
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    k = min(rx, ry)

    def f(x, y):
        dx, dy = x - cx, y - cy
        u = dx * ca + dy * sa
        v = -dx * sa + dy * ca
        q = math.hypot(u / rx, v / ry)
        return (q - 1) * k

    return f


def segment(x1, y1, x2, y2, width):
    """A stroke with round caps."""
    half = width / 2
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy

    def f(x, y):
        px, py = x - x1, y - y1
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, (px * dx + py * dy) / length2))
        return math.hypot(px - t * dx, py - t * dy) - half

    return f


def polyline(points, width):
    """A stroke through the points with round joins and caps."""
    parts = [segment(a[0], a[1], b[0], b[1], width) for a, b in zip(points, points[1:])]
    return union(*parts)


def arc_points(cx, cy, r, start_deg, end_deg, steps=None):
    """Points of an arc; angles count counter-clockwise on screen (y down), 0 to the right."""
    span = end_deg - start_deg
    if steps is None:
        steps = max(4, int(abs(span) / 10))
    pts = []
    for i in range(steps + 1):
        t = math.radians(start_deg + span * i / steps)
        pts.append((cx + r * math.cos(t), cy - r * math.sin(t)))
    return pts


def box(x0, y0, x1, y1, radius=0.0):
    """A filled rectangle with rounded corners."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return f


def outline(shape, width):
    """The shape's edge as a stroke of that width, centred on the edge."""
    half = width / 2
    return lambda x, y: abs(shape(x, y)) - half


def polygon(points, rounding=0.0):
    """A filled polygon (even-odd rule); rounding softens its corners and grows it that much."""
    n = len(points)

    def f(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            l2 = ex * ex + ey * ey
            t = 0.0 if l2 == 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / l2))
            best = min(best, math.hypot(wx - t * ex, wy - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return (-best if inside else best) - rounding

    return f


def inset_polygon(points, amount):
    """The convex polygon with every edge moved inward by `amount` pixels, so that a rounding of
    the same amount gives back the polygon's outline with round corners."""
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
    sign = 1 if area > 0 else -1
    lines = []
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        # Inward normal (y points down on screen; the sign follows the winding).
        nx, ny = -ey / length * sign, ex / length * sign
        lines.append((ax + nx * amount, ay + ny * amount, ex, ey))
    out = []
    for i in range(n):
        x1, y1, dx1, dy1 = lines[i - 1]
        x2, y2, dx2, dy2 = lines[i]
        det = dx1 * dy2 - dy1 * dx2
        if abs(det) < 1e-12:
            out.append((x2, y2))
            continue
        t = ((x2 - x1) * dy2 - (y2 - y1) * dx2) / det
        out.append((x1 + t * dx1, y1 + t * dy1))
    return out


def soft_polygon(points, rounding=0.5):
    return polygon(inset_polygon(points, rounding), rounding)


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(shape, *cuts):
    return lambda x, y: max(shape(x, y), -min(c(x, y) for c in cuts))


def halfplane_below(y0):
    """Everything below the line y = y0 (larger y)."""
    return lambda x, y: y0 - y


def halfplane_above(y0):
    return lambda x, y: y - y0


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def rotated(shape, cx, cy, degrees):
    """The shape turned clockwise on screen by `degrees` around (cx, cy)."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)

    def f(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + dx * ca + dy * sa, cy - dx * sa + dy * ca)

    return f


def mirrored_x(shape, cx):
    return lambda x, y: shape(2 * cx - x, y)


def mirrored_y(shape, cy):
    return lambda x, y: shape(x, 2 * cy - y)


# --- Images ---------------------------------------------------------------------------------


def coverage(distance):
    if distance <= -0.5:
        return 1.0
    if distance >= 0.5:
        return 0.0
    return 0.5 - distance


class Image:
    """Premultiplied RGBA floats in 0..1, top row first."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, color=(1.0, 1.0, 1.0, 1.0), origin=(0, 0), size=None):
        """Draws the shape over what is there. `color` is an (r, g, b, a) tuple (not premultiplied)
        or a function of the local (x, y) giving one. Shape coordinates are local to `origin`; only
        the pixels of the rectangle origin + size are touched (the whole image by default)."""
        ox, oy = origin
        w, h = size if size else (self.width - ox, self.height - oy)
        for j in range(h):
            ly = j + 0.5
            for i in range(w):
                lx = i + 0.5
                c = coverage(shape(lx, ly))
                if c <= 0:
                    continue
                r, g, b, a = color(lx, ly) if callable(color) else color
                a *= c
                p = self.px[(oy + j) * self.width + ox + i]
                keep = 1 - a
                p[0] = r * a + p[0] * keep
                p[1] = g * a + p[1] * keep
                p[2] = b * a + p[2] * keep
                p[3] = a + p[3] * keep

    def erase(self, shape, amount=1.0, origin=(0, 0), size=None):
        """Takes `amount` of the coverage away where the shape is."""
        ox, oy = origin
        w, h = size if size else (self.width - ox, self.height - oy)
        for j in range(h):
            for i in range(w):
                c = coverage(shape(i + 0.5, j + 0.5)) * amount
                if c <= 0:
                    continue
                p = self.px[(oy + j) * self.width + ox + i]
                for k in range(4):
                    p[k] *= 1 - c

    def put_bitmap(self, rows, origin, levels):
        """Pixel art: one string per row, each character an alpha from `levels` (white)."""
        ox, oy = origin
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                a = levels.get(ch, 0.0)
                if a > 0:
                    self.px[(oy + j) * self.width + ox + i] = [a, a, a, a]

    def bgra(self):
        """Non-premultiplied 8-bit pixels: (b, g, r, a) tuples; transparent pixels are all 0."""
        out = []
        for r, g, b, a in self.px:
            a8 = int(round(min(1.0, max(0.0, a)) * 255))
            if a8 == 0:
                out.append((0, 0, 0, 0))
                continue
            def chan(v):
                return int(round(min(255.0, max(0.0, v / a * 255))))
            out.append((chan(b), chan(g), chan(r), a8))
        return out


# --- Writers --------------------------------------------------------------------------------

RLE_MAGIC = 0xF1454C52


def encode_rle(width, height, pixels, has_alpha=True):
    """The skin RLE format: header, then runs of transparent pixels (00-3F), repeated pixels
    (C0-FE, up to 63), literal pixels with alpha (40-7F) or opaque ones (80-BF), and 0xFF."""
    out = bytearray(struct.pack("<IIII", RLE_MAGIC, width, height, 1 if has_alpha else 0))
    n = len(pixels)
    i = 0
    while i < n:
        p = pixels[i]
        run = 1
        while i + run < n and pixels[i + run] == p and run < 64:
            run += 1
        if p == (0, 0, 0, 0):
            out.append(run - 1)
            i += run
            continue
        if run >= 2:
            run = min(run, 63)
            out.append(0xC0 + run - 1)
            out.extend(p)
            i += run
            continue
        # A literal run up to the next repeat, transparent pixel or change of opacity.
        opaque = p[3] == 255
        j = i
        while j < n and j - i < 64:
            q = pixels[j]
            if q == (0, 0, 0, 0) or (q[3] == 255) != opaque:
                break
            if j + 1 < n and pixels[j + 1] == q:
                break
            j += 1
        if j == i:
            j = i + 1
        count = j - i
        out.append((0x80 if opaque else 0x40) + count - 1)
        for q in pixels[i:j]:
            out.extend(q[:3] if opaque else q)
        i = j
    out.append(0xFF)
    return bytes(out)


def encode_png(width, height, pixels):
    """An 8-bit RGBA PNG of (b, g, r, a) pixels."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for b, g, r, a in pixels[y * width:(y + 1) * width]:
            raw.extend((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))
