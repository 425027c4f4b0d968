// What the page's modules share: the module the core was compiled into, the window's
// design it hands over, the language, the sources the user opened and what the
// window holds; the module's C API, with texts crossing as UTF-8; and the busy cursor.
//
//   pixtile   the module, the design (bindings.cpp, design_json.h), the language
//   sources   what the user opened (sources.js), in the drive selector's order
//   state     what the lists show, the file selected and the one whose picture the
//             module holds, the page shown
//   whileBusy(work)  the busy cursor over the whole page until work has ended, as the
//             window shows it while it loads a picture or writes a page; cursorShown()
//             for work that would hold the page before the cursor is drawn
export const $ = (id) => document.getElementById(id);

export const pixtile = {
  module: null,
  design: null,
  english: false,
};

export const sources = [];

export const state = {
  source: null,        // the source DriveComboBox1 shows
  folder: null,        // the folder DirectoryListBox1 shows, in that source
  selected: null,      // the file selected in FileListBox1: {name, file, path}
  held: null,          // the path of the file whose picture the module holds
  selectedIsHeld: false,
  loads: 0,            // counts selections, so that only the latest load shows
  pageUrl: null,       // the page shown in #PageView
  pageText: null,      // its source, for #CopyPage
};

// A text of the design, {ja, en}, in the page's language.
export const shown = (words) => (pixtile.english ? words.en : words.ja);
// One of the page's own texts beyond the window, by its key.
export const webText = (key) => shown(pixtile.design.webTexts[key]);
// A control of the design by its name.
export const designed = (name) => pixtile.design.controls.find((control) => control.name === name);

// The texts go into the module's memory as UTF-8 that TextEncoder makes, which writes a
// lone surrogate as U+FFFD, as a command line hands one to the converter (emscripten's
// own stringToUTF8 would join it with whatever follows into another character).
const utf8 = new TextEncoder();

export function withStrings(strings, call) {
  const module = pixtile.module;
  const encoded = strings.map((text) => utf8.encode(text));
  const pointers = encoded.map((bytes) => module._malloc(bytes.length + 1));
  // Written once every allocation is made, which may have moved the module's memory.
  encoded.forEach((bytes, i) => {
    module.HEAPU8.set(bytes, pointers[i]);
    module.HEAPU8[pointers[i] + bytes.length] = 0;
  });
  try {
    return call(...pointers);
  } finally {
    pointers.forEach((pointer) => module._free(pointer));
  }
}

// The last failure the module kept: its message, with its ".", and its explanation.
export function failure() {
  const module = pixtile.module;
  return {
    message: module.UTF8ToString(module._pixtile_failure_message()),
    explanation: module.UTF8ToString(module._pixtile_failure_explanation()),
  };
}

// The busy cursor over the whole page from now until work's promise has settled, however
// it ends; pieces of work that overlap keep it until the last has ended. Work that holds
// the page from its first step (writing a page) first awaits cursorShown(), so that the
// cursor is drawn before it.
let busyWorks = 0;

export async function whileBusy(work) {
  if (busyWorks++ === 0) document.documentElement.classList.add("busy");
  try {
    return await work();
  } finally {
    if (--busyWorks === 0) document.documentElement.classList.remove("busy");
  }
}

// After the next frame, or a tenth of a second where the page draws no frames (a tab in
// the background).
export function cursorShown() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);
  });
}
