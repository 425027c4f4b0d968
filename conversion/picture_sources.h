// The two places a page's pixels come from:
//   BitmapPicture   a whole picture held in memory (the window's TBitmap)
//   SampledPicture  only the pixels the grid samples, read straight from a BMP file
//                   (the command-line converter), so that memory grows neither with the
//                   picture's height nor with its width; its pages are byte for byte
//                   those of a full load, and it refuses what a full load refuses.
#pragma once

#include <string>
#include <vector>

#include "conversion/sampling_grid.h"
#include "bmp/bitmap.h"
#include "bmp/bmp_file.h"

namespace pixtile::conversion {

class BitmapPicture final : public Picture {
public:
  explicit BitmapPicture(const TBitmap& bitmap) : bitmap_(bitmap) {}

  std::int32_t width() const override { return bitmap_.width(); }
  std::int32_t height() const override { return bitmap_.height(); }
  Colour pixel(std::int32_t x, std::int32_t y) const override { return bitmap_.pixel(x, y); }

private:
  const TBitmap& bitmap_;
};

class SampledPicture final : public Picture {
public:
  // Reads the BMP file's headers, applies the fit rule and keeps the colours of the
  // pixels its grid samples. Fails with the same errors as a full load of the file,
  // "画像が大きすぎます (W × H)" for a picture larger than a bitmap may hold among them.
  explicit SampledPicture(const std::string& path);
  // The same for a file already open, such as a picture spooled from a pipe.
  explicit SampledPicture(BmpFile file);

  const Grid& grid() const { return grid_; }

  std::int32_t width() const override { return width_; }
  std::int32_t height() const override { return height_; }
  // Only the sampled pixels can be read; any other is a std::out_of_range.
  Colour pixel(std::int32_t x, std::int32_t y) const override;

private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Grid grid_;
  std::vector<std::int32_t> sampledXs_;  // ascending, one per column
  std::vector<std::int32_t> sampledYs_;  // ascending, one per row
  std::vector<Colour> samples_;          // row by row, one per cell
};

}  // namespace pixtile::conversion
