// What the two pixel decoders share: which columns are wanted (Columns), where the
// wanted rows go (RowSink), and the size of a piece of the file they read at a time.
//
//   ByteSource + BmpLayout (bmp_headers.h) + Columns + RowSink
//     --decodeUncompressed (bmp_pixels.h)--> only the wanted rows read from the source,
//                                            and of a row only the bytes that hold the
//                                            wanted columns
//     --decodeRunLengths (bmp_rle.h)-------> the whole stream walked, only the wanted
//                                            rows and columns decoded
//
// Each decoder tells the source what it will read (willRead) before it reads it: the
// uncompressed one the rows, or the parts of rows, it reads, the run-length one the
// stream from the pixel data to where it may end.
//
// A decoder asks the sink about the rows in file order, never going back to an earlier
// row, and fills each wanted row at most once. It puts one Colour for each wanted
// column into a wanted row's place, and writes every one of them, so that the place
// need not be cleared first; for a picture with alpha (BmpLayout::hasAlpha) likewise
// one alpha for each into the row's alpha place, where the sink gives one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/colour.h"

namespace pixtile {

// The columns a caller wants of each row: every one, or a list of x in ascending order
// without repeats, all inside the picture.
class Columns {
public:
  static Columns every(std::int32_t width) { return Columns(true, static_cast<std::size_t>(width), {}); }
  static Columns listed(std::span<const std::int32_t> xs) { return Columns(false, xs.size(), xs); }

  bool everyOne() const { return every_; }
  // Colours per wanted row.
  std::size_t count() const { return count_; }
  std::span<const std::int32_t> list() const { return list_; }

private:
  Columns(bool every, std::size_t count, std::span<const std::int32_t> list)
      : every_(every), count_(count), list_(list) {}

  bool every_;
  std::size_t count_;
  std::span<const std::int32_t> list_;
};

// Where a decoder puts the rows it decodes, in file rows (bmp_headers.h).
class RowSink {
public:
  virtual ~RowSink() = default;
  // The first wanted file row from fileRow on; the picture's height when there is none.
  // Asked with a fileRow no smaller than the one asked before.
  virtual std::int32_t nextWanted(std::int32_t fileRow) = 0;
  // Where the colours of a wanted file row go, one for each wanted column.
  virtual Colour* place(std::int32_t fileRow) = 0;
  // Where their alphas go, asked after place(fileRow); null for a sink that keeps none.
  virtual std::uint8_t* alphaPlace(std::int32_t) { return nullptr; }
  // The row's colours are all in its place.
  virtual void done(std::int32_t fileRow) = 0;
  // Every wanted file row, ascending, for a sink that knows them from the start (a
  // list of samples), so that a decoder can announce its reads at once; empty for one
  // that learns them row by row.
  virtual std::span<const std::int32_t> knownRows() const { return {}; }
};

// Reads are gathered into pieces of about this size: large enough that a picture of
// narrow rows is not read a few bytes per system call, small enough that memory stays
// at about one row of a wide picture, or at one piece when only some columns are wanted.
inline constexpr std::size_t kReadPieceBytes = 64 * 1024;

}  // namespace pixtile
