// The window's controls and menus, built from its design: each control an element
// under its name, in its parent, at its place in pixels, in the window's font at its
// size, with its items and initial value; the menus; and the texts in the page's
// language. What the controls do is the other modules', but for the keys and the wheel
// of the lists and the option boxes, which behave as the window's own.
//
//   the design --buildWindow--> #Form1: the menu bar, #Client and every control in it
//   the language --applyTexts--> every caption, label, item of the menus, the About
//                                text, the page's own texts and the accessible names
//   listKeys       a list's arrows, pages, Home, End, Enter, and letters typed, which go
//                  to the next name that starts with them
//   setUpOptionBox an option box's list, its keys and its wheel
//   keepTabInWindow  Tab from the last control to the first, Shift+Tab back
//   a paste into an edit field (Edit1, an option box) --> its first line only
//
// An element joins its parent in the order the keyboard takes them: first those that
// never take the focus, in the design's order (the frame beneath the file lists), then
// the others by their tab order. A radio button is its input, in a box named
// NAMEBox that is placed; an option box is its edit field, in NAMEBox with its list
// NAMEItems.
import { $, pixtile, shown, webText } from "./state.js";

// What the page gives a control beyond the design: the role it has for assistive
// technology, and for the About panel the focus, which it holds while it shows.
const kBeyondTheDesign = { Panel1: { role: "img" }, Panel3: { role: "dialog", tabindex: "-1" } };

export function place(element, [left, top, width, height]) {
  Object.assign(element.style, { left: left + "px", top: top + "px", width: width + "px", height: height + "px" });
}

function element(tag, attributes = {}) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

// A control's element, and the element placed for it (its box, for those in one).
function controlElement(control) {
  const { name } = control;
  switch (control.kind) {
    case "bevel":
      return element("div", { id: name });
    case "directoryList":
    case "fileList":
      return element("div", { id: name, class: "list sunken", role: "listbox", tabindex: "0" });
    case "driveSelector":
      return element("select", { id: name });
    case "radioButton": {
      // The radio buttons of one parent are one group.
      const box = element("label", { id: name + "Box", class: "radio" });
      const input = element("input", { type: "radio", name: control.parent || "Client", id: name });
      input.defaultChecked = input.checked = control.checked;
      box.append(input, element("span"));
      return box;
    }
    case "label": {
      // A label that names a control is its label; one that is clicked is a button.
      const label = control.focusControl ? element("label", { for: control.focusControl }) : element("span");
      label.id = name;
      label.className = "label";
      if (control.events.length > 0) label.setAttribute("role", "button");
      return label;
    }
    case "optionBox": {
      const box = element("div", { class: "combo", id: name + "Box" });
      const input = element("input", { id: name, role: "combobox", "aria-autocomplete": "none",
        "aria-expanded": "false", "aria-controls": name + "Items", autocomplete: "off", spellcheck: "false" });
      input.value = control.initial;
      const items = element("div", { id: name + "Items", class: "items", role: "listbox" });
      items.hidden = true;
      box.append(input, element("span", { class: "drop", "aria-hidden": "true" }), items);
      return box;
    }
    case "editBox": {
      const input = element("input", { id: name, class: "sunken", autocomplete: "off", spellcheck: "false" });
      input.value = control.initial;
      return input;
    }
    case "button":
      return element("button", { type: "button", id: name });
    case "panel":
      return element("div", { id: name });
    case "image": {
      const [, , width, height] = control.place;
      return element("canvas", { id: name, width: String(width), height: String(height) });
    }
    case "memo": {
      const memo = element("textarea", { id: name, tabindex: "-1" });
      memo.readOnly = control.readOnly;
      return memo;
    }
    default:
      throw new Error("no control of kind " + control.kind);
  }
}

// A text pasted with line breaks into a one-line field keeps its first line, in place of
// the selection, and the rest of the field stays after it, as the window's one-line
// controls keep it; left to itself, the browser would join the lines with spaces (a
// different page). It goes in as typed text does, so that Ctrl+Z takes it out again.
function keepFirstLine(input) {
  input.addEventListener("paste", (event) => {
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    const lineBreak = text.search(/[\r\n]/);
    if (lineBreak < 0) return;
    event.preventDefault();
    const line = text.slice(0, lineBreak);
    // An empty first line takes the selection out, as an empty paste would.
    const done = line === "" ? input.selectionStart === input.selectionEnd || document.execCommand("delete")
      : document.execCommand("insertText", false, line);
    // Where a browser has no editing commands, the field's own way, which Ctrl+Z cannot undo.
    if (!done) {
      input.setRangeText(line, input.selectionStart, input.selectionEnd, "end");
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }
  });
}

function buildControl(control) {
  const made = controlElement(control);
  made.classList.add("control");
  place(made, control.place);
  made.style.fontSize = control.pixelSize + "px";
  if (control.itemHeight > 0) made.style.setProperty("--item-height", control.itemHeight + "px");
  if (control.bevelOuter === "raised") made.classList.add("raised");
  if (control.bevelInner === "lowered") made.classList.add("inner-lowered");
  if (!control.enabled) (made.querySelector("input") || made).disabled = true;
  if (!control.visible) made.hidden = true;
  if (control.kind === "editBox" || control.kind === "optionBox") keepFirstLine(made.querySelector("input") || made);
  for (const [name, value] of Object.entries(kBeyondTheDesign[control.name] || {})) made.setAttribute(name, value);
  return made;
}

// The menu bar is no Tab stop, as the window's is not: F10 and the menus' keys reach it
// (menus.js).
function buildMenus(bar, menus) {
  for (const menu of menus) {
    const holder = element("div", { class: "menu" });
    const button = element("button", { type: "button", id: menu.name, role: "menuitem", "aria-haspopup": "menu",
      "aria-expanded": "false", "aria-controls": menu.name + "Items", tabindex: "-1" });
    const items = element("div", { id: menu.name + "Items", class: "items", role: "menu", "aria-labelledby": menu.name });
    items.hidden = true;
    for (const item of menu.items) {
      items.append(element("button", { type: "button", id: item.name, role: "menuitem", tabindex: "-1" }));
    }
    holder.append(button, items);
    bar.append(holder);
  }
}

// The window, its font, its menu bar and its controls, from the design.
export function buildWindow() {
  const { window, controls, menus } = pixtile.design;
  const font = [window.font.family, ...window.font.substitutes].map((family) => JSON.stringify(family));
  Object.assign(document.body.style, { fontFamily: [...font, "sans-serif"].join(", "), fontSize: window.font.pixelSize + "px" });
  const form = document.querySelector(".window");
  form.id = window.name;
  form.style.width = window.clientWidth + "px";
  const bar = form.querySelector("[role=menubar]");
  bar.id = window.menu;
  buildMenus(bar, menus);
  const client = $("Client");
  Object.assign(client.style, { width: window.clientWidth + "px", height: window.clientHeight + "px" });
  const parents = new Map([["", client]]);
  const keyboardOrder = (a, b) => (a.tabOrder === null) !== (b.tabOrder === null)
    ? (a.tabOrder === null ? -1 : 1)
    : (a.tabOrder ?? 0) - (b.tabOrder ?? 0);
  const byParent = new Map();
  for (const control of controls) {
    if (!byParent.has(control.parent)) byParent.set(control.parent, []);
    byParent.get(control.parent).push(control);
  }
  const add = (parentName) => {
    for (const control of [...(byParent.get(parentName) || [])].sort(keyboardOrder)) {
      const made = buildControl(control);
      parents.get(parentName).append(made);
      parents.set(control.name, made);
      add(control.name);
    }
  };
  add("");
}

// "&File" as the menu shows it: the letter after "&" underlined.
function setMnemonicText(item, caption) {
  item.textContent = "";
  const at = caption.indexOf("&");
  if (at < 0 || at + 1 >= caption.length) {
    item.textContent = caption.replace("&", "");
    return;
  }
  const underlined = document.createElement("u");
  underlined.textContent = caption[at + 1];
  item.append(caption.slice(0, at), underlined, caption.slice(at + 2));
}

// The labels were measured in the window's own font; a wider stand-in is narrowed
// until the text fits, as the desktop window does, and the layout stays. All are
// measured in one layout, then narrowed.
function fitLabels(labels) {
  labels.forEach((label) => { label.style.transform = ""; });
  const sizes = labels.map((label) => [label.scrollWidth, label.clientWidth]);
  labels.forEach((label, i) => {
    const [wanted, room] = sizes[i];
    if (wanted > room && wanted > 0) label.style.transform = "scaleX(" + room / wanted + ")";
  });
}

export function applyTexts() {
  const { window, controls, menus, webTexts } = pixtile.design;
  document.documentElement.lang = pixtile.english ? "en" : "ja";
  const caption = shown(window.caption);
  document.title = caption;
  $("Caption").textContent = caption;
  $("ErrorCaption").textContent = shown(window.applicationTitle);
  for (const menu of menus) {
    setMnemonicText($(menu.name), shown(menu.text));
    for (const item of menu.items) setMnemonicText($(item.name), shown(item.text));
  }
  for (const control of controls) {
    const made = $(control.name);
    const text = shown(control.text);
    if (control.kind === "radioButton") made.nextElementSibling.textContent = text;
    else if (control.kind === "memo") made.value = text;
    else if (control.kind === "label" || control.kind === "button") made.textContent = text;
    // The accessible names: of the controls that show no text of their own, the page's
    // words for them; of a label that is clicked, its text; of an option box's list,
    // its label's.
    if (webTexts[control.name]) made.setAttribute("aria-label", webText(control.name));
    if (control.kind === "label" && control.events.length > 0) made.setAttribute("aria-label", text);
  }
  for (const control of controls.filter((c) => c.kind === "optionBox")) {
    $(control.name + "Items").setAttribute("aria-label", $(control.name).labels[0].textContent);
  }
  $("ErrorOK").textContent = webText("ErrorOK");
  $("OpenFiles").textContent = webText("OpenFiles");
  $("OpenFolder").textContent = webText("OpenFolder");
  $("CopyPage").textContent = webText("CopyPage");
  $("CompactText").textContent = webText("Compact");
  $("Compact").parentElement.title = webText("CompactHint");
  $("DropHint").textContent = webText("DropHint");
  $("LanguageSwitch").textContent = webText("Language");
  $("LanguageSwitch").setAttribute("aria-label", webText("LanguageName") + ": " + webText("Language"));
  $("PageView").setAttribute("aria-label", webText("PageView"));
  $("PageView").title = webText("PageView");
  fitLabels([...document.querySelectorAll("#Client .label")]);
}

// Makes an item of a list: role option, its text the name.
export function optionItem(name, index) {
  const item = document.createElement("div");
  item.setAttribute("role", "option");
  item.setAttribute("aria-selected", "false");
  item.id = "";
  item.dataset.index = String(index);
  item.append(name);
  return item;
}

export function setCurrent(list, index, select) {
  const items = [...list.children];
  items.forEach((item, i) => {
    item.classList.toggle("current", i === index);
    if (select) item.setAttribute("aria-selected", String(i === index));
  });
  const current = items[index];
  if (current) {
    current.id = list.id + "Current";
    list.setAttribute("aria-activedescendant", current.id);
    // Only the list scrolls to show it, never the page around it.
    const { offsetTop: top, offsetHeight: height } = current;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + height > list.scrollTop + list.clientHeight) list.scrollTop = top + height - list.clientHeight;
  }
  items.forEach((item, i) => { if (i !== index) item.removeAttribute("id"); });
  list.currentIndex = index;
}

// A text as the window's lists compare what is typed into them with their names, without
// regard to case: each character folded on its own, one for one ("ſ" as "s", "ß" as
// itself), as Qt folds it.
const oneCharacter = (text) => [...text].length === 1;
function folded(text) {
  let out = "";
  for (const c of text) {
    const upper = c.toUpperCase();
    const lower = oneCharacter(upper) ? upper.toLowerCase() : c.toLowerCase();
    out += oneCharacter(lower) ? lower : c;
  }
  return out;
}

// How long after a letter the next one still adds to it: Qt's keyboard input interval.
const kTypingInterval = 400;

// The keys of a list: the arrows, Home, End and the pages move to an item, Enter opens
// the current one where the list opens items, and letters typed move to the next name
// that starts with them, as the window's lists do: a letter typed after a pause starts
// anew from the item after the current one; letters typed in quick succession search
// on from the current item for a name starting with all of them; one letter typed again
// and again goes on to the next name that starts with it; no name found leaves the list
// as it was.
export function listKeys(list, moveTo, activate) {
  let typed = "";
  let typedAt = -Infinity;
  const search = (text, now) => {
    const count = list.children.length;
    const current = list.currentIndex === undefined ? -1 : list.currentIndex;
    const anew = now - typedAt > kTypingInterval;
    typedAt = now;
    typed = anew ? text : typed + text;
    const repeated = [...typed].length > 1 && [...typed].every((c) => c === text);
    let start = Math.max(current, 0);
    if ((anew && current >= 0) || repeated) start = (start + 1) % count;
    const wanted = folded(repeated ? text : typed);
    for (let i = 0; i < count; ++i) {
      const at = (start + i) % count;
      if (folded(list.children[at].textContent).startsWith(wanted)) {
        moveTo(at);
        return;
      }
    }
  };
  list.addEventListener("keydown", (event) => {
    const count = list.children.length;
    if (count === 0) return;
    const at = list.currentIndex === undefined ? -1 : list.currentIndex;
    const page = Math.max(1, Math.floor(list.clientHeight / (list.children[0].offsetHeight || 12)) - 1);
    const targets = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: count - 1, PageDown: at + page, PageUp: at - page };
    if (event.key in targets) {
      moveTo(Math.min(Math.max(targets[event.key], 0), count - 1));
    } else if (event.key === "Enter" && activate) {
      activate(at);
    } else if (oneCharacter(event.key) && !event.ctrlKey && !event.altKey && !event.metaKey && !event.isComposing) {
      search(event.key, event.timeStamp);
    } else {
      return;
    }
    event.preventDefault();
  });
}

// An option box: an edit field, and a list of the design's items to pick from; changed
// is told of every new text, picked or typed. As the window's combo box, it stands at
// one item: the one last picked (from the list, by the keys or by the wheel), or the
// one whose text was typed, once the typing ends (Enter, or the focus leaving); Up and
// Down (and the pages) go on from it to the next or the previous item, and so does the
// wheel while the box has the focus. A box without the focus leaves the wheel to the
// page, so that a wheel turned while the pointer passes over it changes nothing.
export function setUpOptionBox(control, changed) {
  const id = control.name;
  const input = $(id);
  const box = $(id + "Box");
  const list = $(id + "Items");
  const items = control.items;
  items.forEach((value, index) => {
    const item = optionItem(value, index);
    item.id = id + "Item" + index;
    list.append(item);
  });
  // The item the box stands at, kept on its edit field, where Exit resets it too.
  input.dataset.item = String(items.indexOf(input.value));
  const highlight = (index) => {
    [...list.children].forEach((item, i) => item.setAttribute("aria-selected", String(i === index)));
    if (index >= 0) {
      input.setAttribute("aria-activedescendant", list.children[index].id);
      list.children[index].scrollIntoView({ block: "nearest" });
    } else {
      input.removeAttribute("aria-activedescendant");
    }
  };
  const open = () => {
    list.hidden = false;
    input.setAttribute("aria-expanded", "true");
    highlight(items.indexOf(input.value));
  };
  const close = () => {
    list.hidden = true;
    input.setAttribute("aria-expanded", "false");
    input.removeAttribute("aria-activedescendant");
  };
  const pick = (index) => {
    input.dataset.item = String(index);
    input.value = items[index];
    changed();
  };
  const step = (by) => {
    const next = Number(input.dataset.item) + by;
    if (next < 0 || next >= items.length) return;
    pick(next);
    if (!list.hidden) highlight(next);
  };
  const typingEnded = () => {
    const typed = items.indexOf(input.value);
    if (typed >= 0) input.dataset.item = String(typed);
  };
  box.querySelector(".drop").addEventListener("mousedown", (event) => {
    event.preventDefault();
    if (list.hidden) open(); else close();
    input.focus();
  });
  list.addEventListener("mousedown", (event) => {
    event.preventDefault();
    const item = event.target.closest("[role=option]");
    if (item) {
      pick(Number(item.dataset.index));
      close();
    }
  });
  input.addEventListener("blur", () => {
    close();
    typingEnded();
  });
  input.addEventListener("input", changed);
  input.addEventListener("keydown", (event) => {
    const steps = { ArrowDown: 1, PageDown: 1, ArrowUp: -1, PageUp: -1 };
    if ((event.altKey && (event.key === "ArrowDown" || event.key === "ArrowUp")) || event.key === "F4") {
      if (list.hidden) open(); else close();
    } else if (event.key in steps && !event.ctrlKey) {
      step(steps[event.key]);
    } else if (event.key === "Enter") {
      typingEnded();
      if (list.hidden) return;
      close();
    } else if (event.key === "Escape" && !list.hidden) {
      close();
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  });
  // Not passive: the page must not scroll under the box that takes the wheel.
  box.addEventListener("wheel", (event) => {
    if (document.activeElement !== input || !list.hidden || event.deltaY === 0) return;
    event.preventDefault();
    step(event.deltaY > 0 ? 1 : -1);
  }, { passive: false });
}

// The page's options as the controls the design gives them hold them, by their names.
export function optionValues() {
  return Object.fromEntries(pixtile.design.controls.filter((c) => c.option !== null).map((c) => [c.option, $(c.name).value]));
}

// The controls that hold a value back at what the design starts them with.
export function resetValues() {
  for (const control of pixtile.design.controls) {
    if (control.kind === "optionBox" || control.kind === "editBox") $(control.name).value = control.initial;
    if (control.kind === "optionBox") $(control.name).dataset.item = String(control.items.indexOf(control.initial));
    if (control.kind === "radioButton") $(control.name).checked = control.checked;
  }
}

// The controls the keyboard takes, in the design's tab order: the panels, which take
// the focus only to hold it (About), left out.
const tabbed = () => pixtile.design.controls.filter((c) => c.parent === "" && c.tabOrder !== null && c.kind !== "panel")
  .sort((a, b) => a.tabOrder - b.tabOrder);

// The first control the keyboard takes, which has the focus when the window opens.
export function firstControl() {
  return $(tabbed()[0].name);
}

// Tab from the last control goes on at the first, and Shift+Tab from the first at the
// last, as in the window, before the page's controls beside it.
export function keepTabInWindow() {
  $(pixtile.design.window.name).addEventListener("keydown", (event) => {
    if (event.key !== "Tab" || event.ctrlKey || event.altKey || event.metaKey) return;
    const order = tabbed();
    const [from, to] = event.shiftKey ? [order[0], order[order.length - 1]] : [order[order.length - 1], order[0]];
    if (event.target !== $(from.name)) return;
    event.preventDefault();
    $(to.name).focus();
  });
}
