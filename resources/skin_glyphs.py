"""The glyph shapes of the skin: each function takes the cell size and returns a shape in cell
coordinates (0..size, y down). White glyphs on transparency; the program tints them.

Strokes: 1.5 px in 15 and 16 px cells, 1.3 px in 10 px cells, 1.8 px in 20 px cells, 2.2 px in
30 px cells, so every sheet has the same weight at its own size.
"""
import math

from skin_raster import (arc_points, box, circle, ellipse, intersect, mirrored_x, outline, polygon, polyline,
                         ring, rotated, segment, soft_polygon, subtract, union, halfplane_above, halfplane_below)


def stroke_for(size):
    if size <= 10:
        return 1.3
    if size <= 16:
        return 1.5
    if size <= 20:
        return 1.8
    if size <= 30:
        return 2.2
    return 2.6


def k(size, base=15.0):
    """Scale from the 15 px design grid to the cell."""
    return size / base


def snap(v):
    """The nearest pixel centre, so that a straight stroke of about a pixel and a half covers its
    middle pixels fully instead of smearing over two."""
    return math.floor(v) + 0.5


def scaled(points, s):
    return [(x * s, y * s) for x, y in points]


# --- Caption glyphs ---------------------------------------------------------------------------

def minimise(size):
    s, w = k(size), stroke_for(size)
    return segment(4 * s, snap(10 * s), 11 * s, snap(10 * s), w)


def maximise(size):
    s, w = k(size), stroke_for(size)
    a, b = snap(4 * s), snap(10.6 * s)
    return outline(box(a, a, b, b, 1.0 * s), w)


def close_cross(size):
    s, w = k(size), stroke_for(size)
    return union(segment(4.5 * s, 4.5 * s, 10.5 * s, 10.5 * s, w), segment(10.5 * s, 4.5 * s, 4.5 * s, 10.5 * s, w))


def pin(size):
    s, w = k(size), stroke_for(size)
    head = outline(box(5.5 * s, 2.5 * s, 9.5 * s, 7.5 * s, 0.8 * s), w)
    base = segment(3.8 * s, 8 * s, 11.2 * s, 8 * s, w)
    needle = segment(7.5 * s, 8 * s, 7.5 * s, 12.8 * s, w * 0.9)
    return union(head, base, needle)


def unpinned(size):
    return rotated(pin(size), size / 2, size / 2, 45)


def arrow_onto_bar(size):
    s, w = k(size), stroke_for(size)
    shaft = segment(7.5 * s, 2.8 * s, 7.5 * s, 9 * s, w)
    head = polyline(scaled([(4.6, 6.3), (7.5, 9.2), (10.4, 6.3)], s), w)
    bar = segment(3.8 * s, snap(12 * s), 11.2 * s, snap(12 * s), w)
    return union(shaft, head, bar)


def restore_box(size):
    s, w = k(size), stroke_for(size)
    front = outline(box(3.5 * s, 5.5 * s, 9.5 * s, 11.5 * s, 0.8 * s), w)
    back = polyline(scaled([(5.5, 3.5), (11.5, 3.5), (11.5, 9.5)], s), w)
    return union(front, back)


# --- Chevrons, triangles, marks ---------------------------------------------------------------

def chevron_up(size):
    s, w = k(size), stroke_for(size)
    return polyline(scaled([(3.8, 9.6), (7.5, 5.9), (11.2, 9.6)], s), w)


def chevron_down(size):
    s, w = k(size), stroke_for(size)
    return polyline(scaled([(3.8, 5.6), (7.5, 9.3), (11.2, 5.6)], s), w)


def chevron_left(size, scale=1.0):
    s, w = k(size) * scale, stroke_for(size)
    c = size / 2
    return polyline([(c + 1.8 * s, c - 3.6 * s), (c - 1.8 * s, c), (c + 1.8 * s, c + 3.6 * s)], w)


def triangle(size, direction, fraction=1.0):
    """A filled triangle pointing right, up, left or down, as wide as `fraction` of the cell."""
    c = size / 2
    h = size * 0.36 * fraction  # half height of the base
    d = size * 0.26 * fraction  # from the centre to the tip
    right = soft_polygon([(c - d * 0.85, c - h), (c + d * 1.15, c), (c - d * 0.85, c + h)], 0.45 * size / 15)
    turns = {"right": 0, "down": 90, "left": 180, "up": 270}
    return rotated(right, c, c, turns[direction])


def check_mark(size):
    s = k(size)
    return polyline(scaled([(3.4, 7.9), (6.3, 10.8), (11.6, 4.6)], s), stroke_for(size) * 1.12)


def plus(size, reach=4.0):
    s, w = k(size), stroke_for(size)
    c = snap(size / 2)
    r = reach * s
    return union(segment(c - r, c, c + r, c, w), segment(c, c - r, c, c + r, w))


def cross(size, reach=3.5):
    s, w = k(size), stroke_for(size)
    c = size / 2
    r = reach * s
    return union(segment(c - r, c - r, c + r, c + r, w), segment(c + r, c - r, c - r, c + r, w))


def cross_in_disc(size):
    s = k(size)
    c = size / 2
    disc = circle(c, c, 6.2 * s)
    r = 2.4 * s
    cut = union(segment(c - r, c - r, c + r, c + r, 1.6 * s), segment(c + r, c - r, c - r, c + r, 1.6 * s))
    return subtract(disc, cut)


def magnifier(size):
    s, w = k(size), stroke_for(size)
    lens = ring(6.4 * s, 6.4 * s, 3.9 * s, w)
    handle = segment(9.3 * s, 9.3 * s, 12.3 * s, 12.3 * s, w * 1.35)
    return union(lens, handle)


def question_mark(size):
    s, w = k(size), stroke_for(size) * 1.05
    c = size / 2
    hook = arc_points(c, 5.4 * s, 2.7 * s, 165, -60)
    end = hook[-1]
    path = hook + [(c, end[1] + 1.2 * s), (c, 9.2 * s)]
    dot = circle(c, 12.2 * s, 1.05 * s)
    return union(polyline(path, w), dot)


# --- Media glyphs (filled) --------------------------------------------------------------------

def play(size, fraction=1.0):
    return triangle(size, "right", fraction)


def pause(size, fraction=1.0):
    c = size / 2
    h = size * 0.30 * fraction
    gap = size * 0.10 * fraction
    bw = size * 0.18 * fraction
    r = min(bw / 2, size * 0.05)
    return union(box(c - gap - bw, c - h, c - gap, c + h, r), box(c + gap, c - h, c + gap + bw, c + h, r))


def next_track(size, fraction=1.0):
    c = size / 2
    h = size * 0.27 * fraction
    bw = size * 0.12 * fraction
    tri = soft_polygon([(c - size * 0.30 * fraction, c - h), (c + size * 0.13 * fraction, c),
                        (c - size * 0.30 * fraction, c + h)], 0.45 * size / 15)
    bar = box(c + size * 0.15 * fraction, c - h, c + size * 0.15 * fraction + bw, c + h, min(bw / 2, size * 0.04))
    return union(tri, bar)


def previous_track(size, fraction=1.0):
    return mirrored_x(next_track(size, fraction), size / 2)


def speaker(size):
    s = k(size)
    return soft_polygon(scaled([(1.8, 5.4), (4.4, 5.4), (7.8, 2.4), (7.8, 12.6), (4.4, 9.6), (1.8, 9.6)], s), 0.4 * s)


def mute(size):
    s, w = k(size), stroke_for(size) * 0.9
    return union(speaker(size), segment(10 * s, 5.6 * s, 13.4 * s, 9.4 * s, w), segment(13.4 * s, 5.6 * s, 10 * s, 9.4 * s, w))


def volume_down(size):
    s, w = k(size), stroke_for(size) * 0.9
    return union(speaker(size), segment(9.8 * s, 7.5 * s, 13.4 * s, 7.5 * s, w))


def volume_up(size):
    s, w = k(size), stroke_for(size) * 0.9
    return union(speaker(size), segment(9.8 * s, 7.5 * s, 13.4 * s, 7.5 * s, w), segment(11.6 * s, 5.7 * s, 11.6 * s, 9.3 * s, w))


def share(size):
    s = k(size)
    a, b, c = (11.3 * s, 3.6 * s), (3.7 * s, 7.5 * s), (11.3 * s, 11.4 * s)
    lines = union(segment(*a, *b, 1.1 * s), segment(*b, *c, 1.1 * s))
    return union(lines, circle(*a, 2.0 * s), circle(*b, 2.0 * s), circle(*c, 2.0 * s))


# --- Kinds of lists and objects (filled) ------------------------------------------------------

def note(size):
    s = k(size)
    head = ellipse(5.6 * s, 11.0 * s, 2.5 * s, 1.9 * s, -22)
    stem = segment(7.6 * s, 10.6 * s, 7.6 * s, 2.6 * s, 1.45 * s)
    flag = polyline(scaled([(7.6, 2.6), (10.0, 4.0), (11.2, 6.4)], s), 1.45 * s)
    return union(head, stem, flag)


def double_note(size):
    s = k(size)
    h1 = ellipse(4.6 * s, 11.4 * s, 2.3 * s, 1.75 * s, -22)
    h2 = ellipse(10.9 * s, 10.2 * s, 2.3 * s, 1.75 * s, -22)
    st1 = segment(6.6 * s, 11.0 * s, 6.6 * s, 3.6 * s, 1.3 * s)
    st2 = segment(12.9 * s, 9.8 * s, 12.9 * s, 2.4 * s, 1.3 * s)
    beam = polygon(scaled([(6.0, 3.4), (13.5, 1.6), (13.5, 3.8), (6.0, 5.6)], s))
    return union(h1, h2, st1, st2, beam)


def microphone(size):
    s, w = k(size), 1.3 * k(size)
    capsule = segment(7.5 * s, 3.6 * s, 7.5 * s, 6.4 * s, 4.4 * s)
    holder = polyline(arc_points(7.5 * s, 6.6 * s, 3.6 * s, 190, 350), w)
    stand = segment(7.5 * s, 10.2 * s, 7.5 * s, 12.6 * s, w)
    foot = segment(5.2 * s, 12.8 * s, 9.8 * s, 12.8 * s, w)
    return union(capsule, holder, stand, foot)


def person(size):
    s = k(size)
    head = circle(7.5 * s, 4.9 * s, 2.7 * s)
    body = intersect(circle(7.5 * s, 15.2 * s, 6.2 * s), halfplane_above(13.4 * s))
    gap = circle(7.5 * s, 4.9 * s, 3.8 * s)
    return union(head, subtract(body, gap))


def disc(size):
    s = k(size)
    c = size / 2
    return subtract(circle(c, c, 6.3 * s), circle(c, c, 1.5 * s), ring(c, c, 3.6 * s, 0.9 * s))


def playlist(size):
    s, w = k(size), 1.4 * k(size)
    lines = union(segment(2.4 * s, 3.8 * s, 9.6 * s, 3.8 * s, w), segment(2.4 * s, 7.5 * s, 9.6 * s, 7.5 * s, w),
                  segment(2.4 * s, 11.2 * s, 6.6 * s, 11.2 * s, w))
    head = ellipse(10.5 * s, 11.6 * s, 1.9 * s, 1.5 * s, -22)
    stem = segment(12.1 * s, 11.2 * s, 12.1 * s, 5.4 * s, 1.2 * s)
    flag = segment(12.1 * s, 5.4 * s, 14.0 * s, 6.8 * s, 1.2 * s)
    return union(lines, head, stem, flag)


def broadcast(size):
    s, w = k(size), 1.3 * k(size)
    c = size / 2
    parts = [circle(c, c, 1.7 * s)]
    for r in (3.8, 6.2):
        parts.append(polyline(arc_points(c, c, r * s, -42, 42), w))
        parts.append(polyline(arc_points(c, c, r * s, 138, 222), w))
    return union(*parts)


def radio_set(size):
    s = k(size)
    body = box(1.8 * s, 5.6 * s, 13.2 * s, 13.2 * s, 1.6 * s)
    antenna = segment(4.2 * s, 5.8 * s, 11.2 * s, 1.8 * s, 1.2 * s)
    speaker_hole = circle(5.6 * s, 9.4 * s, 2.0 * s)
    dial = union(segment(9.2 * s, 8.2 * s, 11.4 * s, 8.2 * s, 1.0 * s), segment(9.2 * s, 10.6 * s, 11.4 * s, 10.6 * s, 1.0 * s))
    return union(subtract(body, speaker_hole, dial), antenna)


def folder(size):
    s = k(size)
    tab = box(1.8 * s, 2.6 * s, 7.2 * s, 6.0 * s, 1.0 * s)
    body = box(1.8 * s, 4.4 * s, 13.2 * s, 12.6 * s, 1.2 * s)
    crease = segment(1.8 * s, 6.2 * s, 13.2 * s, 6.2 * s, 0.9 * s)
    return subtract(union(tab, body), crease)


def heart(size):
    s = k(size)
    lobes = union(circle(5.0 * s, 5.6 * s, 2.9 * s), circle(10.0 * s, 5.6 * s, 2.9 * s))
    point = soft_polygon(scaled([(2.35, 6.9), (12.65, 6.9), (7.5, 12.6)], s), 0.5 * s)
    return union(lobes, point)


def banned(size):
    s, w = k(size), stroke_for(size)
    c = size / 2
    r = 5.4 * s
    slash = r * math.sqrt(0.5)
    return union(ring(c, c, r, w), segment(c - slash, c - slash, c + slash, c + slash, w))


def star(size):
    s = k(size)
    c = size / 2
    pts = []
    for i in range(10):
        r = (6.6 if i % 2 == 0 else 2.8) * s
        a = math.radians(90 + 36 * i)
        pts.append((c + r * math.cos(a), c + 0.5 * s - r * math.sin(a)))
    return polygon(pts, 0.25 * s)


def cloud(size):
    s = k(size)
    return union(circle(5.2 * s, 8.8 * s, 2.9 * s), circle(8.6 * s, 6.6 * s, 3.7 * s), circle(11.4 * s, 9.2 * s, 2.5 * s),
                 box(5.2 * s, 8.6 * s, 11.4 * s, 11.7 * s))


def document_plus(size):
    s, w = k(size), 1.25 * k(size)
    page = outline(box(3.0 * s, 1.8 * s, 12.0 * s, 13.2 * s, 1.4 * s), w)
    return union(page, plus(size, 2.4))


def eye(size):
    s, w = k(size), 1.3 * k(size)
    c = size / 2
    lens = intersect(circle(c, c - 4.2 * s, 6.8 * s), circle(c, c + 4.2 * s, 6.8 * s))
    return union(outline(lens, w), circle(c, c, 1.9 * s))


def pencil(size):
    s = k(size)
    body = segment(5.8 * s, 9.2 * s, 11.0 * s, 4.0 * s, 2.9 * s)
    tip = soft_polygon(scaled([(2.6, 12.4), (3.6, 8.6), (6.4, 11.4)], s), 0.3 * s)
    gap = segment(3.9 * s, 7.6 * s, 7.4 * s, 11.1 * s, 0.8 * s)
    return subtract(union(body, tip), gap)


# --- Window switches and play orders (16 px cells) --------------------------------------------

def quick_switch(size):
    s = k(size)
    a, b = 2.6 * s, 7.0 * s
    c, d = 8.0 * s, 12.4 * s
    r = 1.0 * s
    return union(box(a, a, b, b, r), box(c, a, d, b, r), box(a, c, b, d, r), box(c, c, d, d, r))


def compass(size):
    s, w = k(size), 1.25 * k(size)
    c = size / 2
    needle = soft_polygon([(c + 3.2 * s, c - 3.2 * s), (c + 0.9 * s, c + 0.9 * s), (c - 3.2 * s, c + 3.2 * s),
                           (c - 0.9 * s, c - 0.9 * s)], 0.3 * s)
    return union(ring(c, c, 6.0 * s, w), needle)


def lyric_lines(size):
    s, w = k(size), 1.4 * k(size)
    c = size / 2
    return union(segment(c - 4.6 * s, 4.0 * s, c + 4.6 * s, 4.0 * s, w), segment(c - 2.8 * s, 7.5 * s, c + 2.8 * s, 7.5 * s, w),
                 segment(c - 4.0 * s, 11.0 * s, c + 4.0 * s, 11.0 * s, w))


def bullet_list(size):
    s, w = k(size), 1.4 * k(size)
    parts = []
    for y in (3.8, 7.5, 11.2):
        parts.append(circle(3.2 * s, y * s, 1.2 * s))
        parts.append(segment(6.0 * s, y * s, 12.6 * s, y * s, w))
    return union(*parts)


def equaliser(size):
    s, w = k(size), 1.2 * k(size)
    parts = []
    for x, knob in ((3.8, 9.6), (7.5, 5.2), (11.2, 8.0)):
        parts.append(segment(x * s, 2.6 * s, x * s, 12.4 * s, w))
        parts.append(box((x - 1.7) * s, (knob - 1.1) * s, (x + 1.7) * s, (knob + 1.1) * s, 0.6 * s))
    return union(*parts)


def order_sequential(size):
    s, w = k(size), stroke_for(size)
    lines = union(segment(2.4 * s, 3.8 * s, 8.2 * s, 3.8 * s, w), segment(2.4 * s, 7.5 * s, 8.2 * s, 7.5 * s, w),
                  segment(2.4 * s, 11.2 * s, 8.2 * s, 11.2 * s, w))
    arrow = union(segment(11.6 * s, 3.0 * s, 11.6 * s, 11.6 * s, w),
                  polyline(scaled([(9.6, 9.6), (11.6, 11.8), (13.6, 9.6)], s), w))
    return union(lines, arrow)


def order_random(size):
    s, w = k(size), stroke_for(size)
    a = polyline(scaled([(2.2, 4.4), (5.2, 4.4), (9.4, 10.6), (12.4, 10.6)], s), w)
    b = polyline(scaled([(2.2, 10.6), (5.2, 10.6), (9.4, 4.4), (12.4, 4.4)], s), w)
    heads = union(polyline(scaled([(10.8, 2.6), (12.8, 4.4), (10.8, 6.2)], s), w),
                  polyline(scaled([(10.8, 8.8), (12.8, 10.6), (10.8, 12.4)], s), w))
    return union(a, b, heads)


def loop_arrows(size):
    s, w = k(size), stroke_for(size)
    frame = outline(box(2.6 * s, 4.2 * s, 12.4 * s, 10.8 * s, 3.0 * s), w)
    gaps = union(box(4.4 * s, 8.8 * s, 6.0 * s, 12.8 * s), box(9.0 * s, 2.2 * s, 10.6 * s, 6.2 * s))
    heads = union(polyline(scaled([(7.6, 2.6), (9.4, 4.2), (7.6, 5.8)], s), w),
                  polyline(scaled([(7.4, 9.2), (5.6, 10.8), (7.4, 12.4)], s), w))
    return union(subtract(frame, gaps), heads)


def order_repeat_all(size):
    return loop_arrows(size)


def order_repeat_one(size):
    """The loop with a "1" standing inside it."""
    s = k(size)
    one = union(segment(7.9 * s, 6.0 * s, 7.9 * s, 9.3 * s, 1.3 * s), segment(7.9 * s, 6.0 * s, 6.8 * s, 6.9 * s, 1.1 * s))
    return union(loop_arrows(size), one)


def paging_left(size):
    s, w = k(size, 30.0), stroke_for(size) * 0.85
    c = size / 2
    return union(ring(c, c, 12.6 * s, w), polyline([(c + 2.0 * s, c - 5.0 * s), (c - 3.0 * s, c), (c + 2.0 * s, c + 5.0 * s)], w * 1.15))


def paging_right(size):
    return mirrored_x(paging_left(size), size / 2)
