// The page's player in headless Chromium, driven by mouse, touch and
// keyboard: one check per run, named on the command line. What the screen
// shows is judged by the demonstration's own texts and by the frames of a
// whole headless pass (frame_log), never by the page's own numbers.
//   node player_test.mjs CHECK --page FILE --chromium EXE --frame-log EXE
//        --data DIR --puppeteer DIR --out DIR
import { execFileSync } from "node:child_process";
import path from "node:path";

import { closeBrowser, launchBrowser, loadPuppeteer, parseOptions } from "./browser.mjs";

const [check, ...rest] = process.argv.slice(2);
const opt = parseOptions(rest);
const puppeteer = loadPuppeteer(opt.puppeteer, `web_player_${check}`);

// Texts of the screens, as the demonstration describes them.
const NOTICE = [14, 25, " Press the spacebar now to resume. "];
const INTRO = [11, 12, "This is"];
const RESUME = [25, 28, "Press the spacebar to resume."];
const PROMPT = [21, 25, "Run demo again or Quit ?   (R/Q) R "];
const CHAPTER_COUNT = 13;

class Failure extends Error {}
function expect(ok, what) {
  if (!ok) throw new Failure(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function open(browser, query = "", viewport = { width: 1280, height: 1000 }) {
  const page = await browser.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto("file://" + path.resolve(opt.page) + query);
  await page.waitForFunction(() => document.getElementById("screen").dataset.tick !== undefined, { timeout: 30000 });
  return page;
}

const screenText = (page) => page.$eval("#screen", (e) => e.innerText);

// Waits until the screen shows `text` at (row, col).
async function waitFor(page, [row, col, text], timeout = 30000) {
  try {
    await page.waitForFunction((row, col, text) => {
      const line = document.getElementById("screen").innerText.split("\n")[row - 1] || "";
      return [...line].slice(col - 1).join("").startsWith(text);
    }, { polling: 5, timeout }, row, col, text);
  } catch (e) {
    throw new Failure(`the screen did not show ${JSON.stringify(text)} at (${row}, ${col}):\n${await screenText(page)}`);
  }
}

async function waitLabel(page, label, timeout = 30000) {
  try {
    await page.waitForFunction((label) => document.getElementById("play").textContent === label,
      { polling: 5, timeout }, label);
  } catch (e) {
    throw new Failure(`the play control never read ${JSON.stringify(label)} (it reads ` +
      `${JSON.stringify(await page.$eval("#play", (b) => b.textContent))})`);
  }
}

const enabled = (page, selector) => page.$eval(selector, (b) => !b.disabled);
const keyButton = (key) => `button[data-key="${key}"]`;

async function clickScreen(page, dx = 0.5, dy = 0.5) {
  const b = await page.$eval("#screen", (e) => e.getBoundingClientRect().toJSON());
  await page.mouse.click(b.left + b.width * dx, b.top + b.height * dy);
}

// The frames of a whole headless pass with the SPACEBAR at tick 0:
// [{ tick, text }], in order.
function wholePass() {
  return execFileSync(opt["frame-log"], [opt.data, "0:SPACE"], { maxBuffer: 1 << 30 })
    .toString("utf8").split("@").slice(1).map((f) => {
      const nl = f.indexOf("\n");
      return { tick: Number(f.slice(0, nl)), text: f.slice(nl + 1, -1) };
    });
}

// From now on the page notes every frame it presents: [tick, text].
// Notes each frame presented from now on as [tick, text, when]; with
// `afterRun`, only from the next run's start (the frames a run presents
// before a seek interrupts it are not the seek's).
const noteFrames = (page, afterRun = false) => page.evaluate((afterRun) => {
  window.presented = [];
  window.noting = !afterRun;
  if (window.framesNoted) return;
  window.framesNoted = true;
  const present = dpPage.present, running = dpPage.running;
  const el = document.getElementById("screen");
  dpPage.present = function (...args) {
    present.apply(this, args);
    if (window.noting) window.presented.push([args[6], el.innerText, performance.now()]);
  };
  dpPage.running = function (...args) {
    running.apply(this, args);
    window.noting = true;
  };
}, afterRun);

// The chapters as the player lists them: [{ label, start }].
const chapterList = (page) => page.evaluate(() =>
  [...document.querySelectorAll("#chapter option")].map((o) => o.textContent));

const checks = {
  // A visitor with only a mouse starts, pauses, resumes, ends, runs again,
  // jumps to a chapter, changes the speed and goes fullscreen; a double
  // click and a drag on the screen select text and are no SPACEBAR.
  async mouse_visitor(browser) {
    const page = await open(browser, "?speed=10");
    await waitFor(page, NOTICE);
    await waitLabel(page, "Start");
    for (const key of ["Enter", "R", "Q"]) expect(!(await enabled(page, keyButton(key))), `${key} is enabled on the notice`);
    await clickScreen(page);
    await waitFor(page, INTRO);
    await waitLabel(page, "Pause");
    expect(await enabled(page, keyButton("Enter")), "the Enter button is not enabled while running");
    await page.click("#play");
    const pausing = await page.$eval("#play", (b) => b.textContent);
    expect(/^Pausing at the end of the sentence/.test(pausing), `after Pause the control reads ${JSON.stringify(pausing)}`);
    await waitFor(page, RESUME);
    await waitLabel(page, "Resume");
    // Selecting on the suspended screen: a double click and a drag.
    const before = await page.$eval("#screen", (e) => e.dataset.keyTick);
    const b = await page.$eval("#screen", (e) => e.getBoundingClientRect().toJSON());
    await page.mouse.click(b.left + b.width * 0.3, b.top + b.height * 0.42, { clickCount: 1 });
    await page.mouse.click(b.left + b.width * 0.3, b.top + b.height * 0.42, { clickCount: 2 });
    await page.mouse.move(b.left + b.width * 0.2, b.top + b.height * 0.42);
    await page.mouse.down();
    await page.mouse.move(b.left + b.width * 0.6, b.top + b.height * 0.42, { steps: 5 });
    await page.mouse.up();
    await sleep(600);
    expect(await page.$eval("#screen", (e) => e.dataset.keyTick) === before, "a double click or a drag reached the program");
    await waitLabel(page, "Resume");
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await page.click("#play");
    await waitLabel(page, "Pause");
    await page.click(keyButton("Enter"));
    await waitFor(page, PROMPT);
    expect(await enabled(page, keyButton("R")) && await enabled(page, keyButton("Q")), "R and Q are not enabled at the prompt");
    expect(!(await enabled(page, keyButton("Enter"))), "Enter is enabled at the prompt");
    await page.click(keyButton("Q"));
    await page.waitForFunction(() => document.getElementById("screen").dataset.ended === "done");
    expect(await enabled(page, keyButton("R")), "no Run again after Q");
    await page.click(keyButton("R"));
    await waitFor(page, NOTICE);
    // A chapter: the next-chapter control from the notice goes to the second.
    await page.click("#next");
    await page.waitForFunction(() => document.getElementById("chapter").selectedIndex === 1);
    await waitFor(page, [8, 30, "FILE LOADING ROUTINE"]);
    // A point on the bar: three quarters along.
    const bar = await page.$eval("#progress", (e) => e.getBoundingClientRect().toJSON());
    await page.mouse.click(bar.left + bar.width * 0.75, bar.top + bar.height / 2);
    await page.waitForFunction(() => document.getElementById("chapter").selectedIndex >= 9);
    // The speed: from 10 to 2 through the list.
    await page.click("#speed");
    await page.select("#speed", "2");
    await page.waitForFunction(() => document.getElementById("screen").dataset.speed === "2");
    // Fullscreen: the screen at 4:3, centred, the controls on the screen.
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await sleep(200);
    const full = await page.evaluate(() => {
      const r = (e) => e.getBoundingClientRect();
      const s = r(document.getElementById("screen"));
      const controls = [...document.querySelectorAll(".player button, .player select")].map(r);
      return { s: s.toJSON(), w: innerWidth, h: innerHeight, bg: getComputedStyle(document.fullscreenElement).backgroundColor,
        inside: controls.every((c) => c.bottom <= innerHeight + 0.5 && c.right <= innerWidth + 0.5) };
    });
    expect(Math.abs(full.s.width * 3 - full.s.height * 4) < 4, `fullscreen screen is ${full.s.width} x ${full.s.height}`);
    expect(Math.abs(full.s.left + full.s.width / 2 - full.w / 2) < 1, "the screen is not centred in fullscreen");
    expect(full.s.top >= 0 && full.s.bottom <= full.h, `the screen is not all in the window in fullscreen: ${JSON.stringify(full.s)}`);
    expect(full.bg === "rgb(0, 0, 0)", `fullscreen background ${full.bg}`);
    expect(full.inside, "a control is off the screen in fullscreen");
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement === null);
    expect(page.errors.length === 0, "errors: " + page.errors.join("; "));
  },

  // Every control is 44 CSS pixels each way at least and reached by Tab;
  // a keyboard-only visitor starts from a control, moves along the bar
  // with the arrows (no further than its ends) and quits.
  async keyboard_visitor(browser) {
    const page = await open(browser, "?speed=10", { width: 1280, height: 1000 });
    const controls = await page.$$eval(".player button, .player select, #progress", (all) => all.map((e) => {
      const r = e.getBoundingClientRect();
      return { id: e.id || e.dataset.key, w: r.width, h: r.height, tab: e.tabIndex };
    }));
    for (const c of controls) expect(c.w >= 44 && c.h >= 44 && c.tab >= 0, `control ${c.id} is ${c.w} x ${c.h}, tab index ${c.tab}`);
    // Tab until every enabled control has had the focus (no further: in
    // Firefox a Tab past the last leaves the page for the browser's own
    // controls, which then keep the keys).
    const reached = new Set();
    const wanted = controls.filter((c) => c.id !== "R" && c.id !== "Q" && c.id !== "Enter");
    for (let i = 0; i < 20 && !wanted.every((c) => reached.has(c.id)); i++) {
      await page.keyboard.press("Tab");
      reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.key || ""));
    }
    for (const c of wanted) expect(reached.has(c.id), `Tab never reached ${c.id}`);
    await page.focus("#play");
    await page.keyboard.press("Enter");
    await waitFor(page, INTRO);
    await page.focus("#screen");
    await page.keyboard.press(" ");
    const pausing = await page.$eval("#play", (b) => b.textContent);
    expect(/^Pausing at the end of the sentence/.test(pausing), `after the SPACEBAR the control reads ${JSON.stringify(pausing)}`);
    await waitLabel(page, "Resume");
    await page.keyboard.press(" ");
    await waitLabel(page, "Pause");
    await page.focus("#progress");
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press("ArrowRight");
      await page.waitForFunction((n) => document.getElementById("chapter").selectedIndex === n, {}, i + 1);
    }
    await page.keyboard.press("End");
    await page.waitForFunction((n) => document.getElementById("chapter").selectedIndex === n, {}, CHAPTER_COUNT - 1);
    await page.keyboard.press("ArrowRight");
    await sleep(300);
    expect(await page.$eval("#chapter", (s) => s.selectedIndex) === CHAPTER_COUNT - 1, "the arrow went past the last chapter");
    await waitFor(page, PROMPT, 60000);
    await page.focus("#screen");
    await page.keyboard.press("q");
    await page.waitForFunction(() => document.getElementById("screen").dataset.ended === "done");
  },

  // A finger alone: a tap starts, suspends and resumes, the buttons end,
  // run again and quit.
  async touch_visitor(browser) {
    const page = await open(browser, "?speed=10", { width: 390, height: 844, hasTouch: true, isMobile: true });
    // Headless Firefox synthesizes no touches: there the page gets the
    // events of a tap (pointerdown, pointerup, click from a touch).
    const tap = async (selector) => {
      const b = await page.$eval(selector, (e) => e.getBoundingClientRect().toJSON());
      if (browser.engine === "chrome") return page.touchscreen.tap(b.left + b.width / 2, b.top + b.height / 2);
      return page.$eval(selector, (e) => {
        for (const type of ["pointerdown", "pointerup", "click"])
          e.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerType: "touch", isPrimary: true, detail: 1 }));
      });
    };
    await waitFor(page, NOTICE);
    await tap("#screen");
    await waitFor(page, INTRO);
    await tap("#screen");
    await waitFor(page, RESUME);
    await tap("#play");
    await waitLabel(page, "Pause");
    await tap("#next");
    await page.waitForFunction(() => document.getElementById("chapter").selectedIndex === 2);
    await tap(keyButton("Enter"));
    await waitFor(page, PROMPT);
    await tap(keyButton("Q"));
    await page.waitForFunction(() => document.getElementById("screen").dataset.ended === "done");
    await tap(keyButton("R"));
    await waitFor(page, NOTICE);
  },

  // At the run-again prompt, where any key but R quits, the browser's keys
  // leave the prompt in place and reach nothing.
  async browser_keys_at_prompt(browser) {
    const page = await open(browser, "?speed=10");
    await page.keyboard.press(" ");
    await waitFor(page, INTRO);
    await page.keyboard.press("Enter");
    await waitFor(page, PROMPT);
    const taken = await page.$eval("#screen", (e) => e.dataset.keyTick);
    const combos = [["Tab"], ["Shift", "Tab"], ["F5"], ["F11"], ["F12"], ["Control", "c"], ["Control", "r"],
      ["Alt", "q"], ["Meta", "q"], ["Home"], ["PageDown"]];
    for (const keys of combos) {
      await page.focus("#screen");
      for (const k of keys) await page.keyboard.down(k);
      for (const k of [...keys].reverse()) await page.keyboard.up(k);
    }
    await sleep(500);
    await waitFor(page, PROMPT, 1000);
    const after = await page.evaluate(() => ({ ended: document.getElementById("screen").dataset.ended,
      taken: document.getElementById("screen").dataset.keyTick }));
    expect(after.ended === undefined && after.taken === taken, `a browser key reached the program: ${JSON.stringify(after)}`);
  },

  // Every key of the page's key map reaches the program as the PC key; a
  // key held down is one key. On the notice, which takes and drops them.
  async key_map(browser) {
    const page = await open(browser, "?speed=10");
    await waitFor(page, NOTICE);
    // DOM key (with modifiers) -> the PC's bytes in hex: the character, or
    // 0 and the scan code.
    const table = [
      [["a"], "61"], [["Shift", "KeyZ"], "5a"], [["7"], "37"], [["Enter"], "0d"], [["Escape"], "1b"],
      [["Backspace"], "08"], [["ArrowUp"], "0048"], [["ArrowDown"], "0050"], [["ArrowLeft"], "004b"],
      [["ArrowRight"], "004d"], [["F1"], "003b"], [["F2"], "003c"], [["F3"], "003d"], [["F4"], "003e"],
      [["F6"], "0040"], [["F7"], "0041"], [["F8"], "0042"], [["F9"], "0043"], [["F10"], "0044"], [["Pause"], "0045"],
    ];
    await page.evaluate(() => {
      window.taken = [];
      const keyTaken = dpPage.keyTaken;
      dpPage.keyTaken = (tick, key) => {
        window.taken.push(key);
        keyTaken(tick, key);
      };
    });
    const wrong = [];
    for (const [keys, hex] of table) {
      await page.evaluate(() => { window.taken = []; });
      for (const k of keys) await page.keyboard.down(k);
      for (const k of [...keys].reverse()) await page.keyboard.up(k);
      await page.waitForFunction(() => window.taken.length > 0, { timeout: 5000 }).catch(() => {});
      const got = await page.evaluate(() => window.taken.join(","));
      if (got !== hex) wrong.push(`${keys.join("+")}: ${got || "nothing"}, not ${hex}`);
    }
    // A character of code page 437 beyond ASCII.
    await page.evaluate(() => { window.taken = []; });
    await page.keyboard.sendCharacter("\u00e9");
    await sleep(200);
    // Held down: the auto-repeated events are dropped.
    await page.evaluate(() => { window.taken = []; });
    await page.keyboard.down("b");
    await page.keyboard.down("b");
    await page.keyboard.down("b");
    await page.keyboard.up("b");
    await sleep(300);
    const held = await page.evaluate(() => window.taken.join(","));
    if (held !== "62") wrong.push(`b held: ${held}, not one 62`);
    // Ctrl-S, the freeze, last: it holds the notice until the next key.
    await page.evaluate(() => { window.taken = []; });
    await page.keyboard.down("Control");
    await page.keyboard.press("s");
    await page.keyboard.up("Control");
    await page.waitForFunction(() => window.taken.length > 0, { timeout: 5000 }).catch(() => {});
    const freeze = await page.evaluate(() => window.taken.join(","));
    if (freeze !== "13") wrong.push(`Ctrl-S: ${freeze || "nothing"}, not 13`);
    expect(wrong.length === 0, "keys reached the program wrong:\n" + wrong.join("\n"));
  },

  // A seek to each chapter, by the list: the first frame is the whole
  // pass's first frame of that chapter, at its tick, and each frame after
  // it is a frame the whole pass shows at the tick it was presented at.
  async seek_each_chapter(browser) {
    const log = wholePass();
    const page = await open(browser, "?speed=10");
    await waitFor(page, NOTICE);
    expect((await chapterList(page)).length === CHAPTER_COUNT, "the list does not hold the 13 chapters");
    const problems = [];
    for (let c = CHAPTER_COUNT - 1; c >= 0; c--) {
      await noteFrames(page, true);
      await page.select("#chapter", String(c + 1));
      // Eight frames, or fewer where the run waits for a key (the first
      // screen, the run-again prompt).
      await page.waitForFunction(() => {
        const label = document.getElementById("play").textContent;
        return window.presented.length >= 8 || (window.presented.length > 0 && (label === "Start" || label === "Run again"));
      }, { timeout: 10000 }).catch(() => {});
      await sleep(150);
      const frames = await page.evaluate(() => window.presented);
      const start = await page.evaluate((c) => document.querySelectorAll("#progress .marks span")[c].style.left, c);
      if (!frames.length) {
        problems.push(`chapter ${c + 1}: no frame`);
        continue;
      }
      // The whole pass's frames from the first one at the seek's tick.
      const first = log.findIndex((f) => f.tick >= frames[0][0] && f.text === frames[0][1]);
      if (first < 0) {
        problems.push(`chapter ${c + 1} (${start}): the first frame, at tick ${frames[0][0]}, is none of the pass's:\n${frames[0][1]}`);
        continue;
      }
      // Each frame is the pass's at its tick. A wake later than the page's
      // tolerance (a loaded machine) is taken as it is and the ticks go on
      // from there: from such a frame on, the screens must still come in
      // the pass's order.
      const msPerTick = 1000 / (18.2 * 10);
      let next = first, late = false;
      for (const [tick, text, when] of frames) {
        if (when - frames[0][2] - (tick - frames[0][0]) * msPerTick > 40) late = true;
        const at = log.findIndex((f, i) => i >= next && f.tick === tick && f.text === text);
        const after = late ? log.findIndex((f, i) => i >= next && f.text === text) : -1;
        if (at < 0 && after < 0) {
          problems.push(`chapter ${c + 1}: at tick ${tick} the page showed a frame the pass does not:\n${text}`);
          break;
        }
        next = at >= 0 ? at : after;
      }
    }
    expect(problems.length === 0, problems.join("\n"));
  },

  // A hidden page holds at once: nothing is drawn and the clock does not
  // move while hidden; shown again it goes on from the same screen and
  // tick, with no catch-up. In a kiosk too.
  async hidden_freezes(browser) {
    for (const query of ["?speed=10", "?speed=10&kiosk"]) {
      const page = await open(browser, query);
      await page.keyboard.press(" ");
      await waitFor(page, INTRO);
      const setHidden = (hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      await setHidden(true);
      await noteFrames(page);
      const before = await page.evaluate(() => ({ text: document.getElementById("screen").innerText,
        tick: dpPage.tick(), shown: Number(document.getElementById("screen").dataset.tick) }));
      await sleep(1500);  // 27 ticks at speed 10
      const during = await page.evaluate(() => ({ text: document.getElementById("screen").innerText,
        tick: dpPage.tick(), frames: window.presented.length }));
      expect(during.frames === 0 && during.text === before.text && during.tick === before.tick,
        `${query}: the hidden page moved on (${during.frames} frames, tick ${before.tick} to ${during.tick})`);
      await setHidden(false);
      await page.waitForFunction(() => window.presented.length > 0, { timeout: 5000 });
      const next = await page.evaluate(() => window.presented[0][0]);
      expect(next >= before.shown && next <= before.shown + 3,
        `${query}: shown again the page went on at tick ${next}, having stopped at ${before.shown}`);
      await page.close();
    }
  },

  // ?chapter= starts at a chapter by number or name; a bad value starts at
  // the opening with a note. ?speed= picks the speed in the list (or adds
  // it); a change of speed goes on from the same tick. ?kiosk runs the
  // notice and the prompt by themselves.
  async address_and_kiosk(browser) {
    for (const [query, chapter, noted] of [["?chapter=3", 2, false], ["?chapter=Personnel", 3, false],
      ["?chapter=contact", 12, false], ["?chapter=14", 0, true], ["?chapter=%3Cb%3E", 0, true], ["?chapter=", 0, true]]) {
      const page = await open(browser, query + "&speed=10");
      await sleep(200);
      const got = await page.evaluate(() => ({ chapter: document.getElementById("chapter").selectedIndex,
        note: document.getElementById("note").hidden ? null : document.getElementById("note").textContent }));
      expect(got.chapter === chapter && (got.note !== null) === noted, `${query}: ${JSON.stringify(got)}`);
      await page.close();
    }
    {
      const page = await open(browser, "?speed=3");
      expect(await page.$eval("#speed", (s) => s.value) === "3", "?speed=3 is not the speed chosen");
      await page.keyboard.press(" ");
      await waitFor(page, INTRO);
      const jump = await page.evaluate(async () => {
        const before = dpPage.tick();
        document.getElementById("speed").value = "0.5";
        document.getElementById("speed").dispatchEvent(new Event("change"));
        const after = dpPage.tick();
        await new Promise((r) => setTimeout(r, 300));
        return { before, after, later: dpPage.tick() };
      });
      // 300 ms are 2.7 ticks at 0.5 (16 at 3).
      expect(jump.after - jump.before <= 1 && jump.later - jump.after >= 1 && jump.later - jump.after <= 4,
        `the change of speed jumped: ${JSON.stringify(jump)}`);
      await page.close();
    }
    // The kiosk at speed 10: the notice goes on after 1 s, the prompt
    // answers R after 1.5 s, and the notice comes round again.
    const page = await open(browser, "?kiosk&speed=10");
    await waitFor(page, NOTICE);
    await waitFor(page, INTRO, 5000);
    await page.select("#chapter", String(CHAPTER_COUNT));
    await waitFor(page, PROMPT, 60000);
    await waitFor(page, NOTICE, 10000);
    await waitFor(page, INTRO, 5000);
  },
};

if (!checks[check]) {
  console.error(`player_test: no check ${check} (checks: ${Object.keys(checks).join(", ")})`);
  process.exit(2);
}
const browser = await launchBrowser(puppeteer, opt.browser, opt.engine);
let status = 0;
try {
  await checks[check](browser);
  console.log(`web_player_${check}: passed`);
} catch (e) {
  console.error(`web_player_${check}: FAILED: ${e instanceof Failure ? e.message : e.stack}`);
  status = 1;
} finally {
  await closeBrowser(browser);
}
process.exit(status);
