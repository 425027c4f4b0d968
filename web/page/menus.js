// The menu bar and its menus, About, and Exit.
//
//   File1 > Exit1 --Exit1Click--> the page back at its start, as the window would open anew
//   Help1 > About1 --About1Click--> Panel3, which holds the focus and the keys until a
//     click on it (Label6 within it), or Esc, hides it and gives the focus back
//   F10 --> the menu bar, as on the desktop; Alt and a menu's letter (Alt+F, Alt+H)
//     --> that menu open, where the browser leaves those keys to the page (Chromium;
//     Firefox keeps Alt+F for its own menu); on the bar a menu's letter opens it, in an
//     open menu an item's letter chooses it
import { $, pixtile, shown, state } from "./state.js";
import { firstControl, resetValues } from "./controls.js";
import { DirectoryListBox1Change, drawStartPicture, listDrives } from "./selection.js";
import { forgetSources } from "./sources.js";
import { showPage } from "./view.js";

const menus = () => pixtile.design.menus.map((menu) => $(menu.name));

function closeMenus() {
  for (const button of menus()) {
    button.setAttribute("aria-expanded", "false");
    $(button.id + "Items").hidden = true;
  }
}

function openMenu(button, focusItem) {
  closeMenus();
  button.setAttribute("aria-expanded", "true");
  const items = $(button.id + "Items");
  items.hidden = false;
  if (focusItem) items.querySelector("[role=menuitem]").focus();
}

let focusBeforeAbout = null;

// The control that had the focus last, outside the menus and the About panel: the
// one the panel gives the focus back to.
let lastControl = null;

function About1Click() {
  const panel = $("Panel3");
  if (panel.hidden) focusBeforeAbout = lastControl;
  panel.hidden = false;
  panel.focus();
}

function hideAbout() {
  $("Panel3").hidden = true;
  if (focusBeforeAbout && focusBeforeAbout.isConnected) focusBeforeAbout.focus();
}

// Exit: the page goes back to its start, as the window would open anew.
function Exit1Click() {
  forgetSources();
  state.source = state.folder = state.selected = state.held = null;
  state.selectedIsHeld = false;
  ++state.loads;
  listDrives();
  DirectoryListBox1Change(null);
  resetValues();
  $("Panel3").hidden = true;
  drawStartPicture();
  showPage();
  firstControl().focus();
}

const kHandlers = { Exit1Click, About1Click };

// The letter after "&" in a caption, as a key names it; none where there is no "&".
function mnemonic(words) {
  const caption = shown(words);
  const at = caption.indexOf("&");
  return at >= 0 && at + 1 < caption.length ? caption[at + 1].toLowerCase() : null;
}

// The key of an event as the letters compare, where no other modifier than allowed is down.
const letterOf = (event, alt) => (event.key.length === 1 && event.altKey === alt && !event.ctrlKey && !event.metaKey
  ? event.key.toLowerCase() : null);

export function setUpMenus() {
  const buttons = menus();
  buttons.forEach((button, index) => {
    const move = (step) => buttons[(index + step + buttons.length) % buttons.length];
    button.addEventListener("click", () => {
      if (button.getAttribute("aria-expanded") === "true") closeMenus(); else openMenu(button, false);
    });
    button.addEventListener("keydown", (event) => {
      const letter = letterOf(event, false);
      const lettered = letter && pixtile.design.menus.findIndex((menu) => mnemonic(menu.text) === letter);
      if (event.key === "ArrowDown" || event.key === "Enter" || event.key === " ") openMenu(button, true);
      else if (event.key === "ArrowRight" || event.key === "ArrowLeft") move(event.key === "ArrowRight" ? 1 : -1).focus();
      else if (event.key === "Escape") closeMenus();
      else if (lettered !== null && lettered >= 0) openMenu(move(lettered - index), true);
      else return;
      event.preventDefault();
    });
    const items = $(button.id + "Items");
    const menu = pixtile.design.menus[index];
    items.addEventListener("keydown", (event) => {
      const letter = letterOf(event, false);
      const item = letter && menu.items.find((i) => mnemonic(i.text) === letter);
      if (event.key === "Escape") {
        closeMenus();
        button.focus();
      } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
        openMenu(move(event.key === "ArrowRight" ? 1 : -1), true);
      } else if (item) {
        $(item.name).click();
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    });
  });
  const bar = "#" + pixtile.design.window.menu;
  document.addEventListener("mousedown", (event) => {
    if (!event.target.closest(bar)) closeMenus();
  });
  // Each item calls the handler the design names for it.
  for (const menu of pixtile.design.menus) {
    for (const item of menu.items) {
      $(item.name).addEventListener("click", () => { closeMenus(); kHandlers[item.event.handler](); });
    }
  }
  document.addEventListener("keydown", (event) => {
    if ($("ErrorBox").open) return;
    const letter = letterOf(event, true);
    const lettered = letter && buttons.findIndex((b, i) => mnemonic(pixtile.design.menus[i].text) === letter);
    if (event.key === "F10" && !event.altKey && !event.ctrlKey && !event.shiftKey) {
      buttons[0].focus();
    } else if (lettered !== null && lettered >= 0) {
      openMenu(buttons[lettered], true);
    } else {
      return;
    }
    event.preventDefault();
  });
}

export function setUpAbout() {
  document.addEventListener("focusin", (event) => {
    if (!event.target.closest(`#${pixtile.design.window.menu}, #Panel3, #ErrorBox`)) lastControl = event.target;
  });
  const panel = $("Panel3");
  panel.addEventListener("click", hideAbout);   // Panel3Click, and Label6Click within it
  panel.addEventListener("keydown", (event) => {
    // While the panel shows, it keeps the keys: Tab stays on it, Esc is its way back.
    if (event.key === "Escape") hideAbout();
    else if (event.key !== "Tab") return;
    event.preventDefault();
    event.stopPropagation();
  });
}
