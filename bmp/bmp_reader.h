// Reading BMP files (Windows and OS/2 bitmaps), for untrusted input.
//
//   ByteSource --BmpReader()-----> headers and palette, checked against the limits and
//                                  the source's length          (bmp_headers.h,
//                                                                bmp_limits.h)
//              --readRowsInto----> every wanted row, decoded straight into the
//                                  caller's memory
//              --readSamples-----> only the given rows and columns
//   pixel data: uncompressed rows (bmp_pixels.h), run lengths (bmp_rle.h), both
//               behind one interface (bmp_decoder.h)
//   a refusal: BmpError, its reason and an explanation         (bmp_error.h)
//
// The source is anything that holds the file's bytes (core/byte_source.h): a file, a
// pipe read on as far as the reader asks, memory; the reader calls no system function
// and reads every source the same way, with the same checks in the same order.
// Opening a BmpReader reads and checks the headers and the palette against the limits
// and the source's length; the read functions then decode the pixel data. A caller
// that needs the whole picture (TBitmap) asks for every row; one that needs a few
// samples (a page's) asks for those rows and columns only: an uncompressed picture then
// reads just the bytes that hold them, and memory stays at a 64 KiB piece of the file
// however large the picture. Either way a picture past the limits is refused when it
// is opened.
//
// What is read:
// - a 14-byte file header starting "BM", then a 12-byte OS/2 header (1, 4, 8 or
//   24 bits, 3-byte palette entries) or a Windows header of 40 bytes or one of the
//   newer ones that grow it, of 52, 56, 108 or 124 bytes (1, 4, 8, 16, 24 or 32 bits,
//   4-byte palette entries, a negative height for rows stored top to bottom); a newer
//   header's colour space, gamma, rendering intent and profile are read past, never
//   applied: colours are the file's own;
// - uncompressed pixels, RLE8 (8 bits), RLE4 (4 bits), or masks (16 and 32 bits):
//   BI_BITFIELDS's red, green and blue, and alpha where the header has room for its
//   mask (56 bytes or more), BI_ALPHABITFIELDS's red, green, blue and alpha, each
//   from byte 54 on, in the header or after it (bmp_format.h); 16 bits without masks
//   is 5-5-5;
// - the pixel data at the file header's offset, which must not lie before the end of
//   the headers, masks and palette.
// A pixel's alpha is its alpha mask's bits, brought to 8 bits as a colour's are; a
// picture without an alpha mask is opaque, a 32-bit one without bit fields too, whose
// fourth byte is not alpha. BI_JPEG and BI_PNG, a JPEG or PNG file inside the BMP
// file, are refused.
// How the cases the format leaves open are read:
// - a palette holds the header's colour count of entries, or 2^depth when that count is
//   zero or larger; an index past the palette gives black;
// - a mask's component is the bits from its lowest to its highest set bit, brought to
//   8 bits: narrower ones repeat their top bits (5-bit 31 gives 255), wider ones keep
//   their top 8 bits; masks may overlap, and an empty mask gives 0;
// - RLE pictures: see bmp_rle.h. RLE pictures stored top to bottom do not exist in the
//   format and are refused as invalid. One with more than 128 pixels per byte of its
//   stream (a run covers at most 255 pixels with 2 bytes) is refused as data that ends
//   early: only jumps and early ends could make such a picture, and a tiny file
//   claiming a huge picture must not make a caller allocate a huge bitmap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bmp/bmp_error.h"
#include "bmp/bmp_headers.h"
#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "core/colour.h"

namespace pixtile {

class BmpReader {
public:
  // Checks the headers of the file source holds, which the reader reads for as long as
  // it lives. Throws BmpError, whose reason (bmp_error.h) says which of the catalogue's
  // messages a user sees: a file that ends before its headers, palette or (when
  // uncompressed) the last of its rows; headers that describe no picture the reader
  // knows; a picture past the limits. The source throws its own errors (a file that
  // cannot be read). An empty file is a 0 x 0 picture.
  explicit BmpReader(ByteSource& source, const BmpLimits& limits = {});
  ~BmpReader();
  BmpReader(const BmpReader&) = delete;
  BmpReader& operator=(const BmpReader&) = delete;

  // The picture's size; 0 x 0 for an empty file. Both are never negative.
  std::int32_t width() const;
  std::int32_t height() const;
  // Whether its pixels carry alpha: masked pixels with an alpha mask.
  bool hasAlpha() const;

  // Decodes the picture: placeOf(y) gives where the colours of row y (a whole row, width() of them)
  // (counted from the top) are to be decoded, or nullptr when the row is not wanted,
  // and the row is decoded there with no copy in between; every colour of a wanted row
  // is written. placeOf is asked about each row once, in the order the file stores
  // them, at most a 64 KiB piece's worth of rows before they are decoded. Every call
  // decodes the picture anew. Throws BmpError on pixel data that is cut short
  // (rleStreamCut: an RLE stream that runs out before the picture is complete) or goes
  // on past the file limit (fileTooLong), and the source's error for bytes it cannot
  // give after all (a file that shrank since it was opened); rows already decoded may
  // then be in their places.
  using RowPlace = std::function<Colour*(std::int32_t y)>;
  void readRowsInto(const RowPlace& placeOf);

  // The colours at the crossings of rows ys and columns xs, each given in ascending
  // order without repeats and inside the picture: ys.size() rows of xs.size() colours,
  // in the order given. Reads and decodes nothing of the other rows but what an RLE
  // stream needs to go on, nothing of the other columns; fails like readRowsInto.
  std::vector<Colour> readSamples(std::span<const std::int32_t> ys, std::span<const std::int32_t> xs);
  // The same, and the samples' alphas into alphas, ys.size() * xs.size() of them in
  // the same order, when the picture has alpha; alphas are not written otherwise.
  std::vector<Colour> readSamples(std::span<const std::int32_t> ys, std::span<const std::int32_t> xs,
                                  std::span<std::uint8_t> alphas);

private:
  ByteSource& source_;
  BmpLayout layout_;
};

}  // namespace pixtile
