// The pictures a compact page is measured on, by its browser and LibreOffice tests and
// by its benchmark: pictures no one here drew (ImageMagick's built-in photo and logo,
// the window's own screenshot, the README's sample) and drawn ones that stand for a
// kind (pixel art, a gradient, noise) or an edge of the grid (a 1 x 1, an 80 x 1 that
// has no rows, a one-row strip, a thin picture).
//
//   ImageMagick (/usr/bin/convert) --BMP3--> TBitmap::loadFromFile
//   drawn here                     -------> TBitmap
#pragma once

#include <string>
#include <vector>

#include "bmp/bitmap.h"

namespace pixtile::testing {

struct MeasuredPicture {
  std::string name;
  TBitmap picture;
};

// The whole set, in the same order every time. Throws std::runtime_error when
// ImageMagick cannot make its pictures (scripts/setup test installs it).
std::vector<MeasuredPicture> measuredPictures();

}  // namespace pixtile::testing
