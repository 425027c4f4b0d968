// The error box: the application's title as caption, the message, beneath it why, OK.
import { $ } from "./state.js";

export function showError({ message, explanation }) {
  $("ErrorMessage").textContent = message;
  $("ErrorExplanation").textContent = explanation;
  const box = $("ErrorBox");
  if (!box.open) box.showModal();
  $("ErrorOK").focus();
}

export function setUpErrorBox() {
  $("ErrorOK").addEventListener("click", () => $("ErrorBox").close());
}
