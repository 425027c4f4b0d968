// The largest picture read, set in one place: every reader (BmpReader, and through it
// TBitmap::loadFromFile and the pages' samples) checks a file's headers against these
// before any pixel is decoded, and refuses a picture past them with one BmpError, in the
// words of the catalogue's pictureTooLargeMessage, whose reason says which limit it
// passed. So every face refuses the same pictures, whether it holds them whole or not.
//
// Both limits count decoded bytes, four a pixel whatever the file's depth. A picture on
// a stream is kept only up to the end its headers give, and never more than
// pictureBytes past its headers (bmpStreamBytes, bmp_headers.h).
#pragma once

#include <cstdint>

namespace pixtile {

struct BmpLimits {
  // One row (rowTooWide): a decoder holds a whole row for a caller that wants every
  // column, so no row may be wider than this.
  std::uint64_t rowBytes = kGiB;
  // The whole picture (pictureTooLarge): the most a TBitmap holds.
  std::uint64_t pictureBytes = kGiB;

  static constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
};

}  // namespace pixtile
