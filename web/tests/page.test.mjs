// The web page in both browsers, opened from disk: the same pages as pixtile-convert,
// byte for byte, the same refusals, the preview, the keyboard, About, the page view
// and the copy button.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { browserNames, cellsOf, chooseFiles, convert, lastDownload, launch, newFolder, openPage, writeFixtures } from "./browsers.mjs";

const fixtures = writeFixtures();

// Option texts as the user may type them: spaces, nothing, markup, and characters
// that take two bytes in Shift_JIS (one of them with a second byte that reads as "\").
const oddOptions = { bgcolor: "#FF8000\" x=<b>&amp;", cellspacing: "", size: " 3 ", "font-size": "+2", char: "表ｱ●<i>" };
const optionIds = { bgcolor: "ComboBox1", cellspacing: "ComboBox2", size: "ComboBox3", "font-size": "ComboBox4", char: "Edit1" };
const defaults = { bgcolor: "BLACK", cellspacing: "2", size: "2", "font-size": "1", char: "●" };

async function setOptions(page, options) {
  await page.evaluate((values) => {
    for (const [id, value] of Object.entries(values)) {
      const input = document.getElementById(id);
      input.value = value;
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }
  }, Object.fromEntries(Object.entries(options).map(([name, value]) => [optionIds[name], value])));
}

async function setMode(page, table) {
  await page.click(table ? "#RadioButton1" : "#RadioButton2");
}

async function create(page) {
  const before = await page.evaluate(() => window.__downloads.length);
  await page.click("#Button1");
  await page.waitForFunction((n) => window.__downloads.length > n, { timeout: 10000 }, before);
  return lastDownload(page);
}

async function errorBox(page) {
  return page.evaluate(() => ({
    open: document.getElementById("ErrorBox").open,
    message: document.getElementById("ErrorMessage").textContent,
    explanation: document.getElementById("ErrorExplanation").textContent,
  }));
}

// Refused pictures: what the converter prints after the file's name is the message
// with its ".", then the explanation.
function badPictures(folder) {
  const sample = fs.readFileSync(fixtures.files.find((f) => f.endsWith("sample.bmp")));
  const v5 = Buffer.from(sample);
  v5.writeUInt32LE(124, 14);
  const files = {
    "short.bmp": Buffer.from("BM\0\0\0"),
    "text.bmp": Buffer.from("This is a text file, not a picture.\n"),
    "cut.bmp": sample.subarray(0, 200),
    "v5.bmp": v5,
  };
  return Object.entries(files).map(([name, bytes]) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, bytes);
    return file;
  });
}

for (const name of browserNames) {
  describe(name, () => {
    let browser;
    let page;
    before(async () => {
      browser = await launch(name);
      page = await openPage(browser);
    });
    after(async () => {
      assert.deepEqual(page.errors, []);
      await browser.close();
    });

    test("every fixture's pages, in both modes, with the default and odd option texts, are pixtile-convert's", async () => {
      for (const file of fixtures.files) {
        await chooseFiles(page, [file]);
        assert.equal((await errorBox(page)).open, false, path.basename(file));
        for (const table of [true, false]) {
          for (const options of [defaults, oddOptions]) {
            await setMode(page, table);
            await setOptions(page, options);
            const download = await create(page);
            const expected = convert(file, { table, options });
            assert.equal(expected.status, 0, expected.stderr);
            assert.equal(download.name, path.basename(file) + ".htm");
            assert.equal(download.type, "text/html; charset=shift_jis");
            assert.ok(download.bytes.equals(expected.page), `${path.basename(file)} ${table ? "table" : "text"} ${JSON.stringify(options)}`);
          }
        }
      }
      await setOptions(page, defaults);
    });

    test("the preview shows the grid's samples, one canvas pixel each", async () => {
      for (const file of fixtures.files) {
        await chooseFiles(page, [file]);
        const cells = cellsOf(convert(file, { table: true }).page);
        const shown = await page.evaluate(() => {
          const canvas = document.getElementById("Image1");
          if (canvas.width === 0 || canvas.height === 0) return { width: canvas.width, height: canvas.height, rows: [] };
          const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
          const rows = [];
          for (let y = 0; y < canvas.height; ++y) {
            const row = [];
            for (let x = 0; x < canvas.width; ++x) row.push([...data.slice((y * canvas.width + x) * 4, (y * canvas.width + x) * 4 + 3)]);
            rows.push(row);
          }
          return { width: canvas.width, height: canvas.height, rows, cssWidth: canvas.getBoundingClientRect().width };
        });
        const columns = cells.length > 0 ? cells[0].length : 0;
        if (shown.width > 0 && shown.height > 0) {
          assert.deepEqual(shown.rows, cells, path.basename(file));
          assert.equal(shown.cssWidth, columns);
        } else {
          assert.equal(shown.width * shown.height, cells.flat().length, path.basename(file));
        }
      }
    });

    test("a refused picture shows its message and explanation, and the preview stays", async () => {
      const good = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [good]);
      const shownBefore = await page.$eval("#Image1", (canvas) => canvas.dataset.picture);
      for (const file of badPictures(newFolder())) {
        const expected = convert(file);
        assert.equal(expected.status, 1);
        await chooseFiles(page, [file]);
        const box = await errorBox(page);
        assert.equal(box.open, true, path.basename(file));
        const said = expected.stderr.trim().slice(`pixtile-convert: ${file}: `.length);
        assert.equal(box.message + (box.explanation ? " " + box.explanation : ""), said);
        assert.equal(await page.$eval("#ErrorCaption", (e) => e.textContent), "Pixtile");
        await page.click("#ErrorOK");
        assert.equal((await errorBox(page)).open, false);
        assert.equal(await page.$eval("#Image1", (canvas) => canvas.dataset.picture), shownBefore);
        // The selected file did not load: the button refuses it rather than write the
        // picture shown under its name.
        await page.click("#Button1");
        const refusal = await errorBox(page);
        assert.equal(refusal.open, true);
        assert.ok(refusal.message.includes(path.basename(file)), refusal.message);
        await page.keyboard.press("Enter");
        assert.equal((await errorBox(page)).open, false);
      }
    });

    test("the keyboard alone chooses a file, changes the options and presses the button", async () => {
      await page.click("#File1");
      await page.click("#Exit1");
      const three = fixtures.files.filter((f) => /rgb24|rgb32/.test(f)).slice(0, 3);
      await chooseFiles(page, three);
      const focused = () => page.evaluate(() => document.activeElement.id);
      await page.focus("#FileListBox1");
      const loads = await page.$eval("#Image1", (c) => c.dataset.loads);
      await page.keyboard.press("ArrowDown");
      await page.waitForFunction((n) => document.getElementById("Image1").dataset.loads !== n, {}, loads);
      const names = await page.$$eval("#FileListBox1 [role=option]", (items) => items.map((i) => i.textContent));
      assert.deepEqual(names, three.map((f) => path.basename(f)).sort());
      const order = [];
      for (let i = 0; i < 3; ++i) {
        await page.keyboard.press("Tab");
        order.push(await focused());
      }
      assert.deepEqual(order, ["DirectoryListBox1", "DriveComboBox1", "RadioButton2"]);
      await page.keyboard.press("ArrowUp");
      assert.equal(await focused(), "RadioButton1");
      assert.equal(await page.$eval("#RadioButton1", (r) => r.checked), true);
      await page.keyboard.press("Tab");
      assert.equal(await focused(), "Button1");
      await page.keyboard.press("Tab");
      assert.equal(await focused(), "ComboBox1");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("Tab");
      assert.equal(await focused(), "ComboBox2");
      await page.keyboard.press("Backspace");
      await page.keyboard.type("5");
      for (const id of ["ComboBox3", "ComboBox4", "Edit1"]) {
        await page.keyboard.press("Tab");
        assert.equal(await focused(), id);
      }
      for (let i = 0; i < 5; ++i) await page.keyboard.down("Shift"), await page.keyboard.press("Tab"), await page.keyboard.up("Shift");
      assert.equal(await focused(), "Button1");
      const before = await page.evaluate(() => window.__downloads.length);
      await page.keyboard.press("Enter");
      await page.waitForFunction((n) => window.__downloads.length > n, {}, before);
      const download = await lastDownload(page);
      const second = [...three].sort((a, b) => path.basename(a).localeCompare(path.basename(b)))[1];
      const expected = convert(second, { table: true, options: { bgcolor: "BLUE", cellspacing: "5" } });
      assert.ok(download.bytes.equals(expected.page));
      assert.equal(download.name, path.basename(second) + ".htm");
    });

    test("About covers the window, keeps the keys and goes with Esc, a click or its back label", async () => {
      const shown = () => page.$eval("#Panel3", (p) => !p.hidden && p.getBoundingClientRect().width === 280 && p.getBoundingClientRect().height === 341);
      await page.focus("#ComboBox1");
      await page.keyboard.press("F10");
      assert.equal(await page.evaluate(() => document.activeElement.id), "File1");
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("Enter");
      assert.equal(await page.evaluate(() => document.activeElement.id), "About1");
      await page.keyboard.press("Enter");
      assert.equal(await shown(), true);
      assert.equal(await page.evaluate(() => document.activeElement.id), "Panel3");
      await page.keyboard.press("Tab");
      assert.equal(await page.evaluate(() => document.activeElement.id), "Panel3");
      await page.keyboard.press("Escape");
      assert.equal(await page.$eval("#Panel3", (p) => p.hidden), true);
      assert.equal(await page.evaluate(() => document.activeElement.id), "ComboBox1");
      for (const target of ["#Panel3", "#Label6"]) {
        await page.click("#Help1");
        await page.click("#About1");
        assert.equal(await shown(), true);
        await page.click(target);
        assert.equal(await page.$eval("#Panel3", (p) => p.hidden), true);
      }
    });

    test("the page view shows the picture, and a script typed into an option never runs", async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [sample]);
      await page.click("#RadioButton1");
      await page.$eval("#ComboBox1", (box) => { box.value = ""; box.focus(); });
      await page.keyboard.type("WHITE><script>document.documentElement.dataset.ran = 'yes'</script");
      const src = await page.$eval("#PageView", (view) => view.src);
      assert.ok(src.startsWith("blob:"), src);
      let frame;
      while (!(frame = page.frames().find((f) => f.url() === src))) await new Promise((resolve) => setTimeout(resolve, 100));
      await frame.waitForFunction(() => document.readyState === "complete" && document.querySelector("td[bgcolor]") !== null, { timeout: 10000 });
      const inside = await frame.evaluate(() => ({
        cells: document.querySelectorAll("td[bgcolor]").length,
        scripts: document.querySelectorAll("script").length,
        ran: document.documentElement.dataset.ran || null,
      }));
      const expected = cellsOf(convert(sample, { table: true }).page).flat().length;
      assert.equal(inside.cells, expected);
      assert.equal(inside.scripts, 1);
      assert.equal(inside.ran, null);
      assert.equal(await page.$eval("#PageView", (f) => f.getAttribute("sandbox")), "");
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ran || null), null);
    });

    test("the copy button puts the page on the clipboard as HTML and as its source", async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [sample]);
      await setOptions(page, defaults);
      await page.click("#RadioButton2");
      if (name === "chromium") {
        await browser.defaultBrowserContext().overridePermissions("file://", ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]).catch(() => {});
      }
      await page.click("#CopyPage");
      const copied = await page.evaluate(async () => {
        const items = await navigator.clipboard.read();
        const item = items[0];
        return { types: [...item.types], html: await (await item.getType("text/html")).text() };
      });
      assert.ok(copied.types.includes("text/html"), copied.types.join());
      assert.ok(copied.html.includes("<FONT COLOR=") || copied.html.includes("<font color="), copied.html.slice(0, 200));
      assert.ok(copied.html.includes("●"));
    });

    test("Exit returns the page to its start", async () => {
      await page.click("#File1");
      await page.click("#Exit1");
      const start = await page.evaluate(() => ({
        files: document.querySelectorAll("#FileListBox1 [role=option]").length,
        drives: document.getElementById("DriveComboBox1").options.length,
        text: document.getElementById("RadioButton2").checked,
        options: ["ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "Edit1"].map((id) => document.getElementById(id).value),
        image: [document.getElementById("Image1").width, document.getElementById("Image1").height],
        frame: (({ left, top, width, height }) => [left, top, width, height])(document.getElementById("Panel2").style),
      }));
      assert.deepEqual(start, { files: 0, drives: 0, text: true, options: ["BLACK", "2", "2", "1", "●"], image: [77, 29], frame: ["8px", "32px", "81px", "33px"] });
    });
  });
}
