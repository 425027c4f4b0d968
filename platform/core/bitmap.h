// TBitmap: a picture held in memory, width x height pixels of 0x00BBGGRR colour,
// x counted from the left and y from the top. Copies are independent pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixtile {

class TBitmap {
public:
  // An empty picture, 0 x 0.
  TBitmap() = default;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // Resizes the picture; pixels inside both the old and the new size keep their
  // colour and new ones are black. A negative side counts as zero; a picture whose
  // pixels would need more than kMaxPixelBytes is refused with an Error.
  void setWidth(std::int32_t width) { setSize(width, height_); }
  void setHeight(std::int32_t height) { setSize(width_, height); }
  void setSize(std::int32_t width, std::int32_t height);

  // Pixels outside the picture read as black and ignore writes. A colour's top byte is
  // not kept, so a pixel always reads back with a zero top byte.
  std::uint32_t pixel(std::int32_t x, std::int32_t y) const;
  void setPixel(std::int32_t x, std::int32_t y, std::uint32_t colour);

  // Replaces the picture with the one in a BMP file. On any failure an Error is
  // raised and the picture stays as it was.
  void loadFromFile(const std::string& path);

  // Pictures larger than this are refused before anything is allocated.
  static constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{1} << 30;

private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace pixtile
