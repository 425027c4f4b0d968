#include "bmp/bitmap.h"

#include <algorithm>
#include <new>

#include "bmp/bmp_limits.h"
#include "bmp/bmp_reader.h"
#include "core/error.h"
#include "core/messages.h"

namespace pixtile {
namespace {

// A huge page on the systems the tool runs on (x86-64, and arm64 with 4 KiB pages).
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

PictureMemoryAdvice pictureMemoryAdvice = nullptr;

// The number of pixels of a width x height picture, which must be within the reader's
// limit.
std::size_t pixelCount(std::int32_t width, std::int32_t height) {
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (count > BmpLimits{}.pictureBytes / sizeof(Colour)) {
    throw Error(pictureTooLargeMessage(width, height));
  }
  return static_cast<std::size_t>(count);
}

// Room for count pixels, not filled in: every caller writes each pixel before anyone
// reads it, and filling fresh memory first would cost as much as a large load itself.
// A buffer of a huge page or more starts on a huge-page boundary and is handed to the
// face's advice (setPictureMemoryAdvice), which asks the system for huge pages: fresh
// memory then costs one page fault per 2 MiB instead of one per 4 KiB, most of the
// time a large picture's memory takes otherwise.
std::shared_ptr<Colour[]> newPixels(std::size_t count) {
  if (count == 0) {
    return nullptr;
  }
  const std::size_t bytes = count * sizeof(Colour);
  if (bytes < kHugePageBytes) {
    return std::shared_ptr<Colour[]>(new Colour[count]);
  }
  auto* pixels = static_cast<Colour*>(::operator new (bytes, std::align_val_t{kHugePageBytes}));
  std::shared_ptr<Colour[]> owned(pixels,
                                  [](Colour* unused) { ::operator delete (unused, std::align_val_t{kHugePageBytes}); });
  if (pictureMemoryAdvice != nullptr) {
    pictureMemoryAdvice(pixels, bytes);
  }
  return owned;
}

}  // namespace

void setPictureMemoryAdvice(PictureMemoryAdvice advice) noexcept { pictureMemoryAdvice = advice; }

void TBitmap::setSize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t count = pixelCount(width, height);
  if (width == width_ && height == height_) {
    return;
  }
  Pixels pixels = newPixels(count);
  const std::int32_t keptWidth = std::min(width, width_);
  const std::int32_t keptHeight = std::min(height, height_);
  for (std::int32_t y = 0; y < height; ++y) {
    Colour* row = pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::int32_t kept = 0;
    if (y < keptHeight) {
      kept = keptWidth;
      std::copy_n(pixels_.get() + index(0, y), kept, row);
    }
    std::fill(row + kept, row + width, Colour{});
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
}

Colour TBitmap::pixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return Colour{};
  }
  return pixels_.get()[index(x, y)];
}

void TBitmap::setPixel(std::int32_t x, std::int32_t y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return;
  }
  // Another bitmap shares these pixels: this one writes into a copy of its own.
  if (pixels_.use_count() > 1) {
    const std::size_t count = pixelCount(width_, height_);
    Pixels own = newPixels(count);
    std::copy_n(pixels_.get(), count, own.get());
    pixels_ = std::move(own);
  }
  pixels_.get()[index(x, y)] = colour;
}

// The new picture is decoded straight into pixels of its own, which take this
// bitmap's place only once every row is in, so that a failure anywhere leaves the
// previous picture in place. The reader has checked its size against the limits.
void TBitmap::loadFromFile(ByteSource& file) {
  BmpReader reader(file);
  const std::int32_t width = reader.width();
  const std::int32_t height = reader.height();
  const auto rowWidth = static_cast<std::size_t>(width);
  Pixels pixels = newPixels(rowWidth * static_cast<std::size_t>(height));
  reader.readRowsInto([&](std::int32_t y) { return pixels.get() + static_cast<std::size_t>(y) * rowWidth; });
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
}

}  // namespace pixtile
