#!/usr/bin/env python3
"""Tests of screenshot.py: the pixels it writes for attributes, glyphs,
scale and cursor, the code page table it reads from the program's source,
and its refusal of broken dumps. A tiny font file stands in for Unifont, so
the tests do not need the font installed."""

import gzip
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot  # noqa: E402

BLUE, YELLOW, LIGHT_RED, GREY, BLACK = (0, 0, 0xAA), (0xFF, 0xFF, 0x55), (0xFF, 0x55, 0x55), \
    (0xAA, 0xAA, 0xAA), (0, 0, 0)

# Glyphs: a blank, "A" as a single top line, the full block, "B" as a
# left-hand column of pixels.
TINY_FONT = ("0020:" + "00" * 16 + "\n"
             "0041:FF" + "00" * 15 + "\n"
             "2588:" + "FF" * 16 + "\n"
             "0042:" + "80" * 16 + "\n")


def dump(cells=None, cursor="1 1 0"):
    """A dump of a blank 7-on-1 screen with cells {(row, col): (attr, ch)} from 1."""
    cells = cells or {}
    lines = []
    for r in range(1, 26):
        lines.append("".join("%02X%02X" % cells.get((r, c), (0x17, 0x20)) for c in range(1, 81)))
    return "\n".join(lines) + "\n" + cursor + "\n"


def decode_png(data):
    """(width, height, pixel(x, y)) of an 8-bit RGB PNG with filter 0 rows,
    checking the signature and every chunk's CRC on the way."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, kind
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[:4]
    assert (depth, colour_type) == (8, 2)
    raw = zlib.decompress(idat)
    stride = 1 + 3 * width
    assert len(raw) == stride * height
    assert all(raw[y * stride] == 0 for y in range(height))

    def pixel(x, y):
        at = y * stride + 1 + 3 * x
        return tuple(raw[at:at + 3])
    return width, height, pixel


class Rendering(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.font = os.path.join(self.tmp.name, "tiny.hex")
        with open(self.font, "w") as f:
            f.write(TINY_FONT)

    def tearDown(self):
        self.tmp.cleanup()

    def png(self, text, scale=1, cursor_style="none", font=None):
        return decode_png(screenshot.make_png(text, font or self.font, screenshot.DEFAULT_CP437,
                                              scale, cursor_style))

    def test_attribute_gives_foreground_background_and_blink_on(self):
        cases = [  # attribute, foreground pixel, background pixel
            (0x1E, YELLOW, BLUE),
            (0x9C, LIGHT_RED, BLUE),   # blinking: drawn in its 'on' state
            (0xF0, BLACK, GREY),       # background bits 6-4 only: 7, not 15
        ]
        for attr, fg, bg in cases:
            with self.subTest(attr=hex(attr)):
                _, _, pixel = self.png(dump({(3, 5): (attr, ord("A"))}))
                x, y = 4 * 8, 2 * 16
                self.assertEqual(pixel(x, y), fg)          # the glyph's top line
                self.assertEqual(pixel(x + 7, y), fg)
                self.assertEqual(pixel(x, y + 1), bg)      # below it
                self.assertEqual(pixel(x - 1, y), BLUE)    # the cell before, 7 on 1

    def test_code_page_characters_use_their_unicode_glyphs(self):
        # 0xDB is the full block U+2588; 0x00 shows as a blank.
        _, _, pixel = self.png(dump({(1, 1): (0x1E, 0xDB), (1, 2): (0x1E, 0x00)}))
        self.assertTrue(all(pixel(x, y) == YELLOW for x in range(8) for y in range(16)))
        self.assertTrue(all(pixel(x, y) == BLUE for x in range(8, 16) for y in range(16)))

    def test_scale_multiplies_every_pixel(self):
        text = dump({(25, 80): (0x1E, ord("B"))})
        width, height, pixel = self.png(text, scale=3)
        self.assertEqual((width, height), (640 * 3, 400 * 3))
        x0, y0 = 79 * 8 * 3, 24 * 16 * 3
        for dy in range(3 * 16):
            self.assertEqual([pixel(x0 + dx, y0 + dy) for dx in range(4)],
                             [YELLOW] * 3 + [BLUE], dy)

    def test_cursor_drawn_only_when_visible(self):
        cases = [  # cursor line, style, glyph rows drawn in the foreground
            ("2 3 1", "underline", {14, 15}),
            ("2 3 1", "block", set(range(16))),
            ("2 3 0", "block", set()),
            ("2 3 1", "none", set()),
        ]
        for cursor, style, rows in cases:
            with self.subTest(cursor=cursor, style=style):
                _, _, pixel = self.png(dump({(2, 3): (0x1E, 0x20)}, cursor), cursor_style=style)
                drawn = {y for y in range(16) if pixel(2 * 8 + 3, 16 + y) == YELLOW}
                self.assertEqual(drawn, rows)

    def test_gzip_font_reads_like_the_plain_one(self):
        packed = os.path.join(self.tmp.name, "tiny.hex.gz")
        with open(packed, "wb") as f:
            f.write(gzip.compress(TINY_FONT.encode()))
        text = dump({(1, 1): (0x1E, ord("A"))})
        self.assertEqual(screenshot.make_png(text, packed, screenshot.DEFAULT_CP437),
                         screenshot.make_png(text, self.font, screenshot.DEFAULT_CP437))

    def test_missing_glyph_is_named(self):
        with self.assertRaisesRegex(screenshot.ScreenshotError, "U\\+2554"):
            self.png(dump({(1, 1): (0x17, 0xC9)}))


class CodePage(unittest.TestCase):
    def test_table_read_from_the_program_source(self):
        cp = screenshot.load_cp437(screenshot.DEFAULT_CP437)
        self.assertEqual(len(cp), 256)
        for ch, expected in [(0x00, 0x20), (0x01, 0x263A), (0x1F, 0x25BC), (0x41, 0x41),
                             (0x7E, 0x7E), (0x7F, 0x2302), (0x80, 0xC7), (0xB3, 0x2502),
                             (0xC9, 0x2554), (0xDB, 0x2588), (0xFF, 0xA0)]:
            self.assertEqual(cp[ch], expected, hex(ch))

    def test_unreadable_table_is_an_error(self):
        with tempfile.NamedTemporaryFile("w", suffix=".cpp") as f:
            f.write("constexpr std::array<char16_t, 32> low_glyphs = {0x0020};\n"
                    "if (ch == 127) return 0x2302;\n")
            f.flush()
            with self.assertRaisesRegex(screenshot.ScreenshotError, "low_glyphs"):
                screenshot.load_cp437(f.name)


class BrokenDumps(unittest.TestCase):
    def test_broken_dumps_are_refused_with_the_line(self):
        lines = dump().splitlines()

        def edited(number, text):
            # The good dump with line `number` (from 1) replaced.
            return "\n".join(lines[:number - 1] + [text] + lines[number:]) + "\n"
        cases = [
            ("", "26 lines"),
            ("\n".join(lines[:25]) + "\n", "26 lines"),
            (edited(4, lines[3][:-4]), "line 4"),
            (edited(5, lines[4] + "1720"), "line 5"),
            (edited(1, "zz" + lines[0][2:]), "line 1"),
            (edited(26, "26 1 1"), "cursor"),
            (edited(26, "1 81 1"), "cursor"),
            (edited(26, "1 1 2"), "cursor"),
            (edited(26, "1 1"), "cursor"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(screenshot.ScreenshotError, message):
                    screenshot.read_dump(text)

    def test_command_line_reports_a_broken_dump_without_a_traceback(self):
        with tempfile.TemporaryDirectory() as tmp:
            bad = os.path.join(tmp, "bad.dump")
            with open(bad, "w") as f:
                f.write("not a dump\n")
            run = subprocess.run([sys.executable, screenshot.__file__, bad,
                                  os.path.join(tmp, "out.png"), "--font", bad],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("bad.dump: a dump has 26 lines", run.stderr)
            self.assertNotIn("Traceback", run.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "out.png")))


if __name__ == "__main__":
    unittest.main()
