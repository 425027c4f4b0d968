// The samples a page is written from: the picture's size as it is meant to stand, its
// grid (the fit rule, sampling_grid.h) and the colour and alpha of the one pixel that
// stands for each cell, row by row in grid order. Every face holds one: the window as
// its picture, the converter for each file, the web page for the file chosen.
//
//   a picture's ByteSource (a file, standard input's picture, the web page's bytes)
//     --fromFile--> the grid's samples, and only they, read by the reader the file's
//                   first bytes pick (readers/picture_reader.h): memory grows neither
//                   with the picture's height nor with its width
//   TBitmap (the window's start-up picture) --fromBitmap--> the same samples of it
//   Samples --over(background)--> each sample as it shows over the page's background,
//                   by the alpha rule (core/alpha.h); an opaque picture's as they are
//           --bitmap--> a grid-sized picture, which the preview shows as it is
//
// A file is refused as its reader refuses it, a picture past the readers' limits
// included (bmp/bmp_limits.h).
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
  // the left, as the picture stores it.
  std::span<const Colour> row(std::int32_t index) const;

  // Whether every sample is opaque: a picture without alpha, or with none used.
  bool opaque() const { return alphas_.empty(); }

  // The samples as they show over background: a sample that is not opaque composited
  // over it (core/alpha.h), every sample opaque then.
  Samples over(Colour background) const;

  // The samples as a picture of the grid's size, a pixel per cell, their colours as
  // row() gives them.
  TBitmap bitmap() const;

private:
  Samples(std::int32_t width, std::int32_t height);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Grid grid_;
  std::vector<Colour> colours_;       // row by row, one per cell
  std::vector<std::uint8_t> alphas_;  // the same, 0 transparent to 255 opaque; empty: all opaque
};

}  // namespace pixtile::conversion
