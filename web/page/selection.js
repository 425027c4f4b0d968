// The three file-selection controls over the sources the user opened, and the preview.
//
//   DriveComboBox1 (the sources) --DriveComboBox1Change--> DirectoryListBox1 (a source's
//     folders) --DirectoryListBox1Change--> FileListBox1 (that folder's files the
//     design's mask matches, in the window's order: the module's, pixtile_list)
//     --a selection, FileListBox1Click--> the file's bytes into the module's memory
//     --pixtile_load--> the frame, the grid, the preview
import { $, designed, pixtile, sources, state, webText, failure } from "./state.js";
import { listKeys, optionItem, place, setCurrent } from "./controls.js";
import { showPage } from "./view.js";
import { showError } from "./error_box.js";

// How the drive selector names a source: an opened folder by its name, opened files by
// their number among the sources.
function sourceName(source, index) {
  return source.name !== null ? source.name : webText("FilesSource").replace("%d", String(index + 1));
}

// Which of the names the list shows, in its order, as the window's lists show them:
// the file list those its mask matches, the directory list all.
function listed(names, files) {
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
    const count = module._pixtile_list(files ? 1 : 0, units, length, shown);
    return Array.from(new Int32Array(module.HEAPU8.buffer, shown, count), (index) => names[index]);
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
  listed([...folder.folders.keys()], false).forEach((name) => add(folder.folders.get(name), chain.length, false, name));
  setCurrent(list, chain.length - 1, true);
}

function listFiles(folder) {
  const list = $("FileListBox1");
  list.textContent = "";
  list.files = [];
  list.currentIndex = -1;
  list.removeAttribute("aria-activedescendant");
  state.selected = null;
  if (!folder) return;
  listed([...folder.files.keys()], true).forEach((name, index) => {
    list.append(optionItem(name, index));
    // Named as the user knows it: the opened folder and the folders down to it, or
    // for opened files the name alone.
    list.files.push({ name, file: folder.files.get(name), path: [pathOf(folder), name].filter((n) => n !== "").join("/") });
  });
}

export const fileItems = () => [...$("FileListBox1").children];

export function DriveComboBox1Change() {
  const index = Number($("DriveComboBox1").value);
  state.source = sources[index] || null;
  DirectoryListBox1Change(state.source ? state.source.root : null);
}

export function DirectoryListBox1Change(folder) {
  showFolder(folder);
  state.selectedIsHeld = false;
  listFiles(folder);
  showPage();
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

// The selected file's bytes are copied into the module's memory for the reader, and
// freed once it has read them; a failed load leaves the picture, the frame and the
// preview as they were.
async function FileListBox1Click(entry) {
  state.selected = entry;
  state.selectedIsHeld = false;
  const load = ++state.loads;
  const bytes = new Uint8Array(await entry.file.arrayBuffer());
  if (load !== state.loads) return;
  const module = pixtile.module;
  const pointer = module._malloc(Math.max(bytes.length, 1));
  let loaded;
  try {
    module.HEAPU8.set(bytes, pointer);
    loaded = module._pixtile_load(pointer, bytes.length);
  } finally {
    module._free(pointer);
  }
  // How many loads have ended, for whoever waits on one (the tests).
  const canvas = $("Image1");
  canvas.dataset.loads = String(Number(canvas.dataset.loads || 0) + 1);
  if (!loaded) {
    showPage();
    showError(failure());
    return;
  }
  // The frame centred in the well, as the window centres it by Panel1's size.
  const [, , wellWidth, wellHeight] = designed("Panel1").place;
  const width = module._pixtile_frame_width();
  const height = module._pixtile_frame_height();
  setFrame(Math.trunc((wellWidth - width) / 2), Math.trunc((wellHeight - height) / 2), width, height);
  if (canvas.width > 0 && canvas.height > 0) {
    const size = canvas.width * canvas.height * 4;
    const samples = new Uint8ClampedArray(module.HEAPU8.buffer, module._pixtile_samples(), size).slice();
    canvas.getContext("2d").putImageData(new ImageData(samples, canvas.width, canvas.height), 0, 0);
  }
  canvas.dataset.picture = entry.path;
  performance.mark("pixtile-preview");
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
