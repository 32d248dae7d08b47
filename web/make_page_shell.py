#!/usr/bin/env python3
"""Assembles the page's template for the emscripten link: web/page.html with
the styles of page.css, the scripts (display.js, announce.js, sound.js,
layout.js, then page.js, which uses them) and the 256 glyphs of code
page 437 (8 x 16 pixels each, from GNU Unifont) inlined, so that the linked
page is one file that fetches nothing. The code page table and the font are
read by the screenshot tool's own loaders, so page and screenshots agree.
"""

import argparse
import base64
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "tools"))

import screenshot  # noqa: E402  (tools/screenshot.py)

MARKERS = ("/*@STYLE@*/", "/*@SCRIPT@*/", "@GLYPHS@")
SCRIPTS = ("display.js", "announce.js", "sound.js", "layout.js", "page.js")


def glyph_table(cp437_path, font_path):
    """The 256 glyphs, 16 row bytes each, in code page 437 order."""
    code_points = screenshot.load_cp437(cp437_path)
    font = screenshot.load_font(font_path or screenshot.find_font(), set(code_points))
    missing = [f"{ch} (U+{cp:04X})" for ch, cp in enumerate(code_points) if cp not in font]
    if missing:
        raise screenshot.ScreenshotError("the font has no glyph for " + ", ".join(missing))
    return b"".join(font[cp] for cp in code_points)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--template", default=os.path.join(HERE, "page.html"))
    parser.add_argument("--style", default=os.path.join(HERE, "page.css"))
    parser.add_argument("--script", action="append",
                        help="a script to inline, in order (default: the page's own, in web/)")
    parser.add_argument("--cp437", default=screenshot.DEFAULT_CP437)
    parser.add_argument("--font", help="Unifont .hex file (default: the installed one)")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    try:
        with open(args.template, encoding="utf-8") as f:
            page = f.read()
        with open(args.style, encoding="utf-8") as f:
            style = f.read()
        script = ""
        for name in args.script or [os.path.join(HERE, s) for s in SCRIPTS]:
            with open(name, encoding="utf-8") as f:
                script += f.read() + "\n"
        glyphs = base64.b64encode(glyph_table(args.cp437, args.font)).decode("ascii")
        for marker in MARKERS:
            if page.count(marker) != 1:
                raise screenshot.ScreenshotError(f"{args.template}: marker {marker} not there exactly once")
        page = page.replace("@GLYPHS@", glyphs)
        page = page.replace("/*@STYLE@*/", style).replace("/*@SCRIPT@*/", script)
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(page)
    except (OSError, screenshot.ScreenshotError) as e:
        print(f"make_page_shell: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
