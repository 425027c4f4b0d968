// The page's start: once the module is there, the window is built from the design it
// hands over, every control is set up, the language chosen (the one the user chose
// last, else the browser's), the start-up picture drawn, and the first control focused.
import { $, pixtile } from "./state.js";
import { applyTexts, buildWindow, firstControl, keepTabInWindow, setUpOptionBox } from "./controls.js";
import { setUpErrorBox } from "./error_box.js";
import { setUpAbout, setUpMenus } from "./menus.js";
import { drawStartPicture, followBackground, setUpLists, showSourceNames } from "./selection.js";
import { setUpSources } from "./sources.js";
import { Button1Click, copyPage, showPage, showStatus } from "./view.js";

// The handlers the design names that are this module's to tie.
const kHandlers = { Button1Click };

// The language chosen is kept for the next visit, where the page may keep anything
// (a page opened from disk may not: then it is not kept).
const kLanguageKey = "pixtile-language";

function storedLanguage() {
  try {
    const stored = localStorage.getItem(kLanguageKey);
    return stored === "en" ? true : stored === "ja" ? false : null;
  } catch {
    return null;
  }
}

function setLanguage(toEnglish, chosen) {
  pixtile.english = toEnglish;
  pixtile.module._pixtile_set_language(toEnglish ? 1 : 0);
  applyTexts();
  showSourceNames();
  showStatus();
  if (!chosen) return;
  try {
    localStorage.setItem(kLanguageKey, toEnglish ? "en" : "ja");
  } catch {
    // Not kept, and the page goes on in the language chosen.
  }
}

// Japanese or English by the first of the browser's languages that is either;
// English where it prefers neither, as the desktop reads its language list.
function browserPrefersEnglish() {
  for (const tag of navigator.languages || [navigator.language || ""]) {
    const primary = tag.toLowerCase().split("-")[0];
    if (primary === "ja") return false;
    if (primary === "en") return true;
  }
  return true;
}

// The preview follows BGCOLOR, and the page every option.
function optionChanged() {
  followBackground();
  showPage();
}

function setUpControls() {
  buildWindow();
  for (const control of pixtile.design.controls.filter((c) => c.kind === "optionBox")) {
    setUpOptionBox(control, optionChanged);
  }
  setUpLists();
  keepTabInWindow();
  setUpMenus();
  setUpAbout();
  setUpErrorBox();
  setUpSources();
  // The page follows every change of a mode, an option or its form; the button makes
  // its page.
  for (const control of pixtile.design.controls) {
    if (control.kind === "editBox") $(control.name).addEventListener("input", optionChanged);
    if (control.kind === "radioButton") $(control.name).addEventListener("change", showPage);
    for (const event of control.events.filter((e) => control.kind === "button" && e.name === "OnClick")) {
      $(control.name).addEventListener("click", kHandlers[event.handler]);
    }
  }
  $("Compact").addEventListener("change", showPage);
  $("CopyPage").addEventListener("click", copyPage);
  $("LanguageSwitch").addEventListener("click", () => setLanguage(!pixtile.english, true));
}

// Compiled at once, the module is there when the factory returns.
Promise.resolve(createPixtile()).then((instance) => {
  pixtile.module = instance;
  pixtile.design = JSON.parse(instance.UTF8ToString(instance._pixtile_design()));
  setUpControls();
  const stored = storedLanguage();
  setLanguage(stored === null ? browserPrefersEnglish() : stored, false);
  drawStartPicture();
  showPage();
  firstControl().focus();
  document.body.dataset.ready = "true";
  performance.mark("pixtile-ready");
});
