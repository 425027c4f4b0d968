// The window as a web page: the same controls at the same places, on the project's own
// core compiled to WebAssembly (bindings.cpp), which reads each picture, fits it and
// writes its page exactly as pixtile-convert does.
//
//   #OpenFiles, #OpenFolder, a drop --> a source (a tree of folders and files)
//   DriveComboBox1 (the sources) --> DirectoryListBox1 (a source's folders)
//     --> FileListBox1 (that folder's *.bmp) --a selection--> the file's bytes into the
//     module's memory --pixtile_load--> the frame, the grid, the preview
//   Button1 --pixtile_write--> the page's bytes, out of the module's memory --> a Blob,
//     downloaded as NAME.htm
//   a picture or an option changed --> the page again, shown in #PageView (sandboxed)
//   a failure --> the module's message and explanation --> #ErrorBox
//
// Nothing the user opens leaves the page: the files are read in the page, and its
// Content-Security-Policy allows no request out of it.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);

  // The design: each control's left, top, width and height in its parent.
  const kPlaces = {
    Bevel1: [8, 8, 265, 137],
    DirectoryListBox1: [16, 16, 120, 97],
    DriveComboBox1: [16, 120, 120, 18],
    FileListBox1: [144, 16, 120, 121],
    RadioButton1Box: [8, 168, 121, 17],
    Label1: [24, 192, 70, 11],
    ComboBox2Box: [104, 184, 33, 19],
    Label2: [24, 208, 89, 11],
    ComboBox3Box: [120, 208, 33, 19],
    RadioButton2Box: [8, 240, 121, 17],
    Label3: [24, 264, 52, 11],
    ComboBox4Box: [80, 256, 33, 19],
    Label4: [24, 280, 28, 11],
    Edit1: [56, 280, 25, 20],
    Label5: [24, 304, 50, 11],
    ComboBox1Box: [80, 304, 65, 19],
    Button1: [160, 280, 113, 41],
    Panel1: [168, 160, 97, 97],
    Panel3: [0, 0, 280, 341],
    Memo1: [1, 1, 278, 304],
    Label6: [128, 320, 22, 12],
  };
  const kStartFrame = [8, 32, 81, 33];  // Panel2 in Panel1, before any picture
  const kOptionItems = {
    ComboBox1: ["BLACK", "BLUE", "BROWN", "CORAL", "CYAN", "GOLD", "GRAY", "GREEN", "KHAKI", "ORANGE",
      "ORCHID", "PINK", "PLUM", "PURPLE", "RED", "SNOW", "VIOLET", "WHITE", "YELLOW"],
    ComboBox2: ["0", "1", "2", "3", "4"],
    ComboBox3: ["1", "2", "3", "4", "6", "8"],
    ComboBox4: ["1", "2", "3", "4"],
  };
  const kOptionDefaults = { ComboBox1: "BLACK", ComboBox2: "2", ComboBox3: "2", ComboBox4: "1", Edit1: "●" };
  const kPageType = "text/html; charset=Shift_JIS";

  let module = null;
  let english = false;

  function place(element, [left, top, width, height]) {
    Object.assign(element.style, { left: left + "px", top: top + "px", width: width + "px", height: height + "px" });
  }

  // ---- The module's C API, with texts crossing as UTF-8.

  function withStrings(strings, call) {
    const pointers = strings.map((text) => {
      const size = module.lengthBytesUTF8(text) + 1;
      const pointer = module._malloc(size);
      module.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach((pointer) => module._free(pointer));
    }
  }
  const text = (key) => withStrings([key], (k) => module.UTF8ToString(module._pixtile_text(k)));
  const failure = () => ({
    message: module.UTF8ToString(module._pixtile_failure_message()),
    explanation: module.UTF8ToString(module._pixtile_failure_explanation()),
  });

  // ---- Texts and language.

  // "&File" as the menu shows it: the letter after "&" underlined.
  function setMnemonicText(element, caption) {
    element.textContent = "";
    const at = caption.indexOf("&");
    if (at < 0 || at + 1 >= caption.length) {
      element.textContent = caption.replace("&", "");
      return;
    }
    const underlined = document.createElement("u");
    underlined.textContent = caption[at + 1];
    element.append(caption.slice(0, at), underlined, caption.slice(at + 2));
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

  function applyTexts() {
    document.documentElement.lang = english ? "en" : "ja";
    const caption = text("Form1");
    document.title = caption;
    $("Caption").textContent = caption;
    $("ErrorCaption").textContent = text("Application");
    for (const id of ["File1", "Exit1", "Help1", "About1"]) {
      setMnemonicText($(id), text(id));
    }
    $("RadioButton1").nextElementSibling.textContent = text("RadioButton1");
    $("RadioButton2").nextElementSibling.textContent = text("RadioButton2");
    for (const id of ["Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Button1", "ErrorOK"]) {
      $(id).textContent = text(id);
    }
    $("Memo1").value = text("Memo1");
    $("OpenFilesText").textContent = text("OpenFiles");
    $("OpenFolderText").textContent = text("OpenFolder");
    $("CopyPage").textContent = text("CopyPage");
    $("DropHint").textContent = text("DropHint");
    $("LanguageSwitch").textContent = text("Language");
    $("LanguageSwitch").setAttribute("aria-label", text("LanguageName") + ": " + text("Language"));
    // The accessible names of the controls that show no text of their own.
    for (const id of ["DriveComboBox1", "DirectoryListBox1", "FileListBox1", "Image1", "Panel1", "Panel3", "PageView"]) {
      $(id).setAttribute("aria-label", text(id));
    }
    $("PageView").title = text("PageView");
    for (const id of ["ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"]) {
      $(id + "Items").setAttribute("aria-label", $(id).labels[0].textContent);
    }
    $("Label6").setAttribute("aria-label", text("Label6"));
    fitLabels([...document.querySelectorAll("#Client .label")]);
    listDrives();
  }

  function setLanguage(toEnglish) {
    english = toEnglish;
    module._pixtile_set_language(english ? 1 : 0);
    applyTexts();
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

  // ---- Sources: what the user opened, as trees of folders and files.

  const sources = [];
  const state = {
    source: null,        // the source DriveComboBox1 shows
    folder: null,        // the folder DirectoryListBox1 shows, in that source
    selected: null,      // the file selected in FileListBox1: {file, path}
    held: null,          // the path of the file whose picture the module holds
    selectedIsHeld: false,
    loads: 0,            // counts selections, so that only the latest load shows
    pageUrl: null,       // the page shown in #PageView
    pageText: null,      // its source, for #CopyPage
  };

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

  function addSource(name, root, selectFirst) {
    const source = { name, root };
    sources.push(source);
    listDrives();
    $("DriveComboBox1").value = String(sources.length - 1);
    DriveComboBox1Change();
    if (selectFirst && fileItems().length > 0) {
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

  function sourceName(source, index) {
    return source.name !== null ? source.name : text("FilesSource").replace("%d", String(index + 1));
  }

  // ---- The three file-selection controls.

  function listDrives() {
    const drives = $("DriveComboBox1");
    const chosen = drives.value;
    drives.textContent = "";
    sources.forEach((source, index) => drives.add(new Option(sourceName(source, index), String(index))));
    drives.value = chosen;
  }

  // The names as the desktop's lists order them: without regard to case, then with it.
  function foldCase(name) {
    return Array.from(name, (c) => {
      const lower = c.toLowerCase();
      return lower.length === c.length ? lower : c;
    }).join("");
  }
  function byListOrder(a, b) {
    const fa = foldCase(a);
    const fb = foldCase(b);
    if (fa !== fb) return fa < fb ? -1 : 1;
    return a === b ? 0 : a < b ? -1 : 1;
  }

  function pathOf(folder) {
    const names = [];
    for (let f = folder; f; f = f.parent) names.unshift(f.name);
    return names.filter((n) => n !== "").join("/");
  }

  // Makes an item of a list: role option, its text the name.
  function optionItem(name, index) {
    const item = document.createElement("div");
    item.setAttribute("role", "option");
    item.setAttribute("aria-selected", "false");
    item.id = "";
    item.dataset.index = String(index);
    item.append(name);
    return item;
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
    [...folder.folders.keys()].sort(byListOrder).forEach((name) => add(folder.folders.get(name), chain.length, false, name));
    setCurrent(list, chain.length - 1, true);
  }

  function setCurrent(list, index, select) {
    const items = [...list.children];
    items.forEach((item, i) => {
      item.classList.toggle("current", i === index);
      if (select) item.setAttribute("aria-selected", String(i === index));
    });
    const current = items[index];
    if (current) {
      current.id = list.id + "Current";
      list.setAttribute("aria-activedescendant", current.id);
      current.scrollIntoView({ block: "nearest" });
    }
    items.forEach((item, i) => { if (i !== index) item.removeAttribute("id"); });
    list.currentIndex = index;
  }

  function listFiles(folder) {
    const list = $("FileListBox1");
    list.textContent = "";
    list.files = [];
    list.currentIndex = -1;
    list.removeAttribute("aria-activedescendant");
    state.selected = null;
    if (!folder) return;
    const names = [...folder.files.keys()].filter((name) => name.toLowerCase().endsWith(".bmp")).sort(byListOrder);
    names.forEach((name, index) => {
      list.append(optionItem(name, index));
      // Named as the user knows it: the opened folder and the folders down to it, or
      // for opened files the name alone.
      list.files.push({ name, file: folder.files.get(name), path: [pathOf(folder), name].filter((n) => n !== "").join("/") });
    });
  }

  const fileItems = () => [...$("FileListBox1").children];

  function DriveComboBox1Change() {
    const index = Number($("DriveComboBox1").value);
    state.source = sources[index] || null;
    DirectoryListBox1Change(state.source ? state.source.root : null);
  }

  function DirectoryListBox1Change(folder) {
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

  function selectFile(index) {
    const list = $("FileListBox1");
    setCurrent(list, index, true);
    FileListBox1Click(list.files[index]);
  }

  // ---- Load and preview.

  function drawStartPicture() {
    const [left, top, width, height] = kStartFrame;
    setFrame(left, top, width, height);
    const canvas = $("Image1");
    const picture = canvas.getContext("2d").createImageData(width - 4, height - 4);
    for (let y = 0; y < picture.height; ++y) {
      for (let x = 0; x < picture.width; ++x) {
        picture.data.set([0, x, x, 255], (y * picture.width + x) * 4);
      }
    }
    canvas.getContext("2d").putImageData(picture, 0, 0);
    delete canvas.dataset.picture;
  }

  function setFrame(left, top, width, height) {
    place($("Panel2"), [left, top, width, height]);
    const canvas = $("Image1");
    canvas.width = Math.max(width - 4, 0);
    canvas.height = Math.max(height - 4, 0);
    canvas.style.width = canvas.width + "px";
    canvas.style.height = canvas.height + "px";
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
    const [, , wellWidth, wellHeight] = kPlaces.Panel1;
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

  // ---- The page.

  function options() {
    return [$("ComboBox1").value, $("ComboBox2").value, $("ComboBox3").value, $("ComboBox4").value, $("Edit1").value];
  }

  // The page of the held picture in the chosen mode, as bytes, or the failure.
  function makePage() {
    const table = $("RadioButton1").checked ? 1 : 0;
    const written = withStrings(options(), (...texts) => module._pixtile_write(table, ...texts));
    if (!written) return { failure: failure() };
    const start = module._pixtile_page();
    return { bytes: module.HEAPU8.slice(start, start + module._pixtile_page_length()) };
  }

  // Exactly one mode is checked, so one page is made; nothing without a selection.
  function Button1Click() {
    if (!state.selected) return;
    if (!state.selectedIsHeld) {
      withStrings([state.selected.path], (p) => module._pixtile_refuse_not_loaded(p));
      showError(failure());
      return;
    }
    const page = makePage();
    if (page.failure) {
      showError(page.failure);
      return;
    }
    const url = URL.createObjectURL(new Blob([page.bytes], { type: kPageType }));
    const link = document.createElement("a");
    link.href = url;
    link.download = state.selected.name + ".htm";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // The page as a browser shows it, in a frame that runs no script and has no origin
  // of its own: the option texts go into the page unescaped.
  function showPage() {
    const view = $("PageView");
    if (state.pageUrl) URL.revokeObjectURL(state.pageUrl);
    state.pageUrl = null;
    state.pageText = null;
    let page = null;
    if (module && state.selected && state.selectedIsHeld) {
      page = makePage();
    }
    if (page && page.bytes) {
      state.pageUrl = URL.createObjectURL(new Blob([page.bytes], { type: kPageType }));
      state.pageText = new TextDecoder("shift_jis").decode(page.bytes);
      view.src = state.pageUrl;
    } else {
      view.src = "about:blank";
    }
    $("CopyPage").disabled = state.pageText === null;
  }

  // As text/html it pastes as the picture, as text/plain as the page's source.
  async function copyPage() {
    if (state.pageText === null) return;
    const html = new Blob([state.pageText], { type: "text/html" });
    const plain = new Blob([state.pageText], { type: "text/plain" });
    await navigator.clipboard.write([new ClipboardItem({ "text/html": html, "text/plain": plain })]);
  }

  // ---- The option boxes: an edit field, and a list to pick from.

  function setUpOptionBox(id) {
    const input = $(id);
    const box = $(id + "Box");
    const list = $(id + "Items");
    const items = kOptionItems[id];
    items.forEach((value, index) => {
      const item = optionItem(value, index);
      item.id = id + "Item" + index;
      list.append(item);
    });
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
    const pick = (value) => {
      input.value = value;
      showPage();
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
        pick(items[Number(item.dataset.index)]);
        close();
      }
    });
    input.addEventListener("blur", close);
    input.addEventListener("input", showPage);
    input.addEventListener("keydown", (event) => {
      const at = items.indexOf(input.value);
      if ((event.altKey && (event.key === "ArrowDown" || event.key === "ArrowUp")) || event.key === "F4") {
        if (list.hidden) open(); else close();
      } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        // As a combo box does: the next or the previous item, open or closed.
        const next = event.key === "ArrowDown" ? Math.min(at + 1, items.length - 1) : Math.max(at < 0 ? 0 : at - 1, 0);
        pick(items[next]);
        if (!list.hidden) highlight(next);
      } else if ((event.key === "Enter" || event.key === "Escape") && !list.hidden) {
        close();
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    });
  }

  // ---- Lists by mouse and keyboard.

  function listKeys(list, moveTo, activate) {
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
      } else {
        return;
      }
      event.preventDefault();
    });
  }

  function setUpLists() {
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

  // ---- Menus, About, the error box.

  const menus = () => [$("File1"), $("Help1")];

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

  function setUpMenus() {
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
    document.addEventListener("mousedown", (event) => {
      if (!event.target.closest("#MainMenu1")) closeMenus();
    });
    $("Exit1").addEventListener("click", () => { closeMenus(); Exit1Click(); });
    $("About1").addEventListener("click", () => { closeMenus(); About1Click(); });
    // F10 takes the keys to the menu bar, as on the desktop.
    document.addEventListener("keydown", (event) => {
      if (event.key === "F10" && !$("ErrorBox").open) {
        event.preventDefault();
        $("File1").focus();
      }
    });
  }

  let focusBeforeAbout = null;

  // The control that had the focus last, outside the menus and the About panel: the
  // one the panel gives the focus back to.
  let lastControl = null;
  document.addEventListener("focusin", (event) => {
    if (!event.target.closest("#MainMenu1, #Panel3, #ErrorBox")) lastControl = event.target;
  });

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

  function setUpAbout() {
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

  function showError({ message, explanation }) {
    $("ErrorMessage").textContent = message;
    $("ErrorExplanation").textContent = explanation;
    const box = $("ErrorBox");
    if (!box.open) box.showModal();
    $("ErrorOK").focus();
  }

  // Exit: the page goes back to its start, as the window would open anew.
  function Exit1Click() {
    sources.length = 0;
    state.source = state.folder = state.selected = state.held = null;
    state.selectedIsHeld = false;
    ++state.loads;
    $("OpenFiles").value = "";
    $("OpenFolder").value = "";
    listDrives();
    DirectoryListBox1Change(null);
    for (const [id, value] of Object.entries(kOptionDefaults)) $(id).value = value;
    $("RadioButton2").checked = true;
    $("Panel3").hidden = true;
    drawStartPicture();
    showPage();
    $("FileListBox1").focus();
  }

  // ---- Start.

  function setUpControls() {
    for (const [id, where] of Object.entries(kPlaces)) place($(id), where);
    for (const id of Object.keys(kOptionItems)) setUpOptionBox(id);
    for (const [id, value] of Object.entries(kOptionDefaults)) $(id).value = value;
    setUpLists();
    setUpMenus();
    setUpAbout();
    $("Button1").addEventListener("click", Button1Click);
    $("Edit1").addEventListener("input", showPage);
    $("RadioButton1").addEventListener("change", showPage);
    $("RadioButton2").addEventListener("change", showPage);
    $("ErrorOK").addEventListener("click", () => $("ErrorBox").close());
    $("CopyPage").addEventListener("click", () => copyPage().catch(() => {}));
    $("LanguageSwitch").addEventListener("click", () => setLanguage(!english));
    // Marks for the benchmarks (web/bench): a choice, its preview drawn, the page ready.
    $("OpenFiles").addEventListener("change", (event) => {
      performance.mark("pixtile-chosen");
      sourceOfFiles([...event.target.files], false);
    });
    $("OpenFolder").addEventListener("change", (event) => sourceOfFiles([...event.target.files], true));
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

  // Compiled at once, the module is there when the factory returns.
  Promise.resolve(createPixtile()).then((instance) => {
    module = instance;
    setUpControls();
    setLanguage(browserPrefersEnglish());
    drawStartPicture();
    showPage();
    $("FileListBox1").focus();
    document.body.dataset.ready = "true";
    performance.mark("pixtile-ready");
  });
})();
