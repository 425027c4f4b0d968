// The three file-selection controls over the sources the user opened, and the preview.
//
//   DriveComboBox1 (the sources) --DriveComboBox1Change--> DirectoryListBox1 (a source's
//     folders) --DirectoryListBox1Change--> FileListBox1 (that folder's files that are
//     pictures by their first bytes, whatever their names: reading.js's kindOf; in the
//     window's order: the module's, pixtile_list)
//     --a selection, FileListBox1Click--> the picture read into the module as far as
//     its reader asks (reading.js) --> the frame, the grid, the preview
//   the held picture's samples + BGCOLOR --pixtile_preview--> the preview, as the page
//     shows them: drawn again when BGCOLOR changes, for a picture with alpha
import { $, designed, pixtile, sources, state, webText, failure, whileBusy, withStrings } from "./state.js";
import { listKeys, optionItem, optionValues, place, setCurrent } from "./controls.js";
import { showPage } from "./view.js";
import { showError } from "./error_box.js";
import { UnreadableFile, kindOf, readPicture } from "./reading.js";

// How the drive selector names a source: an opened folder by its name, opened files by
// their number among the sources.
function sourceName(source, index) {
  return source.name !== null ? source.name : webText("FilesSource").replace("%d", String(index + 1));
}

// The names in the order the window's lists show them.
function inOrder(names) {
  const module = pixtile.module;
  const length = names.reduce((sum, name) => sum + name.length + 1, 0);
  const units = module._malloc(Math.max(length, 1) * 2);
  const shown = module._malloc(Math.max(names.length, 1) * 4);
  try {
    // Made after both allocations, which may have moved the module's memory.
    const heap = new Uint16Array(module.HEAPU8.buffer, units, length);
    let at = 0;
    for (const name of names) {
      for (let i = 0; i < name.length; ++i) heap[at++] = name.charCodeAt(i);
      heap[at++] = 0;
    }
    module._pixtile_list(units, length, shown);
    return Array.from(new Int32Array(module.HEAPU8.buffer, shown, names.length), (index) => names[index]);
  } finally {
    module._free(units);
    module._free(shown);
  }
}

export function listDrives() {
  const drives = $("DriveComboBox1");
  const chosen = drives.value;
  drives.textContent = "";
  sources.forEach((source, index) => drives.add(new Option(sourceName(source, index), String(index))));
  drives.value = chosen;
}

// The sources' names again, in the page's language: the drive selector's and the folder
// list's first row, which names the source.
export function showSourceNames() {
  listDrives();
  const root = $("DirectoryListBox1").firstElementChild;
  if (root && state.source) root.lastChild.textContent = sourceName(state.source, sources.indexOf(state.source));
}

function pathOf(folder) {
  const names = [];
  for (let f = folder; f; f = f.parent) names.unshift(f.name);
  return names.filter((n) => n !== "").join("/");
}

function folderGlyph(open) {
  const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  svg.setAttribute("viewBox", "0 0 16 16");
  svg.setAttribute("class", "glyph");
  svg.setAttribute("aria-hidden", "true");
  const back = document.createElementNS(svg.namespaceURI, "polygon");
  back.setAttribute("points", "1.5,3.5 5.5,3.5 6.5,4.5 13.5,4.5 13.5,13.5 1.5,13.5");
  back.setAttribute("fill", "#e8c040");
  back.setAttribute("stroke", "#806000");
  svg.append(back);
  const front = document.createElementNS(svg.namespaceURI, open ? "polygon" : "line");
  if (open) {
    front.setAttribute("points", "3.5,7.5 15.5,7.5 13.5,13.5 1.5,13.5");
    front.setAttribute("fill", "#ffe080");
    front.setAttribute("stroke", "#806000");
  } else {
    Object.entries({ x1: 2.5, y1: 6.5, x2: 12.5, y2: 6.5, stroke: "#ffe080" }).forEach(([k, v]) => front.setAttribute(k, v));
  }
  svg.append(front);
  return svg;
}

// The source's root and every folder down to the shown one, each indented a step
// more and drawn open, then its subfolders, drawn closed.
function showFolder(folder) {
  state.folder = folder;
  const list = $("DirectoryListBox1");
  list.textContent = "";
  list.folders = [];
  if (!folder) return;
  const chain = [];
  for (let f = folder; f; f = f.parent) chain.unshift(f);
  const add = (f, level, open, name) => {
    const item = optionItem("", list.folders.length);
    item.append(folderGlyph(open), name);
    item.style.paddingLeft = 2 + level * 8 + "px";
    list.append(item);
    list.folders.push(f);
  };
  chain.forEach((f, level) => add(f, level, true, f.parent ? f.name : sourceName(state.source, sources.indexOf(state.source))));
  inOrder([...folder.folders.keys()]).forEach((name) => add(folder.folders.get(name), chain.length, false, name));
  setCurrent(list, chain.length - 1, true);
}

// Counts the listings, so that only the latest fills the list.
let listings = 0;

// The folder's pictures, once their first bytes are read; a listing that another has
// followed meanwhile leaves the list to that one.
async function listFiles(folder) {
  const list = $("FileListBox1");
  const listing = ++listings;
  list.textContent = "";
  list.files = [];
  list.currentIndex = -1;
  list.removeAttribute("aria-activedescendant");
  state.selected = null;
  if (!folder) return;
  const names = [...folder.files.keys()];
  const kinds = await Promise.all(names.map((name) => kindOf(folder.files.get(name))));
  if (listing !== listings) return;
  inOrder(names.filter((name, i) => kinds[i] !== null)).forEach((name, index) => {
    list.append(optionItem(name, index));
    // Named as the user knows it: the opened folder and the folders down to it, or
    // for opened files the name alone.
    list.files.push({ name, file: folder.files.get(name), path: [pathOf(folder), name].filter((n) => n !== "").join("/") });
  });
}

export const fileItems = () => [...$("FileListBox1").children];

// Both return once the file list is filled.
export function DriveComboBox1Change() {
  const index = Number($("DriveComboBox1").value);
  state.source = sources[index] || null;
  return DirectoryListBox1Change(state.source ? state.source.root : null);
}

export function DirectoryListBox1Change(folder) {
  showFolder(folder);
  state.selectedIsHeld = false;
  const listing = listFiles(folder);
  showPage();
  return listing;
}

function openFolderItem(index) {
  const list = $("DirectoryListBox1");
  const folder = list.folders && list.folders[index];
  if (folder) {
    DirectoryListBox1Change(folder);
    list.focus();
  }
}

export function selectFile(index) {
  const list = $("FileListBox1");
  setCurrent(list, index, true);
  FileListBox1Click(list.files[index]);
}

// The frame in the well, and the picture inside its bevels.
function setFrame(left, top, width, height) {
  place($("Panel2"), [left, top, width, height]);
  const [insetLeft, insetTop] = designed("Image1").place;
  const canvas = $("Image1");
  canvas.width = Math.max(width - 2 * insetLeft, 0);
  canvas.height = Math.max(height - 2 * insetTop, 0);
  canvas.style.width = canvas.width + "px";
  canvas.style.height = canvas.height + "px";
}

// The frame as designed, and the design's start-up picture in it.
export function drawStartPicture() {
  setFrame(...designed("Panel2").place);
  const canvas = $("Image1");
  const module = pixtile.module;
  const size = canvas.width * canvas.height * 4;
  const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._pixtile_start_picture(), size).slice();
  canvas.getContext("2d").putImageData(new ImageData(pixels, canvas.width, canvas.height), 0, 0);
  delete canvas.dataset.picture;
}

// The background the preview was last drawn over, as BGCOLOR's text.
let previewBackground = null;

// The held picture's samples over the colour BGCOLOR names, one canvas pixel each.
function drawSamples() {
  const canvas = $("Image1");
  previewBackground = optionValues().bgColor;
  if (canvas.width === 0 || canvas.height === 0) return;
  const module = pixtile.module;
  const pointer = withStrings([previewBackground], (bgColor) => module._pixtile_preview(bgColor));
  const size = canvas.width * canvas.height * 4;
  const samples = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, size).slice();
  canvas.getContext("2d").putImageData(new ImageData(samples, canvas.width, canvas.height), 0, 0);
}

// After an option changed: the held picture's preview follows BGCOLOR where it has
// alpha; an opaque picture's is the same over every background.
export function followBackground() {
  const shown = $("Image1").dataset.picture !== undefined;
  if (!shown || pixtile.module._pixtile_opaque() || optionValues().bgColor === previewBackground) return;
  drawSamples();
}

// The selected file's picture is read into the module as far as its reader asks; a
// failed load, or a file the browser will not read, leaves the picture, the frame and
// the preview as they were. A later selection while this one reads takes over.
async function FileListBox1Click(entry) {
  state.selected = entry;
  state.selectedIsHeld = false;
  const load = ++state.loads;
  const module = pixtile.module;
  let loaded;
  try {
    // The busy cursor while the picture is read, as the window shows it.
    loaded = await whileBusy(() => readPicture(entry.file, () => load === state.loads));
  } catch (error) {
    if (!(error instanceof UnreadableFile)) throw error;
    if (load !== state.loads) return;
    withStrings([entry.path], (path) => module._pixtile_refuse_unreadable(path));
    loaded = false;
  }
  if (loaded === null) return;
  // How many loads have ended, for whoever waits on one (the tests).
  const canvas = $("Image1");
  const ended = () => { canvas.dataset.loads = String(Number(canvas.dataset.loads || 0) + 1); };
  if (!loaded) {
    ended();
    showPage();
    showError(failure());
    return;
  }
  // The frame centred in the well, as the window centres it by Panel1's size.
  const [, , wellWidth, wellHeight] = designed("Panel1").place;
  const width = module._pixtile_frame_width();
  const height = module._pixtile_frame_height();
  setFrame(Math.trunc((wellWidth - width) / 2), Math.trunc((wellHeight - height) / 2), width, height);
  drawSamples();
  canvas.dataset.picture = entry.path;
  ended();
  // Marked for the benchmarks (web/bench) once the frame that shows it is painted.
  requestAnimationFrame(() => setTimeout(() => performance.mark("pixtile-preview"), 0));
  state.held = entry.path;
  state.selectedIsHeld = true;
  showPage();
}

// The lists by mouse and keyboard, and the drive selector.
export function setUpLists() {
  const files = $("FileListBox1");
  files.addEventListener("mousedown", (event) => {
    const item = event.target.closest("[role=option]");
    if (item) selectFile(Number(item.dataset.index));
  });
  listKeys(files, (index) => { if (index !== files.currentIndex) selectFile(index); });

  const folders = $("DirectoryListBox1");
  folders.addEventListener("mousedown", (event) => {
    const item = event.target.closest("[role=option]");
    if (item) setCurrent(folders, Number(item.dataset.index), true);
  });
  folders.addEventListener("dblclick", (event) => {
    const item = event.target.closest("[role=option]");
    if (item) openFolderItem(Number(item.dataset.index));
  });
  listKeys(folders, (index) => setCurrent(folders, index, true), openFolderItem);
  $("DriveComboBox1").addEventListener("change", DriveComboBox1Change);
}
