/*
 * Builds in-memory TBitmap pictures with exact pixels for the writers' tests, and reads or writes
 * real files as the tools do. pictureOf and coordinates fill a picture row by row from the top.
 * samplesOfFile and writePageFile only join a file source or page sink to the conversion calls.
 */
#include "conversion/tests/test_pictures.h"

#include <stdexcept>

#include "system/file_source.h"

namespace pixtile::conversion {

TBitmap pictureOf(std::int32_t width, std::int32_t height, const std::vector<Colour>& pixels) {
  // The count is compared in size_t, so a large width times height cannot wrap as a 32-bit product
  // would; any mismatch throws before a picture is made.
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("pixel count does not match the size");
  }
  TBitmap picture;
  picture.setSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Row-major order: pixel (x, y) is entry y * width + x.
      picture.setPixel(
          x, y, pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
    }
  }
  return picture;
}

TBitmap coordinates(std::int32_t width, std::int32_t height) {
  TBitmap picture;
  picture.setSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Channels keep only the low eight bits of each coordinate, so x = 256 has red 0 again, the
      // same as x = 0.
      picture.setPixel(x, y,
                       Colour::fromRgb(static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF), 0x5A));
    }
  }
  return picture;
}

Samples samplesOfFile(const std::string& path) {
  FileSource file = FileSource::open(path);
  return Samples::fromFile(file);
}

void writePageFile(PageKind kind, const Samples& samples, const PageOptions& options,
                   const PageDestination& destination) {
  PageSink sink(destination);
  // The sink is built here and passed by reference, so it lives only for this one page.
  writePage(kind, samples, options, sink);
}

}  // namespace pixtile::conversion
