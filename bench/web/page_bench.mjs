// The web page's figures in headless Chromium: the page's size, the time
// from navigation to the first frame, the processor time while the notice
// screen waits and while the narrator types at speeds 1 and 10, the time
// from choosing each chapter to its first frame, and the drift of a
// real-time run at speed 1 against the tick grid. Prints one table like
// the bench's own.
//   node page_bench.mjs --page FILE --chromium EXE --puppeteer DIR [--seconds 60]
import fs from "node:fs";
import path from "node:path";

import { closeBrowser, launchBrowser, loadPuppeteer, parseOptions } from "../../tests/web/browser.mjs";

const opt = parseOptions(process.argv.slice(2));
const puppeteer = loadPuppeteer(opt.puppeteer, "the web page benchmark");
const seconds = Number(opt.seconds || 60);
const url = "file://" + path.resolve(opt.page);
const TICKS_PER_SECOND = 18.2;

const rows = [];
function row(figure, ours, target, met) {
  rows.push([figure, ours, target, met === undefined ? "info" : met ? "met" : "NOT met"]);
}
// Processor time used so far by the browser and each process under it
// (Linux: /proc), in seconds, by process id.
function browserCpu(rootPid) {
  const parent = new Map(), cpu = new Map();
  for (const pid of fs.readdirSync("/proc").filter((d) => /^[0-9]+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(pid), Number(f[1]));
      cpu.set(Number(pid), Number(f[11]) + Number(f[12]));
    } catch (e) {
      // the process ended meanwhile
    }
  }
  const tree = new Map();
  for (const [pid, used] of cpu) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) {
      if (p === rootPid) {
        tree.set(pid, used / 100);
        break;
      }
    }
  }
  return tree;
}
// Processor seconds the browser's processes used between two readings.
function cpuBetween(before, after) {
  let total = 0;
  for (const [pid, used] of after) total += used - (before.get(pid) || 0);
  return total;
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await launchBrowser(puppeteer, opt.chromium);
try {
  const size = fs.statSync(opt.page).size;
  row("Page size, one self-contained file", `${(size / 1024).toFixed(1)} KB`, "< 400 KB", size < 400 * 1024);

  // Navigation to the first frame: the page's clock starts at navigation.
  const firsts = [];
  for (let i = 0; i < 10; i++) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => dpPage.firstFrameMs !== undefined);
    firsts.push(await page.evaluate(() => dpPage.firstFrameMs));
    await page.close();
  }
  row("Navigation to the first frame (median of 10)", `${median(firsts).toFixed(1)} ms (worst ${Math.max(...firsts).toFixed(1)})`,
    "< 300 ms", median(firsts) < 300);

  // The page's main-thread task time and the whole browser's processor
  // time over `ms`, each as a share of a core.
  async function processorOver(page, ms) {
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const pid = browser.process().pid;
    const t0 = await task(), c0 = browserCpu(pid), w0 = Date.now();
    await new Promise((r) => setTimeout(r, ms));
    const wall = (Date.now() - w0) / 1000;
    return { share: (await task() - t0) / wall, all: cpuBetween(c0, browserCpu(pid)) / wall };
  }

  // The notice waits for the SPACEBAR: main-thread task time over 10 s.
  {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => dpPage.firstFrameMs !== undefined);
    await new Promise((r) => setTimeout(r, 1000));
    const { share, all } = await processorOver(page, 10000);
    row("Processor while the notice waits (10 s): the page's main thread", `${(share * 100).toFixed(3)}% of a core`, "< 1%", share < 0.01);
    row("... the whole browser, every process", `${(all * 100).toFixed(2)}% of a core`, "", undefined);
    await page.close();
  }

  // While the narrator types (the opening, the grid's tour): main-thread
  // task time and the whole browser's over 10 s, at speeds 1 and 10, in a
  // 1280 x 1000 window (a screen of 1168 x 876 device pixels). The page
  // used 2.3% of a core at speed 1 before it became a player.
  for (const speed of [1, 10]) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1000 });
    await page.goto(url + "?speed=" + speed);
    await page.waitForFunction(() => dpPage.firstFrameMs !== undefined);
    await page.keyboard.press("Space");
    await new Promise((r) => setTimeout(r, 1000));
    const { share, all } = await processorOver(page, 10000);
    row(`Processor while typing at speed ${speed} (10 s): the page's main thread`, `${(share * 100).toFixed(2)}% of a core`,
      speed === 1 ? "about 2.3% (before)" : "", undefined);
    row("... the whole browser, every process", `${(all * 100).toFixed(2)}% of a core`, "", undefined);
    await page.close();
  }

  // Choosing each chapter in the list to its first frame on the screen
  // (the run ahead on the virtual clock from the opening), the last
  // chapter, the longest run ahead, included.
  {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => dpPage.firstFrameMs !== undefined && document.querySelectorAll("#chapter option").length > 0);
    const times = await page.evaluate(async () => {
      const list = document.getElementById("chapter"), out = [];
      const present = dpPage.present;
      let shown = null;
      dpPage.present = function (...a) {
        present.apply(this, a);
        if (shown) shown();
      };
      for (let c = 0; c < list.options.length; c++) {
        const t0 = performance.now();
        const first = new Promise((r) => { shown = r; });
        list.selectedIndex = c;
        list.dispatchEvent(new Event("change"));
        await first;
        shown = null;
        out.push(performance.now() - t0);
        await new Promise((r) => setTimeout(r, 100));
      }
      return out;
    });
    const worst = Math.max(...times);
    row("Choosing a chapter to its first frame: median, worst (13 chapters)",
      `${median(times).toFixed(1)} / ${worst.toFixed(1)} ms (last chapter ${times[times.length - 1].toFixed(1)})`,
      "< 200 ms each", worst < 200);
    await page.close();
  }

  // A real-time run at speed 1: when each frame is presented against when
  // its tick begins on the page's clock.
  {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => dpPage.firstFrameMs !== undefined);
    await page.evaluate(() => {
      window.presents = [];
      const present = dpPage.present.bind(dpPage);
      dpPage.present = (...a) => {
        present(...a);
        window.presents.push([a[6], performance.now()]);
      };
    });
    await page.keyboard.press("Space");
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const { presents, origin } = await page.evaluate(() => ({ presents: window.presents, origin: dpPage.origin() }));
    const period = 1000 / TICKS_PER_SECOND;
    const late = presents.map(([tick, ms]) => ms - (origin + tick * period)).sort((a, b) => a - b);
    // The tick rate the frames keep: the slope of a least-squares line
    // through (tick, time presented), against 18.2 Hz.
    const n = presents.length;
    const mt = presents.reduce((s, p) => s + p[0], 0) / n, mm = presents.reduce((s, p) => s + p[1], 0) / n;
    const slope = presents.reduce((s, p) => s + (p[0] - mt) * (p[1] - mm), 0) /
      presents.reduce((s, p) => s + (p[0] - mt) ** 2, 0);
    const drift = Math.abs(slope / period - 1);
    row(`Drift of a ${seconds}-s run at speed 1 (${n} presents, ${presents[n - 1][0] - presents[0][0]} ticks)`,
      `${(drift * 100).toFixed(4)}%`, "< 0.1%", drift < 0.001);
    row("Present after its tick began: median, p99, worst",
      [late[n >> 1], late[Math.floor(n * 0.99)], late[n - 1]].map((x) => x.toFixed(2)).join(" / ") + " ms", "", undefined);
    await page.close();
  }
} finally {
  await closeBrowser(browser);
}

const widths = [0, 1, 2, 3].map((i) => Math.max(...rows.map((r) => r[i].length), ["Figure", "Ours", "Target", "Verdict"][i].length));
const line = (r) => "| " + r.map((c, i) => c.padEnd(widths[i])).join(" | ") + " |";
console.log(line(["Figure", "Ours", "Target", "Verdict"]));
console.log("| " + widths.map((w) => "-".repeat(w)).join(" | ") + " |");
for (const r of rows) console.log(line(r));
process.exit(rows.some((r) => r[3] === "NOT met") ? 1 : 0);
