"use strict";
// The page's side of the browser backend (src/console/browser/browser_backend.cpp):
// has web/display.js put the module's picture of the screen on the canvas,
// runs the blink's clock, keeps the text layer (to select and to read) in step, queues the page's
// keys for the module, wakes its waits, and passes the click to
// web/sound.js and what is typed or asked to web/announce.js. The module
// calls the functions of dpPage; nothing here decides anything about the
// demonstration itself. The player's controls are web/player.js (dpPlayer),
// told of each frame, each key and the run's ends.
var dpPage = (function () {
  const COLS = 80, ROWS = 25;
  const TICKS_PER_SECOND = 18.2;
  const MAX_QUEUED_KEYS = 1000;
  const END_LINE = "The demonstration has ended. Choose Run again to run it again.";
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
  let originMs = 0, speed = 1, heldAtMs = null;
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
  const sleepers = new Set();  // the wakes of the module's sleeps under way
  let runWaiter = null, runAsked = false;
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
  // The selection is asked once for all the rows (asking it makes the
  // browser lay out the page again after each row's change).
  function updateRows(which) {
    const held = selecting();
    for (const r of which) {
      if (held) heldRows.add(r);
      else setRowText(r);
    }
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
    updateRows(rows.keys());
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
    dpPlayer.keyQueued(key);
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
  // The player takes clicks and taps on the screen (the SPACEBAR, but not
  // the clicks that select text) and the buttons; a button leaves the
  // keyboard with the screen.
  for (const button of document.querySelectorAll("button[data-key]")) button.addEventListener("click", focusScreen);
  // Mute keeps one name; its state is aria-pressed alone.
  function showMuted() { muteEl.setAttribute("aria-pressed", String(speaker.muted())); }
  showMuted();
  muteEl.addEventListener("click", () => {
    speaker.setMuted(!speaker.muted());
    showMuted();
    if (!speaker.muted()) speaker.unlock();
    focusScreen();
  });
  // A page shown again is drawn whole (the player holds the clock while
  // it is hidden).
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) drawAll();
  });
  dpPlayer.attach({ pushKey: pushKey, screen: screenEl });
  new ResizeObserver(fitText).observe(screenEl);
  dpLayout.create(mainEl, screenEl, document.querySelector(".player"), (w, h) => display.resize(w, h));

  return {
    start(table, rgb, blink) {
      unicode = Array.from(table);
      display.setPalette(rgb);
      blinkMs = blink;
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
    // The module's picture of the screen, with the cells drawn since the last.
    pixels(picture, width, height, spans) {
      display.picture(picture, width, height, spans);
      flushSoon();
    },
    // The moment (performance.now()) at which tick 0 began.
    origin() { return originMs; },
    // The tick the module's clock reads now (for tests and tools).
    tick() {
      const at = heldAtMs === null ? performance.now() : heldAtMs;
      return Math.floor(((at - originMs) * TICKS_PER_SECOND * speed) / 1000);
    },
    present(next, row, col, visible, start, end, tick, state) {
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
        updateRows(changedRows);
      }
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
    sound(freq, seconds) { speaker.play(freq, seconds); },
    // A piece of narration the narrator has typed.
    typed(text) { announcer.typed(text); },
    // A prompt or state the screen shows.
    announce(text, resumes) { announcer.now(text, resumes); },
    parameter(name) { return new URLSearchParams(location.search).get(name); },
    // The chapters ([name, label] each), the tick each begins at, and the
    // tick the pass ends at.
    chapters(starts, names, end) { dpPlayer.chapters(starts, names, end); },
    // A run begins (at start-up, after a seek, after Run again).
    running() {
      ended = false;
      endEl.hidden = true;
      delete screenEl.dataset.ended;
      updateBlinkTimer();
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
      announcer.now(text, true);
    },
    ended(error) {
      ended = true;
      keys.length = 0;
      // The blink stops until a run begins again (after an error the
      // module can be called no more).
      clearInterval(blinkTimer);
      blinkTimer = null;
      const line = typeof WebAssembly !== "object" ? NO_WASM_LINE
        : error ? "The demonstration stopped: " + error : END_LINE;
      endEl.textContent = line;
      endEl.hidden = false;
      announcer.now(line, false);
      screenEl.dataset.ended = error ? "error" : "done";
      dpPlayer.ended(!!error);
      if (error) console.error("dutyplanner-demo: " + error);
    },
  };
})();
var Module = {
  onAbort: (what) => dpPage.ended(String(what)),
};
