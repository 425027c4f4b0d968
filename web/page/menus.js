// The menu bar and its menus, About, and Exit.
//
//   File1 > Exit1 --Exit1Click--> the page back at its start, as the window would open anew
//   Help1 > About1 --About1Click--> Panel3, which holds the focus and the keys until a
//     click on it (Label6 within it), or Esc, hides it and gives the focus back
//   F10 --> the menu bar, as on the desktop
import { $, pixtile, state } from "./state.js";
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

export function setUpMenus() {
  const buttons = menus();
  buttons.forEach((button, index) => {
    const move = (step) => {
      const next = buttons[(index + step + buttons.length) % buttons.length];
      buttons.forEach((b) => { b.tabIndex = b === next ? 0 : -1; });
      return next;
    };
    button.addEventListener("click", () => {
      if (button.getAttribute("aria-expanded") === "true") closeMenus(); else openMenu(button, false);
    });
    button.addEventListener("keydown", (event) => {
      if (event.key === "ArrowDown" || event.key === "Enter" || event.key === " ") openMenu(button, true);
      else if (event.key === "ArrowRight" || event.key === "ArrowLeft") move(event.key === "ArrowRight" ? 1 : -1).focus();
      else if (event.key === "Escape") closeMenus();
      else return;
      event.preventDefault();
    });
    const items = $(button.id + "Items");
    items.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        closeMenus();
        button.focus();
      } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
        openMenu(move(event.key === "ArrowRight" ? 1 : -1), true);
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
    if (event.key === "F10" && !$("ErrorBox").open) {
      event.preventDefault();
      buttons[0].focus();
    }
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
