#include "testing/bmp_load_check.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bmp/bitmap.h"
#include "bmp/bmp_error.h"
#include "bmp/bmp_reader.h"
#include "core/byte_source.h"
#include "core/error.h"
#include "system/file_source.h"
#include "testing/colours.h"

namespace pixtile::testing {
namespace {

// The file opened anew, as each caller opens it.
using Open = std::function<std::unique_ptr<ByteSource>()>;

void require(bool holds, const char* promise) {
  if (!holds) {
    throw std::logic_error(promise);
  }
}

// Rows come in file order: all top to bottom or all bottom to top, none twice.
void requireFileOrder(const std::vector<std::int32_t>& rows) {
  const bool downwards = rows.size() > 1 && rows[1] > rows[0];
  for (std::size_t i = 1; i < rows.size(); ++i) {
    require(downwards ? rows[i] > rows[i - 1] : rows[i] < rows[i - 1], "rows came out of order");
  }
}

// Every every-th value from 0 to limit - 1, starting at every / 2.
std::vector<std::int32_t> spaced(std::int32_t limit, std::int32_t every) {
  std::vector<std::int32_t> values;
  for (std::int32_t value = every / 2; value < limit; value += every) {
    values.push_back(value);
  }
  return values;
}

// Reads the samples at the crossings of ys and xs and checks each against the picture
// the bitmap loaded.
void sampleAndCompare(const Open& open, const TBitmap& loaded, const std::vector<std::int32_t>& ys,
                      const std::vector<std::int32_t>& xs) {
  const std::unique_ptr<ByteSource> file = open();
  BmpReader reader(*file);
  require(reader.width() == loaded.width() && reader.height() == loaded.height(), "the reader's size differs");
  const std::vector<Colour> samples = reader.readSamples(ys, xs);
  require(samples.size() == ys.size() * xs.size(), "readSamples gave the wrong number of samples");
  for (std::size_t row = 0; row < ys.size(); ++row) {
    for (std::size_t column = 0; column < xs.size(); ++column) {
      const Colour colour = samples[row * xs.size() + column];
      require(colour.value() >> 24 == 0, "a colour has a non-zero top byte");
      require(colour == loaded.pixel(xs[column], ys[row]), "readSamples gave other colours than the bitmap's");
    }
  }
}

// A file the bitmap refused for a reason of the reader's is refused for the same reason
// when only one sample is read: the same headers are checked, and the whole stream of an
// RLE picture is decoded whichever rows are wanted.
void requireSampledRefusal(const Open& open, BmpReason reason) {
  try {
    const std::unique_ptr<ByteSource> file = open();
    BmpReader reader(*file);
    const std::vector<std::int32_t> middle = {reader.height() / 2};
    const std::vector<std::int32_t> centre = {reader.width() / 2};
    reader.readSamples(middle, centre);
  } catch (const BmpError& error) {
    require(error.reason() == reason, "sampling refused the file for another reason");
    return;
  }
  throw std::logic_error("sampling took a file the bitmap refused");
}

// The same through readRowsInto: wanted rows decoded in place, every other row left
// untouched.
void readIntoAndCompare(const Open& open, const TBitmap& loaded, std::int32_t every) {
  const std::unique_ptr<ByteSource> file = open();
  BmpReader reader(*file);
  const auto width = static_cast<std::size_t>(loaded.width());
  std::vector<Colour> picture = unwrittenColours(width * static_cast<std::size_t>(loaded.height()));
  std::vector<std::int32_t> asked;
  reader.readRowsInto([&](std::int32_t y) -> Colour* {
    require(y >= 0 && y < loaded.height(), "a place was asked for a row outside the picture");
    asked.push_back(y);
    return y % every == every / 2 ? picture.data() + static_cast<std::size_t>(y) * width : nullptr;
  });
  require(static_cast<std::int32_t>(asked.size()) == loaded.height(), "not every row was asked for once");
  requireFileOrder(asked);
  for (std::int32_t y = 0; y < loaded.height(); ++y) {
    for (std::int32_t x = 0; x < loaded.width(); ++x) {
      const Colour colour = picture[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
      require(y % every == every / 2 ? colour == loaded.pixel(x, y) : colour.value() == kUnwritten,
              "readRowsInto put other colours than the bitmap's");
    }
  }
}

std::string loadEveryWayFrom(const Open& open) {
  TBitmap bitmap;
  bitmap.setSize(1, 1);
  constexpr Colour kBefore(0x123456);
  bitmap.setPixel(0, 0, kBefore);
  try {
    const std::unique_ptr<ByteSource> file = open();
    bitmap.loadFromFile(*file);
  } catch (const BmpError& error) {
    require(bitmap.width() == 1 && bitmap.height() == 1 && bitmap.pixel(0, 0) == kBefore,
            "a failed load changed the bitmap");
    require(!error.explanation().empty(), "a refusal has no explanation");
    requireSampledRefusal(open, error.reason());
    return error.what();
  } catch (const Error& error) {
    require(bitmap.width() == 1 && bitmap.height() == 1 && bitmap.pixel(0, 0) == kBefore,
            "a failed load changed the bitmap");
    return error.what();
  }
  const std::int32_t width = bitmap.width();
  const std::int32_t height = bitmap.height();
  sampleAndCompare(open, bitmap, spaced(height, 1), spaced(width, 1));
  sampleAndCompare(open, bitmap, spaced(height, 3), spaced(width, 3));
  if (width > 0) {
    // The corners and the middle: columns far apart, rows from both ends of the file.
    std::vector<std::int32_t> xs = {0, width / 2, width - 1};
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    sampleAndCompare(open, bitmap, {0}, xs);
    sampleAndCompare(open, bitmap, {height - 1}, {width - 1});
  }
  readIntoAndCompare(open, bitmap, 3);
  return "";
}

}  // namespace

std::string loadEveryWay(std::span<const std::uint8_t> bytes) {
  return loadEveryWayFrom([bytes] { return std::make_unique<MemorySource>(bytes); });
}

std::string loadFileEveryWay(const std::string& path) {
  return loadEveryWayFrom([&path] { return std::make_unique<FileSource>(FileSource::open(path)); });
}

}  // namespace pixtile::testing
