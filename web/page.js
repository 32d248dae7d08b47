"use strict";
// The page's side of the browser backend (src/console/browser_backend.cpp):
// draws the screen the module presents, queues the page's keys for it,
// wakes its waits, plays the click and passes typed sentences to screen
// readers. The module calls the functions of dpPage; nothing here decides
// anything about the demonstration itself. The player's controls are
// web/player.js (dpPlayer), told of each frame and of the run's ends.
var dpPage = (function () {
  const COLS = 80, ROWS = 25, CELL_W = 8, CELL_H = 16;
  const TICKS_PER_SECOND = 18.2;
  // The VGA blinks characters every 16 frames of its 70 Hz refresh.
  const BLINK_MS = 228;
  const MAX_QUEUED_KEYS = 1000;
  const END_LINE = "The demonstration has ended. Choose Run again to run it again.";

  const screenEl = document.getElementById("screen");
  const canvas = screenEl.querySelector("canvas");
  const ctx = canvas.getContext("2d", { alpha: false });
  const textEl = screenEl.querySelector(".text");
  const noteEl = document.getElementById("note");
  const endEl = document.getElementById("end");
  const spokenEl = document.getElementById("spoken");
  const muteEl = document.getElementById("mute");

  const glyphs = Uint8Array.from(atob(dpGlyphs), (c) => c.charCodeAt(0));
  const rows = [];
  for (let r = 0; r < ROWS; r++) {
    const div = document.createElement("div");
    div.textContent = " ".repeat(COLS);
    textEl.appendChild(div);
    rows.push(div);
  }
  // The screen's pixels, drawn cell by cell and put on the canvas once per
  // change, over the rectangle that changed.
  const frame = ctx.createImageData(COLS * CELL_W, ROWS * CELL_H);
  const framePixels = new Uint32Array(frame.data.buffer);
  let dirty = null;  // [left, top, right, bottom] in cells, or null

  let unicode = null;         // code page 437 -> code point
  let pixel = null;           // PC colour -> canvas pixel (RGBA bytes)
  let originMs = 0, speed = 1, heldAtMs = null;
  const cells = new Uint8Array(COLS * ROWS * 2);
  let shown = false;
  let cursor = { row: 1, col: 1, visible: false, start: 6, end: 7 };
  let blinkOn = true, blinkTimer = null, anyBlink = false;
  const keys = [];
  let keyWaiter = null;
  const sleepers = new Set();  // the wakes of the module's sleeps under way
  let runWaiter = null, runAsked = false;
  let audio = null, muted = false, ended = false;

  // Scan lines 0 to 7 of the PC's cursor shapes cover pairs of the 16
  // pixel rows; a start after the end (the shape 1 to 0) is a full block.
  function cursorRows() {
    if (!cursor.visible) return null;
    if (cursor.start > cursor.end) return [0, CELL_H];
    if (cursor.start > 7) return null;
    return [2 * cursor.start, Math.min(CELL_H, 2 * cursor.end + 2)];
  }

  function drawCell(i) {
    const ch = cells[2 * i], attr = cells[2 * i + 1];
    const bg = pixel[(attr >> 4) & 7];
    const fg = (attr & 0x80) && !blinkOn ? bg : pixel[attr & 15];
    const row = Math.floor(i / COLS), col = i % COLS;
    const stride = COLS * CELL_W;
    let p = row * CELL_H * stride + col * CELL_W;
    for (let y = 0; y < CELL_H; y++, p += stride) {
      const bits = glyphs[ch * CELL_H + y];
      for (let x = 0; x < CELL_W; x++) framePixels[p + x] = bits & (0x80 >> x) ? fg : bg;
    }
    const lines = row + 1 === cursor.row && col + 1 === cursor.col && blinkOn ? cursorRows() : null;
    if (lines) {
      const ink = pixel[attr & 15];
      p = (row * CELL_H + lines[0]) * stride + col * CELL_W;
      for (let y = lines[0]; y < lines[1]; y++, p += stride)
        for (let x = 0; x < CELL_W; x++) framePixels[p + x] = ink;
    }
    if (!dirty) dirty = [col, row, col, row];
    else dirty = [Math.min(dirty[0], col), Math.min(dirty[1], row), Math.max(dirty[2], col), Math.max(dirty[3], row)];
  }

  function flush() {
    if (!dirty) return;
    const [l, t, r, b] = dirty;
    ctx.putImageData(frame, 0, 0, l * CELL_W, t * CELL_H, (r - l + 1) * CELL_W, (b - t + 1) * CELL_H);
    dirty = null;
  }

  function cursorIndex() { return (cursor.row - 1) * COLS + (cursor.col - 1); }

  function rowText(r) {
    let s = "";
    for (let c = 0; c < COLS; c++) s += String.fromCodePoint(unicode[cells[2 * (r * COLS + c)]]);
    return s;
  }

  function drawAll() {
    if (!shown) return;
    for (let i = 0; i < COLS * ROWS; i++) drawCell(i);
    for (let r = 0; r < ROWS; r++) rows[r].textContent = rowText(r);
    flush();
  }

  // Blinking characters and the cursor change every BLINK_MS; the timer
  // runs only while something on the screen blinks.
  function updateBlinkTimer() {
    const needed = anyBlink || cursor.visible;
    if (needed && !blinkTimer) {
      blinkTimer = setInterval(() => {
        blinkOn = !blinkOn;
        for (let i = 0; i < COLS * ROWS; i++) if (cells[2 * i + 1] & 0x80) drawCell(i);
        if (cursor.visible) drawCell(cursorIndex());
        flush();
      }, BLINK_MS);
    } else if (!needed && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkOn = true;
    }
  }

  function fitText() {
    const h = screenEl.clientHeight / ROWS, w = screenEl.clientWidth / COLS;
    if (!h || !w) return;
    // Scaled up, pixels stay square-edged; scaled below the screen's own
    // 640 x 400 pixels, dropping whole pixel rows would break the glyphs,
    // so the picture is smoothed instead.
    const shrunk = screenEl.clientWidth * (window.devicePixelRatio || 1) < COLS * CELL_W;
    canvas.style.imageRendering = shrunk ? "auto" : "pixelated";
    textEl.style.fontSize = h * 0.8 + "px";
    textEl.style.lineHeight = h + "px";
    const probe = document.createElement("canvas").getContext("2d");
    probe.font = getComputedStyle(textEl).font;
    const advance = probe.measureText("M".repeat(COLS)).width / COLS;
    textEl.style.letterSpacing = w - advance + "px";
  }

  function unlockAudio() {
    if (audio || muted) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
    } catch (e) {
      audio = null;
    }
  }

  function pushKey(key, ctrl, alt, shift) {
    if (ended) return;
    unlockAudio();
    if (audio && audio.state === "suspended") audio.resume();
    if (keys.length >= MAX_QUEUED_KEYS) return;
    keys.push({ key: key, ctrl: !!ctrl, alt: !!alt, shift: !!shift });
    dpPlayer.keyQueued(key);
    if (keyWaiter) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake();
    }
  }

  document.addEventListener("keydown", (e) => {
    if (e.isComposing) return;
    // A control with the focus keeps the keys it acts on (a button Enter and
    // the SPACEBAR, a list or the bar the arrows); other keys go on.
    const control = e.target instanceof Element ? e.target.closest("button, input, select, textarea, a, [role=slider]") : null;
    if (control && (control.tagName !== "BUTTON" || e.key === " " || e.key === "Enter")) return;
    if (!dpPlayer.isDemoKey(e)) return;  // the browser's: Tab, F5, F11, F12, Ctrl, Alt, Cmd
    e.preventDefault();
    if (e.repeat) return;  // a key held down is one key
    pushKey(e.key, e.ctrlKey, e.altKey, e.shiftKey);
  });
  muteEl.addEventListener("click", () => {
    muted = !muted;
    muteEl.setAttribute("aria-pressed", String(muted));
    muteEl.textContent = muted ? "Sound off" : "Sound on";
    screenEl.focus();
  });
  // A page shown again is drawn whole (the player holds the clock while
  // it is hidden).
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) drawAll();
  });
  dpPlayer.attach({ pushKey: pushKey, screen: screenEl });
  new ResizeObserver(fitText).observe(screenEl);
  screenEl.focus();

  return {
    start(table, rgb) {
      unicode = Array.from(table);
      // Canvas pixels are RGBA bytes; on a little-endian view, ABGR words.
      pixel = Array.from(rgb, (c) => (0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | (c >> 16)) >>> 0);
    },
    // The module's clock: the moment (performance.now()) at which its tick
    // 0 began, its speed, and whether it is held.
    clock(origin, factor, held) {
      originMs = origin;
      speed = factor;
      heldAtMs = held ? performance.now() : null;
      screenEl.dataset.speed = String(speed);
      dpPlayer.speedChanged(speed);
    },
    origin() { return originMs; },
    // The tick the module's clock reads now (for tests and tools).
    tick() {
      const at = heldAtMs === null ? performance.now() : heldAtMs;
      return Math.floor(((at - originMs) * TICKS_PER_SECOND * speed) / 1000);
    },
    present(next, row, col, visible, start, end, tick, state) {
      const old = shown ? cursorIndex() : -1;
      const changedRows = new Set();
      anyBlink = false;
      for (let i = 0; i < COLS * ROWS; i++) {
        const ch = next[2 * i], attr = next[2 * i + 1];
        if (attr & 0x80) anyBlink = true;
        if (shown && cells[2 * i] === ch && cells[2 * i + 1] === attr) continue;
        cells[2 * i] = ch;
        cells[2 * i + 1] = attr;
        changedRows.add(Math.floor(i / COLS));
        if (shown) drawCell(i);
      }
      cursor = { row: row, col: col, visible: !!visible, start: start, end: end };
      if (!shown) {
        shown = true;
        drawAll();
        this.firstFrameMs = performance.now();
      } else {
        for (const r of changedRows) rows[r].textContent = rowText(r);
        if (old >= 0) drawCell(old);
        drawCell(cursorIndex());
      }
      flush();
      screenEl.dataset.tick = String(tick);
      updateBlinkTimer();
      dpPlayer.frame(tick, state);
    },
    // The tick at which the module took the last key and the PC key it
    // was, in hex (for tests and tools: a headless run with that key at
    // that tick shows the same frames).
    keyTaken(tick, pcKey) {
      screenEl.dataset.keyTick = String(tick);
      screenEl.dataset.pcKey = pcKey;
    },
    takeKey() { return keys.shift() || null; },
    dropKeys() { keys.length = 0; },
    // Ends every sleep and wait for a key under way at once (the module
    // measures again what is left).
    wake() {
      for (const wakeUp of [...sleepers]) wakeUp();
      if (keyWaiter) {
        const wakeUp = keyWaiter;
        keyWaiter = null;
        wakeUp();
      }
    },
    // Resolves when a key waits, or after ms milliseconds when ms >= 0.
    nextKey(ms) {
      if (keys.length) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        keyWaiter = () => {
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (ms >= 0) {
          timer = setTimeout(() => {
            keyWaiter = null;
            resolve();
          }, ms);
        }
      });
    },
    // Resolves after ms milliseconds (ms >= 0), or when woken.
    sleep(ms) {
      return new Promise((resolve) => {
        let timer = null;
        const wakeUp = () => {
          if (timer !== null) clearTimeout(timer);
          sleepers.delete(wakeUp);
          resolve();
        };
        sleepers.add(wakeUp);
        if (ms >= 0) timer = setTimeout(wakeUp, ms);
      });
    },
    sound(freq, seconds) {
      if (muted || !audio) return;
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.type = "square";
      osc.frequency.value = freq;
      gain.gain.value = 0.05;
      osc.connect(gain);
      gain.connect(audio.destination);
      const t = audio.currentTime;
      osc.start(t);
      osc.stop(t + seconds);
    },
    // A sentence the narrator has typed (one word or a figure is data being
    // entered, not narration), announced politely.
    typed(text) {
      const sentence = text.replace(/\s+/g, " ").trim();
      if (!/\S \S/.test(sentence)) return;
      const p = document.createElement("p");
      p.textContent = sentence;
      spokenEl.appendChild(p);
      while (spokenEl.childElementCount > 3) spokenEl.firstElementChild.remove();
    },
    parameter(name) { return new URLSearchParams(location.search).get(name); },
    // The chapters ([name, label] each), the tick each begins at, and the
    // tick the pass ends at.
    chapters(starts, names, end) { dpPlayer.chapters(starts, names, end); },
    // A run begins (at start-up, after a seek, after Run again).
    running() {
      ended = false;
      endEl.hidden = true;
      delete screenEl.dataset.ended;
      dpPlayer.running();
    },
    // Resolves when the viewer asks for another run after quitting.
    waitForRun() {
      if (runAsked) {
        runAsked = false;
        return Promise.resolve();
      }
      return new Promise((resolve) => { runWaiter = resolve; });
    },
    runAsked() {
      if (!runWaiter) {
        runAsked = true;
        return;
      }
      const wakeUp = runWaiter;
      runWaiter = null;
      wakeUp();
    },
    note(text) {
      noteEl.textContent = text;
      noteEl.hidden = false;
    },
    ended(error) {
      ended = true;
      keys.length = 0;
      endEl.textContent = error ? "The demonstration stopped: " + error : END_LINE;
      endEl.hidden = false;
      screenEl.dataset.ended = error ? "error" : "done";
      dpPlayer.ended(!!error);
      if (error) console.error("dutyplanner-demo: " + error);
    },
  };
})();
var Module = {
  onAbort: (what) => dpPage.ended(String(what)),
};
