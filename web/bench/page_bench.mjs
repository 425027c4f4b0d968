// The web page's benchmarks, in Chromium and in Firefox, each against the same
// browser doing the least that the same work needs (printed, not judged):
//   choosing a 4000 x 3000 24-bit BMP through #OpenFilesPicker until its preview is drawn,
//     beside File.arrayBuffer() of the same file in the same page (goal: at most 2 x);
//   index.html's size with its WebAssembly (goal: at most 600 KB);
//   opening index.html from disk until the window is drawn and ready, beside opening
//     the README's table page (docs/sample.bmp's) from disk until it has loaded
//     (goal: at most 1.5 x).
// Medians of several runs, the two taken in turn.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { browserNames, convert, launch, newFolder, openPage, pagePath } from "../tests/browsers.mjs";

const runs = Number(process.env.PIXTILE_BENCH_RUNS || 7);
const here = path.dirname(new URL(import.meta.url).pathname);
const top = path.resolve(here, "..", "..");

// The benchmarks' 4000 x 3000 24-bit picture, made by bench_pictures (bench/).
function largePicture(folder) {
  const file = path.join(folder, "large.bmp");
  execFileSync(path.join(top, "build", "bench", "bench_pictures"), ["rgb24", file]);
  return file;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(1) + " ms";

async function choosing(browser, file) {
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
    read.push(await page.evaluate(async () => {
      const start = performance.now();
      await document.getElementById("OpenFilesPicker").files[0].arrayBuffer();
      return performance.now() - start;
    }));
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
const large = largePicture(folder);
const tablePage = path.join(folder, "sample.bmp.htm");
fs.writeFileSync(tablePage, convert(path.join(top, "docs", "sample.bmp"), { table: true }).page);

const size = fs.statSync(pagePath).size;
console.log(`index.html: ${(size / 1024).toFixed(1)} KB (goal: at most 600 KB)`);
for (const name of browserNames) {
  const browser = await launch(name);
  try {
    const chosen = await choosing(browser, large);
    console.log(`${name}: 4000 x 3000 BMP chosen to preview ${ms(chosen.preview)}, File.arrayBuffer() ${ms(chosen.read)}: ` +
      `${(chosen.preview / chosen.read).toFixed(2)} x (goal: at most 2 x)`);
    const opened = await opening(browser, tablePage);
    console.log(`${name}: window drawn ${ms(opened.window)}, the table page shown ${ms(opened.table)}: ` +
      `${(opened.window / opened.table).toFixed(2)} x (goal: at most 1.5 x)`);
  } finally {
    await browser.close();
  }
}
fs.rmSync(folder, { recursive: true, force: true });
