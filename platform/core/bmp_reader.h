// Reading BMP files (Windows and OS/2 bitmaps), for untrusted input.
//
// Opening a BmpReader reads and checks the headers and the palette against the file's
// length; readRows then decodes the pixel data and hands over the rows a caller asks
// for, one at a time. A caller that needs the whole picture (TBitmap) asks for every
// row; one that needs a few samples asks for those rows only, and an uncompressed
// picture then reads just those rows from the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace pixtile {

class BmpReader {
public:
  // Opens the file and checks its headers. Throws Error with the message a user sees:
  // "ﾌｧｲﾙ %s は開けません", "ｽﾄﾘｰﾑからの読み込みｴﾗｰ" or "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です".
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
  // them, each at most once. Throws Error on pixel data that is cut short or invalid;
  // rows already handed over may then have been taken.
  void readRows(const RowWanted& wanted, const RowTaker& take);

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pixtile
