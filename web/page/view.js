// The page: made by the module from the held picture and the options as they stand,
// in the form #Compact chooses, written by the create button, shown as a browser shows
// it, and copied; and a word beside the window on where a page went.
//
//   Button1 --pixtile_set_option, pixtile_write(table, compact)--> the page's bytes, out
//     of the module's memory --> NAME.htm beside the picture, where its folder was
//     opened with its handle (showDirectoryPicker, sources.js) and writing into it is
//     allowed; else a Blob, downloaded as NAME.htm
//   a picture or an option changed --showPage--> the page again, in #PageView
//   #CopyPage --> the page on the clipboard, as HTML and as its source
//   each of them --say--> #Status: where the page went, or why it did not
import { $, cursorShown, pixtile, state, failure, webText, whileBusy, withStrings } from "./state.js";
import { optionValues } from "./controls.js";
import { showError } from "./error_box.js";

const kPageType = "text/html; charset=Shift_JIS";

// The page of the held picture in the chosen mode and form, as bytes out of the
// module's memory, or the failure. The options go to the module by their names in the
// design.
function makePage() {
  const module = pixtile.module;
  const table = $("RadioButton1").checked ? 1 : 0;
  const compact = $("Compact").checked ? 1 : 0;
  for (const [name, value] of Object.entries(optionValues())) {
    withStrings([name, value], (n, v) => module._pixtile_set_option(n, v));
  }
  if (!module._pixtile_write(table, compact)) return { failure: failure() };
  const start = module._pixtile_page();
  return { bytes: module.HEAPU8.slice(start, start + module._pixtile_page_length()) };
}

// What #Status says, kept as the texts' keys and what fills them in, so that it is
// said again in the other language: each of words is [key, the text its "%s" stands
// for], or [null, a reason as the browser gave it].
let status = null;

function say(words, failed = false) {
  status = { words, failed };
  showStatus();
}

export function showStatus() {
  const line = $("Status");
  line.textContent = status ? status.words.map(([key, value]) => (key ? webText(key).replace("%s", value) : value)).join(" ") : "";
  line.classList.toggle("failed", Boolean(status && status.failed));
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: kPageType }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Writing into the folder asks the user once; what they answer holds for the folder.
async function mayWrite(folder) {
  const mode = { mode: "readwrite" };
  return (await folder.queryPermission(mode)) === "granted" || (await folder.requestPermission(mode)) === "granted";
}

// The page replaced whole, as the window replaces it: written first under a hidden name
// beside it, then moved over it; where the browser cannot move a file over another, by
// createWritable, which writes into a file of its own and puts it in place on close.
// A reader of the folder sees the old page or the new one, never part of one.
async function writeBeside(folder, name, bytes) {
  const hidden = "." + name + ".new";
  const fresh = await folder.getFileHandle(hidden, { create: true });
  try {
    const writer = await fresh.createWritable();
    await writer.write(bytes);
    await writer.close();
    if (fresh.move) {
      try {
        await fresh.move(name);
        return;
      } catch {
        // The fallback below; the hidden file goes in the finally.
      }
    }
    const target = await (await folder.getFileHandle(name, { create: true })).createWritable();
    await target.write(bytes);
    await target.close();
  } finally {
    await folder.removeEntry(hidden).catch(() => {});
  }
}

// Exactly one mode is checked, so one page is made; nothing without a selection. The
// busy cursor from the click until the page is written or offered.
export async function Button1Click() {
  if (!state.selected) return;
  if (!state.selectedIsHeld) {
    withStrings([state.selected.path], (p) => pixtile.module._pixtile_refuse_not_loaded(p));
    showError(failure());
    return;
  }
  const { selected, folder } = state;
  const name = selected.name + ".htm";
  const path = selected.path + ".htm";
  await whileBusy(async () => {
    await cursorShown();
    const page = makePage();
    if (page.failure) {
      showError(page.failure);
      return;
    }
    if (folder && folder.handle) {
      let allowed = false;
      try {
        allowed = await mayWrite(folder.handle);
        if (allowed) {
          await writeBeside(folder.handle, name, page.bytes);
          say([["Written", path]]);
          return;
        }
      } catch (error) {
        if (allowed) {
          say([["WriteFailed", path], [null, error.message]], true);
          showError({ message: webText("WriteFailed").replace("%s", path), explanation: error.message });
          return;
        }
      }
      download(page.bytes, name);
      say([["Downloaded", name], ["WriteRefused", ""]], true);
      return;
    }
    download(page.bytes, name);
    say([["Downloaded", name]]);
  });
}

// The page as a browser shows it, in a frame that runs no script and has no origin
// of its own: the option texts go into the page unescaped.
export function showPage() {
  const view = $("PageView");
  if (state.pageUrl) URL.revokeObjectURL(state.pageUrl);
  state.pageUrl = null;
  state.pageText = null;
  let page = null;
  if (pixtile.module && state.selected && state.selectedIsHeld) {
    page = makePage();
  }
  if (page && page.bytes) {
    state.pageUrl = URL.createObjectURL(new Blob([page.bytes], { type: kPageType }));
    state.pageText = new TextDecoder("shift_jis").decode(page.bytes);
    view.src = state.pageUrl;
  } else {
    view.src = "about:blank";
  }
  $("CopyPage").disabled = state.pageText === null;
}

// As text/html it pastes as the picture, as text/plain as the page's source; a copy the
// browser refuses is said, with the browser's reason.
export async function copyPage() {
  if (state.pageText === null) return;
  const html = new Blob([state.pageText], { type: "text/html" });
  const plain = new Blob([state.pageText], { type: "text/plain" });
  try {
    await navigator.clipboard.write([new ClipboardItem({ "text/html": html, "text/plain": plain })]);
    say([["Copied", ""]]);
  } catch (error) {
    say([["CopyFailed", ""], [null, error.message]], true);
  }
}
