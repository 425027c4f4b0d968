// What the page's modules share: the module the core was compiled into, the window's
// design it hands over, the language, the sources the user opened and what the
// window holds; and the module's C API, with texts crossing as UTF-8.
//
//   pixtile   the module, the design (bindings.cpp, design_json.h), the language
//   sources   what the user opened (sources.js), in the drive selector's order
//   state     what the lists show, the file selected and the one whose picture the
//             module holds, the page shown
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

export function withStrings(strings, call) {
  const module = pixtile.module;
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

// The last failure the module kept: its message, with its ".", and its explanation.
export function failure() {
  const module = pixtile.module;
  return {
    message: module.UTF8ToString(module._pixtile_failure_message()),
    explanation: module.UTF8ToString(module._pixtile_failure_explanation()),
  };
}
