// The web page's way into the core: a small C API that the page's script (page/*.js)
// calls on the module emscripten makes of this file, the core, the readers and the
// conversion.
//
//   pixtile_design --design_json.h--> the window's design, which the page is built from
//   pixtile_start_picture --> the preview's picture before any file, the design's ramp
//   a file's first bytes (File.slice(0, 16)) --pixtile_kind--> the kind of picture
//                        whose reader they pick (readers/picture_reader.h), or none:
//                        the file list shows the files that are pictures
//   the names of a folder's pictures or folders --pixtile_list--> the order the
//                        window's lists show them in (core/name_order.h)
//   a chosen file, read only as far as its reader needs:
//     pixtile_open(length) --> a PageSource of that length, holding none of its bytes
//     pixtile_load --the reader the first bytes pick, Samples::fromFile, the fit
//                        rule--> 1: the held samples, their frame and grid
//                        (pixtile_frame_*, pixtile_grid_*), the source let go
//                  --> 0: the failure (pixtile_failure_*), the held picture as it was
//                  --> 2: the bytes the reader wants and the source lacks
//                        (pixtile_wanted_count, pixtile_wanted): the page gives them
//                        all, pixtile_give(offset, count) and fills the room it returns,
//                        and calls pixtile_load again, which reads the file anew
//   BGCOLOR's text --pixtile_preview--> the held samples as they show over the colour
//                        it names (core/alpha.h, core/css_colours.h), for the canvas
//   pixtile_set_option(name, value) for each option, pixtile_write(table, compact)
//                        --the page writer into a MemorySink--> the page's bytes
//                        (pixtile_page, pixtile_page_length), standard or compact
//   a failure --failureText--> pixtile_failure_message, pixtile_failure_explanation
//
// The road is both other faces': the same readers read only the sampled pixels into
// Samples, the one writer entry point writes the page from them, and a refusal has the
// same message and explanation. No file system and no system call is on the road: bytes
// come in and bytes go out. A load runs the reader from the file's start each time it
// is called, so that it needs no more than the bytes given so far and can stop at any
// read: a BMP asks for its first 64 KiB (the headers), then for the ranges its decoder
// announces (the sampled rows, or the run-length data), fetched by the page with
// File.slice() all at once; the other kinds read their bytes in order to the end, so
// once their first bytes are in (and their headers within the limits) they ask for the
// whole file, which the page streams into the module's memory as the browser reads it.
// The module holds one picture, replaced only by a load that succeeds whole, and the
// last page written; nothing it is given leaves it but through these functions. Texts
// cross as UTF-8.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "conversion/sampling_grid.h"
#include "core/byte_sink.h"
#include "core/byte_source.h"
#include "core/css_colours.h"
#include "core/error.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/name_order.h"
#include "core/window_design.h"
#include "readers/picture_reader.h"
#include "web/design_json.h"

namespace pixtile::web {
namespace {

// Thrown by the page's source at a read of bytes it has not been given: the load stops
// there, and goes on when the page has given them. No reader's error: nothing but the
// load catches it.
struct MissingBytes {};

// The least a read that stopped the load brings (a file's first read brings its
// headers, and a BMP's palette, at once), and the widest gap between two ranges that
// are fetched as one: a slice of the file costs the browser more than 64 KiB more of it.
constexpr std::uint64_t kFetchBytes = 64 * 1024;

// A file as far as the page has given its bytes: its length, known from the start, and
// pieces of it at their offsets. A read that no one piece holds is noted as wanted and
// stops the load (MissingBytes), and so is every range a reader announces that no piece
// holds, so that the page fetches them all at once.
class PageSource final : public ByteSource {
public:
  explicit PageSource(std::uint64_t length) : length_(length) {}

  std::uint64_t lengthUpTo(std::uint64_t end) override { return std::min(end, length_); }

  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    if (into.empty()) {
      return;
    }
    if (const std::uint8_t* bytes = holding(offset, into.size())) {
      std::memcpy(into.data(), bytes, into.size());
      return;
    }
    want(offset, std::max<std::uint64_t>(into.size(), kFetchBytes));
    throw MissingBytes{};
  }

  void willRead(std::span<const ByteRange> ranges) override {
    for (const ByteRange& range : ranges) {
      const std::uint64_t offset = std::min(range.offset, length_);
      const std::uint64_t count = std::min(range.count, length_ - offset);
      if (count > 0 && holding(offset, count) == nullptr) {
        want(offset, count);
      }
    }
  }

  // Room for count bytes from offset, which the page fills before the next load.
  std::span<std::uint8_t> give(std::uint64_t offset, std::uint64_t count) {
    Piece& piece = pieces_.emplace_back();
    piece.offset = offset;
    piece.bytes.resize(static_cast<std::size_t>(count));
    return piece.bytes;
  }

  // The file ends at length after all (it shrank since it was opened).
  void endAt(std::uint64_t length) { length_ = std::min(length_, length); }

  // The ranges wanted since the last call, within the file, sorted and joined where
  // they are near; or, for a picture whose reader reads it in order, all of it.
  std::vector<ByteRange> takeWanted(bool whole) {
    std::vector<ByteRange> wanted = std::move(wanted_);
    wanted_.clear();
    if (whole) {
      return {{.offset = 0, .count = length_}};
    }
    std::sort(wanted.begin(), wanted.end(), [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
    std::vector<ByteRange> joined;
    for (const ByteRange& range : wanted) {
      const std::uint64_t end = std::min(length_, range.offset + range.count);
      if (range.offset >= end) {
        continue;
      }
      if (!joined.empty() && range.offset <= joined.back().offset + joined.back().count + kFetchBytes) {
        joined.back().count = std::max(joined.back().count, end - joined.back().offset);
      } else {
        joined.push_back({.offset = range.offset, .count = end - range.offset});
      }
    }
    return joined;
  }

  // The kind the file's first bytes pick, once the page has given them.
  std::optional<PictureKind> kind() const {
    const std::uint64_t count = std::min<std::uint64_t>(length_, 16);
    const std::uint8_t* first = holding(0, count);
    if (first == nullptr) {
      return std::nullopt;
    }
    return pictureKindOf(std::span(first, static_cast<std::size_t>(count)));
  }

private:
  struct Piece {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
  };

  // The bytes from offset on in the first piece that holds count of them; few pieces
  // are ever given (the head, and a range for each sampled row at most), so they are
  // looked through in turn.
  const std::uint8_t* holding(std::uint64_t offset, std::uint64_t count) const {
    for (const Piece& piece : pieces_) {
      if (offset >= piece.offset && offset - piece.offset + count <= piece.bytes.size()) {
        return piece.bytes.data() + (offset - piece.offset);
      }
    }
    return nullptr;
  }

  void want(std::uint64_t offset, std::uint64_t count) { wanted_.push_back({.offset = offset, .count = count}); }

  std::uint64_t length_;
  std::vector<Piece> pieces_;
  std::vector<ByteRange> wanted_;
};

struct Held {
  std::optional<conversion::Samples> samples;
  conversion::Fit fit;
  // The held picture's samples over the last background asked for, row by row, four
  // bytes each (red, green, blue, 255), as a canvas takes them.
  std::vector<std::uint8_t> preview;
  // The page options as the page's script last set them, and the last page written.
  conversion::PageOptions options;
  std::string page;
  // The file being loaded, and the ranges it wants, two numbers (offset, count) each.
  std::unique_ptr<PageSource> source;
  std::vector<double> wanted;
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

// One of the page's own words (window_design.h), by its key, in the page's language.
std::string webWords(std::string_view key) {
  for (const design::WebText& text : design::webTexts()) {
    if (text.key == key) {
      return std::string(text.words.shown());
    }
  }
  return {};
}

// A file the browser would not read when it was chosen: moved or removed, or changed,
// since it was opened. The window's words for a file it cannot open.
class UnreadableFile final : public Error {
public:
  explicit UnreadableFile(const std::string& path) : Error(cannotOpenMessage(path), path) {}
  std::string explanation() const override { return webWords("UnreadableFile"); }
};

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

enum LoadResult { kRefused = 0, kLoaded = 1, kWantsBytes = 2 };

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

// The kind of picture a file is by its first length bytes (16 are enough): 0 BMP,
// 1 PNG, 2 JPEG, 3 GIF, 4 WebP, as openPicture would read it; -1 when they begin none.
EMSCRIPTEN_KEEPALIVE int pixtile_kind(const std::uint8_t* bytes, std::size_t length) {
  const std::optional<PictureKind> kind = pictureKindOf(std::span(bytes, length));
  return kind ? static_cast<int>(*kind) : -1;
}

// The order a list of the window shows count names in (core/name_order.h). The names
// are UTF-16, each ended by a 0 unit, length units in all; their indices go into shown
// in that order.
EMSCRIPTEN_KEEPALIVE void pixtile_list(const char16_t* names, int length, std::int32_t* shown) {
  std::vector<std::u16string_view> all;
  const std::u16string_view joined(names, static_cast<std::size_t>(length));
  for (std::size_t start = 0; start < joined.size();) {
    const std::size_t end = std::min(joined.find(u'\0', start), joined.size());
    all.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::int32_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<std::int32_t>(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return compareNames(all[static_cast<std::size_t>(a)], all[static_cast<std::size_t>(b)]) < 0;
  });
  std::copy(order.begin(), order.end(), shown);
}

// Begins the load of a file of length bytes (a JavaScript number: every length a File
// has), none of them given yet; the load before it, if any, is let go.
EMSCRIPTEN_KEEPALIVE void pixtile_open(double length) {
  web::held().source = std::make_unique<web::PageSource>(static_cast<std::uint64_t>(length));
  web::held().wanted.clear();
}

// Room in the module's memory for count bytes of the file from offset on, which the page
// fills before it loads again; null, and the failure, when memory runs out.
EMSCRIPTEN_KEEPALIVE std::uint8_t* pixtile_give(double offset, double count) {
  std::uint8_t* room = nullptr;
  web::guarded([&] {
    room = web::held().source->give(static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(count)).data();
  });
  return room;
}

// The file ended at length bytes while it was read: it shrank since it was opened.
EMSCRIPTEN_KEEPALIVE void pixtile_ends_at(double length) {
  web::held().source->endAt(static_cast<std::uint64_t>(length));
}

// Reads the file opened as far as its bytes have been given, and holds its picture:
// 1 when it is read, 0 and the failure when it is refused (the held picture stays), 2
// when the reader wants bytes not given yet (pixtile_wanted). The source is let go
// once the load ends either way.
EMSCRIPTEN_KEEPALIVE int pixtile_load() {
  web::Held& held = web::held();
  int result = web::kLoaded;
  try {
    conversion::Samples samples = conversion::Samples::fromFile(*held.source);
    const conversion::Fit fit = conversion::fitFor(samples.width(), samples.height());
    held.preview.clear();
    held.samples.emplace(std::move(samples));
    held.fit = fit;
  } catch (const web::MissingBytes&) {
    const std::optional<PictureKind> kind = held.source->kind();
    held.wanted.clear();
    for (const ByteRange& range : held.source->takeWanted(kind && *kind != PictureKind::bmp)) {
      held.wanted.push_back(static_cast<double>(range.offset));
      held.wanted.push_back(static_cast<double>(range.count));
    }
    return web::kWantsBytes;
  } catch (...) {
    web::lastFailure() = failureText();
    result = web::kRefused;
  }
  held.source.reset();
  held.wanted.clear();
  return result;
}

// The ranges the last load wanted: pixtile_wanted_count() of them, at pixtile_wanted()
// an offset and a count each, ascending and apart.
EMSCRIPTEN_KEEPALIVE int pixtile_wanted_count() { return static_cast<int>(web::held().wanted.size() / 2); }
EMSCRIPTEN_KEEPALIVE const double* pixtile_wanted() { return web::held().wanted.data(); }

// The held picture's frame size and its grid, after a load; where the frame stands in
// the well is the page's to say, as it is the window's.
EMSCRIPTEN_KEEPALIVE int pixtile_frame_width() { return web::held().fit.frameWidth; }
EMSCRIPTEN_KEEPALIVE int pixtile_frame_height() { return web::held().fit.frameHeight; }
EMSCRIPTEN_KEEPALIVE int pixtile_grid_columns() {
  return web::held().samples ? web::held().samples->grid().columns : 0;
}
EMSCRIPTEN_KEEPALIVE int pixtile_grid_rows() { return web::held().samples ? web::held().samples->grid().rows : 0; }

// 1 when every sample of the held picture is opaque, so that its preview is the same
// over every background.
EMSCRIPTEN_KEEPALIVE int pixtile_opaque() { return !web::held().samples || web::held().samples->opaque() ? 1 : 0; }

// The held picture's samples as they show over the colour bgColor (UTF-8, as typed)
// names, as its page shows them: columns x rows x 4 bytes, valid until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pixtile_preview(const char* bgColor) {
  web::Held& held = web::held();
  held.preview =
      held.samples ? web::rgbaOf(held.samples->over(backgroundColour(bgColor))) : std::vector<std::uint8_t>{};
  return held.preview.data();
}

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
// table page when table is 1, else the text page; the compact form when compact is 1,
// as pixtile-convert --compact writes it, else the standard one. 0 and the failure when
// an option text cannot be written, or nothing is held.
EMSCRIPTEN_KEEPALIVE int pixtile_write(int table, int compact) {
  return web::guarded([&] {
    web::Held& held = web::held();
    if (!held.samples) {
      throw Error(std::string(unknownErrorMessage()));
    }
    MemorySink page;
    conversion::writePage(table != 0 ? conversion::PageKind::table : conversion::PageKind::text, *held.samples,
                          held.options, page,
                          compact != 0 ? conversion::PageForm::compact : conversion::PageForm::standard);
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

// The failure of a chosen file that the browser would not read, named by its path as
// the page shows it.
EMSCRIPTEN_KEEPALIVE void pixtile_refuse_unreadable(const char* path) {
  web::guarded([&] { throw web::UnreadableFile(path); });
}

// The last failure's message, with its ".", and its explanation (may be empty).
EMSCRIPTEN_KEEPALIVE const char* pixtile_failure_message() { return web::lastFailure().message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* pixtile_failure_explanation() { return web::lastFailure().explanation.c_str(); }

}  // extern "C"
