// The geometry of sampling: how a picture is reduced to at most 80 x 80 samples.
//
//   picture size --fitFor--> the preview frame's size and the grid of columns x rows cells
//                            (gridFor: the grid alone)
//   column, row --sampleX, sampleY--> the pixel that stands for that cell
//   pixel colour --colourCode--> the six hex digits written into the page
//
// Where the frame stands is the window's to say (ui/pat01_p.cpp). All products are
// worked out in 64 bits, so no picture size can overflow them.
#pragma once

#include <cstdint>
#include <string>

#include "core/colour.h"

namespace pixtile::conversion {

// GH rows of GW cells; never negative (a frame too small for its bevels has none).
struct Grid {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  friend bool operator==(const Grid&, const Grid&) = default;
};

// What the fit rule gives for a picture: the preview frame's size, and the grid, which
// is the frame's picture area inside its two 1-pixel bevels on each side.
struct Fit {
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  Grid grid;
  friend bool operator==(const Fit&, const Fit&) = default;
};

// The fit rule, for a picture of width x height: a picture below 80 pixels both ways
// gets a cell per pixel; a larger one a frame whose long side is 84, its short side
// scaled to match and only then less the bevels.
Fit fitFor(std::int32_t width, std::int32_t height);
inline Grid gridFor(std::int32_t width, std::int32_t height) { return fitFor(width, height).grid; }

// The pixel read for a cell of the grid, on a picture of pictureWidth x pictureHeight:
// the top-left pixel of the cell's span, by the nearest-neighbour rule the preview's
// stretch follows too (core/nearest_neighbour.h). Its x follows from the column
// (1..columns) alone and its y from the row (1..rows) alone.
std::int32_t sampleX(std::int32_t column, const Grid& grid, std::int32_t pictureWidth);
std::int32_t sampleY(std::int32_t row, const Grid& grid, std::int32_t pictureHeight);

// RRGGBB in upper-case hexadecimal.
std::string colourCode(Colour colour);

}  // namespace pixtile::conversion
