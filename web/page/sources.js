// What the user opened, as sources: trees of folders and files, each one drive of the
// drive selector.
//
//   #OpenFiles (files, chosen at once), #OpenFolder (a folder), a drop (files or a
//   folder, anywhere on the page) --> a source --> DriveComboBox1 shows it, and the
//   file list its pictures (selection.js), whatever their names
//
// The two buttons are the page's own, in its language, and open the browser's pickers:
// for files #OpenFilesPicker; for a folder, where the browser has the File System Access
// API (Chromium), showDirectoryPicker, which hands the page the folder itself, so that
// each of its folders keeps its handle and the page is written beside the picture
// (view.js), else #OpenFolderPicker, which hands over copies of its files.
//
// Nothing the user opens leaves the page: the files are read in the page.
import { $, sources, state, whileBusy } from "./state.js";
import { DriveComboBox1Change, fileItems, listDrives, selectFile } from "./selection.js";

function newFolder(name, parent) {
  return { name, parent, folders: new Map(), files: new Map() };
}

// Hidden names are left out, as the desktop's lists leave them out.
function addFile(root, parts, file) {
  if (parts.some((part) => part.startsWith("."))) return;
  let folder = root;
  for (const part of parts.slice(0, -1)) {
    if (!folder.folders.has(part)) folder.folders.set(part, newFolder(part, folder));
    folder = folder.folders.get(part);
  }
  folder.files.set(parts[parts.length - 1], file);
}

// Opened files are chosen at once: the first picture among them, once they are listed,
// unless another source is shown by then.
async function addSource(name, root, selectFirst) {
  const source = { name, root };
  sources.push(source);
  listDrives();
  $("DriveComboBox1").value = String(sources.length - 1);
  await DriveComboBox1Change();
  if (selectFirst && state.source === source && fileItems().length > 0) {
    selectFile(0);
  }
}

function sourceOfFiles(files, folderPicked) {
  if (files.length === 0) return;
  if (folderPicked) {
    // Every path starts with the chosen folder's name, which names the source.
    const rootName = (files[0].webkitRelativePath || files[0].name).split("/")[0];
    const root = newFolder(rootName, null);
    for (const file of files) {
      const parts = (file.webkitRelativePath || file.name).split("/").slice(1);
      if (parts.length > 0) addFile(root, parts, file);
    }
    addSource(rootName, root, false);
  } else {
    const root = newFolder("", null);
    for (const file of files) addFile(root, [file.name], file);
    addSource(null, root, true);
  }
}

// A drop: its folders are read whole, a batch of entries at a time.
async function filesOfEntry(entry, parts, into) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    into.push({ parts: [...parts, entry.name], file });
  } else if (entry.isDirectory) {
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) break;
      for (const child of batch) await filesOfEntry(child, [...parts, entry.name], into);
    }
  }
}

async function sourceOfDrop(transfer) {
  const entries = [...transfer.items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
  const found = [];
  if (entries.length > 0) {
    for (const entry of entries) await filesOfEntry(entry, [], found);
  } else {
    for (const file of transfer.files) found.push({ parts: [file.name], file });
  }
  if (found.length === 0) return;
  const oneFolder = entries.length === 1 && entries[0].isDirectory;
  const root = newFolder(oneFolder ? entries[0].name : "", null);
  for (const { parts, file } of found) addFile(root, oneFolder ? parts.slice(1) : parts, file);
  addSource(oneFolder ? entries[0].name : null, root, !oneFolder);
}

// A folder the File System Access API handed over, read whole, each folder with its
// handle; hidden names left out, as addFile leaves them out.
async function folderOfHandle(handle, parent) {
  const folder = newFolder(handle.name, parent);
  folder.handle = handle;
  for await (const [name, entry] of handle.entries()) {
    if (name.startsWith(".")) continue;
    if (entry.kind === "directory") folder.folders.set(name, await folderOfHandle(entry, folder));
    else folder.files.set(name, await entry.getFile());
  }
  return folder;
}

// The folder picker that hands over the folder where the browser has one; a picker
// cancelled opens nothing. Where the browser refuses the page its picker, the file
// input's, which the click still allows.
async function openFolder() {
  if (!window.showDirectoryPicker) {
    $("OpenFolderPicker").click();
    return;
  }
  let handle;
  try {
    handle = await window.showDirectoryPicker({ id: "pixtile" });
  } catch (error) {
    if (error.name !== "AbortError") $("OpenFolderPicker").click();
    return;
  }
  const root = await whileBusy(() => folderOfHandle(handle, null));
  addSource(handle.name, root, false);
}

// The pickers emptied and every source gone, as the window opens anew.
export function forgetSources() {
  sources.length = 0;
  $("OpenFilesPicker").value = "";
  $("OpenFolderPicker").value = "";
}

export function setUpSources() {
  $("OpenFiles").addEventListener("click", () => $("OpenFilesPicker").click());
  $("OpenFolder").addEventListener("click", openFolder);
  // Marks for the benchmarks (web/bench): a choice, its preview drawn, the page ready.
  $("OpenFilesPicker").addEventListener("change", (event) => {
    performance.mark("pixtile-chosen");
    sourceOfFiles([...event.target.files], false);
  });
  $("OpenFolderPicker").addEventListener("change", (event) => sourceOfFiles([...event.target.files], true));
  // Files or a folder dropped anywhere on the page make a source.
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", (event) => {
    if (!event.relatedTarget) document.body.classList.remove("dropping");
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    sourceOfDrop(event.dataTransfer);
  });
}
