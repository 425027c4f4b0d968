// The largest picture read, set in one place: every reader (BmpReader, and through it
// TBitmap::loadFromFile and the pages' samples) checks a file's headers against these
// before any pixel is decoded and before the pixel data is looked for, and refuses a
// picture past them with one BmpError, in the words of the catalogue's
// pictureTooLargeMessage, whose reason says which limit it passed. So every face
// refuses the same pictures, whether it holds them whole or not, and a source that
// reads on as it is asked (a pipe) is read no further for a picture they refuse.
//
// The row and picture limits count decoded bytes, four a pixel whatever the file's
// depth. The file limit counts the file's own bytes from its start: the uncompressed
// rows must end within it, and a run-length stream, whose length no header gives, is
// read to its end of picture or the file's end, never past it.
#pragma once

#include <cstdint>

namespace pixtile {

// The most that the file header, the bitmap header and the palette can take: the
// 124-byte header is the longest, and holds its masks.
inline constexpr std::uint64_t kLongestHeadBytes = 14 + 124 + 256 * 4;

struct BmpLimits {
  static constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

  // One row (rowTooWide): a decoder holds a whole row for a caller that wants every
  // column, so no row may be wider than this.
  std::uint64_t rowBytes = kGiB;
  // The whole picture (pictureTooLarge): the most a TBitmap holds.
  std::uint64_t pictureBytes = kGiB;
  // The file (fileTooLong): as far as its pixel data may go. Every picture within
  // pictureBytes fits, with its headers and palette: uncompressed rows take at most
  // four bytes a pixel, and a run-length stream at two bytes a pixel and two for each
  // row's end takes at most half.
  std::uint64_t fileBytes = kGiB + kLongestHeadBytes;
};

}  // namespace pixtile
