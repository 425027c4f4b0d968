// The web page's way into the core: a small C API that the page's script (page/*.js)
// calls on the module emscripten makes of this file, the core, the BMP reader and the
// conversion.
//
//   pixtile_design --design_json.h--> the window's design, which the page is built from
//   pixtile_start_picture --> the preview's picture before any file, the design's ramp
//   the names of a folder's files or folders --pixtile_list--> those the list shows, in
//                        its order: the window's mask and order (core/name_mask.h,
//                        core/name_order.h)
//   a chosen file's bytes (copied into the module's memory by page.js)
//     pixtile_load(bytes, length) --a MemorySource, Samples::fromFile, the fit rule-->
//                        the held samples, their frame and grid (pixtile_frame_*,
//                        pixtile_grid_*, pixtile_samples)
//   pixtile_set_option(name, value) for each option, pixtile_write(kind) --the page
//                        writer into a MemorySink--> the page's
//                        bytes (pixtile_page, pixtile_page_length), which page.js
//                        offers as a download
//   a failure --failureText--> pixtile_failure_message, pixtile_failure_explanation
//
// The road is both other faces': the same reader reads only the sampled pixels into
// Samples, the one writer entry point writes the page from them, and a refusal has the
// same message and explanation. No file system and no system call is on the road: bytes
// come in and bytes go out. The module holds one picture, replaced only by a load that
// succeeds whole, and the last page written; nothing it is given leaves it but through
// these functions. Texts cross as UTF-8.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "conversion/sampling_grid.h"
#include "core/byte_sink.h"
#include "core/byte_source.h"
#include "core/error.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/name_mask.h"
#include "core/name_order.h"
#include "core/window_design.h"
#include "web/design_json.h"

namespace pixtile::web {
namespace {

struct Held {
  std::optional<conversion::Samples> samples;
  conversion::Fit fit;
  // The grid's samples row by row, four bytes each (red, green, blue, 255), as a
  // canvas takes them.
  std::vector<std::uint8_t> rgba;
  // The page options as the page's script last set them, and the last page written.
  conversion::PageOptions options;
  std::string page;
};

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

// The window's design as JSON (design_json.h), from which the page's script builds the
// page's controls and takes their texts.
EMSCRIPTEN_KEEPALIVE const char* pixtile_design() {
  static const std::string json = web::designJson();
  return json.c_str();
}

// The start-up picture, the design's, the size of Image1 in the design: width x height
// x 4 bytes as a canvas takes them.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pixtile_start_picture() {
  static const std::vector<std::uint8_t> rgba = [] {
    const design::Place& area = design::control("Image1")->place;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4);
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x) {
        const Colour colour = design::startPicture(x, y);
        pixels.insert(pixels.end(), {colour.red(), colour.green(), colour.blue(), 0xFF});
      }
    }
    return pixels;
  }();
  return rgba.data();
}

// Which of count names a list shows, in the order it shows them (core/name_order.h):
// the file list those its design's mask matches (core/name_mask.h), the directory list
// every one. The names are UTF-16, each ended by a 0 unit, length units in all; the
// indices of those shown go into shown, and their number is returned.
EMSCRIPTEN_KEEPALIVE int pixtile_list(int files, const char16_t* names, int length, std::int32_t* shown) {
  std::vector<std::u16string_view> all;
  const std::u16string_view joined(names, static_cast<std::size_t>(length));
  for (std::size_t start = 0; start < joined.size();) {
    const std::size_t end = std::min(joined.find(u'\0', start), joined.size());
    all.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  const NameMask mask(design::control("FileListBox1")->mask);
  std::vector<std::int32_t> order;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (files == 0 || mask.matches(all[i])) {
      order.push_back(static_cast<std::int32_t>(i));
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return compareNames(all[static_cast<std::size_t>(a)], all[static_cast<std::size_t>(b)]) < 0;
  });
  std::copy(order.begin(), order.end(), shown);
  return static_cast<int>(order.size());
}

// Reads the BMP file of length bytes at bytes (the page's to free afterwards) and holds
// its picture; 0 and the failure, with the held picture as it was, when the file is
// refused.
EMSCRIPTEN_KEEPALIVE int pixtile_load(const std::uint8_t* bytes, std::size_t length) {
  return web::guarded([&] {
    MemorySource file(std::span(bytes, length));
    conversion::Samples samples = conversion::Samples::fromFile(file);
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

// Sets the page option named name (the design's name of a page option: "bgColor",
// "cellSpacing" ...) to value, UTF-8 as typed, for the pages written after; 0 for a name
// that is no page option.
EMSCRIPTEN_KEEPALIVE int pixtile_set_option(const char* name, const char* value) {
  for (const design::PageOption option : design::kPageOptions) {
    if (design::nameOf(option) == name) {
      web::held().options[option] = value;
      return 1;
    }
  }
  return 0;
}

// Writes the held picture's page with the options set, held until the next write: the
// table page when table is 1, else the text page. 0 and the failure when an option text
// cannot be written, or nothing is held.
EMSCRIPTEN_KEEPALIVE int pixtile_write(int table) {
  return web::guarded([&] {
    web::Held& held = web::held();
    if (!held.samples) {
      throw Error(std::string(unknownErrorMessage()));
    }
    MemorySink page;
    conversion::writePage(table != 0 ? conversion::PageKind::table : conversion::PageKind::text, *held.samples,
                          held.options, page);
    held.page = page.take();
  });
}

// The last page written, pixtile_page_length() bytes, valid until the next write.
EMSCRIPTEN_KEEPALIVE const char* pixtile_page() { return web::held().page.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t pixtile_page_length() { return web::held().page.size(); }

// The failure of a selected file whose picture did not load, named by its path as
// the page shows it: the create button refuses it, as the window's does.
EMSCRIPTEN_KEEPALIVE void pixtile_refuse_not_loaded(const char* path) {
  web::guarded([&] { throw Error(notLoadedMessage(path), path); });
}

// The last failure's message, with its ".", and its explanation (may be empty).
EMSCRIPTEN_KEEPALIVE const char* pixtile_failure_message() { return web::lastFailure().message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* pixtile_failure_explanation() { return web::lastFailure().explanation.c_str(); }

}  // extern "C"
