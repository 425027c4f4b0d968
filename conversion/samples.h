// The samples a page is written from: the picture's size, its grid (the fit rule,
// sampling_grid.h) and the colour of the one pixel that stands for each cell, row by
// row in grid order. Both faces hold one: the window as its picture, the converter for
// each file.
//
//   a BMP file's ByteSource (a file, standard input's picture, the web page's bytes)
//     --fromFile--> the grid's samples, and only they, read from the file
//                   (BmpReader::readSamples): memory grows neither with the picture's
//                   height nor with its width
//   TBitmap (the window's start-up picture) --fromBitmap--> the same samples of it
//   Samples --bitmap--> a grid-sized picture, which the preview shows as it is
//
// A file's samples are those of the whole picture loaded (TBitmap::loadFromFile), and
// a file is refused as a load refuses it, a picture past the readers' limits included
// (bmp/bmp_limits.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bmp/bitmap.h"
#include "conversion/sampling_grid.h"
#include "core/byte_source.h"
#include "core/colour.h"

namespace pixtile::conversion {

class Samples {
public:
  static Samples fromFile(ByteSource& file);
  static Samples fromBitmap(const TBitmap& picture);

  // The picture's size, and its grid.
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  const Grid& grid() const { return grid_; }

  // Row index (0 at the top, below grid().rows): a colour for each of its columns, from
  // the left.
  std::span<const Colour> row(std::int32_t index) const;

  // The samples as a picture of the grid's size, a pixel per cell.
  TBitmap bitmap() const;

private:
  Samples(std::int32_t width, std::int32_t height);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Grid grid_;
  std::vector<Colour> colours_;  // row by row, one per cell
};

}  // namespace pixtile::conversion
