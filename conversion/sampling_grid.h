// The geometry of sampling: how a picture is reduced to at most 80 x 80 samples.
//
//   picture size --fitFrame--> preview frame (size, place in the 97 x 97 well)
//                --gridOf-->   grid of GW x GH cells (the frame less its bevels)
//   column, row --sampleX, sampleY--> the pixel that stands for that cell
//   pixel colour --colourCode--> the six hex digits written into the page
//
// All products are worked out in 64 bits, so no picture size can overflow them.
#pragma once

#include <cstdint>
#include <string>

#include "core/colour.h"

namespace pixtile::conversion {

// What the grid needs of a picture: its size and one pixel at a time, with x counted
// from the left and y from the top.
class Picture {
public:
  virtual ~Picture() = default;
  virtual std::int32_t width() const = 0;
  virtual std::int32_t height() const = 0;
  virtual Colour pixel(std::int32_t x, std::int32_t y) const = 0;
};

// The preview frame: its size and its place inside the well.
struct Frame {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// GH rows of GW cells; never negative (a frame too small for its bevels has none).
struct Grid {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  friend bool operator==(const Grid&, const Grid&) = default;
};

inline constexpr std::int32_t kWellSize = 97;    // the well is square
inline constexpr std::int32_t kFrameLimit = 84;  // longest side of a scaled frame
inline constexpr std::int32_t kBevelInset = 2;   // picture area inset on each side

// The frame for a picture of width x height, centred in the well.
Frame fitFrame(std::int32_t width, std::int32_t height);

// The grid of a frame: its picture area, the frame less two bevel pixels each side.
Grid gridOf(std::int32_t frameWidth, std::int32_t frameHeight);
inline Grid gridOf(const Frame& frame) { return gridOf(frame.width, frame.height); }

// The pixel read for a cell of the grid, on a picture of pictureWidth x pictureHeight:
// the top-left pixel of the cell's span, by the nearest-neighbour rule the preview's
// stretch follows too (core/nearest_neighbour.h). Its x follows from the column (1..columns)
// alone and its y from the row (1..rows) alone, so a writer works each out once.
std::int32_t sampleX(std::int32_t column, const Grid& grid, std::int32_t pictureWidth);
std::int32_t sampleY(std::int32_t row, const Grid& grid, std::int32_t pictureHeight);

// RRGGBB in upper-case hexadecimal.
std::string colourCode(Colour colour);

}  // namespace pixtile::conversion
