// Draws the web page as a user sees it in Chromium, opened from disk with
// docs/sample.bmp chosen, into a PNG: node web/screenshot.mjs OUT.png
import path from "node:path";

import { chooseFiles, launch, openPage } from "./tests/browsers.mjs";

const out = process.argv[2];
if (!out) {
  console.error("usage: node web/screenshot.mjs OUT.png");
  process.exit(2);
}
const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const browser = await launch("chromium", "ja");
try {
  const page = await openPage(browser, { record: false });
  await page.setViewport({ width: 980, height: 520 });
  await chooseFiles(page, [path.join(top, "docs", "sample.bmp")]);
  await page.click("#RadioButton1");
  await page.$eval("#PageView", (view) => new Promise((resolve) => {
    view.addEventListener("load", resolve, { once: true });
    setTimeout(resolve, 2000);
  }));
  await page.focus("#FileListBox1");
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}
