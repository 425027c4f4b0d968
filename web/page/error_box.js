// The error box: the application's title as caption, the message, beneath it why, OK;
// modal, and centred over the window, as the window's error box stands over it.
import { $, pixtile } from "./state.js";

// Placed in the page, not on the screen, so that it stays over the window when the page
// scrolls; never beyond the page's top or left edge, where a wide box would go. Before
// it opens, at the window's corner in sight, so that the focus it takes on opening does
// not scroll the page; once open and measured, centred.
function placeOverWindow(box, measured) {
  const form = $(pixtile.design.window.name).getBoundingClientRect();
  const { width, height } = box.getBoundingClientRect();
  const [left, top] = measured ? [form.left + (form.width - width) / 2, form.top + (form.height - height) / 2]
    : [Math.max(form.left, 0), Math.max(form.top, 0)];
  Object.assign(box.style, { left: Math.round(Math.max(window.scrollX + left, 0)) + "px",
    top: Math.round(Math.max(window.scrollY + top, 0)) + "px" });
}

export function showError({ message, explanation }) {
  $("ErrorMessage").textContent = message;
  $("ErrorExplanation").textContent = explanation;
  const box = $("ErrorBox");
  if (!box.open) {
    placeOverWindow(box, false);
    box.showModal();
  }
  placeOverWindow(box, true);
  $("ErrorOK").focus();
}

export function setUpErrorBox() {
  $("ErrorOK").addEventListener("click", () => $("ErrorBox").close());
}
