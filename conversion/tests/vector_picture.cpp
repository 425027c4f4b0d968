/*
 * VectorPicture is a Picture backed by a vector of colours in row-major order, checked against its
 * size when it is built. coordinates makes one whose pixels encode their own places, and pixel
 * reads with a bounds check.
 */
#include "conversion/tests/vector_picture.h"

#include <stdexcept>

namespace pixtile::conversion {

VectorPicture::VectorPicture(std::int32_t width, std::int32_t height,
                             std::vector<Colour> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // A wrong pixel count throws, so the width * height indexing in pixel() stays inside the vector.
  if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("pixel count does not match the size");
  }
}

VectorPicture VectorPicture::coordinates(std::int32_t width, std::int32_t height) {
  std::vector<Colour> pixels;
  // Reserves the whole count once, so the push_back calls below never reallocate.
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Masking with 0xFF makes the place wrap every 256 pixels, for example x = 300 gives red 44.
      pixels.push_back(Colour::fromRgb(static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF), 0x5A));
    }
  }
  return VectorPicture(width, height, std::move(pixels));
}

Colour VectorPicture::pixel(std::int32_t x, std::int32_t y) const {
  // Reads outside the picture throw instead of indexing past the vector.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel outside the picture");
  }
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

}  // namespace pixtile::conversion
