// The page's start: once the module is there, the window is built from the design it
// hands over, every control is set up, the language chosen, the start-up picture
// drawn, and the first control focused.
import { $, pixtile } from "./state.js";
import { applyTexts, buildWindow, firstControl, setUpOptionBox } from "./controls.js";
import { setUpErrorBox } from "./error_box.js";
import { setUpAbout, setUpMenus } from "./menus.js";
import { drawStartPicture, followBackground, listDrives, setUpLists } from "./selection.js";
import { setUpSources } from "./sources.js";
import { Button1Click, copyPage, showPage } from "./view.js";

// The handlers the design names that are this module's to tie.
const kHandlers = { Button1Click };

function setLanguage(toEnglish) {
  pixtile.english = toEnglish;
  pixtile.module._pixtile_set_language(toEnglish ? 1 : 0);
  applyTexts();
  listDrives();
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
  $("CopyPage").addEventListener("click", () => copyPage().catch(() => {}));
  $("LanguageSwitch").addEventListener("click", () => setLanguage(!pixtile.english));
}

// Compiled at once, the module is there when the factory returns.
Promise.resolve(createPixtile()).then((instance) => {
  pixtile.module = instance;
  pixtile.design = JSON.parse(instance.UTF8ToString(instance._pixtile_design()));
  setUpControls();
  setLanguage(browserPrefersEnglish());
  drawStartPicture();
  showPage();
  firstControl().focus();
  document.body.dataset.ready = "true";
  performance.mark("pixtile-ready");
});
