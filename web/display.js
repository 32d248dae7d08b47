"use strict";
// The screen's picture on the canvas. The module's pixel renderer
// (src/console/core/pixels.h) draws it as the PC's colour text mode made
// it, 720 x 400 palette indices (9 x 16 cells); this puts it on the canvas
// at the canvas's own device pixels: each device pixel takes the average
// of the screen pixels it covers (the whole-number enlargement, then
// smoothing to the final size, in one step). A stroke one screen pixel
// wide then carries the same weight wherever it falls, with at most one
// blended device pixel at each edge, at any size and device pixel ratio.
var dpDisplay = (function () {
  const COLS = 80, ROWS = 25;

  // For each of `size` device pixels over `source` screen pixels: the
  // screen pixels it covers and their shares, `span` slots a pixel; and
  // where it covers at most two, the first (lo), the second (hi, the same
  // when one) and the first's share (lead), or -1 for lo where it covers more.
  function coverage(source, size) {
    const scale = size / source;
    const span = Math.ceil(1 / scale) + 1;
    const index = new Int32Array(size * span), share = new Float32Array(size * span);
    const lo = new Int32Array(size), hi = new Int32Array(size), lead = new Float32Array(size);
    for (let d = 0; d < size; d++) {
      const from = d / scale, to = (d + 1) / scale;
      let k = 0;
      for (let s = Math.floor(from); s < to && s < source; s++, k++) {
        index[d * span + k] = s;
        share[d * span + k] = (Math.min(to, s + 1) - Math.max(from, s)) * scale;
      }
      lo[d] = k <= 2 ? index[d * span] : -1;
      hi[d] = k === 2 ? index[d * span + 1] : index[d * span];
      lead[d] = k === 2 ? share[d * span] : 1;
    }
    return { span, index, share, scale, lo, hi, lead };
  }

  function create(canvas) {
    const ctx = canvas.getContext("2d", { alpha: false });
    let screen = null, width = 0, height = 0;  // the module's picture
    let palette = null, words = null;  // its colours as [r, g, b] and as canvas words
    let red = null, green = null, blue = null;  // and by channel
    let image = null, xs = null, ys = null;
    // The screen's cells changed since the last flush, by row: [left, right]
    // in cells from 0, or null.
    const dirty = new Array(ROWS).fill(null);
    const allDirty = () => dirty.forEach((_, r) => (dirty[r] = [0, COLS - 1]));

    // Device pixels [x0, x1) x [y0, y1) from the screen's pixels. Most
    // device pixels take one colour (inside a cell's blank or its strokes)
    // and are written as they are; those across an edge are blended.
    function resample(x0, x1, y0, y1) {
      const out = image.data, out32 = new Uint32Array(out.buffer), w = image.width;
      const { lo: xlo, hi: xhi, lead: xlead } = xs;
      for (let y = y0; y < y1; y++) {
        const ya = ys.lo[y], a = ya * width, b = ys.hi[y] * width, wy = ys.lead[y];
        for (let x = x0, o = y * w + x0; x < x1; x++, o++) {
          const i = xlo[x];
          if (ya < 0 || i < 0) {
            general(x, y, o);
            continue;
          }
          const k = xhi[x];
          const c00 = screen[a + i], c01 = screen[a + k], c10 = screen[b + i], c11 = screen[b + k];
          if (c00 === c01 && c00 === c10 && c00 === c11) {
            out32[o] = words[c00];
            continue;
          }
          const wx = xlead[x];
          const f00 = wx * wy, f01 = (1 - wx) * wy, f10 = wx * (1 - wy), f11 = (1 - wx) * (1 - wy);
          const q = 4 * o;
          out[q] = red[c00] * f00 + red[c01] * f01 + red[c10] * f10 + red[c11] * f11 + 0.5;
          out[q + 1] = green[c00] * f00 + green[c01] * f01 + green[c10] * f10 + green[c11] * f11 + 0.5;
          out[q + 2] = blue[c00] * f00 + blue[c01] * f01 + blue[c10] * f10 + blue[c11] * f11 + 0.5;
          out[q + 3] = 255;
        }
      }
    }

    // A device pixel over more than two screen pixels across or down (a
    // picture smaller than the screen's 720 x 400).
    function general(x, y, o) {
      const out = image.data;
      const first = screen[ys.index[y * ys.span] * width + xs.index[x * xs.span]];
      let same = true;
      for (let j = 0; j < ys.span && same && ys.share[y * ys.span + j]; j++) {
        const line = ys.index[y * ys.span + j] * width;
        for (let i = 0; i < xs.span && same && xs.share[x * xs.span + i]; i++)
          same = screen[line + xs.index[x * xs.span + i]] === first;
      }
      if (same) {
        new Uint32Array(out.buffer)[o] = words[first];
        return;
      }
      let r = 0, g = 0, b = 0;
      for (let j = 0; j < ys.span; j++) {
        const wy = ys.share[y * ys.span + j];
        if (!wy) break;
        const line = ys.index[y * ys.span + j] * width;
        for (let i = 0; i < xs.span; i++) {
          const wx = xs.share[x * xs.span + i];
          if (!wx) break;
          const c = palette[screen[line + xs.index[x * xs.span + i]]], f = wx * wy;
          r += c[0] * f;
          g += c[1] * f;
          b += c[2] * f;
        }
      }
      out[4 * o] = r + 0.5;
      out[4 * o + 1] = g + 0.5;
      out[4 * o + 2] = b + 0.5;
      out[4 * o + 3] = 255;
    }

    function scales() {
      if (!image || !width) return;
      xs = coverage(width, image.width);
      ys = coverage(height, image.height);
    }

    return {
      // The VGA palette: 16 colours as 0xRRGGBB.
      setPalette(rgb) {
        palette = Array.from(rgb, (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255]);
        // Canvas pixels are RGBA bytes; on a little-endian view, ABGR words.
        words = Uint32Array.from(palette, ([r, g, b]) => (0xff000000 | (b << 16) | (g << 8) | r) >>> 0);
        [red, green, blue] = [0, 1, 2].map((k) => Float32Array.from(palette, (c) => c[k]));
      },
      // The module's picture (palette indices, `w` x `h`), with the cells
      // drawn since the last: spans[2 r], spans[2 r + 1] the first and last
      // column of row r + 1, from 1 (0 when none).
      picture(pixels, w, h, spans) {
        screen = pixels;
        if (w !== width || h !== height) {
          width = w;
          height = h;
          scales();
          allDirty();
        }
        for (let r = 0; r < ROWS; r++) {
          const first = spans[2 * r] - 1, last = spans[2 * r + 1] - 1;
          if (first < 0) continue;
          const d = dirty[r];
          dirty[r] = d ? [Math.min(d[0], first), Math.max(d[1], last)] : [first, last];
        }
      },
      // Sizes the canvas to `w` x `h` device pixels and draws it whole.
      resize(w, h) {
        w = Math.max(1, Math.round(w));
        h = Math.max(1, Math.round(h));
        if (image && image.width === w && image.height === h) return;
        canvas.width = w;
        canvas.height = h;
        image = ctx.createImageData(w, h);
        scales();
        allDirty();
        this.flush();
      },
      // Puts what changed on the canvas.
      flush() {
        if (!image || !screen || !palette) return;
        const cellW = (width / COLS) * xs.scale, cellH = (height / ROWS) * ys.scale;
        // Runs of changed rows go out as one rectangle each (a screen that
        // changes whole is one resample and one copy to the canvas).
        for (let r = 0; r < ROWS; r++) {
          if (!dirty[r]) continue;
          let left = dirty[r][0], right = dirty[r][1], last = r;
          dirty[r] = null;
          while (last + 1 < ROWS && dirty[last + 1]) {
            last++;
            left = Math.min(left, dirty[last][0]);
            right = Math.max(right, dirty[last][1]);
            dirty[last] = null;
          }
          // The device pixels touched by the changed cells (a pixel more on
          // each side: a blended edge pixel shares in its neighbour).
          const x0 = Math.max(0, Math.floor(left * cellW) - 1);
          const x1 = Math.min(image.width, Math.ceil((right + 1) * cellW) + 1);
          const y0 = Math.max(0, Math.floor(r * cellH) - 1);
          const y1 = Math.min(image.height, Math.ceil((last + 1) * cellH) + 1);
          resample(x0, x1, y0, y1);
          ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
          r = last;
        }
      },
    };
  }

  return { create };
})();
