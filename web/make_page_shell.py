#!/usr/bin/env python3
"""Assembles the page's template for the emscripten link: web/page.html with
the styles of page.css and the scripts (display.js, announce.js, sound.js,
layout.js, player.js, then page.js, which uses them) inlined, so that the linked page
is one file that fetches nothing. The screen's pixels come from the
module's own renderer (src/console/core/pixels.h), glyphs and all.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MARKERS = ("/*@STYLE@*/", "/*@SCRIPT@*/")
SCRIPTS = ("display.js", "announce.js", "sound.js", "layout.js", "player.js", "page.js")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--template", default=os.path.join(HERE, "page.html"))
    parser.add_argument("--style", default=os.path.join(HERE, "page.css"))
    parser.add_argument("--script", action="append",
                        help="a script to inline, in order (default: the page's own, in web/)")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    try:
        page = read(args.template)
        for marker in MARKERS:
            if page.count(marker) != 1:
                raise ValueError(f"{args.template}: marker {marker} not there exactly once")
        script = "\n".join(read(name) for name in args.script or [os.path.join(HERE, s) for s in SCRIPTS])
        page = page.replace("/*@STYLE@*/", read(args.style)).replace("/*@SCRIPT@*/", script)
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(page)
    except (OSError, ValueError) as e:
        print(f"make_page_shell: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
