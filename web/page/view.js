// The page: made by the module from the held picture and the options as they stand,
// downloaded by the create button, shown as a browser shows it, and copied.
//
//   Button1 --pixtile_write--> the page's bytes --> a Blob, downloaded as NAME.htm
//   a picture or an option changed --showPage--> the page again, in #PageView
//   #CopyPage --> the page on the clipboard, as HTML and as its source
import { $, pixtile, state, failure, withStrings } from "./state.js";
import { optionValues } from "./controls.js";
import { showError } from "./error_box.js";

const kPagePath = "/page.htm";
const kPageType = "text/html; charset=Shift_JIS";

// The page of the held picture in the chosen mode, as bytes, or the failure. The
// module takes the option texts in the order the design lists the page options.
function makePage() {
  const module = pixtile.module;
  const table = $("RadioButton1").checked ? 1 : 0;
  const values = optionValues();
  const texts = pixtile.design.pageOptions.map((name) => values[name]);
  const written = withStrings([...texts, kPagePath], (...pointers) => module._pixtile_write(table, ...pointers));
  if (!written) return { failure: failure() };
  const bytes = module.FS.readFile(kPagePath);
  module.FS.unlink(kPagePath);
  return { bytes };
}

// Exactly one mode is checked, so one page is made; nothing without a selection.
export function Button1Click() {
  if (!state.selected) return;
  if (!state.selectedIsHeld) {
    withStrings([state.selected.path], (p) => pixtile.module._pixtile_refuse_not_loaded(p));
    showError(failure());
    return;
  }
  const page = makePage();
  if (page.failure) {
    showError(page.failure);
    return;
  }
  const url = URL.createObjectURL(new Blob([page.bytes], { type: kPageType }));
  const link = document.createElement("a");
  link.href = url;
  link.download = state.selected.name + ".htm";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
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

// As text/html it pastes as the picture, as text/plain as the page's source.
export async function copyPage() {
  if (state.pageText === null) return;
  const html = new Blob([state.pageText], { type: "text/html" });
  const plain = new Blob([state.pageText], { type: "text/plain" });
  await navigator.clipboard.write([new ClipboardItem({ "text/html": html, "text/plain": plain })]);
}
