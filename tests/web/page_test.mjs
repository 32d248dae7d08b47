// The web page in headless Chromium, driven by puppeteer-core: one check
// per run, named on the command line. Texts and colours expected here come
// from the demonstration's own descriptions of its screens (the notice, the
// prompts, the panels) and from the VGA palette, never from the page.
//   node page_test.mjs CHECK --page FILE --chromium EXE --frame-log EXE
//        --data DIR --puppeteer DIR --out DIR
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

import { closeBrowser, launchBrowser, loadPuppeteer, parseOptions } from "./browser.mjs";

const [check, ...rest] = process.argv.slice(2);
const opt = parseOptions(rest);
const puppeteer = loadPuppeteer(opt.puppeteer, `web_page_${check}`);

const ROWS = 25, COLS = 80;
const VGA = {
  black: [0x00, 0x00, 0x00], blue: [0x00, 0x00, 0xaa], cyan: [0x00, 0xaa, 0xaa],
  white: [0xaa, 0xaa, 0xaa], lightGreen: [0x55, 0xff, 0x55],
};
// Texts of the screens, as the demonstration describes them.
const NOTICE_SPACEBAR = " Press the spacebar now to resume. ";      // (14, 25)
const SENTENCE_1 = "This is DUTYPLANNER, a scheduling tool for busy managers.";  // (11, 12)
const RESUME_PROMPT = " ".repeat(27) + "Press the spacebar to resume." + " ".repeat(23);
const SUSPEND_HINT = " ".repeat(5) + "Press the spacebar at any time, to suspend at end of current input." +
  " ".repeat(7);
const RUN_AGAIN = "Run demo again or Quit ?   (R/Q) R ";     // (21, 25)
const CLOSING_LINES_1_TO_3 = [
  "  You have seen some of the features that make DUTYPLANNER",
  "  an essential tool for efficient management.           ",
  "  For more information contact:                         ",
];

class Failure extends Error {}
function expect(ok, what) {
  if (!ok) throw new Failure(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Opens the page with `query`; notes every request, console message and
// uncaught error of the page.
async function open(browser, query = "", { viewport = { width: 1280, height: 1000 }, before, url } = {}) {
  const page = await browser.newPage();
  page.log = { requests: [], console: [], errors: [] };
  page.on("request", (r) => page.log.requests.push(r.url()));
  page.on("console", (m) => page.log.console.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => page.log.errors.push(e.message));
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  page.url0 = url || "file://" + path.resolve(opt.page);
  await page.goto(page.url0 + query);
  await waitAt(page, 14, 25, NOTICE_SPACEBAR);
  return page;
}

const screenText = (page) => page.$eval("#screen", (e) => e.innerText);
const rowsOf = (text) => text.split("\n").map((r) => [...r]);
// The text at (row, col) of a screen text, `length` characters long.
const at = (text, row, col, length) => rowsOf(text)[row - 1].slice(col - 1, col - 1 + length).join("");

async function waitAt(page, row, col, text, timeout = 30000) {
  try {
    await page.waitForFunction((row, col, text) => {
      const lines = document.getElementById("screen").innerText.split("\n");
      return lines.length >= row && [...lines[row - 1]].slice(col - 1).join("").startsWith(text);
    }, { polling: 2, timeout }, row, col, text);
  } catch (e) {
    throw new Failure(`screen did not show ${JSON.stringify(text)} at (${row}, ${col}):\n` +
      (await screenText(page)));
  }
}

async function waitRowIncludes(page, row, text, timeout = 30000) {
  try {
    await page.waitForFunction((row, text) =>
      (document.getElementById("screen").innerText.split("\n")[row - 1] || "").includes(text),
    { polling: 2, timeout }, row, text);
  } catch (e) {
    throw new Failure(`row ${row} never showed ${JSON.stringify(text)}:\n` + (await screenText(page)));
  }
}

// --- PNG screenshots, decoded (8-bit RGB or RGBA, as Chromium writes them).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("ascii", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      expect(data[8] === 8 && (data[9] === 2 || data[9] === 6) && data[12] === 0, "unexpected PNG format");
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let p;
      if (filter === 0) p = 0;
      else if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = (v + p) & 255;
    }
  }
  return { width, height, pixel: (x, y) => [...px.subarray(y * stride + x * channels, y * stride + x * channels + 3)] };
}

async function screenBox(page) {
  return page.$eval("#screen", (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

async function shot(page) {
  const box = await screenBox(page);
  const file = Buffer.from(await page.screenshot({ type: "png" }));
  const png = decodePng(file);
  const cw = box.width / COLS, ch = box.height / ROWS;
  return {
    file,
    centre: (row, col) => png.pixel(Math.floor(box.left + (col - 0.5) * cw), Math.floor(box.top + (row - 0.5) * ch)),
    // The 16 pixel rows of a cell (each the row's pixels a pixel in from
    // the cell's sides), sampled at the middle of each row.
    cellRows(row, col) {
      const out = [];
      for (let y = 0; y < 16; y++) {
        const py = Math.floor(box.top + (row - 1) * ch + (y + 0.5) * ch / 16);
        const line = [];
        for (let x = Math.ceil(box.left + (col - 1) * cw + 1); x < box.left + col * cw - 1; x++) line.push(png.pixel(x, py));
        out.push(line);
      }
      return out;
    },
    // The pixels of a vertical line through the middle of column col1 from
    // the top of row1 to the bottom of row2, then of a horizontal one through
    // the middle of row1 from the left of col1 to the right of col2: they
    // cross every boundary between the cells.
    line(row1, col1, row2, col2) {
      const out = [];
      const x = Math.floor(box.left + (col1 - 0.5) * cw), y = Math.floor(box.top + (row1 - 0.5) * ch);
      for (let py = Math.ceil(box.top + (row1 - 1) * ch); py < box.top + row2 * ch - 1; py++) out.push(png.pixel(x, py));
      for (let px = Math.ceil(box.left + (col1 - 1) * cw); px < box.left + col2 * cw - 1; px++) out.push(png.pixel(px, y));
      return out;
    },
    // Every pixel well inside a cell (a pixel in from its edges).
    cellPixels(row, col) {
      const out = [];
      for (let y = Math.ceil(box.top + (row - 1) * ch + 1); y < box.top + row * ch - 1; y++)
        for (let x = Math.ceil(box.left + (col - 1) * cw + 1); x < box.left + col * cw - 1; x++)
          out.push(png.pixel(x, y));
      return out;
    },
  };
}

const near = (p, q) => p.every((v, i) => Math.abs(v - q[i]) <= 4);

// Loaded at page.url0: the focus on the screen, and after the SPACEBAR no
// request but for the page itself (and the module inlined in it as a data:
// address), no error on the console.
async function loadAlone(page) {
  expect(await page.evaluate(() => document.activeElement && document.activeElement.id) === "screen",
    "the screen does not have the keyboard focus on load");
  await page.keyboard.press("Space");
  await waitAt(page, 11, 12, SENTENCE_1);
  const foreign = page.log.requests.filter((u) => !u.startsWith(page.url0) && !u.startsWith("data:"));
  expect(foreign.length === 0, "the page requested other files or hosts: " + foreign.join(", "));
  const errors = page.log.errors.concat(page.log.console.filter((m) => /^(error|warn)/.test(m)));
  expect(errors.length === 0, "errors on the console: " + errors.join("; "));
  await page.close();
}

// --- The checks.
const checks = {
  // From disk and from a static web server, with nothing fetched from
  // anywhere else and no error on the console; the keyboard focus on the
  // screen.
  async loads_alone(browser) {
    const server = http.createServer((req, res) => {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      res.end(fs.readFileSync(opt.page));
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    try {
      for (const url of [null, `http://127.0.0.1:${server.address().port}/dutyplanner-demo.html`])
        await loadAlone(await open(browser, "?speed=10", { url }));
    } finally {
      server.close();
    }
  },

  // The screen element is the 80 x 25 grid at 4:3 inside the window at any
  // size, its text 25 rows of 80 characters, and resizing during the run
  // loses nothing.
  async screen_contract(browser) {
    const page = await open(browser, "?speed=10");
    await page.keyboard.press("Space");
    const sizes = [[1280, 1000], [1920, 1080], [390, 844], [800, 1400], [640, 400], [1281, 997]];
    for (const [width, height] of sizes) {
      await page.setViewport({ width, height });
      await sleep(50);
      const box = await screenBox(page);
      const where = `at ${width} x ${height}`;
      expect(Math.abs(box.width * 3 - box.height * 4) < 4, `${where}: the screen is ${box.width} x ${box.height}, not 4:3`);
      expect(box.left >= -0.5 && box.left + box.width <= width + 0.5 && box.top >= -0.5 && box.top + box.height <= height + 0.5,
        `${where}: the screen does not fit the window`);
      expect(box.width >= Math.min(width, (height - 120) * 4 / 3) - 2, `${where}: the screen does not fill the window`);
      const layers = await page.$eval("#screen", (e) => [...e.querySelectorAll("canvas, .text > div")].map((d) => {
        const r = d.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      }));
      const [canvas, ...rowBoxes] = layers;
      expect(near4(canvas, [box.left, box.top, box.width, box.height]), `${where}: the drawn screen is not the screen's box`);
      rowBoxes.forEach((r, i) => expect(near4(r, [box.left, box.top + i * box.height / ROWS, box.width, box.height / ROWS]),
        `${where}: text row ${i + 1} is not on row ${i + 1} of the grid: ${r}`));
      const lines = (await screenText(page)).split("\n");
      expect(lines.length === ROWS && lines.every((l) => [...l].length === COLS),
        `${where}: innerText is not 25 rows of 80 characters: ${JSON.stringify(lines.map((l) => [...l].length))}`);
    }
    await waitAt(page, 11, 12, SENTENCE_1);
  },

  // The tab hidden and shown again, and the window resized meanwhile: the
  // demonstration goes on from where it was, its screen one of the
  // headless run's frames, drawn whole.
  async hidden_and_resized(browser) {
    const page = await open(browser, "?speed=10");
    await page.keyboard.press("Space");
    await waitRowIncludes(page, 11, "This is");
    const other = await browser.newPage();
    await other.bringToFront();
    await page.setViewport({ width: 700, height: 500 });
    await sleep(1500);
    const hidden = await page.evaluate(() => document.visibilityState);
    await page.bringToFront();
    await page.setViewport({ width: 1280, height: 1000 });
    await other.close();
    const shown = await screenText(page);
    await waitRowIncludes(page, 13, "What you");
    await waitAt(page, 14, 12, "entering its own data.");
    const keyTick = await page.$eval("#screen", (e) => e.dataset.keyTick);
    const frames = new Set(execFileSync(opt["frame-log"], [opt.data, `${keyTick}:SPACE`], { maxBuffer: 1 << 30 })
      .toString("utf8").split("@").slice(1).map((f) => f.slice(f.indexOf("\n") + 1, -1)));
    expect(frames.has(shown), `the screen shown again is no frame of the demonstration:\n${shown}`);
    const s = await shot(page);
    expect(near(s.centre(3, 40), VGA.blue), `after showing again (3, 40) is ${s.centre(3, 40)}, not blue`);
    expect(page.log.errors.length === 0, "errors: " + page.log.errors.join("; "));
    console.log(`the tab was ${hidden} while the other one was in front`);
  },

  // ?speed=F as --speed takes it; anything else runs at 1 with a note.
  async speed_parameter(browser) {
    const cases = [
      ["?speed=10", 10, false], ["?speed=0.1", 0.1, false], ["?speed=100", 100, false], ["", 1, false],
      ["?speed=0", 1, true], ["?speed=100.5", 1, true], ["?speed=-2", 1, true], ["?speed=fast", 1, true],
      ["?speed=", 1, true], ["?speed=%205", 1, true], ["?speed=nan", 1, true], ["?speed=0x10", 1, true],
      ["?speed=" + "1".repeat(300), 1, true], ["?speed=%3Cb%3E2%3C%2Fb%3E", 1, true],
    ];
    for (const [query, speed, noted] of cases) {
      const page = await open(browser, query);
      const state = await page.evaluate(() => ({
        speed: Number(document.getElementById("screen").dataset.speed),
        note: document.getElementById("note").hidden ? null : document.getElementById("note").textContent,
        markup: document.querySelectorAll("#note *").length,
      }));
      expect(state.speed === speed, `${query}: speed ${state.speed}, expected ${speed}`);
      expect((state.note !== null) === noted, `${query}: note ${JSON.stringify(state.note)}`);
      expect(state.note === null || (state.note.length > 0 && !state.note.includes("\n") && state.markup === 0),
        `${query}: the note is not one line of plain text`);
      await page.close();
    }
  },

  // At ?speed=10, the screen's text sampled many times over the opening,
  // the grid and the shifts set-up screen: each sample is the headless
  // run's frame for the tick the page presented it at, and that tick is the
  // page clock's tick within one (a browser's timers fire a few ms late now
  // and then, so a few samples may be up to three ticks behind; the report
  // says how many).
  async matches_headless(browser) {
    const page = await open(browser, "?speed=10");
    await page.keyboard.press("Space");
    await page.waitForFunction(() => document.getElementById("screen").dataset.keyTick !== undefined, { polling: 2 });
    const samples = await page.evaluate(async (ms) => {
      const el = document.getElementById("screen"), texts = [], out = [];
      let last = null;
      for (const end = performance.now() + ms; performance.now() < end;) {
        const tick = dpPage.tick(), text = el.innerText;
        if (text !== last) texts.push((last = text));
        out.push([tick, Number(el.dataset.tick), texts.length - 1]);
        await new Promise((r) => setTimeout(r, 15));
      }
      return { texts, out, keyTick: Number(el.dataset.keyTick) };
    }, 10800);
    const log = execFileSync(opt["frame-log"], [opt.data, `${samples.keyTick}:SPACE`], { maxBuffer: 1 << 30 })
      .toString("utf8").split("@").slice(1).map((f) => {
        const nl = f.indexOf("\n");
        return { tick: Number(f.slice(0, nl)), text: f.slice(nl + 1, -1) };
      });
    // The frames on show during tick t: those presented at t, and the last
    // one presented before it.
    const shownAt = (t) => {
      let before = null;
      const at = [];
      for (const f of log) {
        if (f.tick < t) before = f;
        else if (f.tick === t) at.push(f);
        else break;
      }
      return before ? [before, ...at] : at;
    };
    const showsAt = (t, text) => shownAt(t).some((f) => f.text === text);
    let wrong = null, late = 0, lost = null;
    for (const [tick, presented, index] of samples.out) {
      const text = samples.texts[index];
      if (!wrong && !showsAt(presented, text)) wrong = { presented, text };
      const off = [0, 1, -1, 2, 3].find((d) => showsAt(tick - d, text));
      if (off === undefined) lost = lost || { tick, text };
      else if (off > 1) late++;
    }
    const seen = (s) => samples.texts.some((t) => t.includes(s));
    console.log(`${samples.out.length} samples; ${late} of them two or three ticks behind`);
    expect(samples.out.length > 400, `only ${samples.out.length} samples`);
    expect(seen(SENTENCE_1) && seen("NAME       SUNDAY") && seen("SHIFTS"),
      "the samples do not reach the opening, the grid and the shifts screen");
    expect(!wrong, wrong && `the page showed at tick ${wrong.presented}:\n${wrong.text}\nthe headless frames then:\n` +
      shownAt(wrong.presented).map((f) => f.text).join("\n--\n"));
    expect(!lost, lost && `at tick ${lost.tick} the page showed no frame of ticks ${lost.tick - 3} to ${lost.tick + 1}:\n${lost.text}`);
    expect(late <= samples.out.length / 20, `${late} of ${samples.out.length} samples more than a tick behind`);
  },

  // Colours at cell centres are the VGA palette; a blinking cell shows both
  // its colours within half a second.
  async colours_and_blink(browser) {
    const page = await open(browser, "?speed=10");
    let s = await shot(page);
    // The notice: blank on blue; the maker's line from (25, 6) on cyan.
    for (const [row, col, colour, name] of [[3, 40, VGA.blue, "blue"], [25, 5, VGA.blue, "blue"],
      [25, 6, VGA.cyan, "cyan"]])
      expect(near(s.centre(row, col), colour), `(${row}, ${col}) is ${s.centre(row, col)}, not ${name}`);
    await page.keyboard.press("Space");
    // The shift pair's second sentence; the SPACEBAR during it suspends the
    // scene at the next pause check, after the blinking pointers are drawn.
    await waitRowIncludes(page, 13, "that the", 60000);
    await page.keyboard.press("Space");
    await waitAt(page, 25, 1, RESUME_PROMPT);
    expect(at(await screenText(page), 2, 75, 1) === ">", "no pointer at (2, 75)");
    const lit = [];
    for (let i = 0; i < 10; i++) {
      s = await shot(page);
      // The panel's body is full blocks in cyan, its right shadow black ones.
      for (const [row, col, colour, name] of [[11, 40, VGA.cyan, "cyan"], [12, 78, VGA.black, "black"]])
        expect(near(s.centre(row, col), colour), `(${row}, ${col}) is ${s.centre(row, col)}, not ${name}`);
      // Full blocks join: no seam between the panel's rows or columns.
      const seams = s.line(11, 5, 14, 77).filter((p) => !near(p, VGA.cyan));
      expect(seams.length === 0, `${seams.length} pixels of the panel's body between cells are not cyan`);
      const pixels = s.cellPixels(2, 75);
      expect(pixels.every((p) => near(p, VGA.blue) || near(p, VGA.lightGreen)),
        "the blinking pointer shows colours other than light green on blue");
      lit.push(pixels.some((p) => near(p, VGA.lightGreen)));
      // The README's picture of the page, with the blinking texts shown.
      if (lit[lit.length - 1]) fs.writeFileSync(path.join(opt.out, "web-page.png"), s.file);
      await sleep(50);
    }
    expect(lit.includes(true) && lit.includes(false), `the pointer did not blink: ${lit}`);
  },

  // Ctrl-S freezes until any key; SPACEBAR suspends and resumes; Enter
  // while suspended does nothing, while running it leads to the run-again
  // prompt at the next pause check; R runs again; Q ends and leaves the
  // screen; other keys do nothing.
  async keys(browser) {
    const page = await open(browser, "?speed=10");
    for (const key of ["a", "Enter", "ArrowUp", "F1", "Escape"]) await page.keyboard.press(key);
    await sleep(300);
    expect(at(await screenText(page), 14, 25, NOTICE_SPACEBAR.length) === NOTICE_SPACEBAR,
      "a key other than the SPACEBAR left the notice screen");
    await page.keyboard.press("Space");
    await waitRowIncludes(page, 11, "This is");
    // Ctrl-S freezes mid-sentence until any key, which is used up.
    await page.keyboard.down("Control");
    await page.keyboard.press("s");
    await page.keyboard.up("Control");
    await sleep(100);
    const frozen = await screenText(page);
    await sleep(400);
    expect((await screenText(page)) === frozen && !frozen.includes(SENTENCE_1), "Ctrl-S did not freeze the typing");
    await page.keyboard.press("x");
    await page.keyboard.press("Space");
    await waitAt(page, 25, 1, RESUME_PROMPT);
    expect(at(await screenText(page), 11, 12, SENTENCE_1.length) === SENTENCE_1,
      "the suspension did not wait for the end of the sentence");
    const spoken = await page.$$eval("#spoken p", (ps) => ps.map((p) => p.textContent));
    expect(spoken.filter((s) => s === SENTENCE_1).length === 1,
      `the live region does not announce the typed sentence once: ${JSON.stringify(spoken)}`);
    expect(await page.$eval("#spoken", (e) => e.getAttribute("aria-live")) === "polite", "the live region is not polite");
    await page.keyboard.press("Enter");
    await sleep(300);
    expect(at(await screenText(page), 25, 1, RESUME_PROMPT.length) === RESUME_PROMPT, "Enter ended a suspension");
    await page.keyboard.press("Space");
    await waitAt(page, 25, 1, SUSPEND_HINT);
    await waitRowIncludes(page, 13, "What you");
    await page.keyboard.press("Enter");
    await waitAt(page, 21, 25, RUN_AGAIN);
    expect(!(await screenText(page)).split("\n")[13].includes("entering its own data"),
      "the scene went on after the pause check that took Enter");
    await page.keyboard.press("r");
    await waitAt(page, 14, 25, NOTICE_SPACEBAR);
    await page.keyboard.press("Space");
    await waitRowIncludes(page, 11, "This is");
    await page.keyboard.press("Enter");
    await waitAt(page, 21, 25, RUN_AGAIN);
    // The cursor stands on the default answer as a low bar (shape 6 to 8,
    // the lower scan lines of the cell), blinking, in the cell's foreground
    // (the introduction's white on blue); never a full block.
    const bar = [];
    for (let i = 0; i < 8; i++) {
      const s = await shot(page);
      const rows = s.cellRows(21, 58);
      const ink = (r) => r.every((p) => near(p, VGA.white));
      expect(!rows.slice(0, 8).every(ink), "the cursor at (21, 58) covers the top of the cell");
      bar.push(rows.slice(12, 16).every(ink));
      await sleep(60);
    }
    expect(bar.includes(true) && bar.includes(false), `no blinking low bar cursor at (21, 58): ${bar}`);
    const last = await screenText(page);
    await page.keyboard.press("Q");
    await page.waitForFunction(() => document.getElementById("screen").dataset.ended === "done", { timeout: 5000 });
    const end = await page.$eval("#end", (e) => (e.hidden ? "" : e.textContent));
    expect(/run it again/i.test(end), `no line on how to run it again: ${JSON.stringify(end)}`);
    await page.keyboard.press("Space");
    await page.keyboard.press("r");
    await sleep(200);
    expect((await screenText(page)) === last, "the last screen did not stay after Q");
  },

  // Without a keyboard: a tap is the SPACEBAR, the buttons give Enter, R, Q.
  async touch_and_buttons(browser) {
    const page = await open(browser, "?speed=10", { viewport: { width: 390, height: 844, hasTouch: true, isMobile: true } });
    const tap = async () => {
      const b = await screenBox(page);
      await page.touchscreen.tap(b.left + b.width / 2, b.top + b.height / 2);
    };
    const button = (key) => page.click(`button[data-key="${key}"]`);
    await tap();
    await waitRowIncludes(page, 11, "This is");
    await button("Enter");
    await waitAt(page, 21, 25, RUN_AGAIN);
    await button("R");
    await waitAt(page, 14, 25, NOTICE_SPACEBAR);
    await tap();
    await waitRowIncludes(page, 11, "This is");
    await tap();
    await waitAt(page, 25, 1, RESUME_PROMPT);
    await tap();
    await waitAt(page, 25, 1, SUSPEND_HINT);
    await button("Enter");
    await waitAt(page, 21, 25, RUN_AGAIN);
    await button("Q");
    await page.waitForFunction(() => document.getElementById("screen").dataset.ended === "done", { timeout: 5000 });
  },

  // One click of 12,500 Hz for each typed non-blank of the contact screen,
  // and none while muted.
  async click_and_mute(browser) {
    const page = await open(browser, "?speed=100", {
      before: () => {
        window.clicks = [];
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          createOscillator() {
            const osc = super.createOscillator();
            const start = osc.start.bind(osc);
            osc.start = (...a) => {
              window.clicks.push(osc.frequency.value);
              return start(...a);
            };
            return osc;
          }
        };
      },
    });
    await page.keyboard.press("Space");
    await waitAt(page, 21, 25, RUN_AGAIN, 240000);
    const text = await screenText(page);
    const lines = [12, 13, 14, 15, 16, 17, 18].map((row) => at(text, row, 10, 69));  // inside the frame
    CLOSING_LINES_1_TO_3.forEach((l, i) => expect(lines[i].startsWith(l), `closing line ${i + 1} is ${JSON.stringify(lines[i])}`));
    const typed = lines.join("").replace(/ /g, "").length;
    const clicks = await page.evaluate(() => window.clicks);
    expect(clicks.length === typed && clicks.every((f) => f === 12500),
      `${clicks.length} clicks (${[...new Set(clicks)]} Hz) for ${typed} typed non-blanks`);
    await page.click("#mute");
    expect(await page.$eval("#mute", (e) => e.getAttribute("aria-pressed")) === "true", "the mute control is not pressed");
    await page.keyboard.press("r");
    await waitAt(page, 14, 25, NOTICE_SPACEBAR);
    await page.keyboard.press("Space");
    await waitRowIncludes(page, 11, "This is");
    await waitAt(page, 21, 25, RUN_AGAIN, 240000);
    const after = await page.evaluate(() => window.clicks.length);
    expect(after === clicks.length, `${after - clicks.length} clicks while muted`);
  },
};

function near4(a, b) {
  return a.every((v, i) => Math.abs(v - b[i]) <= 0.75);
}

if (!checks[check]) {
  console.error(`page_test: no check ${check} (checks: ${Object.keys(checks).join(", ")})`);
  process.exit(2);
}
const browser = await launchBrowser(puppeteer, opt.chromium);
let status = 0;
try {
  await checks[check](browser);
  console.log(`web_page_${check}: passed`);
} catch (e) {
  console.error(`web_page_${check}: FAILED: ${e instanceof Failure ? e.message : e.stack}`);
  status = 1;
} finally {
  await closeBrowser(browser);
}
process.exit(status);
