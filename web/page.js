"use strict";
// The page's side of the browser backend (src/console/browser/browser_backend.cpp):
// has web/display.js put the module's picture of the screen on the canvas,
// runs the blink's clock, keeps the text layer (to select and to read) in step, queues the page's
// keys for the module, wakes its waits, and passes the click to
// web/sound.js and what is typed or asked to web/announce.js. The module
// calls the functions of dpPage; nothing here decides anything about the
// demonstration itself.
var dpPage = (function () {
  const COLS = 80, ROWS = 25;
  const TICKS_PER_SECOND = 18.2;
  const MAX_QUEUED_KEYS = 1000;
  const END_LINE = "The demonstration has ended. Reload the page to run it again.";
  const NO_WASM_LINE = "This demonstration needs WebAssembly, which this browser does not offer or has turned off.";

  const mainEl = document.querySelector("main");
  const screenEl = document.getElementById("screen");
  const canvas = screenEl.querySelector("canvas");
  const textEl = screenEl.querySelector(".text");
  const noteEl = document.getElementById("note");
  const endEl = document.getElementById("end");
  const muteEl = document.getElementById("mute");
  const inFrame = window.self !== window.top;

  const display = dpDisplay.create(canvas);
  const announcer = dpAnnounce.create(document.getElementById("spoken"));
  const speaker = dpSound.create();
  const rows = [];
  for (let r = 0; r < ROWS; r++) {
    const div = document.createElement("div");
    div.textContent = " ".repeat(COLS);
    textEl.appendChild(div);
    rows.push(div);
  }

  let unicode = null;         // code page 437 -> code point
  let originMs = 0, speed = 1;
  const cells = new Uint8Array(COLS * ROWS * 2);
  let shown = false;
  let cursor = { row: 1, col: 1, visible: false, start: 6, end: 7 };
  // The blink: the module's renderer draws it at a count of the VGA's
  // refreshes, which this clock gives every blinkMs (the cursor's pace).
  let blinkMs = 0, blinkTimer = null, blinkStart = 0, anyBlink = false;
  // Under reduced motion blinking text and the cursor are shown steadily.
  // (The query's answer is kept: asking it on each frame costs a style pass.)
  const stillQuery = window.matchMedia("(prefers-reduced-motion: reduce)");
  let still = stillQuery.matches;
  const keys = [];
  let keyWaiter = null;
  let ended = false;
  // Rows whose text waits while the visitor has a selection in the screen.
  const heldRows = new Set();

  // Line-drawing and block characters draw the screen's frames and panels:
  // a screen reader is spared them.
  const drawing = (cp) => cp >= 0x2500 && cp <= 0x25a0;
  const escape = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

  function setRowText(r) {
    let html = "", run = "", hidden = false;
    const end = () => {
      if (run) html += hidden ? '<span aria-hidden="true">' + run + "</span>" : escape(run);
      run = "";
    };
    for (let c = 0; c < COLS; c++) {
      const cp = unicode[cells[2 * (r * COLS + c)]];
      if (drawing(cp) !== hidden) {
        end();
        hidden = !hidden;
      }
      run += String.fromCodePoint(cp);
    }
    end();
    rows[r].innerHTML = html;
  }

  // While the visitor has a selection in the screen's text, that text
  // holds still (the canvas goes on); it catches up once the selection
  // is gone.
  function selecting() {
    const s = window.getSelection();
    return !!s && !s.isCollapsed && s.rangeCount > 0 && s.getRangeAt(0).intersectsNode(textEl);
  }
  function updateRow(r) {
    if (selecting()) heldRows.add(r);
    else setRowText(r);
  }
  document.addEventListener("selectionchange", () => {
    if (!heldRows.size || selecting()) return;
    for (const r of heldRows) setRowText(r);
    heldRows.clear();
  });

  // The canvas is brought up to date once a frame of the display, off the
  // module's path: a screen that changes whole costs its averaging once,
  // and never delays the module's next tick.
  let flushing = false;
  function flushSoon() {
    if (flushing) return;
    flushing = true;
    requestAnimationFrame(() => {
      flushing = false;
      display.flush();
    });
  }

  function drawAll() {
    if (!shown) return;
    for (let r = 0; r < ROWS; r++) updateRow(r);
    flushSoon();
  }

  const blinkAt = (refresh) => Module._dp_page_blink(refresh);
  // The timer runs only while something on the screen blinks, and never
  // under reduced motion; stopped, the blink stands at its start (both
  // lit).
  function updateBlinkTimer() {
    const needed = (anyBlink || cursor.visible) && !still;
    if (needed && !blinkTimer) {
      blinkStart = performance.now();
      blinkTimer = setInterval(() => blinkAt(Math.round((performance.now() - blinkStart) / blinkMs) * 8), blinkMs);
    } else if (!needed && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkAt(0);
    }
  }
  function motionChanged(e) {
    still = e.matches;
    updateBlinkTimer();
  }
  stillQuery.addEventListener("change", motionChanged);

  function fitText() {
    const h = screenEl.clientHeight / ROWS, w = screenEl.clientWidth / COLS;
    if (!h || !w) return;
    textEl.style.fontSize = h * 0.8 + "px";
    textEl.style.lineHeight = h + "px";
    const probe = document.createElement("canvas").getContext("2d");
    probe.font = getComputedStyle(textEl).font;
    const advance = probe.measureText("M".repeat(COLS)).width / COLS;
    textEl.style.letterSpacing = w - advance + "px";
  }

  function pushKey(key, ctrl, alt, shift) {
    if (ended) return;
    speaker.unlock();
    if (keys.length >= MAX_QUEUED_KEYS) return;
    keys.push({ key: key, ctrl: !!ctrl, alt: !!alt, shift: !!shift });
    if (keyWaiter) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake();
    }
  }

  // The screen takes the keyboard focus without moving the page: at the
  // top level on load, in another site's frame only once the visitor
  // clicks or taps it (the host keeps its own focus and scroll till then).
  function focusScreen() { screenEl.focus({ preventScroll: true }); }
  if (!inFrame) focusScreen();
  screenEl.addEventListener("pointerdown", focusScreen);

  document.addEventListener("keydown", (e) => {
    if (e.isComposing || e.metaKey) return;
    if (e.target instanceof Element && e.target.closest("button, input, select, textarea, a")) return;
    // Ctrl combinations but Ctrl-S (the freeze, as in the terminal) stay
    // the browser's (copy the selected screen text, reload); so do F5, F11,
    // F12 and Tab, which are also passed on.
    const freeze = e.ctrlKey && !e.altKey && (e.key === "s" || e.key === "S");
    if (e.ctrlKey && !freeze) return;
    if (!["F5", "F11", "F12", "Tab"].includes(e.key)) e.preventDefault();
    pushKey(e.key, e.ctrlKey, e.altKey, e.shiftKey);
  });
  // A tap on a touch screen is the SPACEBAR; mouse clicks select text.
  screenEl.addEventListener("pointerup", (e) => {
    if (e.pointerType === "mouse") return;
    if (selecting()) return;
    pushKey(" ");
  });
  for (const button of document.querySelectorAll("button[data-key]")) {
    button.addEventListener("click", () => {
      const key = button.dataset.key;
      pushKey(key, false, false, key === "R" || key === "Q");
      focusScreen();
    });
  }
  // Mute keeps one name; its state is aria-pressed alone.
  function showMuted() { muteEl.setAttribute("aria-pressed", String(speaker.muted())); }
  showMuted();
  muteEl.addEventListener("click", () => {
    speaker.setMuted(!speaker.muted());
    showMuted();
    if (!speaker.muted()) speaker.unlock();
    focusScreen();
  });
  // A hidden page's timers are slowed: the demonstration may fall behind,
  // and goes on from where it is once shown, drawn whole.
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) drawAll();
  });
  new ResizeObserver(fitText).observe(screenEl);
  dpLayout.create(mainEl, screenEl, document.querySelector(".controls"), (w, h) => display.resize(w, h));

  return {
    start(origin, factor, table, rgb, blink) {
      originMs = origin;
      speed = factor;
      unicode = Array.from(table);
      display.setPalette(rgb);
      blinkMs = blink;
      screenEl.dataset.speed = String(speed);
    },
    // The module's picture of the screen, with the cells drawn since the last.
    pixels(picture, width, height, spans) {
      display.picture(picture, width, height, spans);
      flushSoon();
    },
    // The moment (performance.now()) at which tick 0 began.
    origin() { return originMs; },
    // The tick the module's clock reads now (for tests and tools).
    tick() {
      return Math.floor(((performance.now() - originMs) * TICKS_PER_SECOND * speed) / 1000);
    },
    present(next, row, col, visible, start, end, tick) {
      const changedRows = new Set();
      anyBlink = false;
      for (let i = 0; i < COLS * ROWS; i++) {
        const ch = next[2 * i], attr = next[2 * i + 1];
        if (attr & 0x80) anyBlink = true;
        if (shown && cells[2 * i] === ch && cells[2 * i + 1] === attr) continue;
        cells[2 * i] = ch;
        cells[2 * i + 1] = attr;
        changedRows.add(Math.floor(i / COLS));
      }
      cursor = { row: row, col: col, visible: !!visible, start: start, end: end };
      if (!shown) {
        shown = true;
        drawAll();
        this.firstFrameMs = performance.now();
      } else {
        for (const r of changedRows) updateRow(r);
      }
      screenEl.dataset.tick = String(tick);
      updateBlinkTimer();
    },
    // The tick at which the module took the last key (for tests and tools:
    // a headless run with that key at that tick shows the same frames).
    keyTaken(tick) { screenEl.dataset.keyTick = String(tick); },
    takeKey() { return keys.shift() || null; },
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
    sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); },
    sound(freq, seconds) { speaker.play(freq, seconds); },
    // A piece of narration the narrator has typed.
    typed(text) { announcer.typed(text); },
    // A prompt or state the screen shows.
    announce(text, resumes) { announcer.now(text, resumes); },
    speedParameter() { return new URLSearchParams(location.search).get("speed"); },
    note(text) {
      noteEl.textContent = text;
      noteEl.hidden = false;
      announcer.now(text, true);
    },
    ended(error) {
      ended = true;
      keys.length = 0;
      // The module draws no more (after an error it can be called no more).
      clearInterval(blinkTimer);
      blinkTimer = null;
      stillQuery.removeEventListener("change", motionChanged);
      const line = typeof WebAssembly !== "object" ? NO_WASM_LINE
        : error ? "The demonstration stopped: " + error : END_LINE;
      endEl.textContent = line;
      endEl.hidden = false;
      announcer.now(line, false);
      screenEl.dataset.ended = error ? "error" : "done";
      for (const button of document.querySelectorAll("button[data-key]")) button.disabled = true;
      if (error) console.error("dutyplanner-demo: " + error);
    },
  };
})();
var Module = {
  onAbort: (what) => dpPage.ended(String(what)),
};
