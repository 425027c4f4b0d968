// Every kind of picture the web page reads, in both browsers side by side, opened from
// disk: its pages are the converter's, standard and compact; a BMP is read in ranges
// and a compressed picture streamed, never whole into the page; a file chosen while
// another is read takes over; a file that is gone when chosen is refused by name; the
// file list takes pictures by their content; the preview shows a picture with alpha
// over BGCOLOR. The pictures are made by Debian's tools (netpbm, libjpeg-turbo's,
// webp's, Pillow) when the suite starts.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { browserNames, cellsOf, chooseFiles, convert, lastDownload, launch, newFolder, openPage, previewOf, writeFixtures } from "./browsers.mjs";

const limit = { timeout: 240000 };

// A picture whose colours change smoothly and in steps along both sides, as a netpbm
// file: PPM, or PAM with alpha from transparent to opaque across it.
function netpbm(width, height, alpha) {
  const channels = alpha ? 4 : 3;
  const header = alpha
    ? `P7\nWIDTH ${width}\nHEIGHT ${height}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n`
    : `P6\n${width} ${height}\n255\n`;
  const pixels = Buffer.alloc(width * height * channels);
  for (let y = 0, at = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x, at += channels) {
      pixels[at] = (x * 255) / (width - 1);
      pixels[at + 1] = (y * 255) / (height - 1);
      pixels[at + 2] = ((x >> 4) + (y >> 4)) % 2 ? 0xE0 : 0x20;
      if (alpha) pixels[at + 3] = x < width / 8 ? 0 : (x * 255) / (width - 1);
    }
  }
  return Buffer.concat([Buffer.from(header), pixels]);
}

// Every kind, by the tools that write it; the run-length BMP is the project's fixture
// writer's, as no Debian tool writes one.
function makePictures() {
  const folder = newFolder("pixtile-kinds-");
  fs.writeFileSync(path.join(folder, "source.ppm"), netpbm(347, 213, false));
  fs.writeFileSync(path.join(folder, "source.pam"), netpbm(347, 213, true));
  fs.writeFileSync(path.join(folder, "large.ppm"), netpbm(3000, 2000, false));
  const script = `
    ppmtobmp -windows -bpp=24 source.ppm > rgb24.bmp 2>/dev/null
    ppmtobmp -windows -bpp=24 large.ppm > large.bmp 2>/dev/null
    pamtopng source.pam > alpha.png
    pnmtopng source.ppm > opaque.png
    cjpeg -progressive -quality 85 source.ppm > progressive.jpg
    cwebp -quiet -q 75 opaque.png -o lossy.webp
    cwebp -quiet -q 75 alpha.png -o alpha.webp
    /usr/bin/python3 -c '
from PIL import Image
picture = Image.open("source.ppm")
exif = Image.Exif()
exif[0x0112] = 6
picture.save("oriented.jpg", quality=85, exif=exif.tobytes())
picture.quantize(200).save("picture.gif")
'
    rm source.ppm source.pam large.ppm opaque.png`;
  execFileSync("sh", ["-c", script], { cwd: folder });
  const rle = writeFixtures().files.find((f) => f.endsWith("rle8_runs_and_absolute.bmp"));
  fs.copyFileSync(rle, path.join(folder, "rle8.bmp"));
  const at = (name) => path.join(folder, name);
  return {
    kinds: ["rgb24.bmp", "rle8.bmp", "alpha.png", "progressive.jpg", "oriented.jpg", "picture.gif", "lossy.webp", "alpha.webp"].map(at),
    large: at("large.bmp"),
    alpha: at("alpha.png"),
    opaque: at("rgb24.bmp"),
  };
}

const pictures = makePictures();
const forms = [true, false].flatMap((table) => [false, true].map((compact) => ({ table, compact })));
// The converter's pages, made once for both browsers.
const expected = new Map(pictures.kinds.map((file) => [file, forms.map((form) => {
  const made = convert(file, form);
  assert.equal(made.status, 0, made.stderr);
  return made.page;
})]));

// Before any script of the page: how much of the files chosen the page takes out, as
// slices of them, whole (a Blob's arrayBuffer or text of more than its first bytes),
// and as streams.
function recordReads() {
  window.__reads = { sliced: 0, whole: 0, streamed: 0 };
  const { slice, arrayBuffer, text, stream } = Blob.prototype;
  Blob.prototype.slice = function (...args) {
    const part = slice.apply(this, args);
    if (this instanceof File) window.__reads.sliced += part.size;
    return part;
  };
  const whole = (read) => function () {
    if (this.size > 16) window.__reads.whole += this.size;
    return read.call(this);
  };
  Blob.prototype.arrayBuffer = whole(arrayBuffer);
  Blob.prototype.text = whole(text);
  Blob.prototype.stream = function () {
    window.__reads.streamed += this.size;
    return stream.call(this);
  };
}

async function setCompact(page, compact) {
  await page.$eval("#Compact", (box, on) => {
    if (box.checked !== on) box.click();
  }, compact);
}

async function create(page) {
  const before = await page.evaluate(() => window.__downloads.length);
  await page.click("#Button1");
  await page.waitForFunction((n) => window.__downloads.length > n, { timeout: 10000 }, before);
  return lastDownload(page);
}

async function setBackground(page, colour) {
  await page.$eval("#ComboBox1", (input, value) => {
    input.value = value;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }, colour);
}

const listedNames = (page) => page.$$eval("#FileListBox1 [role=option]", (items) => items.map((item) => item.textContent));

describe("every kind read", { concurrency: true }, () => {
  for (const name of browserNames) {
    // One page for the browser: its cases one after the other.
    describe(name, { concurrency: 1 }, () => {
      let browser;
      let page;
      before(async () => {
        browser = await launch(name);
        page = await openPage(browser, { init: recordReads });
      });
      after(async () => {
        await browser.close();
        assert.deepEqual(page.errors, []);
      });

      test("every kind's pages are the converter's, standard and compact, and the page view shows the chosen form", limit, async () => {
        for (const file of pictures.kinds) {
          await chooseFiles(page, [file]);
          assert.equal(await page.$eval("#ErrorBox", (box) => box.open), false, path.basename(file));
          for (const [i, { table, compact }] of forms.entries()) {
            await page.click(table ? "#RadioButton1" : "#RadioButton2");
            await setCompact(page, compact);
            const download = await create(page);
            assert.ok(download.bytes.equals(expected.get(file)[i]), `${path.basename(file)} ${table ? "table" : "text"} ${compact ? "compact" : "standard"}`);
            const shown = Buffer.from(await page.evaluate(() => window.__blobBytes(document.getElementById("PageView").src)), "base64");
            assert.ok(shown.equals(download.bytes), `the page view of ${path.basename(file)}`);
          }
        }
        await setCompact(page, false);
      });

      test("a BMP is read in ranges of its sampled rows, a compressed picture streamed: neither whole into the page", limit, async () => {
        for (const file of [pictures.large, pictures.alpha]) {
          await page.evaluate(() => Object.assign(window.__reads, { sliced: 0, whole: 0, streamed: 0 }));
          await chooseFiles(page, [file]);
          assert.equal(await page.$eval("#Image1", (canvas) => canvas.dataset.picture), path.basename(file));
          const reads = await page.evaluate(() => window.__reads);
          const size = fs.statSync(file).size;
          assert.equal(reads.whole, 0, path.basename(file));
          if (file.endsWith(".bmp")) {
            assert.ok(reads.sliced < size / 10, `${reads.sliced} of ${size} bytes sliced`);
          } else {
            assert.ok(reads.streamed >= size, `${reads.streamed} of ${size} bytes streamed`);
          }
        }
      });

      // The first load is let go while its rows are read; the module's room for them
      // with it, which the first load must not fill.
      test("a file chosen while another is read takes over, and its page is the converter's", limit, async () => {
        const folder = newFolder();
        fs.copyFileSync(pictures.large, path.join(folder, "a.bmp"));
        fs.copyFileSync(pictures.alpha, path.join(folder, "b.png"));
        fs.copyFileSync(pictures.opaque, path.join(folder, "c.bmp"));
        await chooseFiles(page, ["a.bmp", "b.png", "c.bmp"].map((n) => path.join(folder, n)));
        const loads = await page.$eval("#Image1", (canvas) => Number(canvas.dataset.loads));
        await page.evaluate(() => {
          const items = document.querySelectorAll("#FileListBox1 [role=option]");
          for (const index of [2, 0, 1]) items[index].dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
        });
        await page.waitForFunction((n) => Number(document.getElementById("Image1").dataset.loads) > n, { timeout: 10000 }, loads);
        assert.equal(await page.$eval("#Image1", (canvas) => canvas.dataset.picture), "b.png");
        await page.click("#RadioButton1");
        await setCompact(page, false);
        assert.ok((await create(page)).bytes.equals(expected.get(pictures.alpha)[0]));
        assert.deepEqual((await previewOf(page)).rows, cellsOf(expected.get(pictures.alpha)[0]));
      });

      test("a file gone when it is chosen is refused by its name, and the preview keeps the last picture", limit, async () => {
        const folder = newFolder();
        const names = ["a.bmp", "b.png"];
        fs.copyFileSync(pictures.opaque, path.join(folder, names[0]));
        fs.copyFileSync(pictures.alpha, path.join(folder, names[1]));
        await page.click("#LanguageSwitch");
        try {
          await chooseFiles(page, names.map((n) => path.join(folder, n)));
          assert.equal(await page.$eval("#Image1", (canvas) => canvas.dataset.picture), "a.bmp");
          const before = (await previewOf(page)).rows;
          fs.rmSync(path.join(folder, "b.png"));
          const loads = await page.$eval("#Image1", (canvas) => canvas.dataset.loads);
          await page.click("#FileListBox1 [role=option]:nth-child(2)");
          await page.waitForFunction((n) => document.getElementById("Image1").dataset.loads !== n, { timeout: 10000 }, loads);
          const box = await page.evaluate(() => ({
            open: document.getElementById("ErrorBox").open,
            message: document.getElementById("ErrorMessage").textContent,
            explanation: document.getElementById("ErrorExplanation").textContent,
          }));
          assert.deepEqual(box, {
            open: true,
            message: "ﾌｧｲﾙ b.png は開けません.",
            explanation: "開いたあとでファイルが移されたか、消されたか、書き換えられたので、読めません。もう一度開いてください。",
          });
          await page.click("#ErrorOK");
          assert.equal(await page.$eval("#Image1", (canvas) => canvas.dataset.picture), "a.bmp");
          assert.deepEqual((await previewOf(page)).rows, before);
        } finally {
          await page.click("#LanguageSwitch");
        }
      });

      test("the file list takes pictures by their content, whatever their names", limit, async () => {
        const folder = newFolder();
        fs.copyFileSync(pictures.alpha, path.join(folder, "notes.txt"));
        fs.copyFileSync(pictures.opaque, path.join(folder, "photo"));
        fs.writeFileSync(path.join(folder, "text.bmp"), "This is a text file, not a picture.\n");
        fs.writeFileSync(path.join(folder, "empty.png"), "");
        await chooseFiles(page, ["text.bmp", "notes.txt", "photo", "empty.png"].map((n) => path.join(folder, n)));
        // The empty file is a BMP, the empty picture, as the converter reads it.
        assert.deepEqual(await listedNames(page), ["empty.png", "notes.txt", "photo"]);
        const accepted = await page.$eval("#OpenFilesPicker", (input) => input.accept.split(","));
        for (const kind of ["image/bmp", "image/png", "image/jpeg", "image/gif", "image/webp"]) assert.ok(accepted.includes(kind), kind);
      });

      test("the preview shows a picture with alpha over BGCOLOR, and an opaque one as it is", limit, async () => {
        for (const file of [pictures.alpha, pictures.opaque]) {
          await chooseFiles(page, [file]);
          for (const colour of ["BLACK", "#FF8000", "white", "no colour"]) {
            await setBackground(page, colour);
            const cells = cellsOf(convert(file, { table: true, options: { bgcolor: colour } }).page);
            assert.deepEqual((await previewOf(page)).rows, cells, `${path.basename(file)} over ${colour}`);
          }
        }
        await setBackground(page, "BLACK");
      });
    });
  }
});
