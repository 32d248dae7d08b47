"use strict";
// The page's player: the play/pause control and the key buttons labelled by
// what they do now, the progress bar with the chapters, previous and next
// chapter, the speed, fullscreen, run again, the click or tap on the screen
// as the SPACEBAR, which keys reach the demonstration, and the hold of a
// hidden page. The program does the work (web_main.cpp: dp_seek_chapter,
// dp_seek_tick, dp_run_again, dp_set_speed, dp_hold); this only asks.
var dpPlayer = (function () {
  const TICKS_PER_SECOND = 18.2;
  const SPEEDS = [0.5, 1, 2, 5, 10];
  const DOUBLE_CLICK_MS = 300;
  // What the viewer's keys do now, as the program numbers it with each frame.
  const RUNNING = 0, NOTICE = 1, SUSPENDED = 2, PROMPT = 3;
  // The function keys the demonstration knows (F5 reloads, F11 and F12
  // are the browser's).
  const FUNCTION_KEYS = new Set(["F1", "F2", "F3", "F4", "F6", "F7", "F8", "F9", "F10"]);
  const NAMED_KEYS = new Set([" ", "Enter", "Escape", "Backspace", "ArrowUp", "ArrowDown", "ArrowLeft",
    "ArrowRight", "Pause"]);

  const el = (id) => document.getElementById(id);
  const playEl = el("play"), barEl = el("progress"), playedEl = barEl.querySelector(".played");
  const marksEl = barEl.querySelector(".marks"), chapterEl = el("chapter"), timeEl = el("time");
  const speedEl = el("speed"), fullEl = el("fullscreen"), prevEl = el("prev"), nextEl = el("next");
  const keyButtons = {};
  for (const b of document.querySelectorAll("button[data-key]")) keyButtons[b.dataset.key] = b;

  for (const speed of SPEEDS) {
    const option = document.createElement("option");
    option.value = String(speed);
    option.textContent = speed + "\u00d7";
    speedEl.appendChild(option);
  }
  let page = null;           // pushKey and the screen element, from page.js
  let starts = [], names = [], end = 1;
  let state = NOTICE, pausing = false, ended = false, position = 0;

  // A key of the demonstration: letters, digits, the SPACEBAR, Enter,
  // Escape, Backspace, the arrows, the function keys it knows, Pause and
  // Ctrl-S (the freeze). Every other key and combination stays the browser's.
  function isDemoKey(e) {
    if (e.metaKey) return false;
    if (e.ctrlKey) return !e.altKey && (e.key === "s" || e.key === "S");
    if (e.altKey) return false;
    return NAMED_KEYS.has(e.key) || FUNCTION_KEYS.has(e.key) || /^[\p{L}\p{N}]$/u.test(e.key);
  }

  const clock = (ticks) => {
    const s = Math.max(0, Math.floor(ticks / TICKS_PER_SECOND));
    return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
  };
  // The chapter playing at `tick` of the pass.
  function chapterAt(tick) {
    let c = 0;
    while (c + 1 < starts.length && starts[c + 1] <= tick) c++;
    return c;
  }

  function label() {
    if (ended) return "Run again";
    if (state === NOTICE) return "Start";
    if (state === SUSPENDED) return "Resume";
    if (state === PROMPT) return "Run again";
    return pausing ? "Pausing at the end of the sentence\u2026" : "Pause";
  }

  // Redrawn when what it shows changes: the state, or the second of the
  // pass (frames come up to 18 times a second, at speed 10 ten times that).
  let shownKey = "";
  function update() {
    const key = [label(), state, ended, starts.length, Math.floor(Math.min(position, end) / TICKS_PER_SECOND)].join();
    if (key === shownKey) return;
    shownKey = key;
    playEl.textContent = label();
    playEl.disabled = state === PROMPT && !ended;
    if (keyButtons.Enter) keyButtons.Enter.disabled = ended || state !== RUNNING;
    if (keyButtons.R) keyButtons.R.disabled = !ended && state !== PROMPT;
    if (keyButtons.Q) keyButtons.Q.disabled = ended || state !== PROMPT;
    const at = Math.min(position, end);
    playedEl.style.width = (100 * at) / end + "%";
    const c = chapterAt(at);
    const done = ended || state === PROMPT;
    timeEl.textContent = clock(done ? end : at) + " / " + clock(end);
    barEl.setAttribute("aria-valuenow", String(Math.round(at / TICKS_PER_SECOND)));
    barEl.setAttribute("aria-valuetext", clock(at) + " of " + clock(end) + (names[c] ? ", " + names[c][1] : ""));
    if (starts.length && !done && chapterEl.selectedIndex !== c) chapterEl.selectedIndex = c;
    for (const [i, m] of [...marksEl.children].entries()) m.classList.toggle("playing", i === c && !done);
    prevEl.disabled = !starts.length;
    nextEl.disabled = !starts.length || c + 1 >= starts.length;
  }

  // The SPACEBAR, from the play/pause control or a click or tap on the
  // screen; after the viewer quit, run again.
  function space() {
    if (ended) {
      Module._dp_run_again();
      return;
    }
    page.pushKey(" ");
  }

  function seekChapter(c) {
    if (c < 0 || c >= starts.length) return;
    Module._dp_seek_chapter(c);
  }
  function seekTick(tick) { Module._dp_seek_tick(Math.max(0, Math.min(end, Math.round(tick)))); }

  function onBar(e) {
    const r = barEl.getBoundingClientRect();
    if (r.width > 0) seekTick(((e.clientX - r.left) / r.width) * end);
  }

  playEl.addEventListener("click", space);
  for (const [key, b] of Object.entries(keyButtons)) {
    b.addEventListener("click", () => {
      if (key === "R" && ended) Module._dp_run_again();
      else page.pushKey(key, false, false, key !== "Enter");
    });
  }
  const previous = () => seekChapter(Math.max(0, chapterAt(position) - 1));
  const next = () => seekChapter(Math.min(starts.length - 1, chapterAt(position) + 1));
  prevEl.addEventListener("click", previous);
  nextEl.addEventListener("click", next);
  chapterEl.addEventListener("change", () => seekChapter(chapterEl.selectedIndex));
  barEl.addEventListener("click", onBar);
  // Arrows along the bar: left and right a chapter, up and down ten
  // seconds; Home and End its ends. None goes past them.
  barEl.addEventListener("keydown", (e) => {
    if (e.altKey || e.ctrlKey || e.metaKey || e.repeat) return;
    const step = 10 * TICKS_PER_SECOND;
    const moves = {
      ArrowLeft: previous,
      ArrowRight: next,
      ArrowDown: () => seekTick(position - step),
      ArrowUp: () => seekTick(position + step),
      Home: () => seekChapter(0),
      End: () => seekChapter(starts.length - 1),
    };
    if (!moves[e.key]) return;
    e.preventDefault();
    moves[e.key]();
  });
  speedEl.addEventListener("change", () => Module._dp_set_speed(Number(speedEl.value)));
  fullEl.addEventListener("click", () => {
    const main = document.querySelector("main");
    if (document.fullscreenElement) document.exitFullscreen();
    else if (main.requestFullscreen) main.requestFullscreen().catch(() => {});
  });
  document.addEventListener("fullscreenchange", () => {
    const on = !!document.fullscreenElement;
    // One name; the state is aria-pressed alone.
    fullEl.setAttribute("aria-pressed", String(on));
  });
  // A hidden page holds the demonstration's clock at once: nothing moves
  // until it is shown again, and then it goes on from there.
  document.addEventListener("visibilitychange", () => {
    if (Module._dp_hold) Module._dp_hold(document.hidden ? 1 : 0);
  });

  return {
    isDemoKey: isDemoKey,
    attach(glue) {
      page = glue;
      // A click or a tap on the screen is the SPACEBAR; a drag that selects
      // text, or the double or triple click that selects a word or a row,
      // is not.
      // A mouse's click waits for the double-click time, so that the
      // clicks that select a word or a row are not taken for it.
      let down = null, pending = null;
      page.screen.addEventListener("pointerdown", (e) => {
        down = { x: e.clientX, y: e.clientY };
      });
      page.screen.addEventListener("click", (e) => {
        const from = down;
        down = null;
        if (pending !== null) {
          clearTimeout(pending);
          pending = null;
        }
        const mouse = e.pointerType === "mouse" || e.pointerType === "pen";
        if (e.button > 0 || (mouse && e.detail > 1)) return;
        if (from && Math.hypot(e.clientX - from.x, e.clientY - from.y) > 6) return;
        const selection = window.getSelection();
        if (selection && !selection.isCollapsed) return;
        if (mouse) {
          pending = setTimeout(() => {
            pending = null;
            space();
          }, DOUBLE_CLICK_MS);
        } else {
          space();
        }
      });
    },
    chapters(at, list, last) {
      starts = at;
      names = list;
      end = Math.max(1, last);
      chapterEl.textContent = "";
      marksEl.textContent = "";
      at.forEach((tick, i) => {
        const option = document.createElement("option");
        option.value = String(i + 1);
        option.textContent = i + 1 + " " + list[i][1];
        chapterEl.appendChild(option);
        const mark = document.createElement("span");
        mark.style.left = (100 * tick) / end + "%";
        mark.title = list[i][1];
        mark.setAttribute("aria-hidden", "true");
        marksEl.appendChild(mark);
      });
      barEl.setAttribute("aria-valuemin", "0");
      barEl.setAttribute("aria-valuemax", String(Math.round(end / TICKS_PER_SECOND)));
      update();
    },
    running() {
      ended = false;
      pausing = false;
      state = RUNNING;
      update();
    },
    // A key queued for the program, from the keyboard or a control: the
    // SPACEBAR while running suspends at the end of the sentence.
    keyQueued(key) {
      if (key !== " " || state !== RUNNING || ended) return;
      pausing = true;
      update();
    },
    frame(tick, now) {
      position = tick;
      if (now !== RUNNING) pausing = false;
      state = now;
      update();
    },
    ended() {
      ended = true;
      pausing = false;
      update();
    },
    speedChanged(speed) {
      const value = String(speed);
      if (![...speedEl.options].some((o) => o.value === value)) {
        const option = document.createElement("option");
        option.value = value;
        option.textContent = value + "\u00d7";
        speedEl.appendChild(option);
      }
      speedEl.value = value;
    },
  };
})();
