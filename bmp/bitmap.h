// TBitmap: a picture held in memory, width x height pixels of a Colour each (colour.h),
// x counted from the left and y from the top.
//
// Copies are independent pictures that share their pixels until one of them is
// written (copy on write): handing a picture on, to the preview or to a page, costs no
// memory and cannot fail, and only a write to a shared picture copies its pixels first.
// Every change is all or nothing: whatever fails (a bad file, out of memory) leaves
// the picture as it was, size and pixels together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/byte_source.h"
#include "core/colour.h"

namespace pixtile {

// What a face tells the system of a large picture's memory (system/memory_advice.h:
// huge pages), set once at its start; none by default, as in the web page.
using PictureMemoryAdvice = void (*)(void* memory, std::size_t bytes) noexcept;
void setPictureMemoryAdvice(PictureMemoryAdvice advice) noexcept;

class TBitmap {
public:
  // An empty picture, 0 x 0.
  TBitmap() = default;

  // Copying shares the pixels: it allocates nothing and cannot fail. A move is a copy.
  TBitmap(const TBitmap&) noexcept = default;
  TBitmap& operator=(const TBitmap&) noexcept = default;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // Resizes the picture; pixels inside both the old and the new size keep their
  // colour and new ones are black. A negative side counts as zero; a picture past the
  // reader's limit (BmpLimits::pictureBytes) is refused with an Error.
  void setWidth(std::int32_t width) { setSize(width, height_); }
  void setHeight(std::int32_t height) { setSize(width_, height); }
  void setSize(std::int32_t width, std::int32_t height);

  // Pixels outside the picture read as black and ignore writes. Writing a pixel of a
  // picture that shares its pixels copies them first, which may run out of memory
  // (std::bad_alloc, the picture unchanged).
  Colour pixel(std::int32_t x, std::int32_t y) const;
  void setPixel(std::int32_t x, std::int32_t y, Colour colour);

  // Replaces the picture with the one in the BMP file that file holds, read whole
  // (bmp_reader.h), which refuses a picture past its limits before anything is
  // allocated. On any failure an Error (or std::bad_alloc) is raised and the picture
  // stays as it was.
  void loadFromFile(ByteSource& file);

private:
  // Row by row, width_ * height_ colours; null for a picture without pixels. Only a
  // change that has succeeded whole replaces the size and the pixels, together.
  using Pixels = std::shared_ptr<Colour[]>;

  std::size_t index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Pixels pixels_;
};

}  // namespace pixtile
