// What the web page's tests and benchmarks share: Debian's Chromium and Firefox ESR,
// headless with new, empty profiles, driven by puppeteer-core (Firefox over WebDriver
// BiDi); the built page opened from disk as a user opens it; the fixture pictures and
// pixtile-convert's pages of them.
//
//   PIXTILE_WEB_PAGE        the built index.html (scripts/web)
//   PIXTILE_CONVERT         pixtile-convert of the desktop build
//   PIXTILE_SEED_WRITER     the tool that writes the fixture pictures into a folder
//   PIXTILE_COMPACT_WRITER  the compact page written natively (tests/compact_page_writer),
//                           for a converter without --compact
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const here = path.dirname(new URL(import.meta.url).pathname);
const top = path.resolve(here, "..", "..");

export const pagePath = process.env.PIXTILE_WEB_PAGE || path.join(top, "build-web", "index.html");
export const converter = process.env.PIXTILE_CONVERT || path.join(top, "build", "cli", "pixtile-convert");
const seedWriter = process.env.PIXTILE_SEED_WRITER || path.join(top, "build", "fuzz", "bmp_seed_writer");
const compactWriter = process.env.PIXTILE_COMPACT_WRITER || path.join(top, "build", "web", "tests", "compact_page_writer");

export const browserNames = ["chromium", "firefox"];

export function newFolder(prefix = "pixtile-web-") {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// The flags every headless Chromium here runs with; no sandbox only as root, where
// Chromium refuses to start with one.
function chromiumOptions(profile, language) {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile, "--lang=" + language, "--accept-lang=" + language,
    "--force-device-scale-factor=1", "--force-color-profile=srgb"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return { browser: "chrome", executablePath: "/usr/bin/chromium", headless: true, args,
    env: { ...process.env, LANGUAGE: language, LANG: "C.UTF-8" } };
}

function firefoxOptions(profile, language) {
  return {
    browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true, userDataDir: profile,
    extraPrefsFirefox: {
      "intl.accept_languages": language,
      "intl.locale.requested": language,
      // The tests read what the copy button put on the clipboard.
      "dom.events.testing.asyncClipboard": true,
      "dom.events.asyncClipboard.clipboardItem": true,
      "dom.events.asyncClipboard.readText": true,
      "layout.css.devPixelsPerPx": "1.0",
    },
    env: { ...process.env, HOME: profile },
  };
}

// A browser of the name, preferring language ("en-US", "ja"); closed by its close().
export async function launch(name, language = "en-US") {
  const profile = newFolder("pixtile-profile-");
  const options = name === "chromium" ? chromiumOptions(profile, language) : firefoxOptions(profile, language);
  const browser = await puppeteer.launch({ ...options, protocolTimeout: 120000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Before any script of the page runs: every Blob the page makes an address for is
// kept, and a click on a download link is recorded instead of followed, so that a
// test reads the exact bytes the page offers and the name it offers them under.
function recordDownloads() {
  const blobs = new Map();
  const createObjectURL = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (blob) => {
    const url = createObjectURL(blob);
    blobs.set(url, blob);
    return url;
  };
  window.__downloads = [];
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.hasAttribute("download")) {
      window.__downloads.push({ name: this.download, blob: blobs.get(this.href) });
      return;
    }
    click.call(this);
  };
  // The bytes of a Blob the page made an address for, such as the page view's.
  window.__blobBytes = async (url) => {
    const bytes = new Uint8Array(await blobs.get(url).arrayBuffer());
    let binary = "";
    bytes.forEach((b) => { binary += String.fromCharCode(b); });
    return btoa(binary);
  };
  window.__lastDownload = async () => {
    const last = window.__downloads[window.__downloads.length - 1];
    if (!last) return null;
    const bytes = new Uint8Array(await last.blob.arrayBuffer());
    let binary = "";
    bytes.forEach((b) => { binary += String.fromCharCode(b); });
    return { name: last.name, type: last.blob.type, base64: btoa(binary), count: window.__downloads.length };
  };
}

// A new tab on the built page, opened from disk (or from url), once the module has
// started; init, where given, runs before any script of the page.
export async function openPage(browser, { record = true, url = "file://" + pagePath, init = null } = {}) {
  const page = await browser.newPage();
  page.errors = [];
  // Firefox reports as errors also what the page's policy blocked (the policy at
  // work) and how it parsed a page in the page view (a text page whose CHAR opens an
  // element nests 6,400 of them): neither is the tool's page failing.
  const notices = ["Content-Security-Policy:", "The document tree is too deep."];
  page.on("pageerror", (error) => {
    if (!notices.some((notice) => error.message.startsWith(notice))) page.errors.push(error.message);
  });
  await page.setViewport({ width: 1100, height: 760 });
  if (record) await page.evaluateOnNewDocument(recordDownloads);
  if (init) await page.evaluateOnNewDocument(init);
  await page.goto(url);
  await page.waitForSelector("body[data-ready=true]", { timeout: 60000 });
  return page;
}

export async function lastDownload(page) {
  const download = await page.evaluate(() => window.__lastDownload());
  return download && { ...download, bytes: Buffer.from(download.base64, "base64") };
}

// The fixture pictures, written into a new folder: every kind the reader decodes, and
// the project's sample picture, which is shrunk to the grid.
export function writeFixtures() {
  const folder = newFolder("pixtile-fixtures-");
  execFileSync(seedWriter, [folder]);
  fs.copyFileSync(path.join(top, "docs", "sample.bmp"), path.join(folder, "sample.bmp"));
  return { folder, files: fs.readdirSync(folder).sort().map((name) => path.join(folder, name)) };
}

// The converter's options by the names the page writer's design gives them.
const designNames = { bgcolor: "bgColor", cellspacing: "cellSpacing", size: "cellSize", "font-size": "fontSize", char: "character" };
let converterCompacts;

// What pixtile-convert makes of a picture: the page (or null) and what it printed,
// under the locale LANG (Japanese unless told). The compact page is --compact's, or
// where this converter lacks that option the compact page writer's.
export function convert(file, { table = false, compact = false, options = {}, lang = "ja_JP.UTF-8" } = {}) {
  const out = path.join(newFolder("pixtile-page-"), "page.htm");
  converterCompacts ??= spawnSync(converter, ["--help"]).stdout.toString().includes("--compact");
  let command = converter;
  let args = [table ? "--table" : "--text"];
  if (compact && converterCompacts) args.push("--compact");
  for (const [name, value] of Object.entries(options)) args.push("--" + name, value);
  args.push("-o", out, "--", file);
  if (compact && !converterCompacts) {
    command = compactWriter;
    args = [table ? "table" : "text", file, out, ...Object.entries(options).map(([name, value]) => designNames[name] + "=" + value)];
  }
  const locale = { LANG: lang, LC_ALL: "", LC_MESSAGES: "", LC_CTYPE: "", LANGUAGE: "" };
  const run = spawnSync(command, args, { env: { ...process.env, ...locale } });
  const page = fs.existsSync(out) ? fs.readFileSync(out) : null;
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  return { page, status: run.status, stderr: run.stderr.toString("utf-8") };
}

// The colours of a table page's cells, row by row, as [red, green, blue] each.
export function cellsOf(tablePage) {
  const rows = [];
  for (const line of tablePage.toString("latin1").split("\r\n")) {
    if (line === "<TR>") rows.push([]);
    const cell = /^<TD .*BGCOLOR="#([0-9A-F]{6})"><\/TD>$/.exec(line);
    if (cell) {
      const code = parseInt(cell[1], 16);
      rows[rows.length - 1].push([code >> 16, (code >> 8) & 0xff, code & 0xff]);
    }
  }
  return rows;
}

// Chooses files through #OpenFilesPicker, the input #OpenFiles opens, and waits until the
// first has loaded or failed.
export async function chooseFiles(page, files) {
  const before = await page.evaluate(() => document.getElementById("Image1").dataset.loads || "0");
  const input = await page.$("#OpenFilesPicker");
  // Emptied first: the same file chosen again is a new choice too.
  await input.evaluate((element) => { element.value = ""; });
  await input.uploadFile(...files);
  await page.waitForFunction((n) => (document.getElementById("Image1").dataset.loads || "0") !== n, { timeout: 30000 }, before);
}

// The preview's pixels, row by row, as [red, green, blue] each, with the canvas's size
// and its width on the page (no rows where it has none).
export function previewOf(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("Image1");
    const rows = [];
    if (canvas.width > 0 && canvas.height > 0) {
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      for (let y = 0; y < canvas.height; ++y) {
        const row = [];
        for (let x = 0; x < canvas.width; ++x) row.push([...data.slice((y * canvas.width + x) * 4, (y * canvas.width + x) * 4 + 3)]);
        rows.push(row);
      }
    }
    return { width: canvas.width, height: canvas.height, rows, cssWidth: canvas.getBoundingClientRect().width };
  });
}
