// The page: made by the module from the held picture and the options as they stand,
// in the form #Compact chooses, downloaded by the create button, shown as a browser
// shows it, and copied.
//
//   Button1 --pixtile_set_option, pixtile_write(table, compact)--> the page's bytes, out
//     of the module's memory --> a Blob, downloaded as NAME.htm
//   a picture or an option changed --showPage--> the page again, in #PageView
//   #CopyPage --> the page on the clipboard, as HTML and as its source
import { $, pixtile, state, failure, withStrings } from "./state.js";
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
