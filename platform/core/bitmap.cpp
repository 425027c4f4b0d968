#include "platform/core/bitmap.h"

#include <algorithm>

#include "platform/core/bmp_reader.h"
#include "platform/core/error.h"

namespace pixtile {

void TBitmap::setSize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (count > kMaxPixelBytes / sizeof(std::uint32_t)) {
    throw Error(pictureTooLargeMessage(width, height));
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count), 0);
  const std::int32_t keptWidth = std::min(width, width_);
  const std::int32_t keptHeight = std::min(height, height_);
  for (std::int32_t y = 0; y < keptHeight; ++y) {
    const auto from = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    std::copy(from, from + keptWidth, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
}

std::uint32_t TBitmap::pixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return 0;
  }
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void TBitmap::setPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return;
  }
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
      colour & 0x00FFFFFFu;
}

// The new picture is decoded into a bitmap of its own, straight into its pixels, and
// only then takes this one's place, so that a failure anywhere leaves the previous
// picture in place. Its size is checked by setSize before the pixels are allocated.
void TBitmap::loadFromFile(const std::string& path) {
  BmpReader reader(path);
  TBitmap loaded;
  loaded.setSize(reader.width(), reader.height());
  const auto rowWidth = static_cast<std::size_t>(loaded.width_);
  reader.readRowsInto([&](std::int32_t y) { return loaded.pixels_.data() + static_cast<std::size_t>(y) * rowWidth; });
  *this = std::move(loaded);
}

}  // namespace pixtile
