// The web page's way into the core: a small C API that page.js calls on the module
// emscripten makes of this file, the core, the BMP reader and the conversion.
//
//   a chosen file's bytes --(page.js writes them into the module's memory file system)-->
//     pixtile_load(path) --Samples::fromFile, the fit rule--> the held samples, their
//                        frame and grid (pixtile_frame_*, pixtile_grid_*, pixtile_samples)
//   pixtile_write(kind, options, path) --the page writer--> the page at path, which
//                        page.js reads back and offers as a download
//   a failure --failureText--> pixtile_failure_message, pixtile_failure_explanation
//
// The road is both other faces': the same reader reads only the sampled pixels into
// Samples, the one writer entry point writes the page from them, and a refusal has the
// same message and explanation. The
// module holds one picture, replaced only by a load that succeeds whole; nothing it is
// given leaves it but through these functions. Texts cross as UTF-8.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "conversion/sampling_grid.h"
#include "core/error.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/window_design.h"

namespace pixtile::web {
namespace {

struct Held {
  std::optional<conversion::Samples> samples;
  conversion::Fit fit;
  // The grid's samples row by row, four bytes each (red, green, blue, 255), as a
  // canvas takes them.
  std::vector<std::uint8_t> rgba;
};

// The module's C library starts with the umask 0777, since no shell gave it one; the
// writer gives a page 0666 less the umask, which would leave it unreadable when page.js
// reads it back. 022 is the mask a login shell sets.
const mode_t kShellUmask = [] {
  ::umask(022);
  return mode_t{022};
}();

Held& held() {
  static Held state;
  return state;
}

FailureText& lastFailure() {
  static FailureText failure;
  return failure;
}

// Runs one call's work and keeps what its failure tells the user; 1 when it succeeded.
template <typename Work>
int guarded(const Work& work) {
  try {
    work();
    return 1;
  } catch (...) {
    lastFailure() = failureText();
    return 0;
  }
}

std::vector<std::uint8_t> rgbaOf(const conversion::Samples& samples) {
  const conversion::Grid& grid = samples.grid();
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows) * 4);
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    for (const Colour colour : samples.row(row)) {
      rgba.insert(rgba.end(), {colour.red(), colour.green(), colour.blue(), 0xFF});
    }
  }
  return rgba;
}

}  // namespace
}  // namespace pixtile::web

using namespace pixtile;

extern "C" {

// 1 for English, 0 for Japanese: the page's choice, from the browser's or the user's.
EMSCRIPTEN_KEEPALIVE void pixtile_set_language(int english) {
  setLanguage(english != 0 ? Language::english : Language::japanese);
}

// A text of the page by its key, from the window's design (core/window_design.h) in the
// language set: a control's, a menu's or a menu item's by its name, the window's
// caption as "Form1", the application's title as "Application", or one of the page's
// own; empty for a key it does not know.
EMSCRIPTEN_KEEPALIVE const char* pixtile_text(const char* key) {
  static std::string text;
  const std::string_view name = key;
  design::Words words{};
  if (name == design::window().name) {
    words = design::window().caption;
  } else if (name == "Application") {
    words = design::window().applicationTitle;
  } else if (const design::Control* control = design::control(name); control != nullptr && !control->text.empty()) {
    words = control->text;
  }
  for (const design::Menu& menu : design::menus()) {
    words = menu.name == name ? menu.text : words;
    for (const design::MenuItem& item : menu.items) {
      words = item.name == name ? item.text : words;
    }
  }
  for (const design::WebText& web : design::webTexts()) {
    words = web.key == name ? web.words : words;
  }
  text = words.shown();
  return text.c_str();
}

// Reads the BMP file at path in the module's file system and holds its picture; 0 and
// the failure, with the held picture as it was, when the file is refused.
EMSCRIPTEN_KEEPALIVE int pixtile_load(const char* path) {
  return web::guarded([&] {
    conversion::Samples samples = conversion::Samples::fromFile(std::string(path));
    std::vector<std::uint8_t> rgba = web::rgbaOf(samples);
    const conversion::Fit fit = conversion::fitFor(samples.width(), samples.height());
    web::Held& held = web::held();
    held.samples.emplace(std::move(samples));
    held.rgba = std::move(rgba);
    held.fit = fit;
  });
}

// The held picture's frame size and its grid, after a load; where the frame stands in
// the well is the page's to say, as it is the window's.
EMSCRIPTEN_KEEPALIVE int pixtile_frame_width() { return web::held().fit.frameWidth; }
EMSCRIPTEN_KEEPALIVE int pixtile_frame_height() { return web::held().fit.frameHeight; }
EMSCRIPTEN_KEEPALIVE int pixtile_grid_columns() {
  return web::held().samples ? web::held().samples->grid().columns : 0;
}
EMSCRIPTEN_KEEPALIVE int pixtile_grid_rows() { return web::held().samples ? web::held().samples->grid().rows : 0; }
// columns x rows x 4 bytes, valid until the next load.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pixtile_samples() { return web::held().rgba.data(); }

// Writes the held picture's page to path in the module's file system: the table page
// when table is 1, else the text page, with the five option texts (UTF-8 as typed).
// 0 and the failure when an option text cannot be written, or nothing is held.
EMSCRIPTEN_KEEPALIVE int pixtile_write(int table, const char* bgColor, const char* cellSpacing, const char* cellSize,
                                       const char* fontSize, const char* character, const char* path) {
  return web::guarded([&] {
    const web::Held& held = web::held();
    if (!held.samples) {
      throw Error(std::string(unknownErrorMessage()));
    }
    const conversion::PageOptions options{.bgColor = bgColor,
                                          .cellSpacing = cellSpacing,
                                          .cellSize = cellSize,
                                          .fontSize = fontSize,
                                          .character = character};
    conversion::writePage(table != 0 ? conversion::PageKind::table : conversion::PageKind::text, *held.samples, options,
                          {.file = std::string(path)});
  });
}

// The failure of a selected file whose picture did not load, named by its path as
// the page shows it: the create button refuses it, as the window's does.
EMSCRIPTEN_KEEPALIVE void pixtile_refuse_not_loaded(const char* path) {
  web::guarded([&] { throw Error(notLoadedMessage(path), path); });
}

// The last failure's message, with its ".", and its explanation (may be empty).
EMSCRIPTEN_KEEPALIVE const char* pixtile_failure_message() { return web::lastFailure().message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* pixtile_failure_explanation() { return web::lastFailure().explanation.c_str(); }

}  // extern "C"
