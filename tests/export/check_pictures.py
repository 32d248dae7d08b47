#!/usr/bin/env python3
"""Checks the GIF and PNG exports from outside: decoded by Pillow, their
sizes, loop counts and frame timing, and sampled moments compared pixel for
pixel with a reference drawn here from GNU Unifont's .hex file and the
screen's cells at that tick (dumped by tools/screen_dump).

    check_pictures.py DEMO SCREEN_DUMP DATA_DIR SOURCE_DIR WORK_DIR
"""

import os
import subprocess
import sys

from PIL import Image

DEMO, SCREEN_DUMP, DATA, SOURCE, WORK = sys.argv[1:6]
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import screenshot  # noqa: E402  (the code page table and the font's loader)

TICKS_PER_SECOND = 18.2
VGA = screenshot.VGA_COLOURS
CODE_POINTS = screenshot.load_cp437(screenshot.DEFAULT_CP437)
FONT = screenshot.load_font(screenshot.find_font(), set(CODE_POINTS))
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(args, **kw):
    return subprocess.run([str(a) for a in args], check=True, capture_output=True, text=True, **kw).stdout


def export(name, *args):
    path = os.path.join(WORK, name)
    if os.path.exists(path):
        os.unlink(path)
    subprocess.run([DEMO, "-C", DATA, "--export", path, *args], check=True)
    return path


def tick_of(*conditions):
    return int(run([SCREEN_DUMP, "-C", DATA, "--tick-only", *conditions]))


def cells_at(tick):
    """(cells, cursor) of the screen shown at a tick."""
    return screenshot.read_dump(run([SCREEN_DUMP, "-C", DATA, "--at-tick", str(tick)]))


def reference_cell(attr, ch, blink_on=True):
    """The 9 x 16 RGB pixels of one cell, rows of tuples."""
    bits = FONT[CODE_POINTS[ch]]
    fg, bg = VGA[attr & 15], VGA[(attr >> 4) & 7]
    if attr & 0x80 and not blink_on:
        fg = bg
    rows = []
    for y in range(16):
        row = [fg if bits[y] & (0x80 >> x) else bg for x in range(8)]
        row.append(row[7] if 0xC0 <= ch <= 0xDF else bg)  # the ninth column
        rows.append(row)
    return rows


def compare(picture, dump, what, scale=1, skip_blinking=True):
    """Compares a decoded picture with the reference of a dump, cell by
    cell; the cursor's cell (its shape is not in the dump) and, unless
    told, blinking cells (their phase is the export's) are left out."""
    cells, (crow, ccol, cvisible) = dump
    rgb = picture.convert("RGB")
    check(rgb.size == (720 * scale, 400 * scale), f"{what}: size {rgb.size}")
    pixels = rgb.load()
    wrong = []
    for r in range(25):
        for c in range(80):
            attr, ch = cells[r][c]
            if (cvisible and (r + 1, c + 1) == (crow, ccol)) or (skip_blinking and attr & 0x80):
                continue
            ref = reference_cell(attr, ch)
            for y in range(16):
                for x in range(9):
                    px = pixels[(c * 9 + x) * scale, (r * 16 + y) * scale]
                    if px != ref[y][x]:
                        wrong.append((r + 1, c + 1))
                        break
                else:
                    continue
                break
    check(not wrong, f"{what}: cells differ from the reference: {wrong[:8]}")


class GifTimeline:
    """The frames of a GIF with the hundredth of a second each starts at."""

    def __init__(self, path):
        self.image = Image.open(path)
        self.starts, self.delays, self.boxes = [], [], []
        t = 0
        for i in range(self.image.n_frames):
            self.image.seek(i)
            self.starts.append(t)
            self.delays.append(self.image.info["duration"] // 10)
            self.boxes.append(self.image.dispose_extent if i else (0, 0) + self.image.size)
            t += self.image.info["duration"]
        self.starts = [s // 10 for s in self.starts]

    def at(self, cs):
        """The picture shown at a hundredth of a second."""
        index = max(i for i, s in enumerate(self.starts) if s <= cs)
        self.image.seek(index)
        return self.image.copy()


# --- the whole pass as a GIF at scale 1 ---
gif = GifTimeline(export("pass.gif"))
check(gif.image.size == (720, 400), f"pass.gif: size {gif.image.size}")
check("loop" not in gif.image.info, "pass.gif plays once: no loop count")
last_tick = int(run([SCREEN_DUMP, "-C", DATA, "--tick-only", "--at-tick", "100000000"]))
check(gif.starts[-1] == round(last_tick / TICKS_PER_SECOND * 100),
      f"the last frame starts at {gif.starts[-1]} cs, the pass's last frame is at tick {last_tick}")
check(all(d >= 2 for d in gif.delays[:-1]), "every delay but the last is at least 2 cs")
small = sum(1 for (l, t, r, b) in gif.boxes[1:] if (r - l) * (b - t) <= 720 * 400 // 4)
check(small >= 0.9 * (len(gif.boxes) - 1), f"only {small} of {len(gif.boxes) - 1} frames are small rectangles")

moments = {
    "notice": tick_of("--when-row-contains", 14, "Press the spacebar now"),
    "grid": tick_of("--when-text", 1, 1, "NAME       SUNDAY"),
    "analysis": tick_of("--when-row-contains", 25, "Descrepancies are Hylited"),
    "prompt": tick_of("--when-text", 21, 25, "Run demo again"),
}
moments["typing"] = moments["grid"] + 47  # in the middle of a sentence
for name, tick in moments.items():
    compare(gif.at(round(tick / TICKS_PER_SECOND * 100) + 2), cells_at(tick), f"pass.gif at {name} (tick {tick})")

# Something blinks in the analysis window: both phases are in the GIF.
analysis_cells = cells_at(moments["analysis"])[0]
blinking = [(r, c) for r in range(25) for c in range(80)
            if analysis_cells[r][c][0] & 0x80 and CODE_POINTS[analysis_cells[r][c][1]] != 0x20]
if blinking:
    r, c = blinking[0]
    start = round(moments["analysis"] / TICKS_PER_SECOND * 100)
    seen = set()
    for cs in range(start, start + 100, 3):
        seen.add(gif.at(cs).convert("RGB").getpixel((c * 9 + 4, r * 16 + 8)))
    check(len(seen) == 2, f"the blinking cell ({r + 1}, {c + 1}) shows {len(seen)} looks in a second")

# --- loop counts and scale, on the short last chapter ---
for plays, loop in (("0", 0), ("3", 2)):
    image = Image.open(export(f"plays{plays}.gif", "--start-at", "contact", "--passes", plays))
    check(image.info.get("loop") == loop, f"--passes {plays}: loop {image.info.get('loop')}, not {loop}")
image = Image.open(export("scale2.gif", "--start-at", "contact", "--scale", "2"))
check(image.size == (1440, 800), f"--scale 2: size {image.size}")

# --- PNG stills ---
tick = moments["analysis"]
png = Image.open(export("analysis.png", "--at", str(tick)))
check(png.format == "PNG", "analysis.png is a PNG")
compare(png, cells_at(tick), "analysis.png", skip_blinking=False)  # blinking shown in a still
big = Image.open(export("analysis3.png", "--at", str(tick), "--scale", "3"))
check(big.size == (2160, 1200), f"--scale 3: size {big.size}")
small_px, big_px = png.convert("RGB").load(), big.convert("RGB").load()
check(all(big_px[3 * x + 2, 3 * y + 1] == small_px[x, y] for x in range(0, 720, 7) for y in range(0, 400, 5)),
      "scale 3 repeats every pixel")
compare(Image.open(export("grid.png", "--at", "grid")), cells_at(moments["grid"]), "grid.png (--at grid)")
compare(Image.open(export("final.png")), cells_at(last_tick), "final.png (no --at)")

if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
print("all picture checks passed")
