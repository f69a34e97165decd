#!/usr/bin/env python3
"""Writes the program's bitmap resources from their pixel rows.

    make_bitmaps.py [--check] [FOLDER]   (default: the bitmaps folder beside this script)

With --check nothing is written: the files in FOLDER are compared with what
would be written, and the exit status is 1 when any differs or is missing.

The pictures are vertical gradients and small caption glyphs; every pixel is
given here, so the files can be made again byte for byte.
"""

import os
import struct
import sys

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


def title_row_behind(button_row):
    return (button_row * len(TITLE_ROWS) * 2 + CAPTION_BUTTON_HEIGHT) // (CAPTION_BUTTON_HEIGHT * 2)


def glyph_pixels(art):
    height = len(art)
    top = (CAPTION_BUTTON_HEIGHT - height) // 2
    pixels = []
    for y, line in enumerate(art):
        background = TITLE_ROWS[title_row_behind(top + y)]
        pixels.append([INK.get(c, background) for c in line])
    return pixels


def gradient(rows, width):
    return [[colour] * width for colour in rows]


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


def inside_disc(x, y):
    # Pixel centres within a radius of 20.5 around the picture's centre
    # (coordinates doubled, so that the centre falls on a whole number).
    return (2 * x + 1 - KIND_SIZE) ** 2 + (2 * y + 1 - KIND_SIZE) ** 2 <= 41 * 41


def inside_triangle(x, y):
    # Apex at the top centre, base along row 41.
    top, bottom = 3, 41
    if y < top or y > bottom:
        return False
    half = (y - top) * 21 // (bottom - top)
    return abs(2 * x + 1 - KIND_SIZE) <= 2 * half + 1


def inside_cross(x, y):
    cx = 2 * x + 1 - KIND_SIZE
    cy = 2 * y + 1 - KIND_SIZE
    return abs(cx) <= 22 and abs(cy) <= 22 and (abs(cx - cy) <= 5 or abs(cx + cy) <= 5)


def kind_picture(shape, fill, symbol=None, cross=False, ink=BOX_WHITE, symbol_top=None):
    pixels = [[fill if shape(x, y) else BOX_WHITE for x in range(KIND_SIZE)] for y in range(KIND_SIZE)]
    if cross:
        for y in range(KIND_SIZE):
            for x in range(KIND_SIZE):
                if shape(x, y) and inside_cross(x, y):
                    pixels[y][x] = ink
    if symbol:
        left = (KIND_SIZE - len(symbol[0])) // 2
        top = symbol_top if symbol_top is not None else (KIND_SIZE - len(symbol)) // 2
        for dy, line in enumerate(symbol):
            for dx, c in enumerate(line):
                if c == "#":
                    pixels[top + dy][left + dx] = ink
    return pixels


KIND_PICTURES = [
    # An information triangle with an i, an error disc with a cross, a
    # question disc with a question mark, a warning disc with an exclamation mark.
    ("DLG_ICONINFORMATION.bmp", lambda: kind_picture(inside_triangle, (47, 105, 179), SYMBOL_I, symbol_top=20)),
    ("DLG_ICONERROR.bmp", lambda: kind_picture(inside_disc, (200, 40, 40), cross=True)),
    ("DLG_ICONQUESTION.bmp", lambda: kind_picture(inside_disc, (47, 105, 179), SYMBOL_QUESTION)),
    ("DLG_ICONWARNING.bmp", lambda: kind_picture(inside_disc, (235, 160, 20), SYMBOL_EXCLAMATION, ink=(40, 40, 40))),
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


def separator_pixels():
    width, height = LINE_SIZE
    pixels = [[BOX_WHITE] * width for _ in range(height)]
    for x in range(width):
        edge = min(x, width - 1 - x)
        pixels[height // 2][x] = blend(BOX_WHITE, LINE_COLOUR, min(edge, LINE_FADE), LINE_FADE)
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
        files.append((name, bmp(pixels(), 24)))
    files += [
        ("DLG_HINTINFO.bmp", bmp(hint_info_pixels(), 8)),
        ("DLG_LINE.bmp", bmp(separator_pixels(), 8)),
        ("WIZARD_BANNER.bmp", bmp(banner_pixels(), 8)),
        ("WIZARD_BODY.bmp", bmp(body_pixels(), 8)),
        ("WIZARD_BUTTONBAR.bmp", bmp(button_bar_pixels(), 8)),
        ("WIZARD_BUTTONGLYPH.bmp", bmp(button_glyph_pixels(), 8)),
    ]
    return files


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
