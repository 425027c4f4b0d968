// The web page in both browsers, opened from disk: the same pages as pixtile-convert,
// byte for byte, the same refusals, the preview, the keyboard and the wheel as the
// window's, About, the error box, the page view, the copy button, the page written into
// an opened folder (Chromium), the language and the words beside the window.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { browserNames, cellsOf, chooseFiles, convert, lastDownload, launch, newFolder, openPage, pagePath, previewOf, writeFixtures } from "./browsers.mjs";

const fixtures = writeFixtures();

// Option texts as the user may type them: spaces, nothing, markup, and characters
// that take two bytes in Shift_JIS (one of them with a second byte that reads as "\").
const oddOptions = { bgcolor: "#FF8000\" x=<b>&amp;", cellspacing: "", size: " 3 ", "font-size": "+2", char: "表ｱ●<i>" };
const optionIds = { bgcolor: "ComboBox1", cellspacing: "ComboBox2", size: "ComboBox3", "font-size": "ComboBox4", char: "Edit1" };
const defaults = { bgcolor: "BLACK", cellspacing: "2", size: "2", "font-size": "1", char: "●" };
// A test that hangs fails at this bound instead of holding the run.
const limit = { timeout: 120000 };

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
// with its ".", then the explanation. A text file is no picture by its first bytes,
// so the file list leaves it out (reading.test.mjs).
function badPictures(folder) {
  const sample = fs.readFileSync(fixtures.files.find((f) => f.endsWith("sample.bmp")));
  const v5 = Buffer.from(sample);
  v5.writeUInt32LE(124, 14);
  const files = {
    "short.bmp": Buffer.from("BM\0\0\0"),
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
    // The browser is closed first: one left running would keep the run from ending.
    after(async () => {
      await browser.close();
      assert.deepEqual(page.errors, []);
    });

    test("every fixture's pages, in both modes, with the default and odd option texts, are pixtile-convert's", { timeout: 600000 }, async () => {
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

    test("the preview shows the grid's samples, one canvas pixel each", limit, async () => {
      for (const file of fixtures.files) {
        await chooseFiles(page, [file]);
        const cells = cellsOf(convert(file, { table: true }).page);
        const shown = await previewOf(page);
        const columns = cells.length > 0 ? cells[0].length : 0;
        if (shown.width > 0 && shown.height > 0) {
          assert.deepEqual(shown.rows, cells, path.basename(file));
          assert.equal(shown.cssWidth, columns);
        } else {
          assert.equal(shown.width * shown.height, cells.flat().length, path.basename(file));
        }
      }
    });

    // In English, the page's box and the converter say it as each face does: the box
    // in sentences, the converter as a GNU tool, its explanation where there is one.
    test("a refused picture shows its message and explanation, and the preview stays", limit, async () => {
      const good = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      const gnu = (sentence) => sentence.replace(/\.$/, "").replace(/^[A-Z](?=[a-z])/, (c) => c.toLowerCase());
      for (const inEnglish of [true, false]) {
        if (!inEnglish) await page.click("#LanguageSwitch");
        await chooseFiles(page, [good]);
        const shownBefore = await page.$eval("#Image1", (canvas) => canvas.dataset.picture);
        for (const file of badPictures(newFolder())) {
          const expected = convert(file, { lang: inEnglish ? "C.UTF-8" : "ja_JP.UTF-8" });
          assert.equal(expected.status, 1);
          await chooseFiles(page, [file]);
          const box = await errorBox(page);
          assert.equal(box.open, true, path.basename(file));
          const said = expected.stderr.trim().slice(`pixtile-convert: ${file}: `.length);
          assert.equal(inEnglish ? gnu(box.explanation || box.message)
                                 : box.message + (box.explanation ? " " + box.explanation : ""), said);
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
        if (!inEnglish) await page.click("#LanguageSwitch");
      }
    });

    test("the keyboard alone chooses a file, changes the options and presses the button", limit, async () => {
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

    test("About covers the window, keeps the keys and goes with Esc, a click or its back label", limit, async () => {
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

    test("the page view shows the picture, and a script typed into an option never runs", limit, async () => {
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

    test("nothing leaves the page: its policy forbids every request, a page's own included", limit, async () => {
      const policy = await page.$eval("meta[http-equiv=Content-Security-Policy]", (meta) => meta.content);
      assert.match(policy, /^default-src 'none'; /);
      assert.doesNotMatch(policy, /connect-src|https?:|\*/);
      // A server on this machine that counts what reaches it.
      let requests = 0;
      const server = http.createServer((request, response) => { ++requests; response.end(); });
      await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
      const address = `http://127.0.0.1:${server.address().port}/`;
      try {
        const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
        await chooseFiles(page, [sample]);
        await setOptions(page, { bgcolor: `WHITE background="${address}a"><img src="${address}b"><link rel=stylesheet href="${address}c"` });
        await page.evaluate((url) => fetch(url).catch(() => null), address + "d");
        await new Promise((resolve) => setTimeout(resolve, 1500));
        assert.equal(requests, 0);
      } finally {
        server.close();
        await setOptions(page, defaults);
      }
    });

    test("files dropped on the page make a source and the first is chosen", limit, async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      const loads = await page.$eval("#Image1", (c) => c.dataset.loads);
      await page.evaluate((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], "dropped.bmp"));
        document.getElementById("Panel1").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, fs.readFileSync(sample).toString("base64"));
      await page.waitForFunction((n) => document.getElementById("Image1").dataset.loads !== n, { timeout: 10000 }, loads);
      assert.equal(await page.$eval("#Image1", (c) => c.dataset.picture), "dropped.bmp");
      assert.deepEqual(await page.$$eval("#FileListBox1 [role=option]", (items) => items.map((i) => i.textContent)), ["dropped.bmp"]);
    });

    test("the copy button puts the page on the clipboard as HTML and as its source", limit, async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [sample]);
      await setOptions(page, defaults);
      await page.click("#RadioButton2");
      if (name === "chromium") {
        await browser.defaultBrowserContext().overridePermissions("file://", ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]).catch(() => {});
      }
      await page.evaluate(() => navigator.clipboard.writeText("").catch(() => {}));
      await page.click("#CopyPage");
      // The copy is written in the background: read until it is there.
      const copied = await page.evaluate(async () => {
        for (let tries = 0; ; ++tries) {
          try {
            const [item] = await navigator.clipboard.read();
            if (item && item.types.includes("text/html")) {
              return { types: [...item.types], html: await (await item.getType("text/html")).text(),
                plain: item.types.includes("text/plain") ? await (await item.getType("text/plain")).text() : "" };
            }
          } catch (error) {
            if (tries > 50) throw error;
          }
          if (tries > 50) return { types: [], html: "", plain: "" };
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      });
      assert.ok(copied.types.includes("text/html"), copied.types.join());
      assert.ok(copied.html.includes("<FONT COLOR=") || copied.html.includes("<font color="), copied.html.slice(0, 200));
      assert.ok(copied.html.includes("●"));
      assert.ok(copied.plain.startsWith("<HTML><HEAD>"), copied.plain.slice(0, 40));
      assert.equal(await page.$eval("#Status", (status) => status.textContent), "The page is on the clipboard.");
    });

    test("every control at its place in the 280 x 341 client area, with an accessible name", limit, async () => {
      // The window's design: left, top, width, height in the client area.
      const design = {
        Bevel1: [8, 8, 265, 137], DirectoryListBox1: [16, 16, 120, 97], DriveComboBox1: [16, 120, 120, 18],
        FileListBox1: [144, 16, 120, 121], RadioButton1Box: [8, 168, 121, 17], Label1: [24, 192, 70, 11],
        ComboBox2Box: [104, 184, 33, 19], Label2: [24, 208, 89, 11], ComboBox3Box: [120, 208, 33, 19],
        RadioButton2Box: [8, 240, 121, 17], Label3: [24, 264, 52, 11], ComboBox4Box: [80, 256, 33, 19],
        Label4: [24, 280, 28, 11], Edit1: [56, 280, 25, 20], Label5: [24, 304, 50, 11], ComboBox1Box: [80, 304, 65, 19],
        Button1: [160, 280, 113, 41], Panel1: [168, 160, 97, 97], Panel3: [0, 0, 280, 341],
      };
      const placed = await page.evaluate((ids) => {
        const client = document.getElementById("Client").getBoundingClientRect();
        const panel = document.getElementById("Panel3");
        panel.hidden = false;
        // The layout's boxes: a label's text may be narrowed to fit, its box is not.
        const places = Object.fromEntries(ids.map((id) => {
          const e = document.getElementById(id);
          return [id, [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight]];
        }));
        panel.hidden = true;
        return { client: [client.width, client.height], places };
      }, Object.keys(design));
      assert.deepEqual(placed, { client: [280, 341], places: design });
      const names = await page.evaluate(() => Object.fromEntries(
        ["DriveComboBox1", "DirectoryListBox1", "FileListBox1", "RadioButton1", "RadioButton2", "ComboBox1", "ComboBox2",
          "ComboBox3", "ComboBox4", "Edit1", "Button1", "Panel1", "Image1", "Panel3", "Label6", "File1", "Exit1", "Help1",
          "About1", "OpenFiles", "OpenFolder", "PageView", "CopyPage", "ErrorOK"].map((id) => {
          const element = document.getElementById(id);
          const label = element.getAttribute("aria-label") || (element.labels && [...element.labels].map((l) => l.textContent).join(" ")) || element.textContent;
          return [id, label.trim().length > 0];
        })));
      assert.deepEqual(Object.entries(names).filter(([, named]) => !named), []);
    });

    // The page is built from the window's design, which the desktop window is built
    // from too (ui/tests form_test checks the window against it): read from the
    // module, it says where every control stands, and the page's controls are its own.
    test("every control stands where the window's design says, and the page's controls are the design's", limit, async () => {
      const fresh = await openPage(browser);
      try {
        const built = await fresh.evaluate(async () => {
          const module = await Promise.resolve(createPixtile());
          const design = JSON.parse(module.UTF8ToString(module._pixtile_design()));
          const placed = (control) => document.getElementById(["radioButton", "optionBox"].includes(control.kind) ? control.name + "Box" : control.name);
          const panel = document.getElementById("Panel3");
          panel.hidden = false;
          const controls = design.controls.map((control) => {
            const element = placed(control);
            const shown = document.getElementById(control.name);
            const parent = control.parent === "" ? document.getElementById("Client") : placed(design.controls.find((c) => c.name === control.parent));
            return {
              name: control.name,
              inParent: element.parentElement === parent,
              place: [element.offsetLeft, element.offsetTop, element.offsetWidth, element.offsetHeight],
              fontSize: getComputedStyle(element).fontSize,
              text: control.kind === "radioButton" ? shown.nextElementSibling.textContent
                : control.kind === "memo" ? shown.value
                : ["label", "button"].includes(control.kind) ? shown.textContent : "",
              items: control.kind === "optionBox" ? [...document.getElementById(control.name + "Items").children].map((item) => item.textContent) : [],
              value: ["optionBox", "editBox"].includes(control.kind) ? shown.value : control.kind === "radioButton" ? shown.checked : null,
            };
          });
          panel.hidden = true;
          const made = [...document.querySelectorAll("#Client .control")].map((element) => element.id.replace(/Box$/, "")).sort();
          const focusable = [...document.querySelectorAll("#Client [tabindex='0'], #Client input, #Client select, #Client button")]
            .filter((element) => !element.disabled).map((element) => element.id);
          return { design, controls, made, focusable, font: getComputedStyle(document.body).fontFamily };
        });
        const { design } = built;
        assert.deepEqual(built.controls, design.controls.map((control) => ({
          name: control.name,
          inParent: true,
          place: control.place,
          fontSize: control.pixelSize + "px",
          text: control.text.en,
          items: control.kind === "optionBox" ? control.items : [],
          value: ["optionBox", "editBox"].includes(control.kind) ? control.initial : control.kind === "radioButton" ? control.checked : null,
        })));
        assert.deepEqual(built.made, design.controls.map((control) => control.name).sort());
        const tabbed = design.controls.filter((c) => c.parent === "" && c.tabOrder !== null && c.kind !== "panel");
        assert.deepEqual(built.focusable, tabbed.sort((a, b) => a.tabOrder - b.tabOrder).map((c) => c.name));
        assert.ok(built.font.startsWith(JSON.stringify(design.window.font.family)), built.font);
        // A few of the design's own words, pinned as designed.
        assert.deepEqual([design.window.clientWidth, design.window.clientHeight], [280, 341]);
        assert.deepEqual(design.controls.find((c) => c.name === "FileListBox1").mask, "*.bmp;*.dib;*.png;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.webp");
        assert.deepEqual(design.pageOptions.map((name) => design.controls.find((c) => c.option === name).initial), ["BLACK", "2", "2", "1", "●"]);
        assert.deepEqual(fresh.errors, []);
      } finally {
        await fresh.close();
      }
    });

    // The window's order, through the module: the file list leaves out what is no
    // picture by its first bytes, whatever its name, and orders without regard to case
    // as the desktop folds it (the long s is an s there, where a browser's toLowerCase
    // keeps it apart).
    test("opened files are listed by their content, in the window's order", limit, async () => {
      const folder = newFolder();
      const sample = fs.readFileSync(fixtures.files.find((f) => f.endsWith("sample.bmp")));
      const names = ["t.bmp", "sb.BMP", "\u017Fa.bmp", "a.bmp.txt", "Σ.bmp", "σ.bmp", "B.bmp", "b.bmp"];
      for (const name of names) fs.writeFileSync(path.join(folder, name), sample);
      fs.writeFileSync(path.join(folder, "notes.bmp"), "notes\n");
      await chooseFiles(page, [...names, "notes.bmp"].map((name) => path.join(folder, name)));
      const listed = await page.$$eval("#FileListBox1 [role=option]", (items) => items.map((item) => item.textContent));
      assert.deepEqual(listed, ["a.bmp.txt", "B.bmp", "b.bmp", "\u017Fa.bmp", "sb.BMP", "t.bmp", "Σ.bmp", "σ.bmp"]);
    });

    test("English where the browser prefers it, the window's Japanese at the switch, and back", limit, async () => {
      const texts = () => page.evaluate(() => ["RadioButton1", "RadioButton2", "Button1", "Label6"].map((id) =>
        (id.startsWith("Radio") ? document.getElementById(id).nextElementSibling : document.getElementById(id)).textContent)
        .concat([document.getElementById("Memo1").value.split("\n")[0], document.documentElement.lang]));
      assert.deepEqual(await texts(), ["Show as a table.", "Show as text.", "Create HTML", "Back", "This is free software.", "en"]);
      await page.click("#LanguageSwitch");
      assert.deepEqual(await texts(), ["テーブルで表示する。", "テキストで表示する。", "ＨＴＭＬを作成", "戻る", "このソフトはフリーソフトです。", "ja"]);
      await page.click("#LanguageSwitch");
      const japanese = await launch(name, "ja");
      try {
        const other = await openPage(japanese);
        assert.equal(await other.$eval("#Button1", (b) => b.textContent), "ＨＴＭＬを作成");
        assert.equal(await other.title(), "Pixtile ver.1.0");
      } finally {
        await japanese.close();
      }
    });

    // Firefox's WebDriver BiDi sets files on an input, never a folder.
    const folderSkip = name === "firefox" && "Firefox's WebDriver BiDi cannot choose a folder in a file input";
    test("an opened folder is a source: its folders, then its pictures in the desktop's order", { ...limit, skip: folderSkip }, async () => {
      const folder = path.join(newFolder(), "Pictures");
      const sample = fs.readFileSync(fixtures.files.find((f) => f.endsWith("sample.bmp")));
      for (const sub of ["Zeta", "alpha", ".hidden"]) fs.mkdirSync(path.join(folder, sub), { recursive: true });
      for (const name of ["b.BMP", "a.bmp", "A.bmp", "Ä.bmp", ".hidden.bmp", "alpha/inner.bmp", "Zeta/z.bmp"]) {
        fs.writeFileSync(path.join(folder, name), sample);
      }
      fs.writeFileSync(path.join(folder, "notes.txt"), "notes\n");
      const input = await page.$("#OpenFolderPicker");
      await input.uploadFile(folder);
      await page.waitForFunction(() => document.querySelectorAll("#DirectoryListBox1 [role=option]").length > 0);
      const listed = () => page.evaluate(() => ({
        folders: [...document.querySelectorAll("#DirectoryListBox1 [role=option]")].map((item) => item.textContent),
        files: [...document.querySelectorAll("#FileListBox1 [role=option]")].map((item) => item.textContent),
        selected: document.querySelectorAll("#FileListBox1 [aria-selected=true]").length,
        drive: document.getElementById("DriveComboBox1").selectedOptions[0].textContent,
      }));
      assert.deepEqual(await listed(), { folders: ["Pictures", "alpha", "Zeta"], files: ["A.bmp", "a.bmp", "b.BMP", "Ä.bmp"], selected: 0, drive: "Pictures" });
      // A letter moves to the next folder that starts with it, as the window's list does.
      await page.focus("#DirectoryListBox1");
      const current = () => page.$eval("#DirectoryListBox1 .current", (item) => item.textContent);
      for (const [letter, folderName] of [["z", "Zeta"], ["a", "alpha"], ["q", "alpha"]]) {
        await new Promise((resolve) => setTimeout(resolve, 500));
        await page.keyboard.press(letter);
        assert.equal(await current(), folderName, letter);
      }
      await page.keyboard.press("Home");
      // Opened by the keyboard, as on the desktop: down to the folder, Enter.
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("Enter");
      assert.deepEqual((await listed()).folders, ["Pictures", "alpha"]);
      assert.deepEqual((await listed()).files, ["inner.bmp"]);
      await page.click("#FileListBox1 [role=option]");
      await page.waitForFunction(() => (document.getElementById("Image1").dataset.picture || "") === "Pictures/alpha/inner.bmp");
      const download = await create(page);
      assert.equal(download.name, "inner.bmp.htm");
    });

    test("About shows every line of its text, the credits too, in both languages", limit, async () => {
      for (const language of ["en", "ja"]) {
        if (language === "ja") await page.click("#LanguageSwitch");
        const memo = await page.evaluate(() => {
          const panel = document.getElementById("Panel3");
          panel.hidden = false;
          const memo = document.getElementById("Memo1");
          const shown = { lines: memo.value.split("\n").length, wanted: memo.scrollHeight, room: memo.clientHeight,
            box: memo.getBoundingClientRect().height };
          panel.hidden = true;
          return shown;
        });
        assert.equal(memo.lines, 25, language);
        assert.equal(memo.box, 304, language);
        assert.ok(memo.wanted <= memo.room, `${language}: the lines need ${memo.wanted} px, the memo has ${memo.room}`);
        if (language === "ja") await page.click("#LanguageSwitch");
      }
    });

    test("the error box stands centred over the window, wherever the page is scrolled", limit, async () => {
      const bad = badPictures(newFolder())[0];
      await page.setViewport({ width: 1100, height: 300 });
      try {
        for (const scroll of [0, 200]) {
          await page.evaluate((y) => window.scrollTo(0, y), scroll);
          await chooseFiles(page, [bad]);
          const [form, box, scrolled] = await page.evaluate(() => ["Form1", "ErrorBox"].map((id) => {
            const { left, top, width, height } = document.getElementById(id).getBoundingClientRect();
            return { left, width, middle: top + height / 2 };
          }).concat(window.scrollY));
          // Centred across too, but for a box wider than the window, which stops at the page's edge.
          const left = Math.max(form.left + (form.width - box.width) / 2, 0);
          assert.ok(Math.abs(box.left - left) <= 1 && Math.abs(form.middle - box.middle) <= 1, `scrolled ${scroll}: ${JSON.stringify([form, box])}`);
          assert.equal(scrolled, scroll);
          await page.click("#ErrorOK");
        }
      } finally {
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.setViewport({ width: 1100, height: 760 });
      }
    });

    // Pasted from the clipboard with Ctrl+V, into the field with the caret or the
    // selection where the case puts it.
    test("a paste with line breaks into CHAR or an option box keeps its first line", limit, async () => {
      if (name === "chromium") {
        await browser.defaultBrowserContext().overridePermissions("file://", ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
      }
      const cases = [
        { id: "Edit1", value: "●", select: [0, 1], pasted: "AB\r\nCD", kept: "AB" },
        { id: "Edit1", value: "xy", select: [1, 1], pasted: "Q\nR\nS", kept: "xQy" },
        { id: "Edit1", value: "xy", select: [0, 2], pasted: "\nR", kept: "" },
        { id: "ComboBox2", value: "2", select: [0, 1], pasted: "3\n4", kept: "3" },
        { id: "ComboBox1", value: "BLACK", select: [5, 5], pasted: "x", kept: "BLACKx" },
      ];
      const kept = [];
      for (const { id, value, select, pasted } of cases) {
        await page.evaluate((text) => navigator.clipboard.writeText(text), pasted);
        await page.$eval("#" + id, (input, v, [from, to]) => {
          input.focus();
          input.value = v;
          input.setSelectionRange(from, to);
        }, value, select);
        await page.keyboard.down("Control");
        await page.keyboard.press("v", name === "chromium" ? { commands: ["paste"] } : {});
        await page.keyboard.up("Control");
        await page.waitForFunction((i, v) => document.getElementById(i).value !== v, { timeout: 2000 }, id, value).catch(() => {});
        kept.push(await page.$eval("#" + id, (input) => input.value));
      }
      assert.deepEqual(kept, cases.map((c) => c.kept));
      await setOptions(page, defaults);
    });

    // The converter is handed the text as a command line carries it, where the lone
    // surrogate is U+FFFD: both name that.
    test("a lone surrogate in CHAR is named as the converter names it", limit, async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [sample]);
      await setOptions(page, { char: "a\uD800" });
      await page.click("#Button1");
      await page.waitForFunction(() => document.getElementById("ErrorBox").open, { timeout: 10000 });
      const box = await errorBox(page);
      const expected = convert(sample, { options: { char: "a\uD800" }, lang: "C.UTF-8" });
      await page.click("#ErrorOK");
      await setOptions(page, defaults);
      assert.equal(expected.status, 2);
      assert.equal(box.open, true);
      assert.ok(box.message.includes("\"\uFFFD\""), box.message);
      assert.ok(expected.stderr.includes("\"\uFFFD\""), expected.stderr);
    });

    test("the busy cursor shows from the click until the page is written", limit, async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [sample]);
      const cursors = await page.evaluate(async () => {
        const seen = [];
        const downloads = window.__downloads.length;
        document.getElementById("Button1").click();
        seen.push(getComputedStyle(document.getElementById("Client")).cursor);
        while (window.__downloads.length === downloads) await new Promise((resolve) => setTimeout(resolve, 10));
        await new Promise((resolve) => setTimeout(resolve, 0));
        seen.push(getComputedStyle(document.getElementById("Client")).cursor);
        return seen;
      });
      assert.deepEqual(cursors, ["wait", "auto"]);
    });

    // The window's lists: a letter after a pause goes to the next name that starts with
    // it, letters in quick succession to a name starting with all of them.
    test("a letter typed in the file list selects and loads the next name that starts with it", limit, async () => {
      const folder = newFolder();
      const sample = fs.readFileSync(fixtures.files.find((f) => f.endsWith("sample.bmp")));
      const names = ["apple.bmp", "avocado.bmp", "banana.bmp", "Bread.bmp", "cherry.bmp"];
      for (const file of names) fs.writeFileSync(path.join(folder, file), sample);
      await chooseFiles(page, names.map((file) => path.join(folder, file)));
      await page.focus("#FileListBox1");
      const steps = [["b", "banana.bmp"], ["b", "Bread.bmp"], ["b", "banana.bmp"], ["av", "avocado.bmp"], ["z", "avocado.bmp"],
        ["C", "cherry.bmp"], ["bb", "Bread.bmp"]];
      const seen = [];
      for (const [typed] of steps) {
        await new Promise((resolve) => setTimeout(resolve, 500));
        await page.keyboard.type(typed);
        await page.waitForFunction(() => {
          const current = document.querySelector("#FileListBox1 [aria-selected=true]");
          return current && document.getElementById("Image1").dataset.picture === current.textContent;
        });
        seen.push(await page.$eval("#FileListBox1 [aria-selected=true]", (item) => item.textContent));
      }
      assert.deepEqual(seen, steps.map(([, name]) => name));
    });

    // The box stands at its initial item, "2", until one is picked or typed.
    test("Up and Down go on from the item last picked or typed, and the wheel steps a focused box only", limit, async () => {
      await page.$eval("#ComboBox3", (box) => { box.value = ""; box.focus(); });
      const value = () => page.$eval("#ComboBox3", (box) => box.value);
      const keys = [["ArrowDown", "1"], ["ArrowDown", "2"], ["type", "x"], ["ArrowDown", "3"], ["type", "6"], ["Enter", "6"],
        ["ArrowUp", "4"], ["type", "9"], ["Tab", "9"]];
      const seen = [];
      for (const [key, typed] of keys) {
        if (key === "type") {
          await page.$eval("#ComboBox3", (box) => { box.value = ""; });
          await page.keyboard.type(typed);
        } else {
          await page.keyboard.press(key);
        }
        seen.push(await value());
      }
      assert.deepEqual(seen, ["3", "4", "x", "6", "6", "6", "4", "9", "9"]);
      // Focused again after "9", which is no item: the wheel goes on from "4".
      await page.focus("#ComboBox3");
      const box = await page.$("#ComboBox3");
      const { x, y, width, height } = await box.boundingBox();
      await page.mouse.move(x + width / 2, y + height / 2);
      await page.mouse.wheel({ deltaY: 100 });
      await page.waitForFunction(() => document.getElementById("ComboBox3").value === "6");
      await page.mouse.wheel({ deltaY: -100 });
      await page.waitForFunction(() => document.getElementById("ComboBox3").value === "4");
      await page.focus("#Edit1");
      await page.mouse.wheel({ deltaY: 100 });
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await value(), "4");
      await setOptions(page, defaults);
    });

    test("Alt+F, Alt+H and F10 reach the menus, the menus' letters choose, and Tab wraps within the window", limit, async () => {
      const focused = () => page.evaluate(() => document.activeElement.id);
      await page.focus("#Edit1");
      await page.keyboard.press("F10");
      assert.equal(await focused(), "File1");
      await page.keyboard.press("h");
      assert.equal(await focused(), "About1");
      await page.keyboard.press("a");
      assert.equal(await page.$eval("#Panel3", (p) => !p.hidden), true);
      await page.keyboard.press("Escape");
      assert.equal(await focused(), "Edit1");
      // Firefox keeps Alt and a letter for its own menu bar; Chromium leaves it to the page.
      if (name === "chromium") {
        for (const [letter, item] of [["f", "Exit1"], ["h", "About1"]]) {
          await page.keyboard.down("Alt");
          await page.keyboard.press(letter);
          await page.keyboard.up("Alt");
          assert.equal(await focused(), item);
          await page.keyboard.press("Escape");
        }
      }
      await page.focus("#Edit1");
      await page.keyboard.press("Tab");
      assert.equal(await focused(), "FileListBox1");
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      assert.equal(await focused(), "Edit1");
      const tabStops = await page.$$eval("[role=menubar] > .menu > button", (buttons) => buttons.map((b) => b.tabIndex));
      assert.deepEqual(tabStops, [-1, -1]);
    });

    test("the switch redraws the folder list and the status, and the language is remembered", limit, async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [sample]);
      await create(page);
      const texts = () => page.evaluate(() => [document.querySelector("#DirectoryListBox1 [role=option]").textContent,
        document.getElementById("DriveComboBox1").selectedOptions[0].textContent, document.getElementById("Status").textContent,
        document.getElementById("OpenFiles").textContent]);
      const english = await texts();
      assert.match(english[0], /^Opened files \d+$/);
      assert.equal(english[1], english[0]);
      assert.equal(english[2], "Downloaded as sample.bmp.htm.");
      assert.equal(english[3], "Open files");
      await page.click("#LanguageSwitch");
      const japanese = await texts();
      assert.match(japanese[0], /^開いたファイル \d+$/);
      assert.deepEqual(japanese.slice(1), [japanese[0], "sample.bmp.htm としてダウンロードしました。", "ファイルを開く"]);
      const again = await openPage(browser);
      try {
        assert.equal(await again.$eval("#Button1", (b) => b.textContent), "ＨＴＭＬを作成");
      } finally {
        await again.close();
        await page.click("#LanguageSwitch");
      }
      const back = await openPage(browser);
      try {
        assert.equal(await back.$eval("#Button1", (b) => b.textContent), "Create HTML");
      } finally {
        await back.close();
      }
    });

    test("a copy the browser refuses is said, with its reason", limit, async () => {
      const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
      await chooseFiles(page, [sample]);
      const said = await page.evaluate(async () => {
        const write = navigator.clipboard.write;
        navigator.clipboard.write = () => Promise.reject(new DOMException("Refused here.", "NotAllowedError"));
        try {
          document.getElementById("CopyPage").click();
          const status = document.getElementById("Status");
          while (!status.textContent.includes("Refused")) await new Promise((resolve) => setTimeout(resolve, 20));
          return [status.textContent, status.className];
        } finally {
          navigator.clipboard.write = write;
        }
      });
      assert.deepEqual(said, ["The page could not be copied. Refused here.", "failed"]);
    });

    // The folder picker cannot be answered headless, and the origin-private file system,
    // which hands the page the same kind of folder handle, is not there for a page opened
    // from disk: here the page comes from a server on this machine, and the picker hands
    // it a folder of that file system.
    test("a folder opened with its handle gets the page beside the picture, replaced whole", { ...limit, skip: name === "firefox" && "Firefox has no File System Access API" }, async () => {
      const server = http.createServer((request, response) => {
        response.setHeader("Content-Type", "text/html; charset=utf-8");
        response.end(fs.readFileSync(pagePath));
      });
      await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
      const served = await openPage(browser, { url: `http://127.0.0.1:${server.address().port}/index.html` });
      try {
        const sample = fixtures.files.find((f) => f.endsWith("sample.bmp"));
        await served.evaluate(async (bytes) => {
          const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle("Pictures", { create: true });
          for (const [fileName, content] of [["sample.bmp", Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], ["sample.bmp.htm", "an older page"]]) {
            const writer = await (await folder.getFileHandle(fileName, { create: true })).createWritable();
            await writer.write(content);
            await writer.close();
          }
          window.showDirectoryPicker = async () => folder;
        }, fs.readFileSync(sample).toString("base64"));
        await served.click("#OpenFolder");
        await served.waitForSelector("#FileListBox1 [role=option]");
        await served.click("#FileListBox1 [role=option]");
        await served.waitForFunction(() => document.getElementById("Image1").dataset.picture === "Pictures/sample.bmp");
        const folderNow = () => served.evaluate(async () => {
          const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle("Pictures");
          const names = [];
          for await (const [entryName] of folder.entries()) names.push(entryName);
          const page = new Uint8Array(await (await (await folder.getFileHandle("sample.bmp.htm")).getFile()).arrayBuffer());
          let binary = "";
          page.forEach((b) => { binary += String.fromCharCode(b); });
          return { names: names.sort(), page: btoa(binary), status: document.getElementById("Status").textContent };
        });
        // Written twice, and once more where the browser cannot move a file over another.
        for (const [char, noMove] of [["●", false], ["■", false], ["★", true]]) {
          if (noMove) await served.evaluate(() => { delete FileSystemFileHandle.prototype.move; });
          await setOptions(served, { char });
          await served.click("#Button1");
          await served.waitForFunction((c) => document.getElementById("Status").textContent !== "" && !document.documentElement.classList.contains("busy")
            && document.getElementById("Edit1").value === c, {}, char);
          const written = await folderNow();
          assert.deepEqual(written.names, ["sample.bmp", "sample.bmp.htm"], char);
          assert.ok(Buffer.from(written.page, "base64").equals(convert(sample, { options: { char } }).page), char);
          assert.equal(written.status, "Written to Pictures/sample.bmp.htm.");
        }
        assert.equal(await served.evaluate(() => window.__downloads.length), 0);
        assert.deepEqual(served.errors, []);
      } finally {
        await served.close();
        server.close();
      }
    });

    test("Exit returns the page to its start", limit, async () => {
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
