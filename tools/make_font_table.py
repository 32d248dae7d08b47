#!/usr/bin/env python3
"""Writes src/console/core/font_table.cpp: the 256 characters of code page
437 as 8 x 16 bitmaps (one byte a pixel row, bit 7 the leftmost pixel),
taken from GNU Unifont's .hex file through the code page table of
src/console/core/cp437.cpp, the same data and mapping the page's glyphs come
from. The table is committed; run this again only to change the font:

    python3 tools/make_font_table.py [--font /usr/share/unifont/unifont.hex]
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import screenshot  # noqa: E402  (tools/screenshot.py: the cp437 and font loaders)

DEFAULT_OUTPUT = os.path.join(HERE, os.pardir, "src", "console", "core", "font_table.cpp")

HEADER = """\
// The 256 characters of code page 437 as 8 x 16 bitmaps, 16 row bytes each
// (bit 7 the leftmost pixel), from GNU Unifont {version}(GPL-2.0-or-later
// with the font embedding exception). Written by tools/make_font_table.py;
// do not edit.
#include "console/core/font.h"

namespace console {{

const std::array<std::uint8_t, 256 * glyph_height> cp437_glyphs = {{
"""


def table_source(cp437_path, font_path, version=""):
    """The C++ source of the glyph table."""
    code_points = screenshot.load_cp437(cp437_path)
    font = screenshot.load_font(font_path, set(code_points))
    missing = [f"{ch} (U+{cp:04X})" for ch, cp in enumerate(code_points) if cp not in font]
    if missing:
        raise screenshot.ScreenshotError("the font has no 8x16 glyph for " + ", ".join(missing))
    lines = [HEADER.format(version=version + " " if version else "")]
    for ch, cp in enumerate(code_points):
        rows = ", ".join(f"0x{b:02X}" for b in font[cp])
        lines.append(f"    {rows},  // {ch:02X} U+{cp:04X}\n")
    lines.append("};\n\n}  // namespace console\n")
    return "".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", help="Unifont .hex or .hex.gz (default: the installed one)")
    parser.add_argument("--cp437", default=screenshot.DEFAULT_CP437)
    parser.add_argument("--version", default="", help="the font's version, for the header")
    parser.add_argument("-o", "--output", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    try:
        source = table_source(args.cp437, args.font or screenshot.find_font(), args.version)
        with open(args.output, "w", encoding="ascii") as f:
            f.write(source)
    except screenshot.ScreenshotError as e:
        sys.exit(f"make_font_table.py: {e}")
    except OSError as e:
        sys.exit(f"make_font_table.py: {e.filename}: {e.strerror}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
