// The web page in headless Chromium or Firefox, driven by puppeteer-core:
// one check per run, named on the command line. Texts and colours expected here come
// from the demonstration's own descriptions of its screens (the notice, the
// prompts, the panels) and from the VGA palette, never from the page.
//   node page_test.mjs CHECK --page FILE --browser EXE [--engine chrome|firefox]
//        --frame-log EXE --data DIR --puppeteer DIR --axe FILE --out DIR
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
  white: [0xaa, 0xaa, 0xaa], lightGreen: [0x55, 0xff, 0x55], lightRed: [0xff, 0x55, 0x55],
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
// A pixel of colour a, of colour b, or a blend of the two (a glyph's edge
// smoothed to the final size).
function blendOf(p, a, b) {
  const k = b.findIndex((v, i) => v !== a[i]);
  const t = Math.min(1, Math.max(0, (p[k] - a[k]) / (b[k] - a[k])));
  return p.every((v, i) => Math.abs(v - (a[i] + t * (b[i] - a[i]))) <= 6);
}

// Whether cell (row, col) of the canvas shows `colour` (within 8) in its
// pixel rows 0 to 15 for which rows(y) holds (anywhere, or with `whole`
// across a whole pixel row), sampled every 10 ms or so for `ms`:
// [[time in ms, shown], ...].
async function sampleCell(page, row, col, colour, ms, rows = () => true, whole = false) {
  return page.evaluate(async (row, col, colour, ms, rows, whole) => {
    const inRows = new Function("y", `return (${rows})(y)`);
    const c = document.querySelector("#screen canvas"), g = c.getContext("2d");
    const cw = c.width / 80, ch = c.height / 25, out = [];
    // The canvas is brought up to date at the display's next frame.
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const x0 = Math.ceil((col - 1) * cw) + 1, w = Math.floor(cw) - 2, y0 = Math.ceil((row - 1) * ch);
    for (const end = performance.now() + ms; performance.now() < end; await new Promise((r) => setTimeout(r, 10))) {
      const h = Math.floor(ch), data = g.getImageData(x0, y0, w, h).data;
      const is = (i) => [0, 1, 2].every((k) => Math.abs(data[i + k] - colour[k]) <= 8);
      let lit = false;
      for (let py = 0; py < h && !lit; py++) {
        if (!inRows(Math.floor((py * 16) / ch))) continue;
        let count = 0;
        for (let px = 0; px < w; px++) if (is(4 * (py * w + px))) count++;
        lit = whole ? count === w : count > 0;
      }
      out.push([performance.now(), lit]);
    }
    return out;
  }, row, col, colour, ms, rows.toString(), whole);
}
const litOverTime = async (...args) => (await sampleCell(...args)).map(([, lit]) => lit);

// Loaded at page.url0: the focus on the screen, and after the SPACEBAR no
// request but for the page itself (and the module inlined in it as a data:
// address), no error on the console.
async function loadAlone(page) {
  expect(await page.evaluate(() => document.activeElement && document.activeElement.id) === "screen",
    "the screen does not have the keyboard focus on load");
  await page.keyboard.press(" ");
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
    await page.keyboard.press(" ");
    const sizes = [[1280, 1000], [1920, 1080], [390, 844], [800, 1400], [640, 400], [1281, 997]];
    for (const [width, height] of sizes) {
      await page.setViewport({ width, height });
      await sleep(50);
      const box = await screenBox(page);
      const where = `at ${width} x ${height}`;
      expect(Math.abs(box.width * 3 - box.height * 4) < 4, `${where}: the screen is ${box.width} x ${box.height}, not 4:3`);
      expect(box.left >= -0.5 && box.left + box.width <= width + 0.5 && box.top >= -0.5 && box.top + box.height <= height + 0.5,
        `${where}: the screen does not fit the window`);
      expect(box.width >= 0.9 * Math.min(width, height * 4 / 3) - 1, `${where}: the screen does not fill the window`);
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
    await page.keyboard.press(" ");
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
    await page.keyboard.press(" ");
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

  // Embedded 1,590 px down another site's article, same-origin and
  // cross-origin: the host keeps its scroll and its focused field (the
  // next SPACEBAR is the host's) until the visitor clicks the screen; then
  // the keys are the demonstration's, and the host still does not move.
  // The screen fills the 800 x 500 frame at 4:3.
  async embedded(browser) {
    const page = fs.readFileSync(opt.page);
    const servers = [];
    const serve = (host) => new Promise((resolve) => {
      const server = http.createServer((req, res) => {
        res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
        res.end(req.url.startsWith("/host") ? host() : page);
      });
      servers.push(server);
      server.listen(0, "127.0.0.1", () => resolve(`http://127.0.0.1:${server.address().port}`));
    });
    let frameUrl = "";
    const host = () => `<!doctype html><html lang="en"><title>Article</title>
      <input id="field" autofocus><div style="height: 1590px">An article.</div>
      <iframe id="demo" title="Demonstration" src="${frameUrl}" width="800" height="500"></iframe>
      <div style="height: 2000px">More of the article.</div>`;
    try {
      const [here, elsewhere] = [await serve(host), await serve(host)];
      for (const [name, origin] of [["same-origin", here], ["cross-origin", elsewhere]]) {
        frameUrl = `${origin}/dutyplanner-demo.html?speed=10`;
        const tab = await browser.newPage();
        await tab.setViewport({ width: 1280, height: 900 });
        await tab.goto(`${here}/host.html`);
        let frame = null;
        await tab.waitForFunction(() => document.getElementById("demo").contentWindow !== null);
        for (let i = 0; i < 200 && !frame; i++, await sleep(50))
          frame = tab.frames().find((f) => f.url().startsWith(frameUrl));
        expect(frame, `${name}: no frame`);
        await waitAt(frame, 14, 25, NOTICE_SPACEBAR);
        await sleep(300);
        const state = () => tab.evaluate(() => ({ y: window.scrollY, focus: document.activeElement.id }));
        let s = await state();
        expect(s.y === 0 && s.focus === "field", `${name}: on load the host scrolled to ${s.y} and its focus is on ${s.focus}`);
        await tab.keyboard.press(" ");
        await sleep(300);
        expect(at(await screenText(frame), 14, 25, NOTICE_SPACEBAR.length) === NOTICE_SPACEBAR,
          `${name}: the host's SPACEBAR started the demonstration`);
        const box = await frame.$eval("#screen", (e) => [e.getBoundingClientRect().width, e.getBoundingClientRect().height]);
        expect(box[0] >= 666 && Math.abs(box[0] * 3 - box[1] * 4) < 4, `${name}: the screen in the 800 x 500 frame is ${box}`);
        await tab.evaluate(() => window.scrollTo(0, 1400));
        const before = (await state()).y;
        const f = await tab.$eval("#demo", (e) => [e.getBoundingClientRect().left, e.getBoundingClientRect().top]);
        await tab.mouse.click(f[0] + 300, f[1] + 200);
        await tab.keyboard.press(" ");
        await waitAt(frame, 11, 12, SENTENCE_1);
        s = await state();
        expect(s.y === before, `${name}: clicking and typing in the frame scrolled the host from ${before} to ${s.y}`);
        await tab.close();
      }
    } finally {
      for (const server of servers) server.close();
    }
  },

  // At every size from 320 x 240 to 3840 x 2160, either way up: no
  // scrolling; the screen at 4:3 keeps 90% of the dimension that limits it;
  // the controls beside it in landscape, below it in portrait, or over it
  // where neither leaves room (never where there is plenty); every control
  // at least 44 px and in the window.
  async layouts(browser) {
    const page = await open(browser, "?speed=10");
    const cases = [
      // width, height, where the controls must be ("fits": beside, below or over)
      [320, 240, "fits"], [240, 320, "fits"], [480, 300, "fits"], [300, 480, "fits"],
      [844, 390, "beside"], [390, 844, "below"], [800, 500, "beside"], [500, 800, "below"],
      [1024, 768, "fits"], [768, 1024, "fits"], [600, 600, "fits"], [1280, 1000, "beside"],
      [1920, 1080, "beside"], [1080, 1920, "below"], [3840, 2160, "beside"], [2160, 3840, "below"],
    ];
    for (const [width, height, want] of cases) {
      await page.setViewport({ width, height });
      await page.waitForFunction((w) => document.documentElement.clientWidth === w, {}, width);
      await sleep(50);
      const g = await page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom, w: r.width, h: r.height }; };
        const root = document.documentElement;
        return {
          layout: document.querySelector("main").dataset.layout,
          scroll: [root.scrollWidth, root.scrollHeight, document.body.scrollWidth, document.body.scrollHeight],
          screen: box(document.getElementById("screen")),
          controls: box(document.querySelector(".player")),
          // Each control where it is once scrolled into view (controls over
          // a small screen scroll within it).
          buttons: [...document.querySelectorAll(".player button, .player select")].map((e) => {
            e.scrollIntoView({ block: "nearest", inline: "nearest" });
            return box(e);
          }),
        };
      });
      const where = `at ${width} x ${height} (${g.layout})`;
      expect(g.scroll.every((v, i) => v <= (i % 2 ? height : width)), `${where}: the page scrolls: ${g.scroll}`);
      const limit = Math.min(width, (height * 4) / 3);
      expect(g.screen.w >= 0.9 * limit - 1 && Math.abs(g.screen.w * 3 - g.screen.h * 4) < 4,
        `${where}: the screen is ${g.screen.w} x ${g.screen.h}`);
      const expected = want === "fits" ? ["beside", "below", "over"] : [want];
      expect(expected.includes(g.layout), `${where}: the controls are ${g.layout}, not ${want}`);
      expect(g.layout !== "beside" || width > height, `${where}: controls beside in portrait`);
      const c = g.controls, s = g.screen;
      if (g.layout === "beside") expect(c.l >= s.r - 0.5, `${where}: the controls are not beside the screen`);
      if (g.layout === "below") expect(c.t >= s.b - 0.5, `${where}: the controls are not below the screen`);
      if (g.layout === "over") expect(c.t >= s.t - 0.5 && c.b <= s.b + 0.5, `${where}: the controls are not over the screen`);
      for (const b of g.buttons) {
        expect(b.w >= 44 && b.h >= 44, `${where}: a control is ${b.w} x ${b.h}`);
        expect(b.l >= 0 && b.t >= 0 && b.r <= width && b.b <= height, `${where}: a control is outside the window`);
      }
    }
  },

  // The canvas's own pixels at device pixel ratios 1 to 3: each stroke of
  // the notice screen's double frame (the two of each vertical line, the
  // two of each horizontal line, at different phases of the device pixels)
  // carries the weight of one screen pixel at the scale (its coverage
  // summed across it) within 10%, with at most one blended device pixel at
  // each edge. The two strokes of a line may touch (at a scale under 2 the
  // pixel between them is shared): a run of ink then holds both, and
  // weighs two strokes. The horizontal lines run unbroken across the cells
  // (the line characters' ninth column).
  async strokes(browser) {
    for (const dpr of [1, 1.25, 1.5, 2, 3]) {
      const page = await open(browser, "?speed=10", { viewport: { width: 1000, height: 700, deviceScaleFactor: dpr } });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const m = await page.evaluate(() => {
        const canvas = document.querySelector("#screen canvas");
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        const px = (x, y) => [...data.subarray(4 * (y * canvas.width + x), 4 * (y * canvas.width + x) + 3)];
        return { width: canvas.width, height: canvas.height,
          // Through the middle of row 12 and of column 40.
          across: [...Array(canvas.width).keys()].map((x) => px(x, Math.floor(canvas.height * 11.5 / 25))),
          down: [...Array(canvas.height).keys()].map((y) => px(Math.floor(canvas.width * 39.5 / 80), y)) };
      });
      const where = `at device pixel ratio ${dpr} (canvas ${m.width} x ${m.height})`;
      const profiles = [["vertical", m.across, m.width / 720], ["horizontal", m.down, m.height / 400]];
      for (const [kind, line, scale] of profiles) {
        // Coverage of the frame's light red over the blue, 0 to 1, by red
        // less green (0 for the blue, the greys of the text and the cyan).
        const ink = line.map((p) => (p[0] - p[1]) / (VGA.lightRed[0] - VGA.lightRed[1]));
        const runs = [];
        for (let i = 0; i < ink.length; i++) {
          if (ink[i] <= 0.02) continue;
          const s = { sum: 0, blended: 0, at: i };
          for (; i < ink.length && ink[i] > 0.02; i++) {
            s.sum += Math.min(1, ink[i]);
            if (ink[i] < 0.98) s.blended++;
          }
          s.strokes = Math.max(1, Math.round(s.sum / scale));
          runs.push(s);
        }
        const strokes = runs.reduce((n, s) => n + s.strokes, 0);
        expect(strokes === 4, `${where}: ${strokes} ${kind} frame strokes, not 4`);
        for (const s of runs) {
          const weight = s.sum / s.strokes;
          expect(Math.abs(weight - scale) <= 0.1 * scale,
            `${where}: a ${kind} stroke at ${s.at} weighs ${weight.toFixed(2)}, not ${scale.toFixed(2)}`);
          expect(s.blended <= 2 * s.strokes, `${where}: ${s.strokes} ${kind} strokes at ${s.at} have ${s.blended} blended pixels`);
        }
      }
      // Row 1's double line: its strokes unbroken from column 2 to 79.
      const top = await page.evaluate(() => {
        const canvas = document.querySelector("#screen canvas");
        const cellH = canvas.height / 25, x0 = Math.ceil(canvas.width / 80), x1 = Math.floor(canvas.width * 79 / 80);
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, Math.ceil(cellH)).data;
        let best = 0;
        for (let y = 0; y < Math.ceil(cellH); y++) {
          let least = 255;
          for (let x = x0; x < x1; x++) least = Math.min(least, data[4 * (y * canvas.width + x)]);
          best = Math.max(best, least);
        }
        return best;
      });
      expect(top >= 0.9 * VGA.lightRed[0], `${where}: row 1's double line is broken between cells (red at least ${top})`);
      await page.close();
    }
  },

  // Without WebAssembly the page says, in one plain sentence, what it needs;
  // without JavaScript its noscript sentence does.
  async without_webassembly(browser) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await page.goto("file://" + path.resolve(opt.page));
    await page.waitForFunction(() => !document.getElementById("end").hidden, { timeout: 10000 });
    const end = await page.$eval("#end", (e) => e.textContent);
    expect(/^This demonstration needs WebAssembly[^.]*\.$/.test(end), `without WebAssembly the page says ${JSON.stringify(end)}`);
    const noscript = await page.$eval("noscript", (e) => e.textContent);
    expect(/needs JavaScript/.test(noscript), `the noscript sentence is ${JSON.stringify(noscript)}`);
    const meta = await page.evaluate(() => [document.title, document.querySelector('meta[name="description"]').content]);
    expect(meta.every((m) => m.length > 10), `no title and description for link previews: ${meta}`);
  },

  // Everything the live region says over a pass at ?speed=100, suspended
  // once, ended with Q: whole sentences (ending in their punctuation), each
  // once; a sentence typed over two rows said whole; the instructions, the
  // suspension, the run-again prompt and the end said. A note is said too.
  async spoken(browser) {
    const record = () => {
      window.spoken = [];
      new MutationObserver((changes) => {
        for (const c of changes) for (const n of c.addedNodes) window.spoken.push(n.textContent);
      }).observe(document.getElementById("spoken"), { childList: true });
    };
    const page = await open(browser, "?speed=100");
    await page.evaluate(record);
    // The instructions were said before the recording began: read them back.
    const first = await page.$$eval("#spoken p", (ps) => ps.map((p) => p.textContent));
    await page.keyboard.press(" ");
    await waitRowIncludes(page, 11, "This is");
    await page.keyboard.press(" ");
    await waitAt(page, 25, 1, RESUME_PROMPT);
    await page.keyboard.press(" ");
    await waitAt(page, 21, 25, RUN_AGAIN, 240000);
    await page.keyboard.press("Q");
    await page.waitForFunction(() => document.getElementById("screen").dataset.ended === "done", { timeout: 5000 });
    const said = first.concat(await page.evaluate(() => window.spoken));
    const has = (re) => said.some((s) => re.test(s));
    expect(has(/^At anytime during the program: To \*SUSPEND the program press the SPACEBAR\..*Press the spacebar now/),
      "the instructions were not said");
    expect(has(/^Suspended: press the spacebar to resume\.$/), "the suspension was not said");
    expect(has(/^Run the demonstration again or quit\?/), "the run-again prompt was not said");
    expect(has(/^The demonstration has ended\./), "the end was not said");
    expect(has(/^Rosterwell Sample Systems 14 Example Lane/), "the contact's address was not said");
    expect(said.includes(SENTENCE_1), "the first sentence was not said whole");
    expect(said.includes("What you are watching is the actual program running while entering its own data."),
      "a sentence typed over two rows was not said whole");
    // The contact's address has no full stop: it is said as typed when the
    // run-again prompt comes.
    const halves = said.filter((s, i) => !/[.!?:]["')\]]*$/.test(s) && !/^Run the demonstration again/.test(said[i + 1]));
    expect(halves.length === 0, `messages not ending a sentence: ${JSON.stringify(halves)}`);
    const twice = said.filter((s, i) => said.indexOf(s) !== i);
    expect(twice.length === 0, `said more than once: ${JSON.stringify(twice)}`);
    console.log(`${said.length} messages`);
    await page.close();
    const noted = await open(browser, "?speed=fast");
    const note = await noted.$eval("#note", (e) => e.textContent);
    expect((await noted.$$eval("#spoken p", (ps) => ps.map((p) => p.textContent))).includes(note), "the note was not said");
  },

  // A selection in a row being typed stays while the canvas goes on; once
  // cleared, the text catches up.
  async selection(browser) {
    const page = await open(browser, "?speed=2");
    await page.keyboard.press(" ");
    await waitRowIncludes(page, 11, "This is");
    const canvasRow = () => page.evaluate(() => {
      const c = document.querySelector("#screen canvas");
      const data = c.getContext("2d").getImageData(0, Math.floor(c.height * 10 / 25), c.width, Math.floor(c.height / 25)).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum += data[i] + data[i + 1];
      return sum;
    });
    const selected = await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelectorAll("#screen .text > div")[10]);
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
      return window.getSelection().toString();
    });
    const drawn = await canvasRow();
    await sleep(1500);
    const held = await page.evaluate(() => [window.getSelection().toString(),
      document.querySelectorAll("#screen .text > div")[10].textContent]);
    expect(held[0] === selected && held[1] === selected, `the selection changed while typing: ${JSON.stringify(held)}`);
    expect((await canvasRow()) !== drawn, "the canvas stood still during the selection");
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await waitAt(page, 11, 12, SENTENCE_1);
  },

  // The click as the page renders it, offline: square pulses of 12,500 Hz
  // with sharp edges (each a jump of the pulses' whole height from one
  // sample to the next), loud enough to hear; the full-buffer beep alike.
  async click_waveform(browser) {
    const page = await open(browser, "");
    const cases = [[12500, 0.35 / 18.2], [800, 0.5 / 18.2]];
    for (const [freq, seconds] of cases) {
      const w = await page.evaluate(async (freq, seconds) => {
        const rate = 48000, context = new OfflineAudioContext(1, Math.ceil(rate * (seconds + 0.01)), rate);
        const source = context.createBufferSource();
        source.buffer = dpSound.render(context, freq, seconds);
        source.connect(context.destination);
        source.start();
        const out = (await context.startRendering()).getChannelData(0);
        let peak = 0, energy = 0, rises = 0, sharp = 0, edges = 0;
        for (let i = 0; i < out.length; i++) {
          peak = Math.max(peak, Math.abs(out[i]));
          energy += out[i] * out[i];
        }
        for (let i = 1; i < out.length; i++) {
          const step = Math.abs(out[i] - out[i - 1]);
          if (step > 0.05 * peak) edges++;
          if (step > 0.95 * peak) sharp++;
          if (out[i] - out[i - 1] > 0.95 * peak) rises++;
        }
        const n = Math.round(seconds * rate);
        return { peak, rms: Math.sqrt(energy / n), rises, sharp, edges };
      }, freq, seconds);
      const where = `${freq} Hz`;
      const pulses = freq * seconds;
      expect(w.peak >= 0.3 && w.peak <= 1, `${where}: peak ${w.peak}`);
      expect(20 * Math.log10(w.rms) >= -12, `${where}: RMS ${(20 * Math.log10(w.rms)).toFixed(1)} dBFS`);
      expect(Math.abs(w.rises - pulses) <= Math.max(1, pulses * 0.05), `${where}: ${w.rises} rising edges for ${pulses.toFixed(1)} pulses`);
      expect(w.sharp === w.edges, `${where}: ${w.edges - w.sharp} of ${w.edges} edges are not sharp`);
    }
  },

  // In a browser that prefers reduced motion (launched so) the cursor
  // stands still, lit.
  async reduced_motion(browser) {
    const page = await open(browser, "?speed=10");
    expect(await page.evaluate(() => matchMedia("(prefers-reduced-motion: reduce)").matches), "the browser does not prefer reduced motion");
    await page.keyboard.press(" ");
    await waitRowIncludes(page, 11, "This is");
    await page.keyboard.press("Enter");
    await waitAt(page, 21, 25, RUN_AGAIN);
    const lit = await litOverTime(page, 21, 58, VGA.white, 1000, (y) => y >= 13 && y < 15, true);
    expect(lit.every((l) => l), `the cursor blinked under reduced motion: ${lit}`);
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
    await page.keyboard.press(" ");
    // The shift pair's second sentence; the SPACEBAR during it suspends the
    // scene at the next pause check, after the blinking pointers are drawn.
    await waitRowIncludes(page, 13, "that the", 60000);
    await page.keyboard.press(" ");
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
      expect(pixels.every((p) => blendOf(p, VGA.blue, VGA.lightGreen)),
        "the blinking pointer shows colours other than light green on blue");
      lit.push(pixels.some((p) => near(p, VGA.lightGreen)));
      // The README's picture of the page, with the blinking texts shown.
      if (lit[lit.length - 1]) fs.writeFileSync(path.join(opt.out, "web-page.png"), s.file);
      await sleep(50);
    }
    expect(lit.includes(true) && lit.includes(false), `the pointer did not blink: ${lit}`);
    // The VGA blinks text every 16 of its 70 Hz refreshes: the pointer's
    // changes come 228 ms apart (the median of those seen over 2.5 s).
    const samples = await sampleCell(page, 2, 75, VGA.lightGreen, 2500);
    const changes = samples.filter(([, l], i) => i > 0 && l !== samples[i - 1][1]).map(([t]) => t);
    const gaps = changes.slice(1).map((t, i) => t - changes[i]).sort((a, b) => a - b);
    const period = gaps[Math.floor(gaps.length / 2)];
    console.log(`blink: ${gaps.length} gaps, median ${period && period.toFixed(1)} ms`);
    expect(gaps.length >= 6 && Math.abs(period - 228.3) <= 25, `the pointer blinks every ${period} ms, not 228`);
    // Once the visitor asks for reduced motion it stands lit (Chromium can
    // change the preference of a running page).
    if (browser.engine === "chrome") {
      await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
      await sleep(100);
      const still = await litOverTime(page, 2, 75, VGA.lightGreen, 1000);
      expect(still.every((l) => l), `the pointer blinked under reduced motion: ${still}`);
    }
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
    await page.keyboard.press(" ");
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
    await page.keyboard.press(" ");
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
    await page.keyboard.press(" ");
    await waitAt(page, 25, 1, SUSPEND_HINT);
    await waitRowIncludes(page, 13, "What you");
    await page.keyboard.press("Enter");
    await waitAt(page, 21, 25, RUN_AGAIN);
    expect(!(await screenText(page)).split("\n")[13].includes("entering its own data"),
      "the scene went on after the pause check that took Enter");
    await page.keyboard.press("r");
    await waitAt(page, 14, 25, NOTICE_SPACEBAR);
    await page.keyboard.press(" ");
    await waitRowIncludes(page, 11, "This is");
    await page.keyboard.press("Enter");
    await waitAt(page, 21, 25, RUN_AGAIN);
    // The cursor stands on the default answer as a low bar (shape 6 to 8,
    // the lower scan lines of the cell), blinking, in the cell's foreground
    // (the introduction's white on blue); never a full block.
    const top = await litOverTime(page, 21, 58, VGA.white, 600, (y) => y >= 1 && y < 7, true);
    expect(!top.includes(true), "the cursor at (21, 58) covers the top of the cell");
    const bar = await litOverTime(page, 21, 58, VGA.white, 600, (y) => y >= 13 && y < 15, true);
    expect(bar.includes(true) && bar.includes(false), `no blinking low bar cursor at (21, 58): ${bar}`);
    const last = await screenText(page);
    await page.keyboard.press("Q");
    await page.waitForFunction(() => document.getElementById("screen").dataset.ended === "done", { timeout: 5000 });
    const end = await page.$eval("#end", (e) => (e.hidden ? "" : e.textContent));
    expect(/run it again/i.test(end), `no line on how to run it again: ${JSON.stringify(end)}`);
    await page.keyboard.press(" ");
    await page.keyboard.press("r");
    await sleep(200);
    expect((await screenText(page)) === last, "the last screen did not stay after Q");
  },

  // Without a keyboard: a tap is the SPACEBAR, the buttons give Enter, R, Q.
  async touch_and_buttons(browser) {
    const page = await open(browser, "?speed=10", { viewport: { width: 390, height: 844, hasTouch: true, isMobile: true } });
    // Headless Firefox synthesizes no touches: there the page gets the
    // events of a tap (pointerdown, pointerup, click from a touch).
    const tap = async () => {
      const b = await screenBox(page);
      if (browser.engine === "chrome") return page.touchscreen.tap(b.left + b.width / 2, b.top + b.height / 2);
      return page.$eval("#screen", (e) => {
        for (const type of ["pointerdown", "pointerup", "click"])
          e.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerType: "touch", isPrimary: true, detail: 1 }));
      });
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

  // One click of 12,500 Hz (within 20%: from the spacing of its pulses'
  // rising edges, the first from rest, in a click made short by the speed)
  // for each typed non-blank of the contact screen, and none while muted;
  // muted still on the next visit.
  async click_and_mute(browser) {
    const page = await open(browser, "?speed=100", {
      before: () => {
        window.clicks = [];
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...a) {
          const d = this.buffer.getChannelData(0), rises = [];
          for (let i = 0; i < d.length; i++) if (d[i] > (i ? d[i - 1] : 0)) rises.push(i);
          const spacing = (rises[rises.length - 1] - rises[0]) / (rises.length - 1);
          window.clicks.push(this.buffer.sampleRate / spacing);
          return start.apply(this, a);
        };
      },
    });
    await page.keyboard.press(" ");
    await waitAt(page, 21, 25, RUN_AGAIN, 240000);
    const text = await screenText(page);
    const lines = [12, 13, 14, 15, 16, 17, 18].map((row) => at(text, row, 10, 69));  // inside the frame
    CLOSING_LINES_1_TO_3.forEach((l, i) => expect(lines[i].startsWith(l), `closing line ${i + 1} is ${JSON.stringify(lines[i])}`));
    const typed = lines.join("").replace(/ /g, "").length;
    const clicks = await page.evaluate(() => window.clicks);
    expect(clicks.length === typed && clicks.every((f) => Math.abs(f - 12500) <= 2500),
      `${clicks.length} clicks (${[...new Set(clicks.map(Math.round))]} Hz) for ${typed} typed non-blanks`);
    await page.click("#mute");
    expect(await page.$eval("#mute", (e) => e.getAttribute("aria-pressed")) === "true", "the mute control is not pressed");
    await page.keyboard.press("r");
    await waitAt(page, 14, 25, NOTICE_SPACEBAR);
    await page.keyboard.press(" ");
    await waitRowIncludes(page, 11, "This is");
    await waitAt(page, 21, 25, RUN_AGAIN, 240000);
    const after = await page.evaluate(() => window.clicks.length);
    expect(after === clicks.length, `${after - clicks.length} clicks while muted`);
    const again = await open(browser, "", { url: page.url0 });
    expect(await again.$eval("#mute", (e) => e.getAttribute("aria-pressed")) === "true", "mute was forgotten on the next visit");
  },

  // axe-core's WCAG 2.1 A and AA rules and its best practices on the
  // notice screen and on a screen of the demonstration.
  async accessibility(browser) {
    const page = await open(browser, "?speed=10");
    await page.addScriptTag({ path: opt.axe });
    const run = () => page.evaluate(async () => {
      const r = await axe.run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] } });
      return r.violations.map((v) => `${v.id} (${v.nodes.length}): ${v.help}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    });
    let violations = await run();
    expect(violations.length === 0, `on the notice screen: ${violations.join("; ")}`);
    await page.keyboard.press(" ");
    await waitAt(page, 11, 12, SENTENCE_1);
    violations = await run();
    expect(violations.length === 0, `during the introduction: ${violations.join("; ")}`);
    // No line-drawing or block character is left for a screen reader.
    const exposed = await page.evaluate(() => {
      let n = 0;
      const walk = document.createTreeWalker(document.getElementById("screen"), NodeFilter.SHOW_TEXT);
      for (let t = walk.nextNode(); t; t = walk.nextNode())
        if (!t.parentElement.closest("[aria-hidden=true]")) n += [...t.data].filter((c) => c >= "\u2500" && c <= "\u25a0").length;
      return n;
    });
    expect(exposed === 0, `${exposed} line-drawing or block characters in the accessibility tree`);
    const names = await page.$$eval(".controls button", (bs) => bs.map((b) => [b.textContent.trim(), b.getAttribute("aria-pressed")]));
    await page.click("#mute");
    const after = await page.$$eval(".controls button", (bs) => bs.map((b) => [b.textContent.trim(), b.getAttribute("aria-pressed")]));
    expect(names.every(([n], i) => n === after[i][0]), `a control's name changed with its state: ${names} / ${after}`);
    expect(names.some(([n, p], i) => p !== after[i][1]), "the mute control's state did not change");
  },
};

function near4(a, b) {
  return a.every((v, i) => Math.abs(v - b[i]) <= 0.75);
}

if (!checks[check]) {
  console.error(`page_test: no check ${check} (checks: ${Object.keys(checks).join(", ")})`);
  process.exit(2);
}
const browser = await launchBrowser(puppeteer, opt.browser, opt.engine || "chrome",
  { reducedMotion: check === "reduced_motion" });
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
