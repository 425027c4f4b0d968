// Reading BMP files (Windows and OS/2 bitmaps), for untrusted input.
//
//   path --BmpReader()--> headers and palette, checked against the file's length
//        --readRows-----> the rows a caller wants, one at a time, in file order
//        --readRowsInto-> the same, decoded straight into the caller's memory
//
// Opening a BmpReader reads and checks the headers and the palette against the file's
// length; the read functions then decode the pixel data and hand over the rows a
// caller asks for. A caller that needs the whole picture (TBitmap) asks for every row;
// one that needs a few samples asks for those rows only, and an uncompressed picture
// then reads just those rows from the file. Memory stays at about one row of the
// picture (and a 64 KiB piece of the file); the reader limits a row's size but not the
// picture's, which is the caller's to refuse.
//
// What is read:
// - a 14-byte file header starting "BM", then a 12-byte OS/2 header (1, 4, 8 or
//   24 bits, 3-byte palette entries) or a 40-byte Windows header (1, 4, 8, 16, 24 or
//   32 bits, 4-byte palette entries, a negative height for rows stored top to bottom);
// - uncompressed pixels, RLE8 (8 bits), RLE4 (4 bits), or BI_BITFIELDS masks (16 and
//   32 bits) in the 12 bytes after the Windows header; 16 bits without masks is 5-5-5;
// - the pixel data at the file header's offset, which must not lie before the end of
//   the headers, masks and palette.
// How the cases the format leaves open are read:
// - a palette holds the header's colour count of entries, or 2^depth when that count is
//   zero or larger; an index past the palette gives black;
// - a mask's component is the bits from its lowest to its highest set bit, brought to
//   8 bits: narrower ones repeat their top bits (5-bit 31 gives 255), wider ones keep
//   their top 8 bits; masks may overlap, and an empty mask gives 0;
// - in RLE pictures, pixels skipped by a jump, an early end of line or an early end of
//   picture get palette entry 0, and runs past the end of a row are cut there. A full
//   last row completes the picture without an end marker. RLE pictures stored top to
//   bottom do not exist in the format and are refused as invalid. One with more than
//   128 pixels per byte of its stream (a run covers at most 255 pixels with 2 bytes)
//   is refused as data that ends early: only jumps and early ends could make such a
//   picture, and a tiny file claiming a huge picture must not make the reader
//   allocate a huge row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace pixtile {

// The widest row the reader decodes, in bytes of decoded colours.
inline constexpr std::uint64_t kMaxRowBytes = std::uint64_t{1} << 30;

class BmpReader {
public:
  // Opens the file and checks its headers. Throws Error with the message a user sees:
  // "ﾌｧｲﾙ %s は開けません" for a file that cannot be opened or is no regular file,
  // "ｽﾄﾘｰﾑからの読み込みｴﾗｰ" for a file that ends before its headers, palette or (when
  // uncompressed) the last of its rows, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です" for headers that
  // describe no picture the reader knows, "画像が大きすぎます (W × H)" for a picture
  // whose one row would need more than kMaxRowBytes. An empty file is a 0 x 0 picture.
  explicit BmpReader(const std::string& path);
  ~BmpReader();
  BmpReader(const BmpReader&) = delete;
  BmpReader& operator=(const BmpReader&) = delete;

  // The picture's size; 0 x 0 for an empty file. Both are never negative.
  std::int32_t width() const;
  std::int32_t height() const;

  using RowWanted = std::function<bool(std::int32_t y)>;
  using RowTaker = std::function<void(std::int32_t y, std::span<const std::uint32_t> row)>;

  // Decodes the picture and hands each row whose y (counted from the top) is wanted
  // to take, as width() colours 0x00BBGGRR. Rows come in the order the file stores
  // them, each at most once; wanted may be asked about a few rows before the rows
  // already wanted have been taken. Every call decodes the picture anew. Throws Error
  // on pixel data that is cut short ("ｽﾄﾘｰﾑからの読み込みｴﾗｰ": an RLE stream that runs
  // out before the picture is complete, or a file that shrank since it was opened);
  // rows already handed over may then have been taken.
  void readRows(const RowWanted& wanted, const RowTaker& take);

  // The same for a caller that keeps the rows it wants: placeOf(y) gives where the
  // width() colours of row y are to be decoded, or nullptr when the row is not wanted,
  // and the row is decoded there with no copy in between.
  using RowPlace = std::function<std::uint32_t*(std::int32_t y)>;
  void readRowsInto(const RowPlace& placeOf);

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pixtile
