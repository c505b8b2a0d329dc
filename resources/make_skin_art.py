#!/usr/bin/env python3
"""Draws the program's skin bitmaps and icons.

Usage: make_skin_art.py OUT_DIR

Writes NAME.RLE for every skin bitmap (the program's run-length format, white glyphs on
transparency that the program tints) and NAME.PNG for the program and file-type icons. The cells
of each sheet are where the toolkit and the windows look for them.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import skin_glyphs as g  # noqa: E402
from skin_raster import (Image, box, circle, encode_png, encode_rle, ellipse, outline, polygon, polyline,  # noqa: E402
                         arc_points, ring, segment, subtract, union, intersect, halfplane_above)

WHITE = (1.0, 1.0, 1.0, 1.0)


def sheet(width, height, cells, alpha=1.0):
    """cells: (x, y, size, shape function) placed on a transparent sheet."""
    img = Image(width, height)
    for x, y, size, make in cells:
        img.fill(make(size), (1.0, 1.0, 1.0, alpha), origin=(x, y), size=(size, size))
    return img


# --- Toolkit sheets ---------------------------------------------------------------------------

def gui10():
    glyphs = [g.minimise, g.maximise, g.close_cross, g.pin, g.unpinned, g.arrow_onto_bar, g.restore_box,
              lambda s: g.cross(s, 3.2)]
    img = Image(80, 20)
    for i, make in enumerate(glyphs):
        img.fill(make(10), WHITE, origin=(10 * i, 5), size=(10, 10))
    return img


def gui15():
    c15 = [
        (0, 0, g.minimise), (15, 0, g.maximise), (30, 0, g.close_cross), (45, 0, g.pin), (60, 0, g.unpinned),
        (75, 0, g.arrow_onto_bar),
        (0, 15, g.chevron_up), (15, 15, g.chevron_down),
        (30, 15, lambda s: g.triangle(s, "right")), (45, 15, lambda s: g.triangle(s, "up")),
        (60, 15, lambda s: g.triangle(s, "left")), (75, 15, lambda s: g.triangle(s, "down")),
        (0, 30, g.cross_in_disc), (15, 30, g.magnifier), (30, 30, g.check_mark), (45, 30, g.question_mark),
        (0, 45, lambda s: g.plus(s, 4.0)), (15, 45, lambda s: g.cross(s, 3.5)),
    ]
    c10 = [
        (95, 15, lambda s: g.triangle(s, "right", 0.9)), (105, 15, lambda s: g.triangle(s, "up", 0.9)),
        (115, 15, lambda s: g.triangle(s, "left", 0.9)), (125, 15, lambda s: g.triangle(s, "down", 0.9)),
    ]
    cells = [(x, y, 15, f) for x, y, f in c15] + [(x, y, 10, f) for x, y, f in c10]
    img = sheet(135, 105, cells)
    # The mini windows draw these two 9 x 9 from (115, 25): keep them inside that square.
    img.fill(g.restore_box(9), WHITE, origin=(115, 25), size=(9, 9))
    img.fill(g.cross(9, 2.9), WHITE, origin=(125, 25), size=(9, 9))
    return img


def gui25():
    """The push-button face: a light rounded frame over a faint fill, lighter at the top."""
    img = Image(25, 25)
    face = box(0.5, 0.5, 24.5, 24.5, 5.0)
    img.fill(face, lambda x, y: (1.0, 1.0, 1.0, 0.16 - 0.09 * (y / 25.0)))
    img.fill(outline(box(1.0, 1.0, 24.0, 24.0, 4.5), 1.0), (1.0, 1.0, 1.0, 0.34))
    img.fill(intersect(outline(box(2.0, 2.0, 23.0, 23.0, 3.6), 0.9), halfplane_above(8.0)), (1.0, 1.0, 1.0, 0.14))
    return img


def loading():
    """Eight dots of a ring, one per 20 x 20 cell: left, upper left, top, upper right, right,
    lower right, bottom, lower left."""
    import math
    img = Image(160, 40)
    for i in range(8):
        angle = math.radians(180 - 45 * i)
        cx = 10 + 6.4 * math.cos(angle)
        cy = 10 - 6.4 * math.sin(angle)
        img.fill(circle(cx, cy, 2.3), WHITE, origin=(20 * i, 0), size=(20, 20))
    return img


# --- Icon sheets ------------------------------------------------------------------------------

# Row 1 of ICON15 is indexed by list kind and service kind: 0 track, 1 artist, 2 album, 3 playlist,
# 4 radio, 5 person, 6 element radio, 7 local list, 8 favourites, 9 never play, 10 default list,
# 11 online storage lists.
KIND_GLYPHS = [g.note, g.microphone, g.disc, g.playlist, g.broadcast, g.person, g.radio_set, g.folder, g.heart,
               g.banned, g.star, g.cloud]


def icon15():
    cells = [(0, 0, g.document_plus), (15, 0, g.folder), (30, 0, g.eye), (45, 0, g.pencil)]
    cells += [(15 * i, 15, f) for i, f in enumerate(KIND_GLYPHS)]
    # Row 2: the hotkey actions: previous, play, pause, next, mute, quieter, louder, share.
    actions = [g.previous_track, g.play, g.pause, g.next_track, g.mute, g.volume_down, g.volume_up, g.share]
    cells += [(15 * i, 30, f) for i, f in enumerate(actions)]
    return sheet(180, 45, [(x, y, 15, f) for x, y, f in cells])


def icon20():
    cells = [(0, 0, g.note), (20, 0, g.person), (40, 0, g.disc),
             (20, 40, lambda s: g.cross(s, 3.2)), (40, 40, lambda s: g.play(s, 0.85)), (60, 40, lambda s: g.plus(s, 3.8))]
    return sheet(240, 60, [(x, y, 20, f) for x, y, f in cells])


def icon30():
    img = sheet(180, 90, [(0, 0, 30, g.paging_left), (30, 0, 30, g.paging_right)])
    # The album tile's play glyph, drawn 32 x 32 from (0, 30) over the tile's centre: a triangle
    # that sits inside the 20 x 20 ring around it. The two rows and columns past the 30 x 30 cell
    # stay clear of the neighbouring cells' pictures.
    img.fill(g.play(32, 0.5), WHITE, origin=(0, 30), size=(32, 32))
    return img


def miniplayer():
    cells = [(0, 0, lambda s: g.previous_track(s, 0.95)), (16, 0, lambda s: g.play(s, 0.95)),
             (32, 0, lambda s: g.pause(s, 0.95)), (48, 0, lambda s: g.next_track(s, 0.95)), (64, 0, g.quick_switch),
             (0, 16, g.compass), (16, 16, g.lyric_lines), (32, 16, g.bullet_list), (48, 16, g.equaliser),
             (0, 32, g.order_sequential), (16, 32, g.order_random), (32, 32, g.order_repeat_all),
             (48, 32, g.order_repeat_one),
             (16, 48, g.heart), (32, 48, g.banned)]
    return sheet(80, 64, [(x, y, 16, f) for x, y, f in cells])


def player():
    cells = [(0, 0, lambda s: g.previous_track(s, 0.9)), (32, 0, lambda s: g.play(s, 0.9)),
             (64, 0, lambda s: g.pause(s, 0.9)), (96, 0, lambda s: g.next_track(s, 0.9))]
    return sheet(128, 64, [(x, y, 32, f) for x, y, f in cells])


# --- Pixel fonts ------------------------------------------------------------------------------

DIGITS_6X8 = {
    "0": [".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."],
    "1": ["....##", "...###", "....##", "....##", "....##", "....##", "....##", "....##"],
    "2": [".####.", "##..##", "....##", "...##.", "..##..", ".##...", "##....", "######"],
    "3": ["#####.", "....##", "....##", ".####.", "....##", "....##", "....##", "#####."],
    "4": ["##..##", "##..##", "##..##", "######", "....##", "....##", "....##", "....##"],
    "5": ["######", "##....", "##....", "#####.", "....##", "....##", "....##", "#####."],
    "6": [".####.", "##....", "##....", "#####.", "##..##", "##..##", "##..##", ".####."],
    "7": ["######", "....##", "....##", "...##.", "..##..", "..##..", "..##..", "..##.."],
    "8": [".####.", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", ".####."],
    "9": [".####.", "##..##", "##..##", "##..##", ".#####", "....##", "....##", ".####."],
    ":": ["......", "......", "..##..", "..##..", "......", "..##..", "..##..", "......"],
}

GLYPHS_4X5 = {
    "0": [".##.", "#..#", "#..#", "#..#", ".##."],
    "1": ["..#.", ".##.", "..#.", "..#.", "..#."],
    "2": [".##.", "#..#", "..#.", ".#..", "####"],
    "3": ["###.", "...#", ".##.", "...#", "###."],
    "4": ["#..#", "#..#", "####", "...#", "...#"],
    "5": ["####", "#...", "###.", "...#", "###."],
    "6": [".##.", "#...", "###.", "#..#", ".##."],
    "7": ["####", "...#", "..#.", ".#..", ".#.."],
    "8": [".##.", "#..#", ".##.", "#..#", ".##."],
    "9": [".##.", "#..#", ".###", "...#", ".##."],
    "K": ["#..#", "#.#.", "##..", "#.#.", "#..#"],
    "d": ["...#", "...#", ".###", "#..#", ".###"],
    "B": ["###.", "#..#", "###.", "#..#", "###."],
    "+": ["....", ".#..", "###.", ".#..", "...."],
    "-": ["....", "....", "###.", "....", "...."],
    "H": ["#..#", "#..#", "####", "#..#", "#..#"],
    "z": ["....", "####", "..#.", ".#..", "####"],
    ".": ["....", "....", "....", "....", "#..."],
    "P": ["###.", "#..#", "###.", "#...", "#..."],
    "R": ["###.", "#..#", "###.", "#.#.", "#..#"],
    "E": ["####", "#...", "###.", "#...", "####"],
    "A": [".##.", "#..#", "####", "#..#", "#..#"],
    "M": ["#..#", "####", "####", "#..#", "#..#"],
}

FULL = {"#": 1.0}


def soften(rows, amount=0.35):
    """Pixel art with its inner corners filled in a little, so round strokes read as round."""
    h, w = len(rows), len(rows[0])
    out = [list(r) for r in rows]
    levels = dict(FULL)
    for y in range(h):
        for x in range(w):
            if rows[y][x] != ".":
                continue
            horizontal = (x > 0 and rows[y][x - 1] == "#") or (x + 1 < w and rows[y][x + 1] == "#")
            vertical = (y > 0 and rows[y - 1][x] == "#") or (y + 1 < h and rows[y + 1][x] == "#")
            if horizontal and vertical:
                out[y][x] = "+"
    levels["+"] = amount
    return ["".join(r) for r in out], levels


def numfont6x8():
    img = Image(96, 8)
    for i, ch in enumerate("0123456789:"):
        rows, levels = soften(DIGITS_6X8[ch])
        img.put_bitmap(rows, (6 * i, 0), levels)
    return img


def numfont4x5():
    img = Image(40, 15)
    for d in range(10):
        img.put_bitmap(GLYPHS_4X5[str(d)], (4 * d, 0), FULL)
    for i, ch in enumerate("KdB+-Hz."):
        img.put_bitmap(GLYPHS_4X5[ch], (4 * i, 5), FULL)
    # The equaliser's 30 x 5 label under its preamp slider.
    for i, ch in enumerate("PREAMP"):
        img.put_bitmap(GLYPHS_4X5[ch], (5 * i, 10), FULL)
    return img


# --- Logo and placeholder pictures ------------------------------------------------------------

# Letters on centre lines in a 10 x 14 box; strokes are added round them.
LETTERS = {
    "K": [[(0, 0), (0, 14)], [(9.6, 0), (0.6, 8.4)], [(3.4, 5.8), (10, 14)]],
    "E": [[(9, 0), (0, 0), (0, 14), (9, 14)], [(0, 7), (7.6, 7)]],
    "L": [[(0, 0), (0, 14), (9, 14)]],
    "V": [[(0, 0), (5, 14), (10, 0)]],
    "A": [[(0, 14), (5, 0), (10, 14)], [(2.2, 9.0), (7.8, 9.0)]],
    "R": [[(0, 14), (0, 0), (5.2, 0)] + arc_points(5.2, 3.75, 3.75, 90, -90, 12) + [(0, 7.5)],
          [(5.0, 7.5), (10, 14)]],
    "O": None,
}


def wordmark(text, x0, y0, stroke):
    parts = []
    x = x0
    for ch in text:
        if ch == "O":
            parts.append(outline(box(x, y0, x + 11, y0 + 14, 5.5), stroke))
            x += 11 + 4.6
            continue
        for path in LETTERS[ch]:
            parts.append(polyline([(x + px, y0 + py) for px, py in path], stroke))
        x += 10 + 4.6
    return union(*parts)


def logo():
    """Two halves drawn apart by the lyric window: the mark on top (tinted with the accent colour,
    drawn 20 px higher) and the name below it (tinted with the text colour)."""
    img = Image(120, 66)
    # The mark: a sound wave of seven rounded bars, in rows 2..26 of the top half.
    heights = [6, 12, 19, 24, 19, 12, 6]
    bars = []
    for i, hgt in enumerate(heights):
        cx = 60 + (i - 3) * 6.2
        bars.append(segment(cx, 14 - hgt / 2, cx, 14 + hgt / 2, 3.4))
    img.fill(union(*bars), WHITE, origin=(0, 0), size=(120, 33))
    # The name, in rows 15..31 of the bottom half, centred.
    width = 6 * 10 + 11 + 6 * 4.6
    img.fill(wordmark("KELVARO", (120 - width) / 2, 16.2, 2.5), WHITE, origin=(0, 33), size=(120, 33))
    return img


def album_picture():
    img = Image(128, 128)
    c = 64
    img.fill(subtract(circle(c, c, 54), circle(c, c, 7.5)), WHITE)
    img.erase(ring(c, c, 19, 3.0))
    for r in (28, 35, 42, 49):
        img.erase(ring(c, c, r, 1.2), 0.45)
    return img


def artist_picture():
    img = Image(128, 128)
    head = circle(64, 44, 22)
    body = intersect(circle(64, 132, 52), halfplane_above(114))
    img.fill(union(head, subtract(body, circle(64, 44, 29))), WHITE)
    return img


def default_picture():
    img = Image(128, 128)
    img.fill(g.double_note(128), WHITE)
    return img


# --- Colour icons (PNG) -----------------------------------------------------------------------

ORANGE_TOP = (1.0, 0.74, 0.40)
ORANGE_BOTTOM = (0.94, 0.45, 0.12)


def gradient(top, bottom, y0, y1, alpha=1.0):
    def color(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom)) + (alpha,)
    return color


def app_icon(size):
    img = Image(size, size)
    s = size / 64.0
    tile = box(3 * s, 3 * s, 61 * s, 61 * s, 14 * s)
    img.fill(moved_down(tile, 1.2 * s), (0, 0, 0, 0.25))
    img.fill(tile, gradient(ORANGE_TOP, ORANGE_BOTTOM, 3 * s, 61 * s))
    img.fill(outline(box(3.5 * s, 3.5 * s, 60.5 * s, 60.5 * s, 13.5 * s), 1.0 * s), (1, 1, 1, 0.25))
    note = g.double_note(40 * s)
    shadow = lambda x, y: note(x - 12 * s, y - 14.2 * s)  # noqa: E731
    img.fill(shadow, (0.45, 0.18, 0.0, 0.35))
    img.fill(lambda x, y: note(x - 12 * s, y - 12.5 * s), (1, 1, 1, 1))
    return img


def moved_down(shape, dy):
    return lambda x, y: shape(x, y - dy)


def file_icon(size, kind):
    img = Image(size, size)
    s = size / 64.0
    page = polygon([(12 * s, 4 * s), (40 * s, 4 * s), (52 * s, 16 * s), (52 * s, 60 * s), (12 * s, 60 * s)], 1.5 * s)
    img.fill(moved_down(page, 1.2 * s), (0, 0, 0, 0.22))
    img.fill(page, gradient((1, 1, 1), (0.90, 0.91, 0.93), 4 * s, 60 * s))
    img.fill(outline(page, 1.0 * s), (0.55, 0.57, 0.6, 0.9))
    fold = polygon([(40 * s, 4 * s), (52 * s, 16 * s), (40 * s, 16 * s)], 1.0 * s)
    img.fill(fold, (0.80, 0.82, 0.85, 1))
    if kind == "AUDIO":
        note = g.double_note(26 * s)
        img.fill(lambda x, y: note(x - 19 * s, y - 24 * s), gradient(ORANGE_TOP, ORANGE_BOTTOM, 24 * s, 50 * s))
    else:
        for i, y in enumerate((25, 33, 41, 49)):
            img.fill(segment(19 * s, y * s, (33 if i == 3 else 45) * s, y * s, 2.6 * s), (0.55, 0.58, 0.62, 1))
        note = g.note(16 * s)
        img.fill(lambda x, y: note(x - 33 * s, y - 38 * s), gradient(ORANGE_TOP, ORANGE_BOTTOM, 38 * s, 54 * s))
    return img


# --- Output -----------------------------------------------------------------------------------

SKIN = {
    "GUI10": gui10, "GUI15": gui15, "GUI25": gui25, "LOADING": loading,
    "ICON15": icon15, "ICON20": icon20, "ICON30": icon30,
    "MINIPLAYER": miniplayer, "PLAYER": player, "LOGO": logo,
    "NUMFONT4X5": numfont4x5, "NUMFONT6X8": numfont6x8,
    "ALBUM": album_picture, "ARTIST": artist_picture, "DEFAULT": default_picture,
}

ICONS = {
    "APPICON": lambda: app_icon(128), "APPICON16": lambda: app_icon(16),
    "AUDIO": lambda: file_icon(64, "AUDIO"), "PLAYLIST": lambda: file_icon(64, "PLAYLIST"),
}


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        print("usage: make_skin_art.py OUT_DIR", file=sys.stderr)
        return 1
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in SKIN.items():
        img = make()
        write(os.path.join(out, name + ".RLE"), encode_rle(img.width, img.height, img.bgra(), True))
    for name, make in ICONS.items():
        img = make()
        write(os.path.join(out, name + ".PNG"), encode_png(img.width, img.height, img.bgra()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
