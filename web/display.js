"use strict";
// The screen's picture as the PC's colour text mode makes it: 80 x 25 cells
// of 9 x 16 pixels, 720 x 400 in all, shown at 4:3. Glyphs are 8 pixels
// wide; the ninth column is the background, except for characters C0h to
// DFh (the line-drawing ones that reach the cell's right edge), which
// repeat their eighth column into it so that lines join.
//
// The picture is put on the canvas at the canvas's own device pixels:
// each device pixel takes the average of the screen pixels it covers (the
// whole-number enlargement, then smoothing to the final size, in one
// step). A stroke one screen pixel wide then carries the same weight
// wherever it falls, with at most one blended device pixel at each edge,
// at any size and device pixel ratio.
var dpDisplay = (function () {
  const COLS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16, GLYPH_W = 8;
  const WIDTH = COLS * CELL_W, HEIGHT = ROWS * CELL_H;

  // For each of `size` device pixels over `source` screen pixels: the
  // screen pixels it covers and their shares, `span` slots a pixel.
  function coverage(source, size) {
    const scale = size / source;
    const span = Math.ceil(1 / scale) + 1;
    const index = new Int32Array(size * span), share = new Float32Array(size * span);
    for (let d = 0; d < size; d++) {
      const from = d / scale, to = (d + 1) / scale;
      for (let s = Math.floor(from), k = 0; s < to && s < source; s++, k++) {
        index[d * span + k] = s;
        share[d * span + k] = (Math.min(to, s + 1) - Math.max(from, s)) * scale;
      }
    }
    return { span, index, share, scale };
  }

  function create(canvas, glyphs) {
    const ctx = canvas.getContext("2d", { alpha: false });
    const screen = new Uint32Array(WIDTH * HEIGHT);  // palette words, ABGR
    let image = null, xs = null, ys = null;
    // The screen pixels changed since the last flush, by screen row of
    // cells: [left, right] in cells, or null.
    const dirty = new Array(ROWS).fill(null);

    function markDirty(row, col) {
      const d = dirty[row];
      if (!d) dirty[row] = [col, col];
      else {
        if (col < d[0]) d[0] = col;
        if (col > d[1]) d[1] = col;
      }
    }

    // Device pixels [x0, x1) x [y0, y1) from the screen's pixels.
    function resample(x0, x1, y0, y1) {
      const out = image.data, w = image.width;
      for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
          let r = 0, g = 0, b = 0;
          for (let j = 0; j < ys.span; j++) {
            const wy = ys.share[y * ys.span + j];
            if (!wy) break;
            const line = ys.index[y * ys.span + j] * WIDTH;
            for (let i = 0; i < xs.span; i++) {
              const wx = xs.share[x * xs.span + i];
              if (!wx) break;
              const p = screen[line + xs.index[x * xs.span + i]], f = wx * wy;
              r += (p & 0xff) * f;
              g += ((p >>> 8) & 0xff) * f;
              b += ((p >>> 16) & 0xff) * f;
            }
          }
          const o = 4 * (y * w + x);
          out[o] = r + 0.5;
          out[o + 1] = g + 0.5;
          out[o + 2] = b + 0.5;
          out[o + 3] = 255;
        }
      }
    }

    return {
      width: WIDTH,
      height: HEIGHT,
      // Sizes the canvas to `width` x `height` device pixels and draws it whole.
      resize(width, height) {
        width = Math.max(1, Math.round(width));
        height = Math.max(1, Math.round(height));
        if (image && image.width === width && image.height === height) return;
        canvas.width = width;
        canvas.height = height;
        image = ctx.createImageData(width, height);
        xs = coverage(WIDTH, width);
        ys = coverage(HEIGHT, height);
        for (let r = 0; r < ROWS; r++) dirty[r] = [0, COLS - 1];
        this.flush();
      },
      // Draws character `ch` in colours fg and bg (palette words) at cell
      // `i`, with the cursor's pixel rows [cursor[0], cursor[1]) in fg
      // when `cursor` is given.
      drawCell(i, ch, fg, bg, cursor) {
        const row = Math.floor(i / COLS), col = i % COLS;
        const repeats = ch >= 0xc0 && ch <= 0xdf;
        let p = row * CELL_H * WIDTH + col * CELL_W;
        for (let y = 0; y < CELL_H; y++, p += WIDTH) {
          const bits = glyphs[ch * CELL_H + y];
          const lit = cursor && y >= cursor[0] && y < cursor[1];
          for (let x = 0; x < GLYPH_W; x++) screen[p + x] = lit || bits & (0x80 >> x) ? fg : bg;
          screen[p + GLYPH_W] = lit || (repeats && bits & 1) ? fg : bg;
        }
        markDirty(row, col);
      },
      // Puts what changed on the canvas.
      flush() {
        if (!image) return;
        let any = false;
        for (let r = 0; r < ROWS; r++) {
          const d = dirty[r];
          if (!d) continue;
          dirty[r] = null;
          any = true;
          // The device pixels touched by the changed cells (a pixel more on
          // each side: a blended edge pixel shares in its neighbour).
          const x0 = Math.max(0, Math.floor(d[0] * CELL_W * xs.scale) - 1);
          const x1 = Math.min(image.width, Math.ceil((d[1] + 1) * CELL_W * xs.scale) + 1);
          const y0 = Math.max(0, Math.floor(r * CELL_H * ys.scale) - 1);
          const y1 = Math.min(image.height, Math.ceil((r + 1) * CELL_H * ys.scale) + 1);
          resample(x0, x1, y0, y1);
          ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
        }
        return any;
      },
    };
  }

  return { create, COLS, ROWS, CELL_W, CELL_H };
})();
