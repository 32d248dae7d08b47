#!/usr/bin/env python3
"""Turns a screen dump of screen_dump into a PNG picture of the PC text screen.

The dump is 25 lines of 80 cells, each cell four hex digits (attribute byte,
then code page 437 character byte), and a last line "ROW COL VISIBLE" for the
cursor. Each cell becomes an 8 x 16 glyph of GNU Unifont (the .hex format,
plain or gzip-compressed) in the 16 VGA colours: attribute bit 7 blinks,
bits 6-4 are the background, bits 3-0 the foreground. Blinking cells are
drawn in their 'on' state. The code page 437 table is read from the
program's own src/console/core/cp437.cpp, so the picture shows exactly the
characters the terminal renderer shows.

Standard library only; the PNG is written with zlib.
"""

import argparse
import gzip
import os
import re
import struct
import sys
import zlib

ROWS, COLS = 25, 80
GLYPH_W, GLYPH_H = 8, 16

VGA_COLOURS = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CP437 = os.path.join(HERE, os.pardir, "src", "console", "core", "cp437.cpp")
# Where Debian's unifont package puts the font (older releases gzip it).
FONT_PLACES = ["/usr/share/unifont/unifont.hex", "/usr/share/unifont/unifont.hex.gz"]


class ScreenshotError(Exception):
    """A dump, font or table that cannot be used; the message says why."""


def load_cp437(path):
    """Returns the 256 Unicode code points of code page 437, parsed from the
    program's cp437.cpp: the tables low_glyphs (0-31) and high_glyphs
    (128-255), code 127 and ASCII for the rest."""
    try:
        with open(path, encoding="utf-8") as f:
            source = f.read()
    except OSError as e:
        raise ScreenshotError(f"cannot read the code page table {path}: {e.strerror}")

    def table(name, size):
        found = re.search(name + r"\s*=\s*\{([^}]*)\}", source)
        values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", found.group(1))] if found else []
        if len(values) != size:
            raise ScreenshotError(f"{path}: no table {name} of {size} code points")
        return values

    code_127 = re.search(r"ch\s*==\s*127\)\s*return\s+0x([0-9A-Fa-f]+)", source)
    if not code_127:
        raise ScreenshotError(f"{path}: no code point for character 127")
    return table("low_glyphs", 32) + list(range(32, 127)) + [int(code_127.group(1), 16)] + \
        table("high_glyphs", 128)


def find_font():
    """Path of the installed Unifont .hex file."""
    for place in FONT_PLACES:
        if os.path.exists(place):
            return place
    raise ScreenshotError("GNU Unifont not found (Debian: apt-get install unifont), "
                          "or name a .hex file with --font")


def load_font(path, wanted):
    """Returns {code point: 16 row bytes} for the wanted code points from a
    Unifont .hex file ("XXXX:" and 32 hex digits a glyph), gzip or plain."""
    try:
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] == b"\x1f\x8b":
            data = gzip.decompress(data)
    except (OSError, EOFError, zlib.error) as e:
        raise ScreenshotError(f"cannot read the font {path}: {e}")
    glyphs = {}
    for line in data.decode("ascii", errors="replace").splitlines():
        code, _, bits = line.strip().partition(":")
        try:
            cp = int(code, 16)
        except ValueError:
            continue
        if cp in wanted and len(bits) == 2 * GLYPH_H:
            try:
                glyphs[cp] = bytes.fromhex(bits)
            except ValueError:
                continue
    return glyphs


def read_dump(text, name="dump"):
    """Parses a dump into (cells, cursor): cells[row][col] = (attribute,
    character), rows and columns from 0; cursor = (row, col, visible) from 1."""
    lines = text.splitlines()
    if len(lines) != ROWS + 1:
        raise ScreenshotError(f"{name}: a dump has {ROWS + 1} lines, this one {len(lines)}")
    cells = []
    for number, line in enumerate(lines[:ROWS], start=1):
        if len(line) != 4 * COLS or not re.fullmatch(r"[0-9A-Fa-f]*", line):
            raise ScreenshotError(f"{name}: line {number}: not {COLS} cells of 4 hex digits")
        raw = bytes.fromhex(line)
        cells.append([(raw[k], raw[k + 1]) for k in range(0, len(raw), 2)])
    cursor = lines[ROWS].split()
    if (len(cursor) != 3 or not all(re.fullmatch(r"[0-9]{1,3}", v) for v in cursor)
            or not 1 <= int(cursor[0]) <= ROWS or not 1 <= int(cursor[1]) <= COLS
            or cursor[2] not in ("0", "1")):
        raise ScreenshotError(f"{name}: line {ROWS + 1}: not a cursor 'ROW COL VISIBLE': {lines[ROWS]!r}")
    return cells, (int(cursor[0]), int(cursor[1]), cursor[2] == "1")


def render(cells, cursor, glyph_of, scale=1, cursor_style="none"):
    """Returns the picture as a list of RGB pixel rows (bytes), each cell the
    16 rows of its glyph, scaled by `scale` in both directions. glyph_of maps
    a character byte to its 16 row bytes."""
    strips = {}

    def strip(bits, fg, bg):
        # One glyph row of 8 pixels, already scaled across.
        key = (bits, fg, bg)
        if key not in strips:
            on, off = bytes(VGA_COLOURS[fg]) * scale, bytes(VGA_COLOURS[bg]) * scale
            strips[key] = b"".join(on if bits & (0x80 >> x) else off for x in range(GLYPH_W))
        return strips[key]

    cursor_lines = {"underline": range(GLYPH_H - 2, GLYPH_H), "block": range(GLYPH_H)}
    cursor_rows = cursor_lines.get(cursor_style, range(0)) if cursor[2] else range(0)
    picture = []
    for r, row in enumerate(cells):
        for y in range(GLYPH_H):
            line = []
            for c, (attr, ch) in enumerate(row):
                bits = glyph_of(ch)[y]
                if (r + 1, c + 1) == cursor[:2] and y in cursor_rows:
                    bits = 0xFF
                line.append(strip(bits, attr & 0x0F, (attr >> 4) & 0x07))
            picture.extend([b"".join(line)] * scale)
    return picture


def png_bytes(width, rows):
    """A PNG file of 8-bit RGB pixel rows, each `width` pixels wide."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    pixels = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + \
        chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def make_png(dump_text, font_path, cp437_path, scale=1, cursor_style="none", name="dump"):
    """The PNG bytes of a dump."""
    cells, cursor = read_dump(dump_text, name)
    code_points = load_cp437(cp437_path)
    used = {code_points[ch] for row in cells for _, ch in row}
    font = load_font(font_path, used)
    missing = sorted(used - set(font))
    if missing:
        raise ScreenshotError(f"{font_path}: no 8x16 glyph for " +
                              ", ".join(f"U+{cp:04X}" for cp in missing))
    rows = render(cells, cursor, lambda ch: font[code_points[ch]], scale, cursor_style)
    return png_bytes(COLS * GLYPH_W * scale, rows)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Turns a screen dump into a PNG.")
    parser.add_argument("dump", help="dump written by screen_dump")
    parser.add_argument("png", help="PNG file to write")
    parser.add_argument("--scale", type=int, default=1, help="integer scale factor (default 1)")
    parser.add_argument("--cursor", choices=["none", "underline", "block"], default="none",
                        help="draw the cursor, when the dump shows it visible (default none)")
    parser.add_argument("--font", help="Unifont .hex or .hex.gz (default: the installed one)")
    parser.add_argument("--cp437", default=DEFAULT_CP437,
                        help="cp437.cpp holding the code page table (default: this tree's)")
    args = parser.parse_args(argv)
    if not 1 <= args.scale <= 16:
        parser.error("--scale must be 1 to 16")
    try:
        with open(args.dump, encoding="ascii", errors="replace") as f:
            dump_text = f.read()
        png = make_png(dump_text, args.font or find_font(), args.cp437, args.scale, args.cursor,
                       args.dump)
        with open(args.png, "wb") as f:
            f.write(png)
    except ScreenshotError as e:
        sys.exit(f"screenshot.py: {e}")
    except OSError as e:
        sys.exit(f"screenshot.py: {e.filename}: {e.strerror}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
