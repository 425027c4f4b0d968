// The web page's benchmarks, in Chromium and in Firefox, each against the same
// browser doing the least that the same work needs (printed, not judged), timed to
// the preview painted (the page's mark after the frame that shows it):
//   choosing a 12000 x 8000 24-bit BMP through #OpenFilesPicker until its preview is painted,
//     beside File.arrayBuffer() of the same file in the same page (goal: at most 0.2 x:
//     the page reads its headers and sampled rows alone);
//   choosing a 4000 x 3000 JPEG the same way, beside createImageBitmap() of it, the
//     browser's own decoder (goal: at most 1.5 x);
//   index.html's size with its WebAssembly and every decoder (goal: at most 850 KB);
//   opening index.html from disk until the window is drawn and ready, beside opening
//     the README's table page (docs/sample.bmp's) from disk until it has loaded
//     (goal: at most 1.5 x).
// Medians of several runs, the two taken in turn.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { browserNames, convert, launch, newFolder, openPage, pagePath } from "../tests/browsers.mjs";

const runs = Number(process.env.PIXTILE_BENCH_RUNS || 5);
const here = path.dirname(new URL(import.meta.url).pathname);
const top = path.resolve(here, "..", "..");

// A picture's rows in colour bands, each row the one before shifted by a pixel.
function bandedRows(width, height, into, at) {
  const rowBytes = width * 3;
  const band = Buffer.alloc(rowBytes + 3 * height);
  for (let x = 0; x < width + height; ++x) {
    band[x * 3] = x & 0xff;
    band[x * 3 + 1] = (x >> 3) & 0xff;
    band[x * 3 + 2] = (x >> 6) & 0xff;
  }
  for (let y = 0; y < height; ++y) band.copy(into, at + y * rowBytes, y * 3, y * 3 + rowBytes);
}

// The benchmarks' 12000 x 8000 24-bit BMP, made by bench_pictures (bench/).
function largeBmp(folder) {
  const file = path.join(folder, "large.bmp");
  execFileSync(path.join(top, "build", "bench", "bench_pictures"), ["rgb24-12000x8000", file]);
  return file;
}

// A JPEG, by libjpeg-turbo's cjpeg from a PPM.
function largeJpeg(folder, width, height) {
  const header = Buffer.from(`P6\n${width} ${height}\n255\n`);
  const ppm = Buffer.alloc(header.length + width * height * 3);
  header.copy(ppm);
  bandedRows(width, height, ppm, header.length);
  const source = path.join(folder, "large.ppm");
  fs.writeFileSync(source, ppm);
  const name = path.join(folder, "large.jpg");
  fs.writeFileSync(name, execFileSync("cjpeg", ["-quality", "90", source], { maxBuffer: 1 << 28 }));
  fs.rmSync(source);
  return name;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(1) + " ms";

// The browser's least for the same file: reading its bytes (BMP), or decoding it (JPEG).
const readers = {
  bmp: async () => {
    const start = performance.now();
    await document.getElementById("OpenFilesPicker").files[0].arrayBuffer();
    return performance.now() - start;
  },
  jpeg: async () => {
    const start = performance.now();
    (await createImageBitmap(document.getElementById("OpenFilesPicker").files[0])).close();
    return performance.now() - start;
  },
};

async function choosing(browser, file, least) {
  const page = await openPage(browser, { record: false });
  const input = await page.$("#OpenFilesPicker");
  const preview = [];
  const read = [];
  for (let i = 0; i < runs; ++i) {
    await page.evaluate(() => { performance.clearMarks(); document.getElementById("OpenFilesPicker").value = ""; });
    await input.uploadFile(file);
    await page.waitForFunction(() => performance.getEntriesByName("pixtile-preview").length > 0, { timeout: 60000 });
    preview.push(await page.evaluate(() =>
      performance.getEntriesByName("pixtile-preview")[0].startTime - performance.getEntriesByName("pixtile-chosen")[0].startTime));
    read.push(await page.evaluate(least));
  }
  await page.close();
  return { preview: median(preview), read: median(read) };
}

// One tab goes from one page to the other, so that both are timed from their
// navigation's start in the same renderer.
async function opening(browser, tablePage) {
  const window = [];
  const table = [];
  const tab = await browser.newPage();
  for (let i = 0; i < runs; ++i) {
    await tab.goto("file://" + pagePath);
    await tab.waitForSelector("body[data-ready=true]", { timeout: 60000 });
    window.push(await tab.evaluate(() => performance.getEntriesByName("pixtile-ready")[0].startTime));
    await tab.goto("file://" + tablePage, { waitUntil: "load" });
    table.push(await tab.evaluate(() => {
      const [navigation] = performance.getEntriesByType("navigation");
      return navigation.loadEventEnd || performance.now();
    }));
  }
  await tab.close();
  return { window: median(window), table: median(table) };
}

const folder = newFolder("pixtile-bench-");
const bmp = largeBmp(folder);
const jpeg = largeJpeg(folder, 4000, 3000);
const tablePage = path.join(folder, "sample.bmp.htm");
fs.writeFileSync(tablePage, convert(path.join(top, "docs", "sample.bmp"), { table: true }).page);

const size = fs.statSync(pagePath).size;
console.log(`index.html: ${(size / 1024).toFixed(1)} KB (goal: at most 850 KB)`);
for (const name of browserNames) {
  const browser = await launch(name);
  try {
    const chosen = await choosing(browser, bmp, readers.bmp);
    console.log(`${name}: 12000 x 8000 BMP chosen to preview painted ${ms(chosen.preview)}, File.arrayBuffer() ${ms(chosen.read)}: ` +
      `${(chosen.preview / chosen.read).toFixed(2)} x (goal: at most 0.2 x)`);
    const decoded = await choosing(browser, jpeg, readers.jpeg);
    console.log(`${name}: 4000 x 3000 JPEG chosen to preview painted ${ms(decoded.preview)}, createImageBitmap() ${ms(decoded.read)}: ` +
      `${(decoded.preview / decoded.read).toFixed(2)} x (goal: at most 1.5 x)`);
    const opened = await opening(browser, tablePage);
    console.log(`${name}: window drawn ${ms(opened.window)}, the table page shown ${ms(opened.table)}: ` +
      `${(opened.window / opened.table).toFixed(2)} x (goal: at most 1.5 x)`);
  } finally {
    await browser.close();
  }
}
fs.rmSync(folder, { recursive: true, force: true });
