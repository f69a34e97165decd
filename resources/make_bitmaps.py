#!/usr/bin/env python3
"""Writes the program's bitmap resources from their pixel rows.

    make_bitmaps.py [--check] [FOLDER]   (default: the bitmaps folder beside this script)

With --check nothing is written: the files in FOLDER are compared with what
would be written, and the exit status is 1 when any differs or is missing.

The pictures are vertical gradients and small caption glyphs; every pixel is
given here, so the files can be made again byte for byte.

Each picture drawn at its size (not stretched to its place) also comes in
sets for 144 and 192 pixels per inch (NAME_144.bmp, NAME_192.bmp), drawn at
that size from the same description: every target pixel takes what the
design shows at its centre, gradients are interpolated between their rows
within each run of rows, and pixel art grows by whole design pixels. The
wizard's pictures are made to be stretched over their place and have only
their one set.
"""

import os
import struct
import sys

# The sets besides the design's, with their scale as a fraction.
SCALES = [(144, 3, 2), (192, 2, 1)]


def scaled(length, num, den):
    """A design length at num/den, to the nearest pixel, halves up (as the program's MulDiv)."""
    return (2 * length * num + den) // (2 * den)


def centres(count, design_count):
    """The design coordinate of each target pixel's centre."""
    return [(i + 0.5) * design_count / count for i in range(count)]

# Caption-bar picture, one colour per row, top first (RGB).
TITLE_ROWS = [
    (30, 85, 149), (175, 195, 219), (140, 169, 201), (137, 167, 201),
    (135, 163, 200), (130, 162, 201), (124, 157, 198), (121, 156, 198),
    (116, 153, 197), (110, 151, 197), (105, 147, 197), (101, 145, 194),
    (47, 105, 179), (48, 108, 180), (49, 108, 184), (51, 110, 188),
    (53, 112, 190), (53, 114, 194), (55, 116, 196), (56, 117, 198),
    (57, 120, 199), (58, 120, 203), (60, 121, 204), (61, 123, 208),
]
TITLE_WIDTH = 9
# The top row is a line; a step after row 12.
TITLE_RUNS = [1, 11, 12]
# The caption bar draws a line of this colour along the picture's bottom, on
# the picture's own canvas. Drawing on an 8-bit picture keeps to its colour
# table, so the colour has to be in it; otherwise the line takes the nearest
# gradient colour.
TITLE_LINE = (74, 89, 148)


def hex_rows(text):
    return [tuple(int(h[i:i + 2], 16) for i in (0, 2, 4)) for h in text.split()]


# Push-button faces: normal (grey) and hot/pressed (blue), top row first.
FACE_ROWS = hex_rows("""
    FEFEFE FDFDFD FCFCFC FAFAFA F8F8F8 F7F7F7 F5F5F5 F3F3F3 F1F1F1
    E1E1E1 E2E2E2 E4E4E4 E5E5E5 E7E7E7 EBEBEB EEEEEE F1F1F1 F4F4F4""")
HOT_FACE_ROWS = hex_rows("""
    C2E3FA B3D6F2 A3C8EA 96BDE5 91BBE4 8FBAE7 90BCEA 91BEED 90BFF0
    6BA8E5 6DAAE8 71AEEC 77B4F2 80BBF7 8CC4FB 9ACFFD ABDCFD BDE9FD""")
FACE_WIDTH = 2
# A step after the ninth row.
FACE_RUNS = [9, 9]

# The tab control style stretches this over its tab band: a flat fill.
PAGE_CONTROL_ROWS = hex_rows("E7EEF8 " * 21)
# The tab set style stretches this over the whole strip, top row first.
TAB_SET_ROWS = hex_rows("""
    C3D4EE BBCFEA B8CDEA B9CEE9 BACEE9 BACEE9 BBCFEA BACFEA BBCFE8 BCD0E9 BFD0EA C1D1EB
    C2D2EB C2D4EC C2D4EC C3D5ED C4D6EC C6D6ED C6D7EB C7D8EC C8D9ED C9D8ED C8D9ED""")

# The caption buttons stretch the title picture over their own height and
# draw the glyph centred on it, opaque. A glyph row therefore has to repeat
# the title row that the stretch puts behind it: the stretch keeps for each
# button row the nearest title row, so button row y shows title row
# round(y * 24 / 22).
CAPTION_BUTTON_HEIGHT = 22

WHITE = (255, 255, 255)
GREY = (160, 160, 160)
YELLOW = (255, 204, 0)
INK = {"#": WHITE, "-": GREY, "Y": YELLOW}

# Glyphs: "." is background; every glyph keeps a background column at its
# left and right edge.
GLYPHS = [
    (8001, "glyph_close", 8, [
        "...........",
        ".##.....##.",
        "..##...##..",
        "...##.##...",
        "....###....",
        "....###....",
        "...##.##...",
        "..##...##..",
        ".##.....##.",
        "...........",
    ]),
    (8002, "glyph_maximize", 24, [
        "............",
        ".##########.",
        ".##########.",
        ".#........#.",
        ".#........#.",
        ".#........#.",
        ".#........#.",
        ".#........#.",
        ".##########.",
        "............",
    ]),
    (8003, "glyph_minimize", 8, [
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        ".............",
        "..#########..",
        "..#########..",
        ".............",
    ]),
    (8004, "glyph_restore", 8, [
        "............",
        "....#######.",
        "....#######.",
        "....#.....#.",
        ".#######..#.",
        ".#######..#.",
        ".#.....####.",
        ".#.....#....",
        ".#######....",
        "............",
    ]),
    (8005, "glyph_extra", 8, [
        "...........YYY..",
        "..........YYYYY.",
        "..########YYYYY.",
        "..########YYYYY.",
        "..#########YYY..",
        "..#########.....",
        "..#-------#.....",
        "..#########.....",
        "..#-------#.....",
        "..#########.....",
        "..#-------#.....",
        "..#########.....",
        "..#-----###.....",
        "..#########.....",
        "..#########.....",
        "................",
    ]),
    (8006, "glyph_help", 8, [
        "..........",
        "...####...",
        "..##..##..",
        "..##..##..",
        "......##..",
        ".....##...",
        "....##....",
        "....##....",
        "....##....",
        "..........",
        "....##....",
        "....##....",
        "..........",
    ]),
]


def title_row_behind(button_row, title_rows=len(TITLE_ROWS), button_height=CAPTION_BUTTON_HEIGHT):
    return (button_row * title_rows * 2 + button_height) // (button_height * 2)


def glyph_pixels(art, num=1, den=1):
    """The glyph at num/den on the rows of the title picture's set of that
    scale that lie behind it in a caption button of that scale."""
    title = [row[0] for row in gradient(TITLE_ROWS, 1, num, den, TITLE_RUNS)]
    button_height = scaled(CAPTION_BUTTON_HEIGHT, num, den)
    ink = pixel_art([[c for c in line] for line in art], num, den)
    top = (button_height - len(ink)) // 2
    pixels = []
    for y, line in enumerate(ink):
        background = title[title_row_behind(top + y, len(title), button_height)]
        pixels.append([INK.get(c, background) for c in line])
    return pixels


def gradient(rows, width, num=1, den=1, runs=None):
    """A vertical gradient; at another scale each row is interpolated between
    the two design rows around its centre, within the run of rows (a list of
    run lengths; a run of one row is a line) that holds it."""
    if num == den:
        return [[colour] * width for colour in rows]
    runs = runs or [len(rows)]
    run_of = [i for i, n in enumerate(runs) for _ in range(n)]
    out = []
    for v in centres(scaled(len(rows), num, den), len(rows)):
        y = min(int(v), len(rows) - 1)
        p = v - 0.5
        lo, hi = int(p // 1), int(p // 1) + 1
        if lo < 0 or hi >= len(rows) or run_of[lo] != run_of[hi] or run_of[lo] != run_of[y]:
            colour = rows[y]
        else:
            colour = blend_f(rows[lo], rows[hi], p - lo)
        out.append([colour] * scaled(width, num, den))
    return out


def blend_f(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(3))


def pixel_art(pixels, num, den):
    """Pixel art at num/den: each target pixel the design pixel at its centre."""
    if num == den:
        return pixels
    h, w = len(pixels), len(pixels[0])
    return [[pixels[int(v)][int(u)] for u in centres(scaled(w, num, den), w)]
            for v in centres(scaled(h, num, den), h)]


def bmp(pixels, bits, extra_colours=()):
    """An uncompressed bottom-up Windows bitmap file of 8 or 24 bits per pixel.

    extra_colours go into an 8-bit colour table after the pixels' own colours.
    """
    height = len(pixels)
    width = len(pixels[0])
    assert all(len(row) == width for row in pixels)
    palette = []
    if bits == 8:
        for row in pixels:
            for colour in row:
                if colour not in palette:
                    palette.append(colour)
        palette += [c for c in extra_colours if c not in palette]
        assert len(palette) <= 256
    stride = (width * bits // 8 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes([palette.index((r, g, b))]) if bits == 8 else bytes([b, g, r])
        data += line + bytes(stride - len(line))
    colour_table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    offset = 14 + 40 + len(colour_table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data),
                       0, 0, len(palette), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + colour_table + bytes(data)


# ---- the message box: kind pictures, the 提示信息 picture, the separator line

BOX_WHITE = (255, 255, 255)
KIND_SIZE = 45

# Symbols drawn in white on a kind picture's shape, centred.
SYMBOL_I = [
    "..###..",
    "..###..",
    "..###..",
    ".......",
    ".......",
    ".####..",
    ".####..",
    "..###..",
    "..###..",
    "..###..",
    "..###..",
    "..###..",
    "..###..",
    ".#####.",
    ".#####.",
]
SYMBOL_QUESTION = [
    "..#####..",
    ".#######.",
    "###...###",
    "###...###",
    "......###",
    ".....###.",
    "....###..",
    "...###...",
    "...###...",
    "...###...",
    ".........",
    ".........",
    "...###...",
    "...###...",
    "...###...",
]
SYMBOL_EXCLAMATION = [
    "###",
    "###",
    "###",
    "###",
    "###",
    "###",
    "###",
    "###",
    "###",
    "###",
    "...",
    "...",
    "###",
    "###",
    "###",
]


# The shapes are told at the centre (u, v) of a pixel in design coordinates
# (pixel x of the design has its centre at x + 0.5), so that the sets of
# other scales are drawn from them at their own size; `step` is the size of
# a target pixel in design pixels.
def inside_disc(u, v, step=1):
    # Within a radius of 20.5 around the picture's centre (coordinates
    # doubled, so that the centre falls on a whole number).
    return (2 * u - KIND_SIZE) ** 2 + (2 * v - KIND_SIZE) ** 2 <= 41 * 41


def inside_triangle(u, v, step=1):
    # Apex at the top centre, base along row 41; the half width grows by
    # whole target pixels.
    top, bottom = 3, 41
    y = v - 0.5
    if y < top or y > bottom:
        return False
    half = ((y - top) * 21 / (bottom - top)) // step * step
    return abs(2 * u - KIND_SIZE) <= 2 * half + 1


def inside_cross(u, v):
    cx = 2 * u - KIND_SIZE
    cy = 2 * v - KIND_SIZE
    return abs(cx) <= 22 and abs(cy) <= 22 and (abs(cx - cy) <= 5 or abs(cx + cy) <= 5)


def kind_picture(shape, fill, symbol=None, cross=False, ink=BOX_WHITE, symbol_top=None, num=1, den=1):
    size = scaled(KIND_SIZE, num, den)
    step = den / num
    left = (KIND_SIZE - len(symbol[0])) // 2 if symbol else 0
    top = (symbol_top if symbol_top is not None else (KIND_SIZE - len(symbol)) // 2) if symbol else 0

    def colour(u, v):
        if not shape(u, v, step):
            return BOX_WHITE
        if cross and inside_cross(u, v):
            return ink
        if symbol:
            dx, dy = int(u) - left, int(v) - top
            if 0 <= dy < len(symbol) and 0 <= dx < len(symbol[0]) and symbol[dy][dx] == "#":
                return ink
        return fill

    axis = centres(size, KIND_SIZE)
    return [[colour(u, v) for u in axis] for v in axis]


KIND_PICTURES = [
    # An information triangle with an i, an error disc with a cross, a
    # question disc with a question mark, a warning disc with an exclamation mark.
    ("DLG_ICONINFORMATION", lambda **at: kind_picture(inside_triangle, (47, 105, 179), SYMBOL_I, symbol_top=20, **at)),
    ("DLG_ICONERROR", lambda **at: kind_picture(inside_disc, (200, 40, 40), cross=True, **at)),
    ("DLG_ICONQUESTION", lambda **at: kind_picture(inside_disc, (47, 105, 179), SYMBOL_QUESTION, **at)),
    ("DLG_ICONWARNING", lambda **at: kind_picture(inside_disc, (235, 160, 20), SYMBOL_EXCLAMATION, ink=(40, 40, 40), **at)),
]

# The words 提示信息 in a 15-pixel Song face, blue on white.
HINT_INFO_ART = [
    "..#........#.............#.......#....#............##......",
    "..#....######.....#########......#.....#........#..#....#..",
    "..#....#...#.....................#.....#..#.....##########.",
    "######.#####....................#..#########....#.......#..",
    "..#....#...#...............#....#...............#########..",
    "..#....#####....#############..##...#######.....#.......#..",
    "..#.#.................#.......#.#...............#########..",
    "..##.#########........#.........#...#######.....#.......#..",
    "###......#........##..#.#.......#...............#########..",
    "..#...#..#........#...#..#......#...#######.........#......",
    "..#...#..#####...#....#...##....#...#.....#....#..#..#...#.",
    "..#...#..#......#..#..#....##...#...#.....#....#..#..#..#.#",
    "###..#.#.#.....#....###.....#...#...#######...#...#.....#.#",
    ".#..#...######.......#..........#...#.....#..#.....######..",
]
HINT_INFO_SIZE = (67, 15)
HINT_INFO_INK = (0, 70, 200)


def hint_info_pixels():
    width, height = HINT_INFO_SIZE
    pixels = [[BOX_WHITE] * width for _ in range(height)]
    left = (width - len(HINT_INFO_ART[0])) // 2
    for y, line in enumerate(HINT_INFO_ART):
        for x, c in enumerate(line):
            if c == "#":
                pixels[y][left + x] = HINT_INFO_INK
    return pixels


# A thin light line along the middle row, fading into white over its last
# 40 pixels at either end.
LINE_SIZE = (283, 9)
LINE_COLOUR = (189, 203, 231)
LINE_FADE = 40


def blend(a, b, num, den):
    return tuple(a[i] + (b[i] - a[i]) * num // den for i in range(3))


def separator_pixels(num=1, den=1):
    """The line is one pixel high at every scale's line width (whole
    multiples only), its fade drawn along the scaled length."""
    width, height = scaled(LINE_SIZE[0], num, den), scaled(LINE_SIZE[1], num, den)
    thickness = max(1, num // den)
    pixels = [[BOX_WHITE] * width for _ in range(height)]
    for x, u in enumerate(centres(width, LINE_SIZE[0])):
        edge = min(u - 0.5, LINE_SIZE[0] - 0.5 - u)
        colour = blend(BOX_WHITE, LINE_COLOUR, min(int(edge + 0.5), LINE_FADE), LINE_FADE)
        for y in range(thickness):
            pixels[height // 2 - thickness // 2 + y][x] = colour
    return pixels


# ---- the wizard: header banner, page body, button bar, button glyph

PAGE_WIDTH = 499


def column_gradient(width, height, left, right):
    row = [blend(left, right, x, width - 1) for x in range(width)]
    return [list(row) for _ in range(height)]


def row_gradient(width, height, top, bottom):
    return [[blend(top, bottom, y, height - 1)] * width for y in range(height)]


def banner_pixels():
    # Light blue at the left fading to white, a darker band along the left edge.
    pixels = column_gradient(PAGE_WIDTH, 67, (214, 226, 250), (255, 255, 255))
    for y in range(67):
        for x in range(4):
            pixels[y][x] = (47, 105, 179)
    return pixels


def body_pixels():
    return row_gradient(PAGE_WIDTH, 223, (250, 250, 252), (236, 238, 243))


def button_bar_pixels():
    pixels = row_gradient(PAGE_WIDTH, 38, (252, 252, 252), (238, 238, 238))
    pixels[0] = [(210, 210, 210)] * PAGE_WIDTH
    return pixels


# Two 18x18 frames side by side: normal and disabled.
BUTTON_GLYPH_ART = [
    "..................",
    "......######......",
    "....##########....",
    "...############...",
    "..####......####..",
    "..###........###..",
    ".###..........###.",
    ".###..........###.",
    ".###..........###.",
    ".###..........###.",
    ".###..........###.",
    ".###..........###.",
    "..###........###..",
    "..####......####..",
    "...############...",
    "....##########....",
    "......######......",
    "..................",
]


def button_glyph_pixels():
    pixels = []
    for line in BUTTON_GLYPH_ART:
        normal = [(47, 105, 179) if c == "#" else BOX_WHITE for c in line]
        disabled = [(160, 160, 160) if c == "#" else BOX_WHITE for c in line]
        pixels.append(normal + disabled)
    return pixels


def scaled_sets():
    """(file name, file bytes) of the sets for 144 and 192 pixels per inch."""
    files = []
    for ppi, num, den in SCALES:
        def name(base):
            return "%s_%d.bmp" % (base, ppi)
        files += [
            (name("FORMTITILEBITMAP"), bmp(gradient(TITLE_ROWS, TITLE_WIDTH, num, den, TITLE_RUNS), 8, [TITLE_LINE])),
            (name("BUTTON_BACKGROUND"), bmp(gradient(FACE_ROWS, FACE_WIDTH, num, den, FACE_RUNS), 24)),
            (name("BUTTON_BACKGROUND_B"), bmp(gradient(HOT_FACE_ROWS, FACE_WIDTH, num, den, FACE_RUNS), 24)),
            (name("PAGECONTROLBACKGROUND"), bmp(gradient(PAGE_CONTROL_ROWS, 1, num, den), 24)),
            (name("TABSETBACK_S"), bmp(gradient(TAB_SET_ROWS, 1, num, den), 24)),
        ]
        for number, base, bits, art in GLYPHS:
            files.append((name("%s_%d" % (base, number)), bmp(glyph_pixels(art, num, den), bits)))
        for base, pixels in KIND_PICTURES:
            files.append((name(base), bmp(pixels(num=num, den=den), 24)))
        files += [
            (name("DLG_HINTINFO"), bmp(pixel_art(hint_info_pixels(), num, den), 8)),
            (name("DLG_LINE"), bmp(separator_pixels(num, den), 8)),
        ]
    return files


def all_bitmaps():
    """(file name, file bytes) of every resource bitmap."""
    files = [
        ("FORMTITILEBITMAP.bmp", bmp(gradient(TITLE_ROWS, TITLE_WIDTH), 8, [TITLE_LINE])),
        ("BUTTON_BACKGROUND.bmp", bmp(gradient(FACE_ROWS, FACE_WIDTH), 24)),
        ("BUTTON_BACKGROUND_B.bmp", bmp(gradient(HOT_FACE_ROWS, FACE_WIDTH), 24)),
        ("PAGECONTROLBACKGROUND.bmp", bmp(gradient(PAGE_CONTROL_ROWS, 1), 24)),
        ("TABSETBACK_S.bmp", bmp(gradient(TAB_SET_ROWS, 1), 24)),
    ]
    for number, name, bits, art in GLYPHS:
        files.append(("%s_%d.bmp" % (name, number), bmp(glyph_pixels(art), bits)))
    for name, pixels in KIND_PICTURES:
        files.append((name + ".bmp", bmp(pixels(), 24)))
    files += [
        ("DLG_HINTINFO.bmp", bmp(hint_info_pixels(), 8)),
        ("DLG_LINE.bmp", bmp(separator_pixels(), 8)),
        ("WIZARD_BANNER.bmp", bmp(banner_pixels(), 8)),
        ("WIZARD_BODY.bmp", bmp(body_pixels(), 8)),
        ("WIZARD_BUTTONBAR.bmp", bmp(button_bar_pixels(), 8)),
        ("WIZARD_BUTTONGLYPH.bmp", bmp(button_glyph_pixels(), 8)),
    ]
    return files + scaled_sets()


def check(folder):
    stale = []
    for name, data in all_bitmaps():
        try:
            with open(os.path.join(folder, name), "rb") as f:
                same = f.read() == data
        except FileNotFoundError:
            same = False
        if not same:
            stale.append(name)
    for name in stale:
        print("%s differs from its pixel rows; run make_bitmaps.py" % name, file=sys.stderr)
    return 1 if stale else 0


def main(argv):
    args = argv[1:]
    checking = "--check" in args
    args = [a for a in args if a != "--check"]
    folder = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmaps")
    if checking:
        return check(folder)
    os.makedirs(folder, exist_ok=True)
    for name, data in all_bitmaps():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
