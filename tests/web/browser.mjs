// Headless Chromium or Firefox for the page tests and the page benchmark:
// puppeteer-core from the build folder (exit 77, skipped, naming the package
// when it is not there) and a fresh browser with a profile of its own
// (Chromium over its DevTools protocol, Firefox over WebDriver BiDi).
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export const PUPPETEER_VERSION = "24.10.0";

export function loadPuppeteer(dir, what) {
  try {
    return createRequire(path.resolve(dir) + "/")("puppeteer-core");
  } catch (e) {
    console.log(`skipped: ${what} needs the npm package puppeteer-core in ${dir} ` +
      `(npm install --prefix build-web/node puppeteer-core@${PUPPETEER_VERSION})`);
    process.exit(77);
  }
}

// A browser that fetches nothing of its own and keeps nothing afterwards
// (close it with closeBrowser); engine "chrome" or "firefox"; with
// reducedMotion, one whose visitor prefers reduced motion.
export async function launchBrowser(puppeteer, executable, engine = "chrome", { reducedMotion = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `dp-${engine}-`));
  let browser;
  if (engine === "firefox") {
    // puppeteer's own preferences turn off Firefox's updates and requests.
    browser = await puppeteer.launch({ browser: "firefox", executablePath: executable, headless: true, userDataDir: profile,
      extraPrefsFirefox: reducedMotion ? { "ui.prefersReducedMotion": 1 } : {} });
  } else {
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${profile}`];
    if (reducedMotion) args.push("--force-prefers-reduced-motion");
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({ executablePath: executable, headless: true, args });
  }
  browser.profile = profile;
  browser.engine = engine;
  return browser;
}

export async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

// Command-line options "--name value" into an object.
export function parseOptions(args) {
  const opt = {};
  for (let i = 0; i < args.length; i += 2) opt[args[i].replace(/^--/, "")] = args[i + 1];
  return opt;
}
